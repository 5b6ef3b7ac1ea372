/*
 * Feeds argument lists to SplitLongOptions with a table of two options, one bare and one that
 * takes a value, and checks what comes back. A helper flattens a result to one line of text, so a
 * row of the main test holds just the arguments and the expected picture; the other test queries
 * the result by name instead.
 */
#include "cli/LongOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr TLongOption Known[] = {{"help", false}, {"wait", true}};

// "wait=5;help | -lu,x" (options given with values, then the rest), or "! <error>".
std::string Describe(const std::vector<const char*>& args) {
    const TLongOptions o = SplitLongOptions(args, Known);
    // An error stands alone in the picture: what was split before it is left out, as with "-lu" in
    // the row that ends in a bare "--wait".
    if (!o.Error.empty()) return "! " + o.Error;
    std::string out;
    for (const TGivenOption& g : o.Given)
        out += std::string(g.Name) + (g.Value.empty() ? "" : "=" + g.Value) + ";";
    out += " |";
    for (const char* r : o.Rest)
        out += std::string(" ") + r;
    return out;
}

} // namespace

TEST(LongOptions, SplitsKnownOptionsAndRefusesTheRest) {
    const struct {
        std::vector<const char*> Args;
        const char* Picture;
    } cases[] = {
        {{"-lu"}, " | -lu"},
        {{"--help", "-lu"}, "help; | -lu"},
        {{"--wait=5", "-au", "a", "b"}, "wait=5; | -au a b"},
        // The value after the option is its own, even when it looks like a command.
        {{"--wait", "/lu", "-lg"}, "wait=/lu; | -lg"},
        // After "--" nothing is a long option.
        {{"-as", "--", "--wait", "x"}, " | -as -- --wait x"},
        {{"--wait=1", "--wait=2"}, "wait=1;wait=2; |"},
        {{"-", "-x"}, " | - -x"},
        {{"--dry-run", "-au", "bob", "pw"}, "! unknown option \"--dry-run\""},
        {{"--dir=/tmp"}, "! unknown option \"--dir\""},
        {{"--help=yes"}, "! option \"--help\" takes no value"},
        {{"-lu", "--wait"}, "! option \"--wait\" needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Picture);
        EXPECT_EQ(Describe(c.Args), c.Picture);
    }
}

TEST(LongOptions, LastValueWins) {
    const std::vector<const char*> args{"--wait=1", "--wait=2"};
    const TLongOptions o = SplitLongOptions(args, Known);
    // Checked before it is dereferenced below; Last points at the later of the two values.
    ASSERT_NE(o.Last("wait"), nullptr);
    EXPECT_EQ(*o.Last("wait"), "2");
    EXPECT_FALSE(o.Has("help"));
}
