#pragma once
// A reversible scrambling of a text with a key: repeating-key byte subtraction.
//
// This is obfuscation, not protection. Anyone who holds a scrambled text can recover it
// without the key (a known word in it gives the key away, and so does statistics over a
// few texts); never use it to keep a password, key or other secret. The system itself
// uses it for no secret of its own.
//
// The key is applied cyclically: key character k acts on text positions k, k + K, ...,
// where K is the key length in effect. A key longer than the text is cut to the text's
// length first, so a one-character text always works with a one-character key.

#include "text/ShortStr.h"

// Every text byte minus its key byte, modulo 256; the result has the length of text. An
// empty text or key gives the empty text. When the key in effect is one character long,
// the line "**WARNING** Security weak, key should be more than one character!" is
// written to standard output on every such call.
ShortStr<255> EncryptText(const ShortStr<255>& text, const ShortStr<255>& key);

// The inverse: every byte plus its key byte, modulo 256; no warning.
// DecryptText(EncryptText(t, k), k) is t for every non-empty t and k.
ShortStr<255> DecryptText(const ShortStr<255>& text, const ShortStr<255>& key);
