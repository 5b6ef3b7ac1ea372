#pragma once
// The text between two delimiter characters or two marker texts. Positions are 1-based
// and every search finds the first occurrence.

#include "text/ShortStr.h"

// The character 0 stands for "no delimiter on this side":
//   endCh 0:           the characters after the first startCh (all of text when startCh
//                      is 0 or does not occur);
//   startCh 0 only:    the characters before the first endCh (empty when it does not
//                      occur);
//   both given:        the characters strictly between the first startCh and the first
//                      endCh, empty when that endCh does not come after the startCh.
// "key:value" gives "value" for (':', 0) and "key" for (0, ':').
ShortStr<255> ExtractBetween(const ShortStr<255>& text, char startCh, char endCh);

// Cuts the text strictly between the first startMark and the first endMark out of text
// and returns it; both markers and what lies between them are removed from text. An
// empty startMark stands for the start of text, an empty endMark for its end: over
// "x[abc]y", ("[", "]") gives "abc" and leaves "xy", ("[", "") gives "abc]y" and leaves
// "x", ("", "]") gives "x[abc" and leaves "y". When a non-empty marker does not occur, or
// the end marker starts before the start marker, the result is the empty text and text
// is left as it was. An end marker that starts inside the start marker gives the empty
// text and removes both.
ShortStr<255> TakeBetween(ShortStr<255>& text, const ShortStr<255>& startMark,
                          const ShortStr<255>& endMark);
