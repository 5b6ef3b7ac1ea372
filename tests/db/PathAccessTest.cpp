#include "db/PathAccess.h"

#include "db/Membership.h"
#include "helpers/RecordFixtures.h"
#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"
#include "io/RecordBlocks.h"
#include "platform/SysCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using record_fixtures::Member;
using record_fixtures::WriteRecords;

constexpr TShareAccess R = AccessRead, W = AccessWrite, X = AccessExecute, V = AccessView,
                       N = AccessNone;

// A share of the path, in the argument order of the rights it grants.
TShareRec Share(const std::string& localPath, std::int32_t ownerId, TShareAccess ownerAccess,
                std::int32_t groupId, TShareAccess groupAccess, TShareAccess otherAccess = 0) {
    return record_fixtures::Share(localPath, "/pub", ownerId, groupId, ownerAccess, groupAccess,
                                  otherAccess);
}

TUserBuf User(std::int32_t id) {
    TUserBuf u;
    u.Id = id;
    return u;
}

TGroupBuf Group(std::int32_t id) {
    TGroupBuf g;
    g.Id = id;
    return g;
}

class PathAccess : public testing_support::ScratchTest {
protected:
    // Groups 0..2, group 1 deleted; user 5 is a member of groups 1 and 2, user 4 of none.
    void SetUp() override {
        std::vector<TGroupRec> groups(3);
        groups[1].Flags = FlagDeleted;
        WriteRecords("zarnd.grp", groups);
        WriteRecords("zarnd.mem", std::vector{Member(5, 2), Member(5, 1)});
    }
    void Shares(const std::vector<TShareRec>& shares) { WriteRecords("zarnd.sha", shares); }
};

TEST_F(PathAccess, OwnerRightsAndWhichPathsAShareCovers) {
    Shares({Share("C:\\FTP", 4, R | W, 2, X | V)});
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP\\pub\\file"), R | W);
    EXPECT_TRUE(UserMayR(User(4), "C:\\FTP\\pub\\file"));
    EXPECT_TRUE(UserMayW(User(4), "C:\\FTP\\pub\\file"));
    EXPECT_FALSE(UserMayX(User(4), "C:\\FTP\\pub\\file"));

    const struct {
        std::string Path;
        bool Covered;
    } paths[] = {
        {"C:\\FTP", true},
        {"C:\\FTP\\", true},
        {"C:\\FTP/pub", true},
        {"C:\\\\FTP\\\\pub", true},
        {"C:\\FTP\\.\\pub", true},
        {"C:\\FTP\\pub\\..\\x", true},
        {"C:\\x\\..\\FTP\\pub", true},
        {"C:\\FTP\\" + std::string(240, 'a'), true},
        {"C:\\FT", false},
        {"C:\\FTPDATA\\x", false}, // a sibling whose name begins the same
        {"C:\\FTP.old", false},
        {"C:\\FTP\\..\\FTP.old\\secret", false},
        {"C:\\FTP\\..", false},
        {"C:\\FTP\\..\\..\\FTP\\x", false}, // climbs above the root on the way
        {"c:\\ftp\\pub\\file", false},      // letters are compared as they stand
        {"C:FTP\\x", false},                // relative to the drive, not below C:\FTP
        {"", false},
        {"D:\\FTP\\x", false},
    };
    for (const auto& p : paths)
        EXPECT_EQ(UserPathAccess(User(4), p.Path), p.Covered ? R | W : 0) << p.Path;
}

