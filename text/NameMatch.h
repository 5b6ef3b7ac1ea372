#pragma once
// Testing a name (a user name, a file name, any short text) against a pattern. Both
// matchers are pure functions: no state, no I/O, and they print nothing.

#include "text/ShortStr.h"

#include <string_view>

// Pattern first, name second. The mode letter chooses the comparison; an upper-case mode
// ignores case through UpperStr (code page 865, so the Nordic letters fold too), a
// lower-case one respects it:
//   A / a  pattern equals name;
//   F / f  name begins with pattern (the empty pattern begins every name);
//   W / w  wildcards: "?" stands for exactly one character and each "*" for a run of
//          0 to 16 characters in mode W, 0 to 12 in mode w, so the pattern "*" alone
//          matches names of up to 16 (W) or 12 (w) characters. Consecutive stars add
//          their runs. There is no limit on the number of stars. An expansion is never
//          cut to 255 characters, since a cut one would let a 255-character name match a
//          pattern whose last characters it lacks (250 "a" and "*b" against 255 "a":
//          false).
// In modes A, a, F and f "*" and "?" are ordinary characters. Any other mode letter gives
// false. The cost grows with the lengths of pattern and name and the run limit, never
// exponentially with the number of stars.
bool MatchName(const ShortStr<255>& pattern, const ShortStr<255>& name, char mode);

// Name first, pattern second; always case-sensitive. A single walk from left to right
// without backtracking:
//   - the pattern "*" matches every name, the empty one included; otherwise an empty name
//     or an empty pattern never matches;
//   - "?" takes one character of the name;
//   - "*" takes name characters until the first one that equals the pattern character
//     after the star, and never gives any back: "ab" matches "*b", "abab" does not;
//   - when the name runs out, exactly one pattern character left at that point (a pending
//     star or a literal) is dropped: "ab" matches "abc" and "a*", but not "abcd".
bool WildcardMatch(const ShortStr<255>& name, const ShortStr<255>& pattern);

// Name first, pattern second; always case-sensitive. The whole pattern must be used up on
// the whole name: "*" stands for any run of characters (the empty one too) and "?" for
// exactly one; every other character stands for itself. So "bobby" does not match "bobb",
// "192.168.1.20" does not match "192.168.1.2", and "*" (or "**") matches the empty name.
// A star that took too much gives characters back, so "abab" matches "*b". The cost is at
// most name length times pattern length steps, never exponential in the stars; a pattern
// that begins or ends with a character the name does not, the usual failure, costs no call.
inline bool WholeWildcardMatch(std::string_view name, std::string_view pattern);

// The walk behind WholeWildcardMatch, with the same answer for every name and pattern.
bool WholeWildcardWalk(std::string_view name, std::string_view pattern);

inline bool WholeWildcardMatch(std::string_view name, std::string_view pattern) {
    // A literal at either end of the pattern can only meet the name's character at that end.
    // Most patterns of a long list (the access rules) fail there, before any walk.
    if (!pattern.empty()) {
        const char first = pattern.front(), last = pattern.back();
        if (first != '*' && first != '?' && (name.empty() || name.front() != first)) return false;
        if (last != '*' && last != '?' && (name.empty() || name.back() != last)) return false;
    }
    return WholeWildcardWalk(name, pattern);
}
