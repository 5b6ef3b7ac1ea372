/*
 * Takes pieces off a string held by the caller and upper-cases text. CutToken and CutBetween
 * return the piece and shorten their argument, so repeated calls on one string walk through it,
 * and each check depends on the cut before it.
 */
#include "text/TextOps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CutToken, TakesWordsOffTheFront) {
    // Separators before the word are skipped and the whole run after it is removed, so the second
    // call starts directly at "text".
    ShortStr<255> s(" 123  text ");
    EXPECT_EQ(CutToken(s, " "), "123");
    EXPECT_EQ(s, "text");
    EXPECT_EQ(CutToken(s, " "), "text");
    EXPECT_EQ(s, "");

    // The second argument is a set of characters, not a marker text: ",;" removes both separators
    // after "a", and the later ";" stays for the next call.
    ShortStr<255> several("a,;b;c");
    EXPECT_EQ(CutToken(several, ",;"), "a");
    EXPECT_EQ(several, "b;c");

    for (const char* only : {"", "   "}) {
        ShortStr<255> d(only);
        EXPECT_EQ(CutToken(d, " "), "");
        EXPECT_EQ(d, "");
    }
}

TEST(CutBetween, TableOfCases) {
    struct Case {
        const char* S;
        const char* Start;
        const char* End;
        const char* Piece;
        const char* Rest;
    };
    // The first end marker closes the piece: "<<p>>q>>" gives "p" and leaves "q>>". With both
    // markers empty the whole text is taken.
    const Case cases[] = {
        {"[accessrules]", "[", "]", "accessrules", ""},
        {"x[ab]y", "[", "]", "ab", "xy"},
        {"a;b", "", ";", "a", "b"},
        {";b", "", ";", "", ";b"},
        {"u:bob", ":", "", "bob", "u"},
        {"u:", ":", "", "", "u"},
        {"x", "", "", "x", ""},
        {"", "", "", "", ""},
        {"ab", "", ";", "", "ab"},
        {"]x[", "[", "]", "", "]x["},
        {"a]b", "[", "]", "", "a]b"},
        {"a[]b", "[", "]", "", "ab"},
        {"<<p>>q>>", "<<", ">>", "p", "q>>"},
        {"ab", "ab", "b", "", ""},
    };
    for (const Case& c : cases) {
        ShortStr<255> s(c.S);
        EXPECT_EQ(CutBetween(s, c.Start, c.End), c.Piece) << c.S << " " << c.Start << c.End;
        EXPECT_EQ(s, c.Rest) << c.S << " " << c.Start << c.End;
    }
}

TEST(CutBetween, FullLengthText) {
    ShortStr<255> s(std::string(254, 'a') + ":");
    EXPECT_EQ(CutBetween(s, "", ":"), std::string(254, 'a'));
    EXPECT_EQ(s, "");
}

TEST(UpperAscii, ChangesOnlyAsciiLetters) {
    std::string all;
    for (int c = 0; c < 255; ++c)
        all += static_cast<char>(c);
    const ShortStr<255> up = UpperAscii(all);
    for (int c = 0; c < 255; ++c) {
        // Upper and lower case lie 32 apart in ASCII, so 'a' (97) becomes 65; bytes from 128 up
        // must come back unchanged.
        const int want = c >= 'a' && c <= 'z' ? c - 32 : c;
        EXPECT_EQ(up.Byte(static_cast<std::size_t>(c)), want) << c;
    }
}

} // namespace