TEST_F(PathAccess, ShareSpellingsAndEmptyShare) {
    Shares({Share("/srv/ftp/", 4, R, 0, 0), Share("/srv//ftp//pub/.", 4, W, 0, 0),
            Share("/srv/../../etc", 4, X, 0, 0), // climbs: applies to nothing
            Share("", 4, N, 0, 0)});
    const struct {
        const char* Path;
        TShareAccess Rights;
    } paths[] = {
        {"/srv/ftp/x", R | N},
        {"/srv/ftp", R | N}, // the share's trailing separator does not count
        {"/srv/ftp/pub/f", R | W | N},
        {"/srv/ftpx", N},
        {"/SRV/FTP/x", N},
        {"/srv/ftp/../../etc/passwd", N},    // outside the share, still inside the root
        {"/srv/ftp/../../../etc/passwd", 0}, // climbs above the root: nothing at all
        {"/etc", N},
        {"anything at all", N},
    };
    for (const auto& p : paths)
        EXPECT_EQ(UserPathAccess(User(4), p.Path), p.Rights) << p.Path;
    EXPECT_TRUE(UserMayN(User(4), "/srv"));
    EXPECT_FALSE(UserMayN(User(4), "/.."));
}

TEST_F(PathAccess, LettersAreCaseSensitive) {
    Shares({Share("/srv/ftp/pub", 4, R, 0, 0), Share("C:\\\x86R", 4, W, 0, 0)});
    EXPECT_EQ(UserPathAccess(User(4), "/srv/ftp/pub/a"), R);
    EXPECT_EQ(UserPathAccess(User(4), "/srv/ftp/PUB/a"), 0);
    EXPECT_EQ(UserPathAccess(User(4), "C:\\\x86R\\x"), W);
    EXPECT_EQ(UserPathAccess(User(4), "C:\\\x8fR\\x"), 0); // the Nordic letters do not fold
}

TEST_F(PathAccess, OwnerMemberBothNeither) {
    Shares({Share("C:\\FTP", 4, R | W, 2, X | V, R | W | X | V | N)});
    const struct {
        std::int32_t UserId;
        TShareAccess Rights;
    } users[] = {
        {4, R | W}, // owner only
        {5, X | V}, // member of group 2 only
        {6, 0},     // neither: OtherAccess is never granted
    };
    for (const auto& u : users)
        EXPECT_EQ(UserPathAccess(User(u.UserId), "C:\\FTP\\a"), u.Rights) << u.UserId;

    Shares({Share("C:\\FTP", 5, R, 2, V)});
    EXPECT_EQ(UserPathAccess(User(5), "C:\\FTP\\a"), R | V); // owner and member
    EXPECT_TRUE(UserMayV(User(5), "C:\\FTP\\a"));
}

TEST_F(PathAccess, DeletedShareAndDeletedOrMissingGroup) {
    TShareRec deleted = Share("C:\\FTP", 4, R | W | X, 2, R);
    deleted.Flags = FlagDeleted;
    // Memberships of groups 3 and -1, neither of which has a record (3 lies past the end
    // of the group file, which ends in a partial record), and duplicates of group 2.
    WriteRecords("zarnd.grp", std::vector<TGroupRec>(3), 200);
    WriteRecords("zarnd.mem", std::vector{Member(5, 3), Member(5, -1), Member(5, 2), Member(6, 2),
                                          Member(5, 2), Member(6, 1)});
    Shares({deleted, Share("C:\\FTP", 9, 0, 1, W), Share("C:\\FTP", 9, 0, 3, X),
            Share("C:\\FTP", 9, 0, -1, V), Share("C:\\FTP", 9, 0, 2, N)});
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP"), 0);
    EXPECT_EQ(UserPathAccess(User(5), "C:\\FTP"), N);
    EXPECT_EQ(UserPathAccess(User(6), "C:\\FTP"), W | N);
    EXPECT_EQ(GroupPathAccess(Group(2), "C:\\FTP"), N);
    // The group evaluation reads no group file: an id past its end still matches.
    EXPECT_EQ(GroupPathAccess(Group(3), "C:\\FTP"), X);

    // Group 1 deleted: its members keep the share's group rights.
    WriteRecords("zarnd.grp", std::vector{TGroupRec{}, record_fixtures::Deleted(TGroupRec{})});
    EXPECT_EQ(UserPathAccess(User(6), "C:\\FTP"), W);
}

