// The tool shares its files with a running server: a command whose file another program
// holds waits until the file is let go, and then completes.

#include "ToolRun.h"

#include "io/RecFile.h"
#include "platform/File.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace app_test {
namespace {

class Sharing : public testing_support::ScratchTest {};

TEST_F(Sharing, WriteWaitsWhileAnotherProgramHoldsTheFile) {
    WriteRecords(UserFile, std::vector<TUserRec>{User("alice", "a")});
    platform::TFileHandle held = -1;
    ASSERT_EQ(platform::OpenFile(UserFile.c_str(), ModeReadWriteDenyAll,
                                 platform::TOpenAction::oaOpenExisting, platform::CreateModePrivate,
                                 held)
                  .Error,
              0);
    std::atomic<bool> done = false;
    TChildResult r;
    std::thread child([&] {
        r = Zarnacct({"-au", "bob", "b"});
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done) << "the command did not wait for the held file";
    EXPECT_EQ(FileBytes(UserFile), Images(std::vector<TUserRec>{User("alice", "a")}));
    platform::CloseFile(held);
    child.join();
    EXPECT_EQ(r.Out, Banner + Lines({"User written in with new userid: 1"}));
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(FileBytes(UserFile),
              Images(std::vector<TUserRec>{User("alice", "a"), User("bob", "b")}));
}

} // namespace
} // namespace app_test
