/*
 * Checks a fixed-capacity string whose length byte sits in front of its characters. Text that is
 * too long is cut without an error, on assignment, appending and joining alike. Several tests copy
 * the raw bytes in or out, because the object doubles as a record image.
 */
#include "text/ShortStr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

// One length byte plus the capacity, with no padding; the nine-byte images below depend on it.
static_assert(sizeof(ShortStr<8>) == 9 && sizeof(ShortStr<255>) == 256);
static_assert(std::is_trivially_copyable_v<ShortStr<64>>);

TEST(ShortStr, AssignmentCutsToCapacity) {
    ShortStr<8> s = "abcdefghij";
    EXPECT_EQ(s.View(), "abcdefgh");
    EXPECT_EQ(s.Length(), 8u);
    s = "xy";
    EXPECT_EQ(s.View(), "xy");
}

TEST(ShortStr, KeepsBytesPastTheLength) {
    // Filling all eight places first leaves known bytes behind: the shorter Assign rewrites only
    // the length and "xy", so "cdefgh" must survive the copy too.
    ShortStr<8> s = "abcdefgh";
    s.Assign("xy");
    const ShortStr<8> copy = s;
    unsigned char image[9];
    std::memcpy(image, &copy, sizeof copy);
    EXPECT_EQ(image[0], 2);
    EXPECT_EQ(std::memcmp(image + 1, "xycdefgh", 8), 0);
}

TEST(ShortStr, LengthByteAboveCapacityCountsAsCapacity) {
    // A record image from a file may carry any length byte: it is kept, but no operation
    // reaches past the eight characters.
    unsigned char image[9] = {200, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    ShortStr<8> s;
    std::memcpy(&s, image, sizeof image);
    EXPECT_EQ(s.Length(), 8u);
    EXPECT_EQ(s.View(), "abcdefgh");
    EXPECT_EQ(s.Str(), "abcdefgh");
    // The sum has room for more than the eight characters of its operands, so the ninth is not
    // cut.
    EXPECT_EQ((s + ShortStr<8>("x")).View(), "abcdefghx");
    const ShortStr<8> copy = s;
    std::memcpy(image, &copy, sizeof copy);
    EXPECT_EQ(image[0], 200);
    s.Append("xyz");
    EXPECT_EQ(s.View(), "abcdefgh");
}

TEST(ShortStr, JoiningCutsAt255) {
    const ShortStr<255> a(std::string(200, 'a'));
    const ShortStr<255> b(std::string(100, 'b'));
    const ShortStr<255> j = a + b;
    EXPECT_EQ(j.Length(), 255u);
    // Of the 255 places, 200 hold 'a' and 55 are left for 'b'; from 195 on that is 5 and 55.
    EXPECT_EQ(j.View().substr(195), std::string(5, 'a') + std::string(55, 'b'));
}

TEST(ShortStr, ComparesByteWiseAndCaseSensitive) {
    EXPECT_EQ(ShortStr<8>("bob"), ShortStr<255>("bob"));
    EXPECT_FALSE(ShortStr<8>("bob") == ShortStr<8>("Bob"));
    EXPECT_FALSE(ShortStr<8>("bob") == ShortStr<8>("bo"));
    // Bytes above 127 order after ASCII: the comparison is unsigned.
    EXPECT_LT(ShortStr<8>("z"), ShortStr<8>("\xe6"));
    EXPECT_LT(ShortStr<8>("ab"), ShortStr<8>("abc"));
}

TEST(ShortStr, HoldsEveryByteValue) {
    std::string all;
    // Stops at 254, since 255 characters are all that fit.
    for (int c = 0; c < 255; ++c)
        all.push_back(static_cast<char>(c));
    const ShortStr<255> s(all);
    EXPECT_EQ(s.View(), all);
    EXPECT_EQ(s.Byte(200), 200);
}
