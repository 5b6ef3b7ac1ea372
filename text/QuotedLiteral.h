#pragma once
// Quoted-literal form: any text written with quoted runs and "#" character codes, so that
// no control character remains in it, and back. The form is a sequence of
//   - quoted runs: '"', characters other than '"', '"';
//   - character codes: '#' and decimal digits, the character of that code;
//   - '""' outside a run, one double-quote character.
// The text a CR LF b is written "a"#13#10"b".

#include "text/ShortStr.h"

// Control characters (0-31) become #n, a double quote becomes "" (closing a run first),
// every other character goes into a quoted run. The result is cut at 255 characters; a
// cut result may end inside an open run or a character code.
ShortStr<255> EncodeLiteral(const ShortStr<255>& text);

// Reads the form back. Outside runs, characters other than '"' and '#' are ignored (so
// "#65 #66" is AB); '#' takes all the digits that follow it, and the code is their value
// modulo 256 ("#321" is A), 0 when there are none or the value exceeds 2147483647. A run
// that is never closed ends with the text. The result stops at 255 characters.
// DecodeLiteral(EncodeLiteral(t)) is t whenever the encoded form fits in 255 characters.
ShortStr<255> DecodeLiteral(const ShortStr<255>& text);
