/*
 * Parses argument lists into TParams and checks what it keeps: positional parameters counted from
 * 1, options by letter with their values, and lists of the raw arguments by how they were read. A
 * text picture covers the ordinary parses, while limits, odd letters and reuse are checked on the
 * members directly. The case that ends the process runs in a child, and constructor arguments
 * switch off that ending or the slash as an option start.
 */
#include "cli/Params.h"

#include "helpers/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A compact picture of a parse: "M:a,b|L=u|D=" (positional parameters, then the options
// that are on, in letter order, with their values).
std::string Describe(const std::vector<const char*>& args) {
    const TParams p(args);
    std::string out = "M:";
    // MainParam starts at 1. MainCount can exceed the nine that are stored when an excess is
    // tolerated, so this loop suits lists of no more than nine parameters.
    for (int i = 1; i <= p.MainCount; ++i) {
        if (i > 1) out += ',';
        out += p.MainParam[i].View();
    }
    // Capital letters reach options given in either case: "-lu" is listed as L, while the value
    // keeps its own case, so "/LU" gives L=U.
    for (char l = 'A'; l <= 'Z'; ++l) {
        if (!p.On(l)) continue;
        out += '|';
        out += l;
        out += '=';
        out += p.Value(l).View();
    }
    return out;
}

struct ParseCase {
    std::vector<const char*> Args;
    const char* Picture;
};

} // namespace

