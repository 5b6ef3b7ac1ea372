/*
 * Pins the in-memory record types to the bytes of the database files: one test checks where the
 * fields start, the other checks the byte order of integers and that a fresh record is all zeros.
 * A change to a field's size, order or packing shows here before it can misread existing files.
 */
#include "db/Records.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

// offsetof on these standard-layout records pins the file image field by field.
TEST(RecordLayout, FieldOffsetsMatchTheFileImages) {
    struct Case {
        std::size_t Actual, Expected;
        const char* Field;
    };
    // An offset also fixes the size of what precedes it: Password at 0x009 leaves UserName nine
    // bytes, and FtpPath at 0x10B leaves LocalPath 256. RatioValue at 0x023 is not on a multiple
    // of four, so the compiler must add no padding.
    const Case cases[] = {
        {offsetof(TUserRec, UserName), 0x000, "UserName"},
        {offsetof(TUserRec, Password), 0x009, "Password"},
        {offsetof(TUserRec, DownKB), 0x012, "DownKB"},
        {offsetof(TUserRec, DownFiles), 0x016, "DownFiles"},
        {offsetof(TUserRec, UpKB), 0x01A, "UpKB"},
        {offsetof(TUserRec, UpFiles), 0x01E, "UpFiles"},
        {offsetof(TUserRec, RatioMode), 0x022, "RatioMode"},
        {offsetof(TUserRec, RatioValue), 0x023, "RatioValue"},
        {offsetof(TUserRec, Reserved), 0x027, "user Reserved"},
        {offsetof(TUserRec, Flags), 0x3FF, "user Flags"},
        {offsetof(TGroupRec, GroupName), 0x00, "GroupName"},
        {offsetof(TGroupRec, Reserved), 0x09, "group Reserved"},
        {offsetof(TGroupRec, Flags), 0xFF, "group Flags"},
        {offsetof(TShareRec, OwnerId), 0x000, "OwnerId"},
        {offsetof(TShareRec, OwnerAccess), 0x004, "OwnerAccess"},
        {offsetof(TShareRec, GroupId), 0x005, "GroupId"},
        {offsetof(TShareRec, GroupAccess), 0x009, "GroupAccess"},
        {offsetof(TShareRec, OtherAccess), 0x00A, "OtherAccess"},
        {offsetof(TShareRec, LocalPath), 0x00B, "LocalPath"},
        {offsetof(TShareRec, FtpPath), 0x10B, "FtpPath"},
        {offsetof(TShareRec, Reserved), 0x20B, "share Reserved"},
        {offsetof(TShareRec, Flags), 0x3FF, "share Flags"},
        {offsetof(TMemberRec, UserId), 0, "UserId"},
        {offsetof(TMemberRec, GroupId), 4, "member GroupId"},
        {offsetof(TMemberRec, Reserved), 8, "member Reserved"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Actual, c.Expected) << c.Field;
}

TEST(RecordLayout, IntegersAreLittleEndianAndFreshRecordsZero) {
    TUserRec u;
    unsigned char zero[sizeof u] = {};
    // Compares the whole record, Reserved included, because these bytes go to the file as they
    // are.
    EXPECT_EQ(std::memcmp(&u, zero, sizeof u), 0);

    // As a 32-bit two's complement number -2 is FE FF FF FF from the lowest byte up, at 0x1A to
    // 0x1D.
    u.UpKB = -2;
    // Four different bytes make the order visible: 04 comes first at 0x23 and 01 last at 0x26.
    u.RatioValue = 0x01020304;
    const auto* b = reinterpret_cast<const unsigned char*>(&u);
    EXPECT_EQ(b[0x1A], 0xFE);
    EXPECT_EQ(b[0x1D], 0xFF);
    EXPECT_EQ(b[0x23], 0x04);
    EXPECT_EQ(b[0x26], 0x01);
    EXPECT_EQ(u.UpKB, -2);
}
