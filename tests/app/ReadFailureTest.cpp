// A file that cannot be read is no empty file, and output that cannot be written is no
// output: both are reported (exit code 1, one line on standard error), a listing prints
// nothing of what it read, and a write command writes nothing.

#include "InProcessRun.h"
#include "ToolRun.h"

#include "helpers/DbFiles.h"
#include "helpers/FileCallSpy.h"

#include <cerrno>

namespace app_test {
namespace {

using testing_support::TFileCallSpy;
using testing_support::TSysCall;

// Alice (0) and u1 (1) in staff and ftp; 300 users in all, so the user file is read in two
// blocks; one share, owned by a user in the second block.
void WriteDatabase() {
    std::vector<TUserRec> users(300, User("someone"));
    users[0] = User("alice", "a");
    users[1] = User("u1", "oldpw");
    WriteRecords(UserFile, users);
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff"), Group("ftp")});
    // Owned by a user of the second block, which -ls reads up to.
    WriteRecords(ShareFile, std::vector<TShareRec>{Share("/srv", "/pub", 290, 1)});
    WriteRecords(MemberFile, std::vector<TMemberRec>{Member(0, 0), Member(1, 0), Member(0, 1)});
}

class ReadFailure : public testing_support::ScratchTest {
protected:
    void SetUp() override { WriteDatabase(); }
};

std::string CannotRead(const std::string& file) {
    return "zarnacct: cannot read " + file + ": Input/output error\r\n";
}

TEST_F(ReadFailure, AListingPrintsNothingOfAFileItCouldNotRead) {
    const struct {
        std::vector<std::string> Args;
        std::string File;
        int NthRead; // of that file
    } cases[] = {
        {{"-lu"}, UserFile, 1},         {{"-lu"}, UserFile, 2},       {{"-lu"}, GroupFile, 1},
        {{"-lu"}, MemberFile, 1},       {{"-lu", "u1"}, UserFile, 1}, {{"-lu", "u1"}, GroupFile, 1},
        {{"-lu", "u1"}, MemberFile, 1}, {{"-lg"}, GroupFile, 1},      {{"-ls"}, ShareFile, 1},
        {{"-ls"}, UserFile, 1},         {{"-ls"}, UserFile, 2},       {{"-ls"}, GroupFile, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args) + ", read " + std::to_string(c.NthRead) +
                     " of " + c.File);
        const TRunResult clean = RunInProcess(c.Args);
        ASSERT_EQ(clean.ExitCode, 0);
        ASSERT_GT(clean.Out.size(), 40u);
        bool struck = false;
        const TRunResult r = RunInProcess(c.Args, [&](const std::function<void()>& run) {
            TFileCallSpy spy;
            spy.Fail(c.File, TSysCall::scRead, c.NthRead, EIO);
            run();
            struck = spy.Struck();
        });
        ASSERT_TRUE(struck) << "the listing did not read it";
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, CannotRead(c.File));
        EXPECT_EQ(r.ExitCode, 1);
    }
}

TEST_F(ReadFailure, OutputThatCannotBeWrittenIsReported) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-lu"}, {"-lu", "alice"}, {"-lg"}, {"-ls"}, {}, {"-au", "bob", "b"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        TChildOptions options;
        options.StdOutFile = "/dev/full";
        const TChildResult r = Zarnacct(args, options);
        EXPECT_EQ(r.Err, "zarnacct: cannot write standard output: No space left on device\r\n");
        EXPECT_EQ(r.ExitCode, 1);
    }
}

// The first read of the command fails: it must not go on as if the file held no record.
TEST_F(ReadFailure, AWriteCommandWritesNothingAfterAFailedRead) {
    const struct {
        std::vector<std::string> Args;
        std::string File; // whose first read fails
    } cases[] = {
        // Otherwise "User written in with new userid: 300", with u1's old password in force.
        {{"-au", "u1", "newpw"}, UserFile},
        {{"-ag", "ftp"}, GroupFile},
        // Otherwise nothing done, with exit code 0.
        {{"-du", "1"}, UserFile},
        {{"-dg", "1"}, GroupFile},
        {{"-ds", "0"}, ShareFile},
        {{"-am", "1", "1"}, GroupFile},
        {{"-am", "1", "1"}, UserFile},
        {{"-am", "1", "1"}, MemberFile},
        {{"-as", "--", "/a", "/a", "r", "alice", "ftp"}, UserFile},
        {{"-as", "--", "/a", "/a", "r", "alice", "ftp"}, GroupFile},
        // A name is looked up before anything changes.
        {{"-dm", "staff", "1"}, GroupFile},
        {{"-dm", "0", "u1"}, UserFile},
        {{"-dm", "0", "1"}, MemberFile},
    };
    const testing_support::TDbImage before = testing_support::ReadDbFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args) + ", first read of " + c.File);
        bool struck = false;
        std::map<std::string, int> writes;
        const TRunResult r = RunInProcess(c.Args, [&](const std::function<void()>& run) {
            TFileCallSpy spy;
            spy.Fail(c.File, TSysCall::scRead, 1, EIO);
            run();
            struck = spy.Struck();
            writes = spy.Writes();
        });
        ASSERT_TRUE(struck);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, CannotRead(c.File));
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(writes, (std::map<std::string, int>{})) << "written after the failed read";
        EXPECT_EQ(testing_support::DbDifference(before, testing_support::ReadDbFiles()), "");
    }
}

} // namespace
} // namespace app_test
