/*
 * Pins the memory layout and the behaviour of ShortStr, a string of fixed capacity with its length
 * in the first byte. Text that does not fit is cut silently, on assignment as well as when joining
 * or appending.
 */
#include "support/ShortStr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

// One length byte plus the capacity, with no padding, so a ShortStr can stand as a field in a
// fixed record; 255 is the most that byte can count.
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
    ShortStr<8> s = "abcdefgh";
    s.Assign("xy");
    const ShortStr<8> copy = s;
    unsigned char image[9];
    std::memcpy(image, &copy, sizeof copy);
    EXPECT_EQ(image[0], 2);
    // Assigning "xy" overwrites two bytes and leaves "cdefgh" behind it, and copying carries those
    // old bytes along.
    EXPECT_EQ(std::memcmp(image + 1, "xycdefgh", 8), 0);
}

TEST(ShortStr, JoiningCutsAt255) {
    const ShortStr<255> a(std::string(200, 'a'));
    const ShortStr<255> b(std::string(100, 'b'));
    const ShortStr<255> j = a + b;
    EXPECT_EQ(j.Length(), 255u);
    // Of 300 characters 255 remain, so the b part is cut to 55; position 195 is five before the
    // seam.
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
    for (int c = 0; c < 255; ++c)
        all.push_back(static_cast<char>(c));
    const ShortStr<255> s(all);
    EXPECT_EQ(s.View(), all);
    // The index counts from 0, and the value comes back unsigned rather than as a negative char.
    EXPECT_EQ(s.Byte(200), 200);
}

TEST(ShortStr, LengthByteAboveCapacityReadsOnlyTheField) {
    // As a record field: the bytes after the name (here a password) must never show.
    struct TField {
        ShortStr<8> Name;
        char Next[8];
    };
    unsigned char raw[sizeof(TField)];
    std::memset(raw, 'p', sizeof raw);
    // The length byte claims 255, but the reading stops at the capacity of 8; any p in the result
    // would come from beyond the field.
    raw[0] = 0xFF;
    std::memcpy(raw + 1, "alice\0\0\0", 8);
    TField rec;
    std::memcpy(&rec, raw, sizeof rec);
    EXPECT_EQ(rec.Name.Length(), 8u);
    EXPECT_EQ(rec.Name.View(), std::string_view("alice\0\0\0", 8));
    ShortStr<8> copy = rec.Name;
    // The copy already counts as full, so nothing of "more" is added.
    copy.Append("more");
    EXPECT_EQ(copy.Length(), 8u);
    EXPECT_FALSE(rec.Name.Empty());
}
