/*
 * Checks the conversion between access text and its five-bit mask in both directions, with tables
 * for chosen texts and a full sweep over the byte values.
 */
#include "app/AccessText.h"

#include <gtest/gtest.h>

namespace {

TEST(AccessText, ParseTakesEachLetterOnlyInItsOwnPosition) {
    // A letter counts only in its own place: in "xwr" just the w stands right, giving 2, and " w v
    // " gives 2 + 8 = 10.
    const struct {
        const char* Text;
        int Access;
    } cases[] = {
        {"rwxvn", 31}, {"-----", 0},     {"", 0},       {"RWXVN", 0}, {"r-x", 5},
        {"xwr", 2},    {"rwxvnrwx", 31}, {" w v ", 10}, {"n", 0},     {"----n", 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseAccess(c.Text), c.Access) << '"' << c.Text << '"';
}

TEST(AccessText, TextHasFivePositionsAndIgnoresTheHighBits) {
    const struct {
        int Access;
        const char* Text;
    } cases[] = {{0, "-----"},   {5, "r-x--"},    {31, "rwxvn"},
                 {255, "rwxvn"}, {0xE0, "-----"}, {16, "----n"}};
    for (const auto& c : cases)
        EXPECT_EQ(AccessToText(TShareAccess(c.Access)), c.Text);
}

// Bits 5 to 7 have no letter, so the round trip returns b & 0x1F.
TEST(AccessText, ParseAndTextAreInverse) {
    for (int b = 0; b < 256; ++b) {
        const ShortStr<5> text = AccessToText(TShareAccess(b));
        EXPECT_EQ(ParseAccess(text), b & 0x1F);
        EXPECT_EQ(AccessToText(ParseAccess(text)), text);
    }
}

} // namespace
