/*
 * Strips characters from text, either by a set of characters and a set of places (StrStrip) or by
 * one character at both ends (TrimChar). The places are combined as bits, so a call may name
 * several at once or none, and none returns the text unchanged.
 */
#include "text/TextStrip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StrStrip, StripsFrontEndOrEverywhere) {
    const ShortStr<255> s("   x  ");
    EXPECT_EQ(StrStrip(s, " ", {shFront}), "x  ");
    EXPECT_EQ(StrStrip(s, " ", {shEnd}), "   x");
    EXPECT_EQ(StrStrip(s, " ", {shFront, shEnd}), "x");
    // shAll also removes matches inside the text, so adding shFront to it changes nothing.
    EXPECT_EQ(StrStrip(s, " ", {shAll, shFront}), "x");
    EXPECT_EQ(StrStrip(" a b ", " ", {shAll}), "ab");
    EXPECT_EQ(StrStrip(s, " ", {}), s);
    EXPECT_EQ(StrStrip("    ", " ", {shFront, shEnd}), "");
    EXPECT_EQ(StrStrip("", " ", {shFront, shEnd}), "");
}

TEST(StrStrip, SetMatchesEveryByteValue) {
    std::string all;
    for (int c = 0; c < 255; ++c)
        all += static_cast<char>(c);
    const ShortStr<255> s(all);
    EXPECT_EQ(StrStrip(s, TCharSet::Range(0, 254), {shAll}), "");
    // Values 0 to 127 go from the front, so the first one left is 128. The next check drops 128 to
    // 254 from the end and keeps 128 characters.
    EXPECT_EQ(StrStrip(s, TCharSet::Range(0, 127), {shFront}).Byte(0), 128);
    EXPECT_EQ(StrStrip(s, TCharSet::Range(128, 255), {shEnd}).Length(), 128u);
}

TEST(StrStripHow, SetHoldsOneBitPerValue) {
    // Each place owns the bit 1, 2 or 4, so front and end together give 3.
    EXPECT_EQ(SStrStripHow({shFront}).Bits, 1);
    EXPECT_EQ(SStrStripHow({shEnd}).Bits, 2);
    EXPECT_EQ(SStrStripHow({shAll}).Bits, 4);
    EXPECT_EQ(SStrStripHow({shFront, shEnd}).Bits, 3);
}

// Matches between other characters stay, and 0 is trimmed like any other value.
TEST(TrimChar, OneCharacterOffBothEnds) {
    const struct {
        std::string Text;
        char Ch;
        std::string Out;
    } cases[] = {
        {"xxaxbxx", 'x', "axb"},
        {"xxx", 'x', ""},
        {"", 'x', ""},
        {"  a b ", ' ', "a b"},
        {std::string("\0a\0", 3), '\0', "a"},
        {std::string(2, '\0'), '\0', ""},
        {"abc", 'x', "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimChar(c.Text, c.Ch), c.Out) << c.Text;
}

} // namespace
