#pragma once
// The text between two delimiter characters or two marker texts: read off a text, or cut
// out of it. Every search finds the first occurrence.

#include "text/ShortStr.h"

// The character 0 stands for "no delimiter on this side":
//   endCh 0:           the characters after the first startCh (all of text when startCh
//                      is 0 or does not occur);
//   startCh 0 only:    the characters before the first endCh (empty when it does not
//                      occur);
//   both given:        the characters strictly between the first startCh and the first
//                      endCh, empty when that endCh does not come after the startCh.
// "key:value" gives "value" for (':', 0) and "key" for (0, ':'). Text is not changed.
ShortStr<255> ExtractBetween(const ShortStr<255>& text, char startCh, char endCh);

// Cuts the piece strictly between the first StartText and the first EndText out of S and
// returns it; S loses the piece and both markers. An empty StartText stands for the start
// of S, an empty EndText for its end: over "x[abc]y", ("[", "]") gives "abc" and leaves
// "xy", ("[", "") gives "abc]y" and leaves "x", ("", "]") gives "x[abc" and leaves "y".
// Nothing is cut - the result is empty and S stays as it was - when a non-empty marker
// does not occur, or when EndText first occurs no later than StartText. An EndText that
// starts inside StartText ("xaby" between "ab" and "b") gives the empty piece and removes
// both; so does a StartText at the very end of S with an empty EndText ("u:" with ":"
// leaves "u").
ShortStr<255> CutBetween(ShortStr<255>& s, const ShortStr<255>& startText,
                         const ShortStr<255>& endText);
// CutBetween under the name the server's code calls it by.
inline ShortStr<255> TakeBetween(ShortStr<255>& text, const ShortStr<255>& startMark,
                                 const ShortStr<255>& endMark) {
    return CutBetween(text, startMark, endMark);
}