TEST_F(PathAccess, FullRightsEndTheWalk) {
    Shares({Share("C:\\FTP", 4, R | W | X, 0, 0), Share("C:\\FTP\\pub", 4, V, 0, 0)});
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP\\pub"), R | W | X);
    EXPECT_FALSE(UserMayV(User(4), "C:\\FTP\\pub"));

    Shares({Share("C:\\FTP\\pub", 4, V, 0, 0), Share("C:\\FTP", 4, R | W | X, 0, 0)});
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP\\pub"), R | W | X | V);

    // Rights gathered over several shares, owner and group, end the walk too.
    Shares({Share("C:\\", 4, R, 0, 0), Share("C:\\FTP", 9, 0, 2, W | X),
            Share("C:\\FTP", 4, N, 0, 0)});
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP"), R | N);
    EXPECT_EQ(UserPathAccess(User(5), "C:\\FTP"), W | X);
    WriteRecords("zarnd.mem", std::vector{Member(4, 2)});
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP"), R | W | X);
}

TEST_F(PathAccess, TraceOfTheUserEvaluation) {
    TShareRec deleted = Share("/srv/ftp", 5, R | W | X | V | N, 2, 0);
    deleted.Flags = FlagDeleted;
    Shares({Share("/srv/ftp", 5, R, 9, W, V),      // 0: owner; group 9 has no record
            Share("/srv/other", 5, W, 2, W),       // 1: does not apply
            deleted,                               // 2: deleted
            Share("/srv", 4, X, 0, N),             // 3: neither owner nor member
            Share("/srv/ftp/pub", 4, 0, 2, W | X), // 4: member of group 2: the walk stops
            Share("/srv/ftp", 5, V, 1, N),         // 5: never looked at
            Share("/", 4, 0, 0, 0)});              // 6: never looked at
    TPathTrace trace;
    trace.Steps.resize(3); // left over from an earlier use
    EXPECT_EQ(UserPathAccess(User(5), "/srv/./ftp//pub/x/..", &trace), R | W | X);
    EXPECT_EQ(trace.Rights, R | W | X);
    EXPECT_EQ(trace.Path, "/srv/ftp/pub");
    EXPECT_FALSE(trace.PathClimbs);
    EXPECT_FALSE(trace.Incomplete);
    ASSERT_EQ(trace.Steps.size(), 3u);

    const TPathTraceStep& owner = trace.Steps[0];
    EXPECT_EQ(owner.ShareId, 0);
    EXPECT_EQ(owner.LocalPath, "/srv/ftp"); // as stored
    EXPECT_EQ(owner.OtherAccess, V);        // carried along, never granted
    EXPECT_TRUE(owner.OwnerCounted);
    EXPECT_EQ(owner.OwnerAccess, R);
    EXPECT_EQ(owner.GroupId, 9);
    EXPECT_EQ(owner.Group, TGroupLookup::glNoRecord);
    EXPECT_FALSE(owner.Member);
    EXPECT_FALSE(owner.GroupCounted);
    EXPECT_EQ(owner.Granted, R);
    EXPECT_FALSE(owner.Stopped);

    const TPathTraceStep& neither = trace.Steps[1];
    EXPECT_EQ(neither.ShareId, 3);
    EXPECT_EQ(neither.OwnerId, 4);
    EXPECT_FALSE(neither.OwnerCounted);
    EXPECT_EQ(neither.Group, TGroupLookup::glRecord);
    EXPECT_FALSE(neither.Member);
    EXPECT_EQ(neither.Granted, 0);

    const TPathTraceStep& member = trace.Steps[2];
    EXPECT_EQ(member.ShareId, 4);
    EXPECT_EQ(member.LocalPath, "/srv/ftp/pub");
    EXPECT_EQ(member.GroupId, 2);
    EXPECT_EQ(member.GroupAccess, W | X);
    EXPECT_TRUE(member.Member);
    EXPECT_TRUE(member.GroupCounted);
    EXPECT_EQ(member.Granted, W | X);
    EXPECT_TRUE(member.Stopped);
    EXPECT_EQ(trace.Unseen, (std::vector<std::int32_t>{5, 6}));

    // Without the stop every applying share is a step and none is unseen; the answer
    // without a trace is the same.
    EXPECT_EQ(UserPathAccess(User(4), "/srv/ftp/pub", &trace), X);
    EXPECT_EQ(UserPathAccess(User(4), "/srv/ftp/pub"), X);
    std::vector<std::int32_t> ids;
    for (const TPathTraceStep& s : trace.Steps)
        ids.push_back(s.ShareId);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 3, 4, 5, 6}));
    EXPECT_TRUE(trace.Unseen.empty());
    EXPECT_FALSE(std::any_of(trace.Steps.begin(), trace.Steps.end(),
                             [](const TPathTraceStep& s) { return s.Stopped; }));

    EXPECT_EQ(UserPathAccess(User(5), "/srv/../../srv/ftp", &trace), 0);
    EXPECT_TRUE(trace.PathClimbs);
    EXPECT_TRUE(trace.Steps.empty());
    EXPECT_TRUE(trace.Path.empty());
}

