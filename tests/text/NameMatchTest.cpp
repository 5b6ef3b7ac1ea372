/*
 * Checks three name matchers with different rules. WildcardMatch walks once through name and
 * pattern, WholeWildcardMatch must fit the whole pattern to the whole name, and MatchName picks
 * its comparison by a mode letter and limits how much a star may take. Tables fix the special
 * cases; for the last two, random patterns are also compared with slow reference matchers written
 * out here. MatchName takes the pattern first, the other two the name first, and a swapped call
 * would still compile.
 */
#include "text/NameMatch.h"

#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(WildcardMatch, SingleWalkCases) {
    // Three pairs here get the opposite answer from WholeWildcardMatch: "abab" with "*b", "ab"
    // with "abc", and empty with empty. In the first, the star ends at the first b and doesn't try
    // again, so "ab" is left over and the match fails.
    const struct {
        std::string Name, Pattern;
        bool Match;
    } cases[] = {
        {"", "*", true},
        {"", "a", false},
        {"abc", "", false},
        {"", "", false},
        {"a", "a*", true},
        {"abc", "a*", true},
        {"abc", "a?", false},
        {"ab", "*?", true},
        {"ab", "*b", true},
        {"abab", "*b", false},
        {"ab", "abc", true},
        {"ab", "abcd", false},
        {"ABC", "abc", false},
        {"abc", "abc", true},
        {"abc", "a?c", true},
        {"abc", "?", false},
        {"a", "?", true},
        {"bob", "u: bob", false},
        {"bob", "b*", true},
        {"xyz", "*", true},
        {"a*c", "a*c", true},
        {"10.1.2.3", "10.*", true},
        {"192.168.1.20", "10.*", false},
        {"192.168.1.20", "192.168.*", true},
        {"a.b", "*.*", true},
        {"abc", "*c*", true},
        {"ab", "a**", true},
        {"abc", "a**", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.Name, c.Pattern), c.Match)
            << "name '" << c.Name << "' pattern '" << c.Pattern << "'";
}

TEST(WildcardMatch, LongTextsAndEveryByte) {
    // 255 characters, every code but 0. The text contains '*' and '?' itself, so as a pattern it
    // has wildcards in its middle.
    std::string all;
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_TRUE(WildcardMatch(all, all));
    EXPECT_TRUE(WildcardMatch(all, "*"));
    EXPECT_TRUE(WildcardMatch(all, std::string(1, '\x01') + "*"));
    const std::string a255(255, 'a');
    EXPECT_TRUE(WildcardMatch(a255, "*"));
    EXPECT_TRUE(WildcardMatch(a255, std::string(255, '?')));
    // One question mark too few leaves a character of the name unmatched.
    EXPECT_FALSE(WildcardMatch(a255, std::string(254, '?')));
    // A star that absorbs a long name keeps the literals it still has to meet.
    EXPECT_FALSE(WildcardMatch(a255, "*" + std::string(254, 'b')));
    EXPECT_TRUE(WildcardMatch(std::string(254, 'a') + "b", "*b"));
}

