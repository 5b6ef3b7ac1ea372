/*
 * Pads or cuts text to a given width and compares it with a table of expected results. Each test
 * walks its own TPadCase rows and prints the text and width when one fails. Text longer than the
 * width loses its tail in all three functions, PadLeft included.
 */
#include "text/Padding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TPadCase {
    std::string Text;
    // The loops narrow this to std::uint8_t, so a row must stay within 0 to 255; 256 would test
    // width 0.
    int Width;
    char Fill;
    std::string Out;
};

TEST(Padding, PadRight) {
    // Added spaces stop at 100, so an empty text in width 200 gives 100 spaces, while '-' fills
    // all 200.
    const TPadCase cases[] = {
        {"abc", 6, ' ', "abc   "},
        {"abc", 2, ' ', "ab"},
        {"abc", 3, '*', "abc"},
        {"abc", 0, ' ', ""},
        {"", 200, ' ', std::string(100, ' ')},
        {"", 200, '-', std::string(200, '-')},
        {"x", 255, '\0', "x" + std::string(254, '\0')},
        {std::string(255, 'a'), 255, ' ', std::string(255, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadRight(c.Text, static_cast<std::uint8_t>(c.Width), c.Fill), c.Out)
            << c.Text << " in " << c.Width;
}

TEST(Padding, PadLeft) {
    const TPadCase cases[] = {
        {"7", 3, '0', "007"},
        {"abcdef", 3, ' ', "abc"},
        {"", 0, ' ', ""},
        {"ab", 2, '.', "ab"},
        {"", 200, ' ', std::string(200, ' ')},
        {"z", 255, ' ', std::string(254, ' ') + "z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadLeft(c.Text, static_cast<std::uint8_t>(c.Width), c.Fill), c.Out)
            << c.Text << " in " << c.Width;
}

TEST(Padding, Center) {
    // An odd fill puts the extra character on the right: "ab" in 7 leaves 5, split as 2 and 3.
    const TPadCase cases[] = {
        {"ab", 7, '.', "..ab..."},
        {"ab", 6, '.', "..ab.."},
        {"abcdef", 3, '.', "abc"},
        {"", 1, '-', "-"},
        // The left half is never capped; the right half of spaces stops at 100.
        {"x", 255, ' ', std::string(127, ' ') + "x" + std::string(100, ' ')},
        {"x", 255, '=', std::string(127, '=') + "x" + std::string(127, '=')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Center(c.Text, static_cast<std::uint8_t>(c.Width), c.Fill), c.Out)
            << c.Text << " in " << c.Width;
}

} // namespace
