#include "db/PathRights.h"

#include "db/BatchStore.h"
#include "db/PathAccess.h"
#include "db/PathTrace.h"
#include "helpers/RandomDatabase.h"
#include "helpers/RecordFixtures.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using record_fixtures::WriteRecords;

// The parts the server's trace counted, as (share, owner) pairs, to hold against the parts
// of the whole-database walk.
std::set<std::pair<std::int32_t, bool>> CountedParts(const TPathTrace& trace) {
    std::set<std::pair<std::int32_t, bool>> parts;
    for (const TPathTraceStep& s : trace.Steps) {
        if (s.OwnerCounted) parts.insert({s.ShareId, true});
        if (s.GroupCounted) parts.insert({s.ShareId, false});
    }
    return parts;
}

std::set<std::pair<std::int32_t, bool>> PartsOf(const TPathAnswer& answer, std::int32_t id) {
    std::set<std::pair<std::int32_t, bool>> parts;
    if (const TPrincipalRights* p = answer.Find(id))
        for (const TRightsPart& part : answer.PartsOf(*p))
            parts.insert({part.ShareId, part.Owner});
    return parts;
}

class PathRights : public testing_support::ScratchTest {};

// Every id (with a record or not) on every path, against the server's evaluation with its
// trace: the same rights and the same counted parts.
TEST_F(PathRights, AgreesWithTheServersEvaluationOnRandomDatabases) {
    std::mt19937 random(20261222);
    std::vector<std::string> paths = record_fixtures::RandomLocalPaths;
    paths.insert(paths.end(), record_fixtures::RandomAskedPaths.begin(),
                 record_fixtures::RandomAskedPaths.end());
    for (int round = 0; round < 200; ++round) {
        record_fixtures::MakeRandomDatabase(random).Write();
        TRightsSnapshot snapshot;
        ASSERT_TRUE(snapshot.Read(CurrentDatabaseFiles()).Ok());
        const TPathRights rights(snapshot);
        TPathAnswer users, groups, among;
        for (const std::string& path : paths) {
            rights.Users(path, users);
            rights.Groups(path, groups);
            // A few ids alone, with and without ties here: what the whole answer says of them.
            std::vector<std::int32_t> some;
            for (std::int32_t id = -1; id <= 9; ++id)
                if (random() % 3 == 0) some.push_back(id);
            rights.UsersAmong(path, some, among);
            for (const std::int32_t id : some) {
                const TPrincipalRights* all = users.Find(id);
                const TPrincipalRights* alone = among.Find(id);
                EXPECT_EQ(alone ? alone->Rights : -1, all ? all->Rights : -1) << path << " " << id;
                EXPECT_EQ(PartsOf(among, id), PartsOf(users, id)) << path << " " << id;
            }
            EXPECT_EQ(among.Principals.size(),
                      static_cast<std::size_t>(std::count_if(some.begin(), some.end(), [&](int id) {
                          return users.Find(id) != nullptr;
                      })));
            for (std::int32_t id = -1; id <= 9; ++id) {
                SCOPED_TRACE("round " + std::to_string(round) + ", path \"" + path + "\", id " +
                             std::to_string(id));
                TUserBuf user;
                user.Id = id;
                TPathTrace trace;
                const TShareAccess expected = UserPathAccess(user, ShortStr<255>(path), &trace);
                const TPrincipalRights* got = users.Find(id);
                EXPECT_EQ(got ? got->Rights : 0, expected);
                EXPECT_EQ(PartsOf(users, id), CountedParts(trace));
                TGroupBuf group;
                group.Id = id;
                const TShareAccess groupExpected =
                    GroupPathAccess(group, ShortStr<255>(path), &trace);
                const TPrincipalRights* groupGot = groups.Find(id);
                EXPECT_EQ(groupGot ? groupGot->Rights : 0, groupExpected);
                EXPECT_EQ(PartsOf(groups, id), CountedParts(trace));
            }
            TPathTrace trace;
            UserPathAccess(TUserBuf{}, ShortStr<255>(path), &trace);
            EXPECT_EQ(users.Climbs, trace.PathClimbs) << path;
            EXPECT_EQ(users.Path, trace.Path) << path;
        }
    }
}

