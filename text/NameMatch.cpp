#include "text/NameMatch.h"

#include "text/CodePage.h"

#include <bitset>
#include <string>

namespace {

// Bit j: the first j characters of the name are matched.
using TPositions = std::bitset<256>;

// Whether some choice of a run of 0..maxRun characters for every star makes the pattern
// equal the name. The set of matched name prefixes is carried through the pattern one
// character at a time, so the cost is pattern length times maxRun word operations.
bool WildMatch(std::string_view pattern, std::string_view name, int maxRun) {
    // follows[c] bit j+1: name character j is c. anyChar: every position a "?" may reach.
    TPositions follows[256];
    TPositions anyChar;
    for (std::size_t j = 0; j < name.size(); ++j) {
        follows[static_cast<unsigned char>(name[j])].set(j + 1);
        anyChar.set(j + 1);
    }
    TPositions reach;
    reach.set(0);
    for (std::size_t k = 0; k < pattern.size() && reach.any(); ++k) {
        const char c = pattern[k];
        if (c == '*') {
            TPositions spread = reach;
            for (int run = 1; run <= maxRun; ++run)
                spread |= reach << static_cast<std::size_t>(run);
            reach = spread & (anyChar | TPositions(1));
        } else if (c == '?') {
            reach = (reach << 1) & anyChar;
        } else {
            reach = (reach << 1) & follows[static_cast<unsigned char>(c)];
        }
    }
    return reach.test(name.size());
}

} // namespace

bool MatchName(const ShortStr<255>& pattern, const ShortStr<255>& name, char mode) {
    switch (mode) {
    case 'A':
        return UpperStr(pattern) == UpperStr(name);
    case 'a':
        return pattern == name;
    case 'F':
        return UpperStr(pattern) == UpperStr(name.View().substr(0, pattern.Length()));
    case 'f':
        return name.View().starts_with(pattern.View());
    case 'W':
        return WildMatch(UpperStr(pattern), UpperStr(name), 16);
    case 'w':
        return WildMatch(pattern, name, 12);
    default:
        return false;
    }
}

bool WildcardMatch(const ShortStr<255>& name, const ShortStr<255>& pattern) {
    const std::string_view n = name.View();
    if (pattern == "*") return true;
    if (n.empty() || pattern.Empty()) return false;

    // The walk turns a copy of the pattern into the name as far as it can; the cursor
    // index equals the number of name characters consumed. The copy may outgrow 255
    // characters while a star absorbs, so that no pattern character is lost to a cut.
    std::string p = pattern.Str();
    std::size_t j = 0;
    bool absorbing = false;
    for (;;) {
        const bool atChar = j < p.size();
        if (atChar && p[j] == '?') {
            if (j == n.size()) break;
            p[j] = n[j];
            ++j;
        } else if (atChar && p[j] == '*' && !absorbing) {
            absorbing = true;
        } else if (j < n.size()) {
            if (atChar && p[j] == n[j]) {
                ++j;
                absorbing = false;
            } else if (absorbing) {
                p.insert(j, 1, n[j]);
                ++j;
                if (j < p.size() && p[j] == '*') p.erase(j, 1);
            } else {
                break;
            }
        } else {
            if (atChar) p.erase(j, 1);
            break;
        }
    }
    return p == n;
}

bool WholeWildcardWalk(std::string_view name, std::string_view pattern) {
    // Only the last star matters when a later literal fails: the text it may still grow
    // over covers every choice an earlier star could make, so one resume point suffices.
    constexpr std::size_t None = std::string_view::npos;
    std::size_t n = 0, p = 0;
    std::size_t starAt = None, resumeName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starAt != None) {
            p = starAt + 1; // the star takes one more character and the rest tries again
            n = ++resumeName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