TEST(WholeWildcardMatch, TheWholePatternOnTheWholeName) {
    std::string spread; // "*a*a...*a*b": every star could end anywhere
    // The 60 letters can be placed among 255 in an astronomical number of ways, and without a b in
    // the name all of them fail. A matcher that tried each in turn would not finish, so this case
    // also guards the running time.
    for (int k = 0; k < 60; ++k)
        spread += "*a";
    spread += "*b";
    const std::string a255(255, 'a');
    // The last case has 256 question marks for 255 letters. A pattern cut to 255 characters on the
    // way in would wrongly match.
    const struct {
        std::string Name, Pattern;
        bool Match;
    } cases[] = {
        {"bobby", "bobby", true},
        {"bobb", "bobby", false},
        {"bobby", "bobb", false},
        {"192.168.1.2", "192.168.1.20", false},
        {"192.168.1.20", "192.168.1.2", false},
        {"192.168.1.20", "192.168.*", true},
        {"192.168.1.20", "10.*", false},
        {"100.1.1.1", "10.*", false},
        {"", "*", true},
        {"", "**", true},
        {"", "", true},
        {"", "?", false},
        {"a", "", false},
        {"a", "?", true},
        {"ab", "?", false},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"Bob", "bob", false},
        {"bob", "BOB", false},
        {"bob", "*ob", true},
        {"bob", "bo*", true},
        {"bob", "*o*", true},
        {"bob", "*x*", false},
        {"abab", "*b", true}, // a star gives back what it took too early
        {"abab", "*a", false},
        {"aXbXc", "a*b*c", true},
        {"aXbXcX", "a*b*c", false},
        {"a*c", "a*c", true},
        {"abc", "abc*", true},
        {"ab", "abc", false},
        {a255, spread, false},
        {a255 + "b", spread, true},
        {a255, "*" + std::string(254, 'a') + "*", true},
        {a255, std::string(256, '?'), false},
    };
    // Only the first 20 characters are printed, since some names and patterns run to 255 and more.
    for (const auto& c : cases)
        EXPECT_EQ(WholeWildcardMatch(c.Name, c.Pattern), c.Match)
            << "name '" << c.Name.substr(0, 20) << "' pattern '" << c.Pattern.substr(0, 20) << "'";
}

// Whether Pattern matches Name, by the table of every pattern prefix against every name
// prefix: quadratic, but plainly right.
bool TableMatch(const std::string& name, const std::string& pattern) {
    // m[p][n] tells whether the first p characters of the pattern match the first n of the name.
    // The extra row and column stand for the empty prefixes; an empty pattern matches only an
    // empty name, so the rest of row 0 stays false.
    std::vector<std::vector<bool>> m(pattern.size() + 1, std::vector<bool>(name.size() + 1));
    m[0][0] = true;
    for (std::size_t p = 1; p <= pattern.size(); ++p)
        for (std::size_t n = 0; n <= name.size(); ++n) {
            const char c = pattern[p - 1];
            // A star either takes nothing, which is the cell above, or one more character, which
            // is the cell to the left and already filled because n rises. For "*b" on "abab" the
            // star's row is all true, so the last b only has to equal the last letter.
            if (c == '*')
                m[p][n] = m[p - 1][n] || (n > 0 && m[p][n - 1]);
            else
                m[p][n] = n > 0 && m[p - 1][n - 1] && (c == '?' || c == name[n - 1]);
        }
    return m[pattern.size()][name.size()];
}

TEST(WholeWildcardMatch, AgreesWithTheFullTable) {
    // A fixed seed gives the same 5000 pairs on every run, so a failure can be repeated.
    std::mt19937 random(20);
    // Texts are 0 to 8 characters long, so empty names and patterns turn up too. Just two letters
    // keep chance matches frequent.
    auto text = [&](const char* letters, std::size_t count) {
        std::string s(random() % 9, ' ');
        for (char& c : s)
            c = letters[random() % count];
        return s;
    };
    int matches = 0;
    for (int round = 0; round < 5000; ++round) {
        const std::string name = text("ab", 2), pattern = text("ab*?", 4);
        const bool expected = TableMatch(name, pattern);
        ASSERT_EQ(WholeWildcardMatch(name, pattern), expected)
            << "name '" << name << "' pattern '" << pattern << "'";
        matches += expected;
    }
    EXPECT_GT(matches, 500); // both answers in quantity
    EXPECT_LT(matches, 4500);
}