// Pairs of the ids given, many of them standing several times, written with UserCount users
// and GroupCount groups: Read's distinct pairs in order, with their record counts, and each
// group's members (the ids' neighbours' too) through the index of the groups from 0 up or the
// search.
void ExpectSortedAndJoined(const std::vector<std::int32_t>& ids, int userCount, int groupCount) {
    std::mt19937 random(7);
    std::vector<TMemberRec> members;
    std::map<std::pair<std::int32_t, std::int32_t>, int> expected;
    for (int k = 0; k < 20000; ++k) {
        const std::int32_t group = ids[random() % ids.size()];
        std::int32_t user = ids[random() % ids.size()];
        if (user < 65536) user += k % 3; // neighbours of the ids, far from the largest one
        members.push_back(record_fixtures::Member(user, group));
        ++expected[{group, user}];
    }
    WriteRecords("zarnd.mem", members);
    WriteRecords("zarnd.usr", std::vector<TUserRec>(static_cast<std::size_t>(userCount)));
    WriteRecords("zarnd.grp", std::vector<TGroupRec>(static_cast<std::size_t>(groupCount)));
    TRightsSnapshot snapshot;
    ASSERT_TRUE(snapshot.Read(CurrentDatabaseFiles()).Ok());
    std::vector<std::tuple<std::int32_t, std::int32_t, int>> got, want;
    for (const TSnapshotPair& p : snapshot.Pairs)
        got.push_back({p.GroupId, p.UserId, p.Records});
    for (const auto& [pair, count] : expected)
        want.push_back({pair.first, pair.second, count});
    EXPECT_EQ(got, want);
    // The groups of the pairs and their neighbours, most of which have no pairs: an index
    // entry out of place shows as members of the wrong group.
    std::set<std::int32_t> groups;
    for (const std::int64_t id : ids)
        for (const std::int64_t g : {id - 1, id, id + 1})
            if (g >= INT32_MIN && g <= INT32_MAX) groups.insert(static_cast<std::int32_t>(g));
    for (const std::int32_t group : groups) {
        std::vector<std::int32_t> users, expectedMembers;
        for (const TSnapshotPair& p : snapshot.MembersOf(group))
            users.push_back(p.UserId);
        for (const auto& [pair, count] : expected)
            if (pair.first == group) expectedMembers.push_back(pair.second);
        EXPECT_EQ(users, expectedMembers) << group;
    }
}

// Negative and large ids take the sort of the whole file; ids near the records' counts
// (some past them) are counted into place, users of many ranges in each group.
TEST_F(PathRights, ManyPairsAreSortedAndJoined) {
    ExpectSortedAndJoined({-2147483647 - 1, -70000, -1, 0, 1, 2, 65535, 65536, 70001, 2147483647},
                          0, 0);
    ExpectSortedAndJoined({0, 1, 2, 127, 128, 1000, 2047, 2048, 3000, 3999}, 3000, 3000);
}

// The changes a batch makes, each kind once, in a store that holds them in memory.
void MakeChanges(TBatchStore& store) {
    std::int32_t id = 1;
    TPlacement how{};
    TRecordTies ties;
    bool done = false, wasDeleted = false;
    ASSERT_TRUE(store.PutUser(record_fixtures::User("carol"), id, how, ties).Ok()); // over bob
    id = AppendId;
    ASSERT_TRUE(store.PutGroup(record_fixtures::Group("new"), id, how, ties).Ok());
    ASSERT_TRUE(store.AddPair(id, 0, done).Ok());
    ASSERT_TRUE(store.AddPair(0, 2, done).Ok());
    ASSERT_TRUE(store.RemovePair(0, 0, done).Ok());
    ASSERT_TRUE(store.MarkDeleted(TMarkedFile::mfGroups, 0, done, wasDeleted).Ok());
    ASSERT_TRUE(store.MarkDeleted(TMarkedFile::mfShares, 0, done, wasDeleted).Ok());
    ASSERT_TRUE(store.AppendShare(record_fixtures::Share("/srv/new", "/new", 2, 1, 3, 1), id).Ok());
}

