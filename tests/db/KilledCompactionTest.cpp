// Removing a pair compacts the membership file forward in place. A program killed part-way
// leaves the file half compacted (some pairs twice), and the next open of the file puts it
// back as it was from the journal. The kill is staged in a child process: one of its writes
// to the membership file lets a whole number of records through, as the kernel may at a
// page boundary, and the process ends on the spot.

#include "db/Membership.h"

#include "helpers/RecordFixtures.h"
#include "helpers/TestFiles.h"
#include "platform/SysCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

using testing_support::Bytes;

constexpr int KilledExit = 77;

// The stage of the kill, read by the hooks in the child.
int KillAtWrite = 0;       // the nth write to a file (not to a standard stream); 0: none
std::size_t PrefixRecords; // records of that write that get through
bool KillAtCut = false;
int FailAtWrite = 0; // the nth write to the file fails with EIO, half of it through; 0: none
int FileWrites = 0;

// Whether Fd is the membership file (and not its journal or a standard stream).
bool IsMemberFile(int fd) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::stat("zarnd.mem", &b) == 0 && a.st_ino == b.st_ino &&
           a.st_dev == b.st_dev;
}

ssize_t DyingWrite(int fd, const void* buf, size_t count) {
    const auto real = platform::RealSysCalls().Write;
    if (!IsMemberFile(fd)) return real(fd, buf, count);
    ++FileWrites;
    if (FileWrites == FailAtWrite) {
        if (count / 32 > 0) real(fd, buf, count / 32 * 16);
        errno = EIO;
        return -1;
    }
    if (FileWrites != KillAtWrite) return real(fd, buf, count);
    const std::size_t through = std::min(count / 16, PrefixRecords) * 16;
    if (through > 0 && real(fd, buf, through) != static_cast<ssize_t>(through)) ::_exit(1);
    ::_exit(KilledExit);
}

int DyingFtruncate(int fd, off_t length) {
    if (KillAtCut) ::_exit(KilledExit);
    return platform::RealSysCalls().Ftruncate(fd, length);
}

// Runs the removal in a child that dies as staged; its exit code.
int RemoveAndDie(std::int32_t groupId, std::int32_t userId) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::Sys().Write = DyingWrite;
        platform::Sys().Ftruncate = DyingFtruncate;
        bool missing = false;
        RemovePair(groupId, userId, missing);
        ::_exit(0); // not killed: the stage was never reached
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using TPair = std::pair<std::int32_t, std::int32_t>;

std::set<TPair> PairsOf(const Bytes& file) {
    std::set<TPair> pairs;
    for (std::size_t at = 0; at + 16 <= file.size(); at += 16) {
        TMemberRec m;
        std::copy(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + 16),
                  reinterpret_cast<std::uint8_t*>(&m));
        pairs.insert({m.UserId, m.GroupId});
    }
    return pairs;
}

std::string First(const std::set<TPair>& pairs) {
    if (pairs.empty()) return "none";
    return "user " + std::to_string(pairs.begin()->first) + " in group " +
           std::to_string(pairs.begin()->second);
}

using KilledCompaction = testing_support::ScratchTest;

// 10,000 distinct pairs, with the pair to go (user 7, group 5) at four places: the kept
// records go out in three writes and move forward by up to four records.
Bytes TenThousandPairs() {
    std::vector<TMemberRec> recs;
    for (std::int32_t i = 0; i < 10000; ++i)
        recs.push_back(record_fixtures::Member(1000 + i, i % 3));
    for (const std::size_t at : {9999u, 6000u, 3000u, 0u})
        recs.insert(recs.begin() + static_cast<long>(at), record_fixtures::Member(7, 5));
    return testing_support::ImagesOf(recs);
}

TGroupBuf GroupOf(std::int32_t id) {
    TGroupBuf g;
    g.Id = id;
    return g;
}

