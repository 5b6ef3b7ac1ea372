#include "text/TextEdit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextEdit, ReplaceAll) {
    const struct {
        std::string Text, New, Old, Out;
    } cases[] = {
        {"a    b", " ", "  ", "a b"}, // fresh search collapses the run
        {"one two one", "1", "one", "1 two 1"},
        {"abc", "x", "", "abc"}, // empty oldText: nothing
        {"", "x", "a", ""},
        {"aaa", "", "a", ""},
        {"a.b.c", "..", ".", "a..b..c"}, // newText holds oldText: one pass
        {"ab", "ab", "ab", "ab"},
        {"xax", "aa", "a", "xaax"},
        {"abab", "b", "ab", "bb"}, // new occurrences found again
        {"aab", "b", "ab", "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAll(c.Text, c.New, c.Old), c.Out) << c.Text << " / " << c.Old;
}

TEST(TextEdit, ReplaceAllEndsAndCutsAt255) {
    // Growth past 255 is cut, also in the one-pass walk.
    const std::string many(200, '.');
    EXPECT_EQ(ReplaceAll(many, "..", "."), std::string(255, '.'));
    EXPECT_EQ(ReplaceAll(std::string(255, 'a'), "bb", "a"), std::string(255, 'b'));
    // Each replacement makes the next occurrence one place further on; 254 of them.
    const ShortStr<255> r = ReplaceAll("b" + std::string(254, 'a'), "ab", "ba");
    EXPECT_EQ(r, std::string(254, 'a') + "b");
}

TEST(TextEdit, SmallConversions) {
    EXPECT_EQ(UnderscoresToSpaces("_a__b_"), " a  b ");
    EXPECT_EQ(UnderscoresToSpaces(""), "");
    EXPECT_EQ(CharToText('a'), "a");
    EXPECT_EQ(CharToText('\0'), " ");
    EXPECT_EQ(CharToText('\x1f'), " ");
    EXPECT_EQ(CharToText(' '), " ");
    EXPECT_EQ(CharToText('\x7f'), "\x7f");
    EXPECT_EQ(CharToText('\xe9'), "\xe9");
    EXPECT_EQ(FirstChar("xyz"), 'x');
    EXPECT_EQ(FirstChar(""), '\0');
}

TEST(UpperAscii, ChangesOnlyAsciiLetters) {
    std::string all;
    for (int c = 0; c < 255; ++c)
        all += static_cast<char>(c);
    const ShortStr<255> up = UpperAscii(all);
    for (int c = 0; c < 255; ++c) {
        const int want = c >= 'a' && c <= 'z' ? c - 32 : c;
        EXPECT_EQ(up.Byte(static_cast<std::size_t>(c)), want) << c;
    }
}

} // namespace