TEST_F(PathAccess, GroupEvaluation) {
    Shares({Share("C:\\FTP", 4, R | W | X, 2, R), Share("C:\\FTP\\pub", 4, 0, 2, W),
            Share("C:\\FTP", 4, 0, 0, X), Share("C:\\OTHER", 4, 0, 2, V)});
    EXPECT_EQ(GroupPathAccess(Group(2), "C:\\FTP\\pub\\f"), R | W);
    EXPECT_TRUE(GroupMayR(Group(2), "C:\\FTP\\pub\\f"));
    EXPECT_TRUE(GroupMayW(Group(2), "C:\\FTP\\pub\\f"));
    EXPECT_FALSE(GroupMayX(Group(2), "C:\\FTP\\pub\\f"));
    EXPECT_EQ(GroupPathAccess(Group(0), "C:\\FTP\\pub\\f"), X);
    EXPECT_TRUE(GroupMayX(Group(0), "C:\\FTP"));
    EXPECT_EQ(GroupPathAccess(Group(2), "C:\\FTP\\pub\\..\\..\\OTHER"), V);
    EXPECT_EQ(GroupPathAccess(Group(2), "C:\\FTP\\..\\..\\FTP"), 0);
    // Group 1 has a member but no share.
    EXPECT_EQ(GroupPathAccess(Group(1), "C:\\FTP"), 0);

    TPathTrace trace;
    EXPECT_EQ(GroupPathAccess(Group(0), "C:\\FTP", &trace), X);
    ASSERT_EQ(trace.Steps.size(), 2u);
    EXPECT_EQ(trace.Steps[0].Group, TGroupLookup::glNotRead);
    EXPECT_FALSE(trace.Steps[0].GroupCounted);
    EXPECT_FALSE(trace.Steps[0].OwnerCounted); // OwnerAccess plays no part
    EXPECT_TRUE(trace.Steps[1].GroupCounted);
    EXPECT_EQ(trace.Steps[1].Granted, X);
}

TEST_F(PathAccess, MissingFiles) {
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP"), 0);
    EXPECT_EQ(GroupPathAccess(Group(2), "C:\\FTP"), 0);
    Shares({Share("C:\\FTP", 4, R, 2, W), Share("C:\\FTP", 5, X, 2, W)});
    std::remove("zarnd.mem");
    EXPECT_EQ(UserPathAccess(User(5), "C:\\FTP"), X);
    WriteRecords("zarnd.mem", std::vector{Member(4, 2)});
    std::remove("zarnd.grp");
    TPathTrace trace;
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP", &trace), R);
    EXPECT_FALSE(trace.Incomplete); // a missing file is an empty one
    EXPECT_EQ(GroupPathAccess(Group(2), "C:\\FTP"), W);
    for (const char* name : {"zarnd.grp", "zarnd.mem"})
        std::remove(name);
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP"), R);
    EXPECT_FALSE(testing_support::Exists("zarnd.grp"));
    EXPECT_FALSE(testing_support::Exists("zarnd.mem"));
}