void ExpectSame(const TRightsSnapshot& a, const TRightsSnapshot& b) {
    const auto named = [](const std::vector<TSnapshotNamed>& v) {
        std::vector<std::pair<std::string, bool>> out;
        for (const TSnapshotNamed& n : v)
            out.push_back({n.Name.Str(), n.Deleted});
        return out;
    };
    EXPECT_EQ(named(a.Users), named(b.Users));
    EXPECT_EQ(named(a.Groups), named(b.Groups));
    const auto pairs = [](const std::vector<TSnapshotPair>& v) {
        std::vector<std::tuple<int, int, int>> out;
        for (const TSnapshotPair& p : v)
            out.push_back({p.GroupId, p.UserId, p.Records});
        return out;
    };
    EXPECT_EQ(pairs(a.Pairs), pairs(b.Pairs));
    const auto shares = [](const std::vector<TSnapshotShare>& v) {
        std::vector<std::tuple<int, int, int, int, int, bool, std::string, std::string>> out;
        for (const TSnapshotShare& s : v)
            out.push_back({s.OwnerId, s.GroupId, s.OwnerAccess, s.GroupAccess, s.OtherAccess,
                           s.Deleted, s.LocalPath, s.FtpPath});
        return out;
    };
    EXPECT_EQ(shares(a.Shares), shares(b.Shares));
}

// Read in two steps, with the pairs of some groups only, gives the records of Read and its
// pairs of those groups.
TEST_F(PathRights, ReadInTwoStepsKeepsThePairsOfTheGroupsAsked) {
    std::mt19937 random(20261224);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        record_fixtures::MakeRandomDatabase(random).Write();
        TRightsSnapshot whole, part;
        ASSERT_TRUE(whole.Read(CurrentDatabaseFiles()).Ok());
        ASSERT_TRUE(part.ReadRecords(CurrentDatabaseFiles()).Ok());
        EXPECT_TRUE(part.Pairs.empty());
        std::vector<std::int32_t> groups;
        for (std::int32_t g = -1; g <= 6; ++g)
            if (std::uniform_int_distribution<int>(0, 1)(random) == 1) groups.push_back(g);
        ASSERT_TRUE(part.ReadPairs(CurrentDatabaseFiles(), groups).Ok());
        std::erase_if(whole.Pairs, [&](const TSnapshotPair& p) {
            return !std::binary_search(groups.begin(), groups.end(), p.GroupId);
        });
        ExpectSame(whole, part);
    }
}

// A dry run's changes replayed on the snapshot of the old files give the snapshot of the
// files the same changes write.
TEST_F(PathRights, ReplayedChangesGiveTheSnapshotOfTheCommittedFiles) {
    WriteRecords("zarnd.usr", std::vector{record_fixtures::User("ann"),
                                          record_fixtures::Deleted(record_fixtures::User("bob")),
                                          record_fixtures::User("dave")});
    WriteRecords("zarnd.grp", std::vector{record_fixtures::Group("staff")});
    WriteRecords("zarnd.mem",
                 std::vector{record_fixtures::Member(0, 0), record_fixtures::Member(0, 0),
                             record_fixtures::Member(1, 0)});
    WriteRecords("zarnd.sha", std::vector{record_fixtures::Share("/srv", "/", 0, 0, 7, 1)});
    const TBatchHolds all{TBatchHold::bhChange, TBatchHold::bhChange, TBatchHold::bhChange,
                          TBatchHold::bhChange};
    TRightsSnapshot replayed;
    ASSERT_TRUE(replayed.Read(CurrentDatabaseFiles()).Ok());
    {
        TBatchStore dry;
        ASSERT_TRUE(dry.Open(all, true).Ok());
        MakeChanges(dry);
        replayed.Apply(dry.Changes());
    }
    {
        TBatchStore real;
        ASSERT_TRUE(real.Open(all).Ok());
        MakeChanges(real);
        ASSERT_TRUE(real.Commit().Ok());
    }
    TRightsSnapshot written;
    ASSERT_TRUE(written.Read(CurrentDatabaseFiles()).Ok());
    ExpectSame(replayed, written);
}

} // namespace