// MatchName's wildcard modes as a direct enumeration of every choice of star runs: the
// stars are taken out, each gets a run of question marks from 0 to the limit, and the
// expanded pattern is compared position by position. Exponential in the stars; only for
// small patterns.
bool EnumeratedMatch(std::string pattern, std::string name, char mode) {
    // The longest run one star may stand for, which differs between the two wildcard modes.
    const int limit = mode == 'W' ? 16 : 12;
    // 'W' ignores case by the code page's own mapping, so the Nordic pairs fold as well; '*' and
    // '?' are not changed by it.
    if (mode == 'W') {
        pattern = UpperStr(pattern).Str();
        name = UpperStr(name).Str();
    }
    // The pattern without its stars, and for each star the position in that text where its run
    // goes. "a*b*" gives "ab" with positions 1 and 2.
    std::string plain;
    std::vector<std::size_t> starAt;
    for (const char c : pattern)
        if (c == '*')
            starAt.push_back(plain.size());
        else
            plain.push_back(c);
    // One run length per star, all starting at 0. Together they work as a counter whose digits go
    // from 0 to the limit.
    std::vector<int> run(starAt.size(), 0);
    for (;;) {
        std::size_t total = plain.size();
        for (const int n : run)
            total += static_cast<std::size_t>(n);
        // Only an expansion as long as the name can match, and equal lengths also keep name[i]
        // below within range.
        if (total == name.size()) {
            std::string e = plain;
            std::size_t shift = 0;
            for (std::size_t k = 0; k < run.size(); ++k) {
                e.insert(starAt[k] + shift, static_cast<std::size_t>(run[k]), '?');
                shift += static_cast<std::size_t>(run[k]);
            }
            bool same = true;
            for (std::size_t i = 0; i < e.size(); ++i)
                if (e[i] != '?' && e[i] != name[i]) same = false;
            if (same) return true;
        }
        std::size_t k = 0;
        // Raises the first run; one that passes the limit goes back to 0 and carries into the
        // next. A carry out of the last run means every combination was tried. A pattern without
        // stars has no runs, so it's compared once and ends here.
        while (k < run.size() && ++run[k] > limit)
            run[k++] = 0;
        if (k == run.size()) return false;
    }
}

TEST(MatchName, WildcardModesAgreeWithEnumeration) {
    std::mt19937 random(865);
    // Both cases of two letters and one Nordic pair, so that 'W' and 'w' often have to answer
    // differently.
    const std::string letters = "abAB\x86\x8f";
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto letter = [&] { return letters[static_cast<std::size_t>(pick(6))]; };
    int matches = 0, cases = 0;
    for (const char mode : {'W', 'w'}) {
        const int limit = mode == 'W' ? 16 : 12;
        for (int round = 0; round < 1500; ++round) {
            // A pattern of up to three stars, and a name built from one of its expansions
            // with runs up to two past the limit, sometimes mutated.
            std::string pattern, name;
            int stars = 0;
            for (int t = pick(7); t > 0; --t) {
                const int kind = pick(10);
                // After three stars, the kinds meant for a star fall through to the question mark.
                // This bounds the enumeration at 17 * 17 * 17 = 4913 expansions for 'W'.
                if (kind < 3 && stars < 3) {
                    pattern.push_back('*');
                    ++stars;
                    for (int r = pick(limit + 3); r > 0; --r)
                        name.push_back(letter());
                } else if (kind < 5) {
                    pattern.push_back('?');
                    name.push_back(letter());
                } else {
                    const char c = letter();
                    pattern.push_back(c);
                    // One literal in four gets a random letter in the name, which may happen to be
                    // the same one.
                    name.push_back(pick(4) == 0 ? letter() : c);
                }
            }
            // The name must not be empty here: pick(0) would divide by zero.
            if (pick(4) == 0 && !name.empty())
                name.erase(name.begin() + pick(static_cast<int>(name.size())));
            // The extra 1 lets the letter go in after the last character as well, and keeps pick
            // above 0 for an empty name.
            if (pick(4) == 0)
                name.insert(name.begin() + pick(static_cast<int>(name.size()) + 1), 'a');
            const bool expected = EnumeratedMatch(pattern, name, mode);
            ASSERT_EQ(MatchName(pattern, name, mode), expected)
                << "mode " << mode << " pattern '" << pattern << "' name '" << name << "'";
            matches += expected;
            ++cases;
        }
    }
    // The generator must produce both answers in quantity for the comparison to mean much.
    EXPECT_GT(matches, cases / 5);
    // With 2 * 1500 = 3000 cases, the matches must lie between 600 and 2400.
    EXPECT_LT(matches, cases * 4 / 5);
}

