/*
 * Converts numbers and yes/no answers to text and back. The parsers report no error: unusable
 * input simply gives 0 or false, which a caller cannot tell from a real 0 or false. The formatters
 * limit their results to what the width or a 255-character string can hold.
 */
#include "text/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(ValueText, NumStr) {
    // Width 254 asks for thousands separators and 255 for plain digits. The other widths pad with
    // zeros in front of the sign, so -5 in 4 is "00-5". A number that does not fit becomes
    // "Error!" cut to the width, so 123456 in 3 is "Err".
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

TEST(ValueText, NumStrUsesThousandsSep) {
    ThousandsSep = '.';
    EXPECT_EQ(NumStr(1234567, 254), "1.234.567");
    // The separator is shared state, so it has to go back to ',' for the other tests. EXPECT_EQ
    // does not leave the test on failure, so this line is still reached.
    ThousandsSep = ',';
    EXPECT_EQ(NumStr(1234567, 254), "1,234,567");
}

TEST(ValueText, FloatToText) {
    EXPECT_EQ(FloatToText(3.14159, 0, 2), "3.14");
    EXPECT_EQ(FloatToText(3.14159, 8, 3), "   3.142");
    // An exact half goes to the even digit, so 2.5 gives "2". The width is only a minimum: 1234.5
    // in 2 keeps all its characters.
    EXPECT_EQ(FloatToText(2.5, 0, 0), "2");
    EXPECT_EQ(FloatToText(2.6, 3, 0), "  3");
    EXPECT_EQ(FloatToText(-0.125, 0, 1), "-0.1");
    EXPECT_EQ(FloatToText(1234.5, 2, 1), "1234.5");
    EXPECT_EQ(FloatToText(0.0, 0, 4), "0.0000");
    EXPECT_EQ(FloatToText(NAN, 5, 2), "  nan");
    EXPECT_EQ(FloatToText(-INFINITY, 0, 2), "-inf");
    EXPECT_EQ(FloatToText(1e300, 0, 255).Length(), 255u);
    EXPECT_EQ(FloatToText(1.0, 255, 255).Length(), 255u);
}

TEST(ValueText, TextToInt) {
    // Leading spaces are skipped but a trailing one spoils the number. Decimal values past
    // 2147483647 give 0, while eight hex digits after '$' are taken as a 32-bit pattern, so
    // "$FFFFFFFF" is -1.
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

TEST(ValueText, YesNo) {
    EXPECT_TRUE(YesNoToBool("yes"));
    EXPECT_TRUE(YesNoToBool("Y"));
    EXPECT_FALSE(YesNoToBool("No"));
    EXPECT_FALSE(YesNoToBool("n"));
    EXPECT_FALSE(YesNoToBool("x"));
    EXPECT_FALSE(YesNoToBool(""));
    EXPECT_EQ(BoolToYN(true), "Y");
    EXPECT_EQ(BoolToYN(false), "N");
}

TEST(ValueText, Hex) {
    EXPECT_EQ(LongToHex(255), "FF");
    EXPECT_EQ(LongToHex(-1), "FFFFFFFF");
    // Zero has no digits at all, and HexToLong turns the empty text back into 0.
    EXPECT_EQ(LongToHex(0), "");
    EXPECT_EQ(LongToHex(0x10000), "10000");
    EXPECT_EQ(LongToHex(-2147483647 - 1), "80000000");

    EXPECT_EQ(HexToLong(""), 0);
    EXPECT_EQ(HexToLong("ff"), 255);
    // Only the first eight digits are read, so the 9 is ignored and the result is 0x12345678. For
    // the same reason "zz" after eight digits does no harm, while the 'g' in "12g4" gives 0.
    EXPECT_EQ(HexToLong("123456789"), 305419896);
    EXPECT_EQ(HexToLong("FFFFFFFF"), -1);
    EXPECT_EQ(HexToLong("7fffffff"), 2147483647);
    EXPECT_EQ(HexToLong("12g4"), 0);
    EXPECT_EQ(HexToLong("12345678zz"), 0x12345678);
    for (const std::int32_t v : {1, 0xABC, 0x7FFFFFFF, -2, -2147483647 - 1})
        EXPECT_EQ(HexToLong(LongToHex(v)), v);
}

} // namespace
