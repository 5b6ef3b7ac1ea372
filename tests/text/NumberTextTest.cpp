#include "text/NumberText.h"

#include <gtest/gtest.h>

struct IntToStrCase {
    std::int32_t Value;
    std::uint8_t Width;
    const char* Text;
};

TEST(IntToStr, FormsByWidth) {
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
