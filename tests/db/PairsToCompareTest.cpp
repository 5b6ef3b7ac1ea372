// ReadPairsToCompare against whole snapshots: on random pairs of membership files, the files
// after also in another order, every user it must keep has all of its pairs on each side,
// and nothing kept is made up.

#include "db/RightsSnapshot.h"

#include "helpers/RandomDatabase.h"
#include "helpers/RecordFixtures.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using record_fixtures::Member;
using record_fixtures::WriteRecords;

// The distinct pairs of a snapshot as (group, user) -> records.
using TPairCounts = std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t>;

TPairCounts CountsOf(const TRightsSnapshot& s) {
    TPairCounts counts;
    for (const TSnapshotPair& p : s.Pairs)
        counts[{p.GroupId, p.UserId}] = p.Records;
    return counts;
}

std::set<std::int32_t> UsersOf(const TPairCounts& counts) {
    std::set<std::int32_t> users;
    for (const auto& [pair, records] : counts)
        users.insert(pair.second);
    return users;
}

class PairsToCompare : public testing_support::ScratchTest {};

TEST_F(PairsToCompare, KeepsEveryPairOfTheUsersItMustAndNothingElse) {
    std::mt19937 random(20261222);
    const auto pick = [&](int low, int high) { return record_fixtures::Pick(random, low, high); };
    int differing = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const record_fixtures::TRandomDatabase before = record_fixtures::MakeRandomDatabase(random);
        std::vector<TMemberRec> after = before.Members;
        // Pairs removed, added (some twice) and moved; now and then the whole file in another
        // order, so that the walk finds nothing where it stands.
        for (std::size_t k = after.size(); k-- > 0;)
            if (pick(0, 4) == 0) after.erase(after.begin() + static_cast<std::ptrdiff_t>(k));
        for (int k = pick(0, 3); k > 0; --k) {
            const auto at = static_cast<std::ptrdiff_t>(pick(0, static_cast<int>(after.size())));
            after.insert(after.begin() + at, Member(pick(-1, 8), pick(-1, 6)));
            if (pick(0, 3) == 0) after.push_back(after[static_cast<std::size_t>(at)]);
        }
        if (pick(0, 4) == 0) std::shuffle(after.begin(), after.end(), random);
        std::filesystem::create_directories("old");
        std::filesystem::current_path("old");
        before.Write();
        std::filesystem::current_path("..");
        before.Write();
        WriteRecords("zarnd.mem", after);
        TDatabaseFiles old;
        ASSERT_TRUE(DatabaseFilesIn("old", old));

        TRightsSnapshot wholeBefore, wholeAfter, keptBefore, keptAfter;
        ASSERT_TRUE(wholeBefore.Read(old).Ok());
        ASSERT_TRUE(wholeAfter.Read(CurrentDatabaseFiles()).Ok());
        ASSERT_TRUE(keptBefore.ReadRecords(old).Ok());
        ASSERT_TRUE(keptAfter.ReadRecords(CurrentDatabaseFiles()).Ok());
        // A few users and groups asked for; now and then the flags are shorter than the ids
        // the pairs name, and ids past them must count as asked for.
        const bool shortFlags = pick(0, 3) == 0;
        std::vector<bool> users(static_cast<std::size_t>(shortFlags ? pick(0, 6) : 10)),
            groups(static_cast<std::size_t>(shortFlags ? pick(0, 4) : 8));
        for (auto flags : {&users, &groups})
            for (std::size_t k = 0; k < flags->size(); ++k)
                (*flags)[k] = pick(0, 5) == 0;
        ASSERT_TRUE(
            ReadPairsToCompare(old, CurrentDatabaseFiles(), users, groups, keptBefore, keptAfter)
                .Ok());

        const TPairCounts a = CountsOf(wholeBefore), b = CountsOf(wholeAfter);
        std::set<std::int32_t> must;
        for (const auto* counts : {&a, &b})
            for (const auto& [pair, records] : *counts) {
                const auto [group, user] = pair;
                const bool flaggedUser = user < 0 ||
                                         static_cast<std::size_t>(user) >= users.size() ||
                                         users[static_cast<std::size_t>(user)];
                const bool flaggedGroup = group < 0 ||
                                          static_cast<std::size_t>(group) >= groups.size() ||
                                          groups[static_cast<std::size_t>(group)];
                const bool differs = (a.count(pair) > 0) != (b.count(pair) > 0);
                if (flaggedUser || flaggedGroup || differs) must.insert(user);
                differing += differs ? 1 : 0;
            }
        for (const auto& [whole, kept] : {std::pair{&a, &keptBefore}, std::pair{&b, &keptAfter}}) {
            const TPairCounts got = CountsOf(*kept);
            // Sorted by group, then user, each pair once, as a snapshot holds them.
            EXPECT_TRUE(std::is_sorted(kept->Pairs.begin(), kept->Pairs.end(),
                                       [](const TSnapshotPair& x, const TSnapshotPair& y) {
                                           return std::tie(x.GroupId, x.UserId) <
                                                  std::tie(y.GroupId, y.UserId);
                                       }));
            EXPECT_EQ(got.size(), kept->Pairs.size());
            for (const auto& [pair, records] : got) {
                const auto at = whole->find(pair);
                ASSERT_NE(at, whole->end()) << pair.first << " " << pair.second;
                EXPECT_EQ(records, at->second);
            }
            for (const auto& [pair, records] : *whole)
                if (must.count(pair.second) > 0) {
                    EXPECT_EQ(got.count(pair), 1u) << pair.first << " " << pair.second;
                }
            // A user's pairs come whole or not at all.
            for (const std::int32_t user : UsersOf(got))
                for (const auto& [pair, records] : *whole)
                    if (pair.second == user) {
                        EXPECT_EQ(got.count(pair), 1u) << user;
                    }
        }
        std::filesystem::remove_all("old");
    }
    EXPECT_GT(differing, 100);
}

} // namespace