TEST(Params, ParsesOptionsAndPositionalParameters) {
    const ParseCase cases[] = {
        {{}, "M:"},
        {{"-lu"}, "M:|L=u"},
        {{"/LU"}, "M:|L=U"},
        {{"-l"}, "M:|L="},
        {{"-", "/", "--x", "-!", "/\xe6"}, "M:"},
        {{"-au", "-ag"}, "M:|A=g"},
        {{"-du", "5"}, "M:5|D=u"},
        {{"a", "-lu", "b"}, "M:a,b|L=u"},
        // A bare "--" ends the options; a dash and a digit is a number.
        {{"-as", "--", "/srv/ftp", "/pub", "-wx", "0", "0"}, "M:/srv/ftp,/pub,-wx,0,0|A=s"},
        {{"-du", "-1"}, "M:-1|D=u"},
        {{"-1x"}, "M:-1x"},
        {{"/1"}, "M:"},
        {{"--", "--"}, "M:--"},
        // An argument is taken whole with its blanks; control characters still separate.
        {{"-au", "my secret"}, "M:my secret|A=u"},
        {{"-au", "name\tpw"}, "M:name,pw|A=u"},
        {{" "}, "M: "},
        {{"", "x", ""}, "M:,x,"},
        {{"\t"}, "M:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(c.Args), c.Picture) << c.Picture;
}

TEST(Params, CutsLongArgumentsAndValues) {
    const std::string seventy(70, 'p');
    // Two characters of prefix and 70 of value: the limit of 64 applies to the value alone, and
    // MainArgs below keeps the full 70.
    const std::string option = "-n" + seventy;
    const TParams p(std::vector<const char*>{seventy.c_str(), option.c_str()});
    EXPECT_EQ(p.MainParam[1].Str(), std::string(64, 'p'));
    EXPECT_EQ(p.MainArgs, std::vector<std::string>{seventy});
    EXPECT_EQ(p.Value('n').Str(), std::string(64, 'p'));
}

TEST(Params, ACharacterThatIsNoLetterNamesNoOption) {
    const TParams p(std::vector<const char*>{"-az", "-Zq"});
    // The ASCII neighbours of A, Z, a and z are here, and 'A' and 'z' with the top bit set. Both
    // end letters are on, so a range check off by one or a masked bit would find one of them.
    for (const char c : {'@', '[', '`', '{', '1', '\0', '\xC1', '\xFA', '\x7F'}) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_FALSE(p.On(c));
        EXPECT_TRUE(p.Value(c).Empty());
    }
    EXPECT_TRUE(p.On('a') && p.On('Z'));
    EXPECT_EQ(p.Value('z').Str(), "q");
}

TEST(Params, RecordsEveryArgumentReadAsAnOptionOrIgnored) {
    const TParams p(std::vector<const char*>{"-as", "/srv/ftp/pub", "bob", "-secret", "--x", "-1",
                                             "/", "--", "-y"});
    // "/srv/ftp/pub" counts as option S. "bob", the number "-1" and the "-y" after "--" are
    // positional, so they and the "--" itself stand in neither list.
    EXPECT_EQ(p.OptionArgs, (std::vector<std::string>{"-as", "/srv/ftp/pub", "-secret"}));
    EXPECT_EQ(p.IgnoredArgs, (std::vector<std::string>{"--x", "/"}));
}

TEST(Params, NineParametersPassATenthEndsWith99) {
    using testing_support::RunChild;
    // The tenth parameter ends the process, which would take the test program with it; hence a
    // child.
    const std::string tool = std::string(TEST_HELPER_DIR) + "/params_dump";
    std::vector<std::string> nine{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const auto ok = RunChild(tool, nine);
    EXPECT_EQ(ok.ExitCode, 0);
    EXPECT_NE(ok.Out.find("main 9 9\n"), std::string::npos);

    std::vector<std::string> ten = nine;
    ten.push_back("10");
    ten.push_back("-lu");
    const auto bad = RunChild(tool, ten);
    EXPECT_EQ(bad.ExitCode, 99);
    EXPECT_EQ(bad.Out, "\r\nERROR: Too many main parameters\r\n");
}

TEST(Params, WithoutExitOnExcessATenthIsCountedAndDropped) {
    const TParams p(
        std::vector<const char*>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "-p", "11"},
        false);
    // Ten parameters before "-p" and one after it: counting goes on past the ninth, as does the
    // reading of options, but slot 9 still holds "9".
    EXPECT_EQ(p.MainCount, 11);
    EXPECT_EQ(p.MainParam[9], "9");
    EXPECT_TRUE(p.On('p'));
}

// Where only "-" starts an option, a path is a parameter before "--" as after it; "-" and a
// letter is still an option, and "--" still ends them.
TEST(Params, WithDashOnlyASlashStartsNoOption) {
    const TParams p(
        std::vector<const char*>{"-p", "alice", "/srv/ftp/pub", "/x", "/", "-lu", "--", "-g"}, true,
        TOptionStart::osDashOnly);
    EXPECT_EQ(p.MainArgs, (std::vector<std::string>{"alice", "/srv/ftp/pub", "/x", "/", "-g"}));
    EXPECT_EQ(p.OptionArgs, (std::vector<std::string>{"-p", "-lu"}));
    EXPECT_TRUE(p.IgnoredArgs.empty());
    EXPECT_FALSE(p.On('s') || p.On('x') || p.On('g'));
    EXPECT_TRUE(p.On('p') && p.On('L'));
}

// A batch parses each line into one TParams: what a line leaves, in any field, must not
// show in the next.
TEST(Params, AReparseGivesWhatAFreshParseGives) {
    const std::string seventy(70, 'p');
    const std::string option = "-n" + seventy;
    const std::vector<std::vector<const char*>> lines = {
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "-lu", option.c_str(), "--x", "/"},
        {"-au", "bob", "pw"},
        {"-am", seventy.c_str(), "x"},
        {"-du", "-1"},
        {},
        {"/Dm", "--", "-g", "/u"},
        {"", "-lu", ""},
    };
    // The fullest line comes first, and the loop parses it again, so a reparse of the same line is
    // covered too.
    TParams reused(lines[0], false);
    for (const auto& args : lines) {
        SCOPED_TRACE(args.size());
        reused.Reparse(args, false);
        const TParams fresh(args, false);
        EXPECT_EQ(reused.MainCount, fresh.MainCount);
        // Bytes are compared, not texts, so the unused tail counts: 64 letters p left behind by
        // the third line would show after the "-1" of the fourth.
        EXPECT_EQ(std::memcmp(reused.MainParam, fresh.MainParam, sizeof fresh.MainParam), 0);
        EXPECT_TRUE(std::equal(std::begin(reused.OptionOn), std::end(reused.OptionOn),
                               std::begin(fresh.OptionOn)));
        EXPECT_EQ(std::memcmp(reused.OptionValue, fresh.OptionValue, sizeof fresh.OptionValue), 0);
        EXPECT_EQ(reused.OptionArgs, fresh.OptionArgs);
        EXPECT_EQ(reused.IgnoredArgs, fresh.IgnoredArgs);
        EXPECT_EQ(reused.MainArgs, fresh.MainArgs);
    }
}
