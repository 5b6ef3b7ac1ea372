// A file that another program holds: the wait is said after a second, and --wait gives up,
// against a real holder (flock(1), which takes the same kind of lock as the tools).

#include "ToolRun.h"

#include <unistd.h>

namespace app_test {
namespace {

using testing_support::TChild;

class LockWait : public testing_support::ScratchTest {};

// flock holds File for as long as its shell runs (-o: the shell does not inherit the lock, so
// killing flock lets go of it); "held" on its standard output says the lock is taken.
std::unique_ptr<TChild> HoldFor(const std::string& file, const std::string& seconds) {
    auto holder = std::make_unique<TChild>(
        "/usr/bin/flock",
        std::vector<std::string>{"-o", file, "sh", "-c", "echo held; sleep " + seconds});
    char c = 0;
    EXPECT_EQ(::read(holder->OutFd(), &c, 1), 1);
    return holder;
}

TEST_F(LockWait, AWaitOfMoreThanASecondIsSaidOnce) {
    WriteRecords(UserFile, std::vector<TUserRec>{User("alice")});
    const auto holder = HoldFor(UserFile, "3");
    const TChildResult r = Zarnacct({"-lu"});
    EXPECT_EQ(r.Err, Lines({"zarnacct: waiting for zarnd.usr, which another program holds"}));
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Out.find("alice [0]"), std::string::npos);
}

TEST_F(LockWait, WaitGivesUpAndChangesNothing) {
    WriteRecords(UserFile, std::vector<TUserRec>{User("alice")});
    const Bytes before = FileBytes(UserFile);
    const auto holder = HoldFor(UserFile, "30");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--wait=0", "-du", "0"}, {"--wait", "1", "-au", "bob", "pw"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const TChildResult r = Zarnacct(args);
        EXPECT_EQ(r.Err, Lines({"zarnacct: zarnd.usr is held by another program"}));
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(FileBytes(UserFile), before);
    }
}

} // namespace
} // namespace app_test
