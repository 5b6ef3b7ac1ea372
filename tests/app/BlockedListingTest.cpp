// A listing holds no file while it prints: one whose standard output is a full pipe that
// nobody reads keeps no writer waiting, and ends normally once its pipe is read.

#include "ToolRun.h"

#include <chrono>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <thread>

namespace app_test {
namespace {

using testing_support::TChild;

class BlockedListing : public testing_support::ScratchTest {};

TEST_F(BlockedListing, AWriterIsNotKeptWaitingByAListingWhosePipeIsFull) {
    // 2,000 users in four groups each: some 160 KB of listing, well past a pipe's buffer.
    std::vector<TUserRec> users;
    std::vector<TMemberRec> members;
    std::string listing =
        Banner + Lines({"User listing:", "", "username [id]", "  in groups", "-------------"});
    const std::vector<std::string> groups = {"staff", "ftp", "web", "mail"};
    for (std::int32_t u = 0; u < 2000; ++u) {
        const std::string name = "user" + std::to_string(u);
        users.push_back(User(name));
        listing += Lines({name + " [" + std::to_string(u) + "]"});
        for (std::int32_t g = 0; g < 4; ++g) {
            members.push_back(Member(u, g));
            listing += Lines(
                {"  -> " + groups[static_cast<std::size_t>(g)] + " [" + std::to_string(g) + "]"});
        }
    }
    WriteRecords(UserFile, users);
    WriteRecords(GroupFile,
                 std::vector<TGroupRec>{Group("staff"), Group("ftp"), Group("web"), Group("mail")});
    WriteRecords(MemberFile, members);

    TChild lister(ZARNACCT_BIN, {"-lu"});
    // Wait until its pipe is full: from then on the listing sits in a write. (Full is within
    // a page: a write whose tail does not fit the last page's room waits for a whole page.)
    const int pipeSize = ::fcntl(lister.OutFd(), F_GETPIPE_SZ);
    ASSERT_GT(pipeSize, 0);
    ASSERT_LT(static_cast<std::size_t>(pipeSize), listing.size() / 2);
    const int full = pipeSize - 4096;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int queued = 0; queued <= full;) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "the listing never filled its pipe";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(::ioctl(lister.OutFd(), FIONREAD, &queued), 0);
    }

    TChild writer(ZARNACCT_BIN, {"-au", "late", "pw"});
    const auto wrote = writer.FinishWithin(10000);
    ASSERT_TRUE(wrote.has_value()) << "the add waited for the listing";
    EXPECT_EQ(wrote->Out, Banner + Lines({"User written in with new userid: 2000"}));
    EXPECT_EQ(wrote->ExitCode, 0);

    // Only now is the listing read: it is whole, and as the files were when it read them.
    const TChildResult listed = lister.Finish();
    EXPECT_EQ(listed.ExitCode, 0);
    EXPECT_EQ(listed.Err, "");
    EXPECT_TRUE(listed.Out == listing)
        << "the listing is " << listed.Out.size() << " bytes, expected " << listing.size();
}

} // namespace
} // namespace app_test