TEST_F(PathAccess, ReadErrorEndsWhatAFileGives) {
    Shares({Share("C:\\FTP", 4, R, 2, W)});
    WriteRecords("zarnd.mem", std::vector{Member(4, 2)});
    ASSERT_EQ(UserPathAccess(User(4), "C:\\FTP"), R | W);
    TPathTrace trace;
    {
        // The share file is read first, then the membership file.
        const testing_support::TSysCallFault fault(testing_support::TSysCall::scRead, 2, EIO);
        EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP", &trace), R);
    }
    EXPECT_TRUE(trace.Incomplete);
    EXPECT_EQ(trace.Failure.Path, "zarnd.mem"); // the read that failed, for the caller to tell
    EXPECT_EQ(trace.Failure.Error, EIO);
    {
        const testing_support::TSysCallFault fault(testing_support::TSysCall::scRead, 1, EIO);
        EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP", &trace), 0);
    }
    EXPECT_TRUE(trace.Incomplete);
    EXPECT_EQ(trace.Failure.Path, "zarnd.sha");
    UserPathAccess(User(4), "C:\\FTP", &trace);
    EXPECT_TRUE(trace.Failure.Ok());
}

TEST_F(PathAccess, ReadingStopsWhereTheAnswerIsKnown) {
    using testing_support::TSysCall;
    using testing_support::TSysCallFault;
    // Three blocks of memberships; user 5 stands in groups 1 and 2 in the first.
    std::vector<TMemberRec> members{Member(5, 2), Member(5, 1)};
    for (int k = 0; k < 10000; ++k)
        members.push_back(Member(9, k % 3));
    WriteRecords("zarnd.mem", members);
    const struct {
        std::vector<TShareRec> Shares;
        bool WholeFile; // the membership file must be read to its end
    } cases[] = {
        {{Share("/srv", 4, 0, 1, R), Share("/srv", 4, 0, 2, W)}, false},
        // Group 0, which user 5 is not in: every membership may still be it.
        {{Share("/srv", 4, 0, 1, R), Share("/srv", 4, 0, 0, X), Share("/srv", 4, 0, 2, W)}, true},
    };
    for (const auto& c : cases) {
        Shares(c.Shares);
        TPathTrace trace;
        {
            // Read 1 takes the share file, read 2 the first block of the membership file.
            const TSysCallFault fault(TSysCall::scRead, 3, EIO);
            EXPECT_EQ(UserPathAccess(User(5), "/srv/x", &trace), R | W);
        }
        EXPECT_EQ(trace.Incomplete, c.WholeFile) << c.Shares.size();
    }

    // Once the rights that count whatever the other files say hold r, w and x, the shares
    // after are not read, unless a trace is to name them: four blocks of shares.
    std::vector<TShareRec> shares{Share("/srv", 4, R | W | X, 2, R | W | X)};
    for (int k = 0; k < 200; ++k)
        shares.push_back(Share("/srv", 9, V, 0, N));
    Shares(shares);
    for (const bool traced : {false, true}) {
        SCOPED_TRACE(traced);
        TPathTrace trace;
        TPathTrace* const t = traced ? &trace : nullptr;
        {
            const TSysCallFault reads(TSysCall::scRead, 0, 0);
            EXPECT_EQ(GroupPathAccess(Group(2), "/srv/x", t), R | W | X);
            EXPECT_EQ(reads.Calls(), traced ? 4 : 1);
        }
        EXPECT_EQ(trace.Unseen.size(), traced ? 200u : 0u);
        {
            // The user's own share: the share file as for the group, then the three blocks
            // of memberships, none of which is user 4's.
            const TSysCallFault reads(TSysCall::scRead, 0, 0);
            EXPECT_EQ(UserPathAccess(User(4), "/srv/x", t), R | W | X);
            EXPECT_EQ(reads.Calls(), traced ? 7 : 4);
        }
    }
}

