#pragma once
// Fields and tokens of a text separated by delimiter characters. Positions are 1-based;
// the separators of FieldAt and NextToken are the space and the semicolon.

#include "text/CharSet.h"
#include "text/ShortStr.h"

#include <cstdint>

// 0 for the empty text, else 1 plus the number of characters of text that occur in
// delims; consecutive delimiters count as empty fields ("a;b x" has 3, ";;" has 3). The
// count is 8-bit and wraps: 255 delimiters give 0.
std::uint8_t FieldCount(const ShortStr<255>& text, const ShortStr<255>& delims);

// Field n of text, fields separated by single spaces or semicolons: "a;b x" has the
// fields a, b and x, and "a;;b" has a, an empty field, and b. n = 0, or n above
// FieldCount(text, " ;"), gives the empty text.
ShortStr<255> FieldAt(const ShortStr<255>& text, std::uint8_t n);

// Takes the first token off text and returns it. Spaces are trimmed from both ends of
// text first. A token that starts with '"' runs to the next '"' and may hold spaces and
// semicolons; its quotes are not part of it, and the character after the closing quote
// (normally a separator) is removed with it. Any other token ends at the first space or
// semicolon, which is removed with it. Without an ending character the whole text is
// the token. Over "  abc def;ghi  " successive calls give abc, def, ghi, then the empty
// text.
ShortStr<255> NextToken(ShortStr<255>& text);

// Takes the first word off S, words separated by any characters of Delims; no quotes.
// S is stripped of Delims at both ends, the word is what comes before the first
// delimiter, and S keeps what follows that delimiter, stripped again (so unlike
// NextToken, a run of delimiters never makes an empty word). An S that is empty or holds
// only delimiters gives an empty word and an empty S.
ShortStr<255> CutToken(ShortStr<255>& s, const TCharSet& delims);
