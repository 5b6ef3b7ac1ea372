#pragma once
// Small operations on texts of up to 255 characters: taking words and marked pieces off
// the front of a line, and upper-casing. The Cut operations change the text passed to them
// and return the piece they took. Characters are bytes; nothing here depends on a locale.

#include "text/CharSet.h"
#include "text/ShortStr.h"

// Takes the first word off S. S is stripped of Delims at both ends, the word is what comes
// before the first delimiter, and S keeps what follows that delimiter, stripped again.
// An S that is empty or holds only delimiters gives an empty word and an empty S.
ShortStr<255> CutToken(ShortStr<255>& s, const TCharSet& delims);

// Takes off S the piece between the first StartText of S and the first EndText of S:
// the result is the piece, and S loses everything from StartText up to and including
// EndText. An empty StartText takes the piece from the front of S; an empty EndText lets
// it run to the end of S (and S loses everything from StartText on).
// Nothing is cut - the result is empty and S stays as it was - when EndText does not
// occur, when it first occurs no later than StartText, or when a non-empty StartText does
// not occur at all. A StartText at the very end of S with an empty EndText gives an empty
// piece and is cut off S ("u:" with ":" leaves "u").
ShortStr<255> CutBetween(ShortStr<255>& s, const ShortStr<255>& startText,
                         const ShortStr<255>& endText);

// S with a-z turned into A-Z; every other byte unchanged.
ShortStr<255> UpperAscii(const ShortStr<255>& s);
