/*
 * Checks three helpers against worked values: IncWrap steps a byte up to a maximum and then back
 * to 0, Checksum adds up codes weighted by position, and MakeWord joins two bytes, the high one
 * first.
 */
#include "text/ByteMath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ByteMath, IncWrap) {
    const struct {
        int Counter, Max, Out;
    } cases[] = {{3, 3, 0}, {255, 255, 0}, {2, 3, 3}, {0, 0, 0}, {7, 3, 0}, {254, 255, 255}};
    for (const auto& c : cases) {
        auto counter = static_cast<std::uint8_t>(c.Counter);
        IncWrap(counter, static_cast<std::uint8_t>(c.Max));
        EXPECT_EQ(counter, c.Out) << c.Counter << " max " << c.Max;
    }
}

TEST(ByteMath, Checksum) {
    // Each code counts times its position from 1: 97 + 2 * 98 + 3 * 99 = 590.
    EXPECT_EQ(Checksum("abc"), 590);
    EXPECT_EQ(Checksum(""), 0);
    EXPECT_EQ(Checksum("\xff"), 255); // codes are unsigned
    // 255 bytes of 0xFF: 255 * (255 * 256 / 2) = 8323200, modulo 65536.
    EXPECT_EQ(Checksum(std::string(255, '\xff')), 8323200 % 65536);
}

TEST(ByteMath, MakeWord) {
    EXPECT_EQ(MakeWord(0x12, 0x34), 0x1234);
    EXPECT_EQ(MakeWord(255, 255), 65535);
    EXPECT_EQ(MakeWord(0, 7), 7);
}

} // namespace
