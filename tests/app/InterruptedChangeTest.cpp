// What the programs do with a change that a crash cut short: every run mends every file
// first, zarncheck says what it mended, and a run that may not write leaves the files as
// they are and says which change needs a run with write access.

#include "InProcessRun.h"
#include "ToolRun.h"

#include "app/CheckTool.h"
#include "cli/ErrorLines.h"
#include "helpers/StdStreamsCapture.h"
#include "helpers/SysCallFaults.h"
#include "io/Journal.h"

namespace app_test {
namespace {

class InterruptedChange : public testing_support::ScratchTest {
protected:
    Bytes Members;
    void SetUp() override {
        WriteRecords(UserFile, std::vector<TUserRec>{User("alice", "a"), User("bob", "b")});
        WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
        WriteRecords(MemberFile, std::vector<TMemberRec>{Member(0, 0), Member(1, 0)});
        Members = FileBytes(MemberFile);
        // A removal cut short: the journal on the device, the file half rewritten.
        TRecFile f;
        f.Init(MemberFile.c_str(), ModeReadWriteDenyAll, 1, 0, NoTimeout);
        ASSERT_TRUE(f.Open());
        TJournal j(f, MemberFile + "-journal");
        ASSERT_TRUE(j.Begin(32).Ok());
        ASSERT_TRUE(j.Keep(0, 32).Ok());
        ASSERT_TRUE(j.Seal().Ok());
        const std::string half(16, '\x01');
        auto count = static_cast<std::int32_t>(half.size());
        ASSERT_TRUE(f.WriteBlock(half.data(), count));
        j.Close();
        f.Close();
        ASSERT_NE(FileBytes(MemberFile), Members);
    }
};

TEST_F(InterruptedChange, AnyCommandMendsEveryFileFirst) {
    // -lg reads only the groups, and mends the memberships all the same.
    const TChildResult r = Zarnacct({"-lg"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(FileBytes(MemberFile), Members);
    EXPECT_FALSE(testing_support::Exists(MemberFile + "-journal"));
}

TEST_F(InterruptedChange, ZarncheckSaysWhatItMended) {
    const TChildResult r = Zarncheck({});
    EXPECT_EQ(r.Out, "zarnd.mem: an interrupted change of zarnd.mem was undone\n"
                     "checked 2 users, 1 group, 2 memberships, 0 shares: 1 finding\n");
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(FileBytes(MemberFile), Members);
    // Once mended, nothing more to say.
    EXPECT_EQ(Zarncheck({}).Out,
              "checked 2 users, 1 group, 2 memberships, 0 shares: no findings\n");
}

TEST_F(InterruptedChange, ARunThatMayNotWriteChangesNothingAndSaysSo) {
    const Bytes half = FileBytes(MemberFile);
    const std::string line = "an interrupted change of zarnd.mem cannot be undone: Read-only "
                             "file system; run again with write access to its directory";
    // The first open of the run is the one that would mend the memberships.
    {
        const TRunResult r = RunInProcess({"-lg"}, [](const std::function<void()>& run) {
            const testing_support::TSysCallFault fault(testing_support::TSysCall::scOpen, 1, EROFS);
            run();
        });
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "zarnacct: " + line + "\r\n");
        EXPECT_EQ(r.ExitCode, 1);
    }
    {
        int code = -1;
        SetErrorLineForm("zarncheck", "\n");
        const testing_support::TStdStreams s = testing_support::CaptureStdStreams([&] {
            const testing_support::TSysCallFault fault(testing_support::TSysCall::scOpen, 1, EROFS);
            code = RunCheckTool({});
        });
        SetErrorLineForm("zarnacct", "\r\n");
        EXPECT_EQ(s.Out, "");
        EXPECT_EQ(s.Err, "zarncheck: " + line + "\n");
        EXPECT_EQ(code, 2);
    }
    EXPECT_EQ(FileBytes(MemberFile), half);
    EXPECT_TRUE(testing_support::Exists(MemberFile + "-journal"));
}

} // namespace
} // namespace app_test