// The server evaluates a path at every command of a connection: its reading stays in one
// reused block of reads, with no map of a file, however large the files are (a map would
// bring a window of megabytes into the process each time).
TEST_F(PathAccess, LargeFilesAreReadNotMapped) {
    using testing_support::TSysCall;
    using testing_support::TSysCallFault;
    std::vector<TShareRec> shares(2 * MapFromBytes / sizeof(TShareRec) + 1,
                                  Share("/elsewhere", 9, R, 0, R));
    shares.back() = Share("/srv", 4, 0, 2, W);
    Shares(shares);
    std::vector<TMemberRec> members(2 * MapFromBytes / sizeof(TMemberRec), Member(9, 0));
    members.back() = Member(5, 2);
    WriteRecords("zarnd.mem", members);
    const TSysCallFault maps(TSysCall::scMmap, 0, 0);
    EXPECT_EQ(UserPathAccess(User(5), "/srv/x"), W);
    EXPECT_EQ(GroupPathAccess(Group(2), "/srv/x"), W);
    EXPECT_EQ(maps.Calls(), 0);
}

// Counts the opens of each file, how many of them are open at once, and the looks at an
// entry by its name (stat).
class TOpenCounter {
public:
    TOpenCounter() {
        Opens.clear();
        Looks.clear();
        Names.clear();
        MostAtOnce = 0;
        platform::Sys().Open = CountingOpen;
        platform::Sys().Close = CountingClose;
        platform::Sys().Stat = CountingStat;
    }
    ~TOpenCounter() { platform::Sys() = platform::RealSysCalls(); }
    TOpenCounter(const TOpenCounter&) = delete;
    TOpenCounter& operator=(const TOpenCounter&) = delete;

    static inline std::map<std::string, int> Opens, Looks;
    static inline std::size_t MostAtOnce = 0;

private:
    static inline std::map<int, std::string> Names; // open descriptors
    static int CountingOpen(const char* path, int flags, mode_t mode) {
        const int fd = platform::RealSysCalls().Open(path, flags, mode);
        ++Opens[path];
        if (fd >= 0) Names[fd] = path;
        MostAtOnce = std::max(MostAtOnce, Names.size());
        return fd;
    }
    static int CountingStat(const char* path, struct stat* st) {
        ++Looks[path];
        return platform::RealSysCalls().Stat(path, st);
    }
    static int CountingClose(int fd) {
        Names.erase(fd);
        return platform::RealSysCalls().Close(fd);
    }
};

TEST_F(PathAccess, EachFileOpenedOnceAndAlone) {
    // Enough shares and memberships for several blocks of each file.
    std::vector<TShareRec> shares;
    for (int k = 0; k < 300; ++k)
        shares.push_back(Share(k % 2 ? "/srv/ftp" : "/srv/ftp/other", k % 7, V, k % 3, N));
    Shares(shares);
    std::vector<TMemberRec> members;
    for (int k = 0; k < 10000; ++k)
        members.push_back(Member(k % 50, k % 3));
    WriteRecords("zarnd.mem", members);

    {
        // The group file is only looked at, for its size: no open, no lock.
        const TOpenCounter counter;
        EXPECT_EQ(UserPathAccess(User(5), "/srv/ftp/x"), V | N);
        EXPECT_EQ(TOpenCounter::Opens,
                  (std::map<std::string, int>{{"zarnd.sha", 1}, {"zarnd.mem", 1}}));
        EXPECT_EQ(TOpenCounter::Looks, (std::map<std::string, int>{{"zarnd.grp", 1}}));
        EXPECT_EQ(TOpenCounter::MostAtOnce, 1u);
    }
    {
        const TOpenCounter counter;
        EXPECT_EQ(GroupPathAccess(Group(1), "/srv/ftp/x"), N);
        EXPECT_EQ(TOpenCounter::Opens, (std::map<std::string, int>{{"zarnd.sha", 1}}));
    }
    {
        // No share applies: nothing but the share file is read.
        const TOpenCounter counter;
        EXPECT_EQ(UserPathAccess(User(5), "/home"), 0);
        EXPECT_EQ(TOpenCounter::Opens, (std::map<std::string, int>{{"zarnd.sha", 1}}));
    }
}

} // namespace
