// Files that reach past the largest position (2 GiB less one byte). Their end cannot be
// written to: an append or a compaction there fails with "File too large" and changes
// nothing, and no change cuts such a file, also not when it is undone. A record within the
// positions is still changed in place. The files are sparse, and no command here reads one
// whole.

#include "InProcessRun.h"
#include "ToolRun.h"

#include "helpers/SysCallFaults.h"

#include "io/RecFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace app_test {
namespace {

constexpr std::int64_t GiB = std::int64_t(1) << 30;

class LargeFile : public testing_support::ScratchTest {};

// A sparse file of Size bytes holding Bytes at each offset given.
void MakeSparse(const std::string& name, std::int64_t size,
                const std::vector<std::pair<std::int64_t, Bytes>>& pieces) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    for (const auto& [at, bytes] : pieces)
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

std::int64_t SizeOf(const std::string& name) {
    return static_cast<std::int64_t>(std::filesystem::file_size(name));
}

Bytes BytesAt(const std::string& name, std::int64_t at, std::size_t count) {
    Bytes bytes(count);
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t got = ::pread(fd, bytes.data(), count, at);
    ::close(fd);
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return bytes;
}

template <class TRec> Bytes Image(const TRec& rec) {
    return testing_support::ImageOf(rec);
}

const std::string TooLarge = "File too large";

TEST_F(LargeFile, NothingIsWrittenAtAnEndPastTheLargestPosition) {
    WriteRecords(UserFile, std::vector<TUserRec>(6, User("someone")));
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    const Bytes pair = Image(Member(1, 0));
    const struct {
        const char* Name;
        std::string File;
        std::int64_t Size;
        std::vector<std::string> Args;
    } cases[] = {
        {"-am, 3 GiB", MemberFile, 3 * GiB, {"-am", "0", "5"}},
        {"-am, the last record would end past it", MemberFile, 2 * GiB - 16, {"-am", "0", "5"}},
        {"-am, a partial record reaches past it", MemberFile, 2 * GiB - 8, {"-am", "0", "5"}},
        {"-dm, 3 GiB", MemberFile, 3 * GiB, {"-dm", "0", "1"}},
        {"-as, 3 GiB", ShareFile, 3 * GiB, {"-as", "--", "/a", "/a", "r", "0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Pairs at the start and on both sides of 2 GiB, so that a compaction would move them.
        std::vector<std::pair<std::int64_t, Bytes>> pieces = {{0, pair}, {2 * GiB - 64, pair}};
        if (c.Size > 2 * GiB) pieces.push_back({2 * GiB + 16, pair});
        MakeSparse(c.File, c.Size, pieces);
        const Bytes nearEdge = BytesAt(c.File, 2 * GiB - 96, 128);
        const TRunResult r = RunInProcess(c.Args);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "zarnacct: cannot write " + c.File + ": " + TooLarge + "\r\n");
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(SizeOf(c.File), c.Size);
        EXPECT_EQ(BytesAt(c.File, 2 * GiB - 96, 128), nearEdge);
        EXPECT_EQ(BytesAt(c.File, 0, 16), pair);
        std::filesystem::remove(c.File);
    }
}

TEST_F(LargeFile, AnAppendThatEndsWithinThePositionsGoesThrough) {
    WriteRecords(UserFile, std::vector<TUserRec>(6, User("someone")));
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    // 2 GiB less 32 bytes: one record fits; then 8 stray bytes after the last whole record.
    for (const std::int64_t size : {2 * GiB - 32, 2 * GiB - 24}) {
        SCOPED_TRACE(size);
        MakeSparse(MemberFile, size, {});
        const TRunResult r = RunInProcess({"-am", "0", "5"});
        EXPECT_EQ(r.Err, "");
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_EQ(SizeOf(MemberFile), 2 * GiB - 16);
        EXPECT_EQ(BytesAt(MemberFile, 2 * GiB - 32, 16), Image(Member(5, 0)));
        std::filesystem::remove(MemberFile);
    }
}

TEST_F(LargeFile, ARecordWithinThePositionsIsChangedInPlaceAndTheFileIsNeverCut) {
    const TUserRec alice = User("alice", "a");
    const Bytes tail = Image(User("past", "p")); // a record beyond 2 GiB, out of reach
    MakeSparse(UserFile, 3 * GiB, {{0, Image(alice)}, {2 * GiB + 1024, tail}});
    RunInProcess({"-du", "0"});
    EXPECT_EQ(BytesAt(UserFile, 0, 1024), Image(Deleted(alice)));
    EXPECT_EQ(SizeOf(UserFile), 3 * GiB);

    // Undone, the change puts the old record back and leaves the size alone.
    MakeSparse(UserFile, 3 * GiB, {{0, Image(alice)}, {2 * GiB + 1024, tail}});
    const TRunResult r = RunInProcess({"-du", "0"}, [](const std::function<void()>& run) {
        const testing_support::TSysCallFault fault(testing_support::TSysCall::scFdatasync, 1, EIO);
        run();
    });
    EXPECT_EQ(r.Err, "zarnacct: cannot write zarnd.usr: Input/output error\r\n");
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(BytesAt(UserFile, 0, 1024), Image(alice));
    EXPECT_EQ(SizeOf(UserFile), 3 * GiB);
    EXPECT_EQ(BytesAt(UserFile, 2 * GiB + 1024, 1024), tail);

    // The last share that lies within the positions can be deleted; the next one is out of
    // reach and names nothing.
    const std::int64_t last = MaxBytePos / 1024 - 1;
    const TShareRec share = Share("/a", "/a", 0, 0);
    MakeSparse(ShareFile, 3 * GiB,
               {{last * 1024, Image(share)}, {(last + 1) * 1024, Image(share)}});
    const TRunResult del = RunInProcess({"-ds", std::to_string(last)});
    EXPECT_EQ(del.ExitCode, 0) << del.Err;
    EXPECT_EQ(BytesAt(ShareFile, last * 1024, 1024), Image(Deleted(share)));
    const TRunResult past = RunInProcess({"-ds", std::to_string(last + 1)});
    EXPECT_EQ(past.ExitCode, 3) << past.Err;
    EXPECT_EQ(BytesAt(ShareFile, (last + 1) * 1024, 1024), Image(share));
    EXPECT_EQ(SizeOf(ShareFile), 3 * GiB);
}

} // namespace
} // namespace app_test
