// Name matching: MatchName in every mode against what its header defines (a plain
// table of matched prefixes for the wildcard modes), and WildcardMatch's stated cases.

#include "FuzzSupport.h"
#include "text/CodePage.h"
#include "text/NameMatch.h"

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

// Whether every "*" can take 0..maxRun characters and every "?" one so that the pattern
// spells the name.
bool WildReference(std::string_view pattern, std::string_view name, std::size_t maxRun) {
    // can[j]: the pattern read so far spells the first j characters of the name.
    std::vector<char> can(name.size() + 1, 0), next(name.size() + 1);
    can[0] = 1;
    for (const char c : pattern) {
        std::fill(next.begin(), next.end(), 0);
        for (std::size_t j = 0; j <= name.size(); ++j) {
            if (!can[j]) continue;
            if (c == '*') {
                for (std::size_t run = 0; run <= maxRun && j + run <= name.size(); ++run)
                    next[j + run] = 1;
            } else if (j < name.size() && (c == '?' || c == name[j])) {
                next[j + 1] = 1;
            }
        }
        can.swap(next);
    }
    return can[name.size()] != 0;
}

void CheckMatchName(const ShortStr<255>& pattern, const ShortStr<255>& name) {
    const ShortStr<255> upPattern = UpperStr(pattern), upName = UpperStr(name);
    FUZZ_CHECK(MatchName(pattern, name, 'a') == (pattern == name));
    FUZZ_CHECK(MatchName(pattern, name, 'A') == (upPattern == upName));
    FUZZ_CHECK(MatchName(pattern, name, 'f') == name.View().starts_with(pattern.View()));
    FUZZ_CHECK(MatchName(pattern, name, 'F') == upName.View().starts_with(upPattern.View()));
    FUZZ_CHECK(MatchName(pattern, name, 'w') == WildReference(pattern, name, 12));
    FUZZ_CHECK(MatchName(pattern, name, 'W') == WildReference(upPattern, upName, 16));
    for (const char other : {'\0', 'b', 'X', '*'})
        FUZZ_CHECK(!MatchName(pattern, name, other));
}

void CheckWildcardMatch(const ShortStr<255>& name, const ShortStr<255>& pattern) {
    const bool match = WildcardMatch(name, pattern);
    if (pattern == "*") FUZZ_CHECK(match);
    if (pattern != "*" && (name.Empty() || pattern.Empty())) FUZZ_CHECK(!match);
    if (name.Empty() || name.View().find_first_of("*?") != std::string_view::npos) return;

    // A name without wildcard characters matches itself, itself with one more pattern
    // character that is a literal or a star (dropped when the name runs out), and no longer
    // pattern of that kind; a "?" for each character matches it too.
    FUZZ_CHECK(WildcardMatch(name, name));
    FUZZ_CHECK(WildcardMatch(name, ShortStr<255>(std::string(name.Length(), '?'))));
    if (name.Length() <= 253 && !pattern.Empty()) {
        const char extra = pattern[0] == '?' ? 'x' : pattern[0];
        FUZZ_CHECK(WildcardMatch(name, name + std::string_view(&extra, 1)));
        FUZZ_CHECK(!WildcardMatch(name, name + std::string(2, extra)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const ShortStr<255> pattern(in.ConsumeRandomLengthString(255));
    const ShortStr<255> name(in.ConsumeRemainingBytesAsString());
    CheckMatchName(pattern, name);
    CheckWildcardMatch(name, pattern);
    return 0;
}