TEST(MatchName, RunLengthLimits) {
    // Going up to 20 passes both limits, so each mode is seen on either side of its own.
    for (int n = 0; n <= 20; ++n) {
        const std::string name(static_cast<std::size_t>(n), 'x');
        EXPECT_EQ(MatchName("*", name, 'W'), n <= 16) << n;
        EXPECT_EQ(MatchName("*", name, 'w'), n <= 12) << n;
        EXPECT_EQ(MatchName("a*b", "a" + name + "b", 'W'), n <= 16) << n;
        EXPECT_EQ(MatchName("a*b", "a" + name + "b", 'w'), n <= 12) << n;
    }
    // Consecutive stars add their runs, and there is no limit on the number of stars.
    const std::string nine(9, '*');
    // Nine stars reach 9 * 16 = 144 characters in 'W' and 9 * 12 = 108 in 'w'; one character more
    // must fail.
    EXPECT_TRUE(MatchName(nine, std::string(144, 'x'), 'W'));
    EXPECT_FALSE(MatchName(nine, std::string(145, 'x'), 'W'));
    EXPECT_TRUE(MatchName(nine, std::string(108, 'x'), 'w'));
    EXPECT_FALSE(MatchName(nine, std::string(109, 'x'), 'w'));
    const std::string spread = "*a*a*a*a*a*a*a*a*a*a*";
    EXPECT_TRUE(MatchName(spread, "xaxaxaxaxaxaxaxaxaxax", 'w'));
    // This name has one a too few, and a star can't stand in for a literal.
    EXPECT_FALSE(MatchName(spread, "xaxaxaxaxaxaxaxaxax", 'w'));
}

TEST(MatchName, ModesTable) {
    const std::string upperNordic = "\x92\x9d\x8f", lowerNordic = "\x91\x9b\x86";
    // The letter chooses the comparison: W with wildcards, F for a name that begins with the
    // pattern, A for equal texts. Capitals ignore case, small letters don't, and any other mode
    // matches nothing. Outside W and w, '*' and '?' are ordinary characters.
    const struct {
        std::string Pattern, Name;
        char Mode;
        bool Match;
    } cases[] = {
        {"ab*", "ABxyz", 'W', true},
        {"ab*", "ABxyz", 'w', false},
        {"ab*", "abxyz", 'w', true},
        {"ab", "abc", 'F', true},
        {"abc", "ab", 'F', false},
        {"AB", "abc", 'F', true},
        {"AB", "abc", 'f', false},
        {"", "anything", 'f', true},
        {"a?", "ab", 'a', false},
        {"a?", "a?", 'a', true},
        {"a*", "abc", 'F', false},
        {"Bob", "bOB", 'A', true},
        {"Bob", "bOB", 'a', false},
        {upperNordic, lowerNordic, 'A', true},
        {upperNordic, lowerNordic, 'W', true},
        {upperNordic, lowerNordic, 'w', false},
        {"\x8e", "\x84", 'A', false},
        {"", "", 'W', true},
        {"", "", 'w', true},
        {"", "a", 'W', false},
        {"a*b*e*d", "axbyezd", 'W', true},
        {"*x*y*z", "axbyyczz", 'W', true},
        {"*x*y*z", "axbyyczzq", 'W', false},
        {"a?c", "abc", 'w', true},
        {"a?c", "ac", 'w', false},
        {"abc", "abc", 'x', false},
        {"abc", "abc", '\0', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchName(c.Pattern, c.Name, c.Mode), c.Match)
            << "mode " << c.Mode << " pattern '" << c.Pattern << "' name '" << c.Name << "'";
}

TEST(MatchName, FullLengthTexts) {
    const std::string a255(255, 'a');
    EXPECT_TRUE(MatchName(a255, a255, 'a'));
    EXPECT_TRUE(MatchName(a255, a255, 'W'));
    // The star has to take the last five letters, well within its limit of 12.
    EXPECT_TRUE(MatchName(std::string(250, 'a') + "*", a255, 'w'));
    EXPECT_TRUE(MatchName(std::string(255, '?'), a255, 'w'));
    // An expansion longer than the name never matches it, also at 255 characters.
    EXPECT_FALSE(MatchName(std::string(250, 'a') + "*b", a255, 'W'));
    // The star could take nothing and match, so the refusal comes from the unknown mode alone.
    EXPECT_FALSE(MatchName(std::string(254, 'a') + "*", std::string(254, 'a'), 'x'));
}

} // namespace
