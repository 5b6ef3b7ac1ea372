// Start-up and command dispatch: banner, usage text, one command a run, and the end at too
// many positional parameters.

#include "ToolRun.h"

#include <filesystem>

namespace app_test {
namespace {

// Runs the tool as a child process with a given argument list and compares its output, error text
// and exit code with literal expectations. Where a command could change data, the test first lays
// down a known user file and afterwards compares its bytes, so a refused run must leave every
// record as it was.
class Dispatch : public testing_support::ScratchTest {};

TEST_F(Dispatch, TitleIsSeventyFiveBytesWithTheBetaByte) {
    // Stops the test on a wrong length, since the next two checks index into the string. The
    // version fills bytes 47 to 50, so the byte at 51 directly follows it.
    ASSERT_EQ(Title.size(), 75u);
    // Where char is signed, 0xE1 would read as a negative number and never match without the cast.
    EXPECT_EQ(static_cast<unsigned char>(Title[51]), 0xE1);
    EXPECT_EQ(Title.substr(47, 4), "0.25");
}

TEST_F(Dispatch, OptionsThatNameNoCommandShowTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},      {"-l"},   {"-lU"},   {"-LU"}, {"-lx"},       {"-a"},
        {"-dz"}, {"-lus"}, {"alice"}, {"-"},   {"--", "-lu"}, {"-xu", "/yu"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const TChildResult r = Zarnacct(args);
        EXPECT_EQ(r.Out, Banner + Usage);
        EXPECT_EQ(r.ExitCode, 0);
        // Each argument taken for an option that names no command is named once.
        std::size_t hints = 0;
        for (const std::string& a : args) {
            // These are positional: "-lu" occurs here only after "--", which ends the options.
            if (a == "alice" || a == "--" || a == "-lu") continue;
            // The closing quote keeps "-l" from matching inside a hint about "-lU".
            EXPECT_NE(r.Err.find("\"" + a + "\" was "), std::string::npos) << a;
            ++hints;
        }
        // One line per hint and nothing else: two for "-xu" "/yu", none for an empty command line.
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), static_cast<long>(hints));
    }
    EXPECT_TRUE(std::filesystem::is_empty(".")) << "a usage run created a file";
}

// The user file before each case: ids 0..3, user 2 is named "3".
const std::vector<TUserRec> Users = {User("alice", "a"), User("bob", "b"), User("3", "c"),
                                     User("dave", "d")};

const std::string Listing = Lines({"User listing:", "", "username [id]", "  in groups",
                                   "-------------", "alice [0]", "bob [1]", "3 [2]", "dave [3]"});

struct TDispatchCase {
    std::vector<std::string> Args;
    std::string Out; // after the banner
    std::vector<TUserRec> UsersAfter;
    int ExitCode = 0;
};

TEST_F(Dispatch, OneCommandARunAndOptionsThatNameNoneFallAway) {
    // In "-du 3" the 3 is taken as an id: dave (id 3) goes, and the user named "3" (id 2) stays.
    const std::vector<TDispatchCase> cases = {
        // L's value names nothing, so the delete runs.
        {{"-lx", "-du", "3"}, "", {Users[0], Users[1], Users[2], Deleted(Users[3])}},
        // Two commands: neither runs.
        {{"-lu", "-du", "3"}, "", Users, 2},
        {{"-au", "eve", "pw", "-du", "1"}, "", Users, 2},
        {{"-du", "1", "-du", "2"}, "", Users, 2},
        {{"-Lu"}, Listing, Users},
        {{"/lu"}, Listing, Users},
        {{"-lU", "-du", "0"}, "", {Deleted(Users[0]), Users[1], Users[2], Users[3]}},
        {{"-dz", "-du", "0", "-ax"}, "", {Deleted(Users[0]), Users[1], Users[2], Users[3]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        // Undoes the previous case's delete.
        WriteRecords(UserFile, Users);
        const TChildResult r = Zarnacct(c.Args);
        EXPECT_EQ(r.Out, Banner + c.Out);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
        if (c.ExitCode == 2) {
            EXPECT_NE(r.Err.find("zarnacct: one command per run: "), std::string::npos);
        }
        EXPECT_EQ(FileBytes(UserFile), Images(c.UsersAfter));
    }
}

TEST_F(Dispatch, TenPositionalParametersEndWithExitCode99AndTouchNothing) {
    WriteRecords(UserFile, Users);
    // Ten values follow -du, one more than the nine accepted below.
    const TChildResult r =
        Zarnacct({"-du", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-lu"});
    EXPECT_EQ(r.Out, Banner + Lines({"", "ERROR: Too many main parameters"}));
    EXPECT_EQ(r.ExitCode, 99);
    EXPECT_EQ(FileBytes(UserFile), Images(Users));

    // Nine reach the command, which takes one.
    const TChildResult nine = Zarnacct({"-du", "0", "1", "2", "3", "4", "5", "6", "7", "8"});
    EXPECT_EQ(nine.Err, Lines({"zarnacct: -du takes 1 parameter, 9 were given"}));
    EXPECT_EQ(nine.ExitCode, 2);
    EXPECT_EQ(FileBytes(UserFile), Images(Users));
}

} // namespace
} // namespace app_test