TEST_F(KilledCompaction, TheNextOpenPutsTheFileBackAsItWas) {
    const Bytes before = TenThousandPairs();
    std::set<TPair> others = PairsOf(before);
    others.erase({7, 5});

    const struct {
        int Write;
        std::size_t Prefix;
        bool AtCut;
    } stages[] = {
        {1, 0, false},    {1, 1, false}, {1, 2048, false}, {1, 4095, false}, {2, 0, false},
        {2, 3000, false}, {3, 1, false}, {3, 1800, false}, {0, 0, true},
    };
    for (const auto& s : stages) {
        SCOPED_TRACE(s.AtCut ? std::string("killed before the cut")
                             : "killed in write " + std::to_string(s.Write) + " after " +
                                   std::to_string(s.Prefix) + " records");
        testing_support::WriteFileBytes("zarnd.mem", before);
        KillAtWrite = s.Write;
        PrefixRecords = s.Prefix;
        KillAtCut = s.AtCut;
        FileWrites = 0;
        ASSERT_EQ(RemoveAndDie(5, 7), KilledExit) << "the stage was not reached";
        const Bytes killed = testing_support::ReadFileBytes("zarnd.mem");
        EXPECT_EQ(killed.size() % 16, 0u) << "a record was cut";
        // Half done, the file loses no pair and makes none up, even without the journal.
        const std::set<TPair> left = PairsOf(killed);
        std::set<TPair> lost, madeUp;
        for (const TPair& p : others)
            if (!left.count(p)) lost.insert(p);
        for (const TPair& p : left)
            if (!others.count(p) && p != TPair{7, 5}) madeUp.insert(p);
        EXPECT_EQ(lost.size(), 0u) << "lost, among others: " << First(lost);
        EXPECT_EQ(madeUp.size(), 0u) << "made up, among others: " << First(madeUp);
        // The next open plays the journal back: the file as it was, byte for byte.
        EXPECT_TRUE(testing_support::Exists("zarnd.mem-journal"));
        EXPECT_TRUE(IsMember(GroupOf(5), 7));
        EXPECT_EQ(testing_support::ReadFileBytes("zarnd.mem"), before);
        EXPECT_FALSE(testing_support::Exists("zarnd.mem-journal"));
    }
    // Undisturbed, the removal takes every copy of the pair and nothing else.
    testing_support::WriteFileBytes("zarnd.mem", before);
    bool missing = false;
    ASSERT_TRUE(RemovePair(5, 7, missing).Ok());
    EXPECT_EQ(PairsOf(testing_support::ReadFileBytes("zarnd.mem")), others);
    EXPECT_EQ(testing_support::ReadFileBytes("zarnd.mem").size(), 10000u * 16);
}

// A compaction that fails part-way (a disk error) is put back from the journal at once; a
// kill in the middle of that put-back leaves the journal, and the next open finishes it.
// The same with the file behind a symbolic link, whose journal stands beside the file.
TEST_F(KilledCompaction, AKillWhileAFailedCompactionIsPutBackIsMendedByTheNextOpen) {
    const Bytes before = TenThousandPairs();
    const struct {
        int Fail, Kill;
        std::size_t Prefix;
        bool Linked;
    } stages[] = {
        {2, 3, 0, false},
        {2, 3, 100, false},
        {3, 4, 7, false},
        {2, 3, 100, true},
    };
    std::filesystem::create_directory("data");
    for (const auto& s : stages) {
        SCOPED_TRACE("write " + std::to_string(s.Fail) + " fails, killed in write " +
                     std::to_string(s.Kill) + " after " + std::to_string(s.Prefix) + " records" +
                     (s.Linked ? ", the file behind a link" : ""));
        std::filesystem::remove("zarnd.mem");
        const std::string real = s.Linked ? "data/zarnd.mem" : "zarnd.mem";
        testing_support::WriteFileBytes(real, before);
        if (s.Linked) std::filesystem::create_symlink("data/zarnd.mem", "zarnd.mem");
        FailAtWrite = s.Fail;
        KillAtWrite = s.Kill;
        PrefixRecords = s.Prefix;
        KillAtCut = false;
        FileWrites = 0;
        ASSERT_EQ(RemoveAndDie(5, 7), KilledExit) << "the stage was not reached";
        EXPECT_NE(testing_support::ReadFileBytes(real), before) << "nothing to mend";
        EXPECT_TRUE(testing_support::Exists(real + "-journal"));
        EXPECT_TRUE(IsMember(GroupOf(5), 7));
        EXPECT_EQ(testing_support::ReadFileBytes(real), before);
        EXPECT_FALSE(testing_support::Exists(real + "-journal"));
    }
    FailAtWrite = 0;
}

} // namespace
