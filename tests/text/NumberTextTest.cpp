/*
 * Checks the conversions between numbers and text: decimal with padding or thousands separators,
 * floating point, hexadecimal, and a counter that keeps its number as text. The tables concentrate
 * on the ends of the 32-bit range, on widths that are too small and on input that is no number.
 * The parsers answer bad input with 0, so a caller can't tell it from a real zero.
 */
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

struct IntToStrCase {
    std::int32_t Value;
    std::uint8_t Width;
    const char* Text;
};

TEST(IntToStr, FormsByWidth) {
    // Widths 0 and 255 write the plain number, and 254 groups the digits in threes. Other widths
    // pad with zeros after the sign, and a number that doesn't fit gives as much of an error word
    // as the width holds.
    const IntToStrCase cases[] = {
        {0, 0, "0"},
        {-1024, 0, "-1024"},
        {-2147483647 - 1, 0, "-2147483648"},
        {123, 255, "123"},
        {2147483647, 254, "2,147,483,647"},
        {524288, 254, "524,288"},
        {-524288, 254, "-524,288"},
        {-524, 254, "-524"},
        {1000, 254, "1,000"},
        {999, 254, "999"},
        {7, 2, "07"},
        {5, 3, "005"},
        {1024, 3, "Err"},
        {1024, 2, "Er"},
        {1024, 1, "E"},
        {1024, 6, "001024"},
        {-5, 3, "-05"},
        {-50, 2, "Er"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntToStr(c.Value, c.Width).View(), c.Text)
            << c.Value << " width " << int(c.Width);
}

struct StrToIntCase {
    const char* Text;
    std::int32_t Value;
};

TEST(StrToInt, ValidAndInvalidTexts) {
    // Spaces are allowed before the number but not after it, and "$" starts hexadecimal. Decimal
    // input stops at 2147483647 in either direction, while hexadecimal fills all 32 bits, so
    // "$FFFFFFFF" is -1. Leading zeros don't count towards the size.
    const StrToIntCase cases[] = {
        {"  42", 42},
        {"42 ", 0},
        {"+7", 7},
        {"-7", -7},
        {"$1F", 31},
        {"$1f", 31},
        {"-$10", -16},
        {"12a", 0},
        {"-", 0},
        {"$", 0},
        {"", 0},
        {"   ", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483648", 0},
        {"9999999999", 0},
        {"$FFFFFFFF", -1},
        {"$000000FFFFFFFF", -1},
        {"$1FFFFFFFF", 0},
        {"$80000000", -2147483647 - 1},
        {"\t5", 0},
        {"+-5", 0},
        {"00012", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToInt(c.Text), c.Value) << '"' << c.Text << '"';
}

namespace {

TEST(NumberText, NumStr) {
    // Unlike IntToStr, the zeros go before the sign: -5 in four places is "00-5". Width 253 is
    // still an ordinary width; the special ones start at 254.
    const struct {
        std::int32_t Value;
        int Width;
        std::string Out;
    } cases[] = {
        {1234567, 254, "1,234,567"},
        {123, 254, "123"},
        {-123456, 254, "-123,456"},
        {-2147483647 - 1, 254, "-2,147,483,648"},
        {42, 5, "00042"},
        {-5, 4, "00-5"},
        {123456, 3, "Err"},
        {123456, 1, "E"},
        {1234567, 6, "Error!"},
        {123456, 8, "00123456"},
        {123456, 6, "123456"},
        {0, 0, "0"},
        {-17, 255, "-17"},
        {7, 253, std::string(252, '0') + "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumStr(c.Value, static_cast<std::uint8_t>(c.Width)), c.Out)
            << c.Value << " in " << c.Width;
}

TEST(NumberText, NumStrUsesThousandsSep) {
    ThousandsSep = '.';
    EXPECT_EQ(NumStr(1234567, 254), "1.234.567");
    // The separator is shared by the whole program, so the comma must come back before other tests
    // run. A failed EXPECT_EQ doesn't leave the test, so this line is still reached.
    ThousandsSep = ',';
    EXPECT_EQ(NumStr(1234567, 254), "1,234,567");
}

TEST(NumberText, FloatToText) {
    EXPECT_EQ(FloatToText(3.14159, 0, 2), "3.14");
    EXPECT_EQ(FloatToText(3.14159, 8, 3), "   3.142");
    // 2.5 lies exactly halfway and goes to the even neighbour, 2.
    EXPECT_EQ(FloatToText(2.5, 0, 0), "2");
    EXPECT_EQ(FloatToText(2.6, 3, 0), "  3");
    EXPECT_EQ(FloatToText(-0.125, 0, 1), "-0.1");
    // The width is a minimum: a longer number is written in full.
    EXPECT_EQ(FloatToText(1234.5, 2, 1), "1234.5");
    EXPECT_EQ(FloatToText(0.0, 0, 4), "0.0000");
    EXPECT_EQ(FloatToText(NAN, 5, 2), "  nan");
    EXPECT_EQ(FloatToText(-INFINITY, 0, 2), "-inf");
    // 301 digits, a point and 255 decimals would make 557 characters, so the text is cut at 255.
    EXPECT_EQ(FloatToText(1e300, 0, 255).Length(), 255u);
    EXPECT_EQ(FloatToText(1.0, 255, 255).Length(), 255u);
}

TEST(NumberText, TextToInt) {
    const struct {
        std::string Text;
        std::int32_t Value;
    } cases[] = {
        {"  12", 12},
        {"12x", 0},
        {"-7", -7},
        {"$ff", 255},
        {"", 0},
        {"2147483648", 0},
        {"2147483647", 2147483647},
        {"$FFFFFFFF", -1},
        {"+$10", 16},
        {"12 ", 0},
        {"$", 0},
        {"\xff", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToInt(c.Text), c.Value) << c.Text;
}

TEST(NumberText, Hex) {
    EXPECT_EQ(LongToHex(255), "FF");
    EXPECT_EQ(LongToHex(-1), "FFFFFFFF");
    // Leading zeros are left out, and for 0 that leaves nothing; HexToLong reads the empty text as
    // 0 again.
    EXPECT_EQ(LongToHex(0), "");
    EXPECT_EQ(LongToHex(0x10000), "10000");
    EXPECT_EQ(LongToHex(-2147483647 - 1), "80000000");

    EXPECT_EQ(HexToLong(""), 0);
    EXPECT_EQ(HexToLong("ff"), 255);
    // Only the first eight digits count: 0x12345678 is 305419896. What follows them is not even
    // checked, as "12345678zz" below shows, whereas a wrong character among the first eight gives
    // 0.
    EXPECT_EQ(HexToLong("123456789"), 305419896);
    EXPECT_EQ(HexToLong("FFFFFFFF"), -1);
    EXPECT_EQ(HexToLong("7fffffff"), 2147483647);
    EXPECT_EQ(HexToLong("12g4"), 0);
    EXPECT_EQ(HexToLong("12345678zz"), 0x12345678);
    for (const std::int32_t v : {1, 0xABC, 0x7FFFFFFF, -2, -2147483647 - 1})
        EXPECT_EQ(HexToLong(LongToHex(v)), v);
}

} // namespace

// Every carry, into a new digit too, from 0 to a million.
TEST(NumberText, DecimalCounterCountsAsDecimalWrites) {
    TDecimalCounter counter;
    // The counter steps together with n and is never set anew, so one wrong carry would spoil all
    // later values; the assertion stops at the first. The last step goes from 999999 to a seventh
    // digit.
    for (std::int32_t n = 0; n <= 1000000; counter.Next(), ++n)
        ASSERT_EQ(counter.View(), Decimal(n).View()) << n;
}
