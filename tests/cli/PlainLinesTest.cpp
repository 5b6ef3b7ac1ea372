#include "cli/PlainLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Control characters (below 32, and 127) are shown as \xNN wherever they stand, every other
// byte as it is; what was in the string before stays.
TEST(PlainLines, ShownEscapesControlCharactersOnly) {
    const struct {
        std::string In, Out;
    } cases[] = {
        {"", ""},
        {"zarnd.mem", "zarnd.mem"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x01", "\\x01"},
        {"\tend\n", "\\x09end\\x0a"},
        {"x\x7f\x7fy", "x\\x7f\\x7fy"},
        {"caf\xc3\xa9 \x80\xff", "caf\xc3\xa9 \x80\xff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Out);
        EXPECT_EQ(Shown(c.In), c.Out);
        std::string out = "before:";
        AppendInQuotes(out, c.In);
        EXPECT_EQ(out, "before:\"" + c.Out + "\"");
    }
}

} // namespace
