#include "db/MemberIndex.h"

#include "helpers/RecordFixtures.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

using namespace record_fixtures;

namespace {

using MemberIndex = testing_support::ScratchTest;

// Each user's groups, as the walk over the users gives them; the walk must take every
// user in turn, once.
std::vector<std::vector<std::int32_t>> Walk(TMemberIndex& index, std::int32_t users) {
    std::vector<std::vector<std::int32_t>> groups;
    index.ForEachUser([&](std::int32_t user, std::span<const std::int32_t> of) {
        EXPECT_EQ(user, static_cast<std::int32_t>(groups.size()));
        groups.emplace_back(of.begin(), of.end());
    });
    EXPECT_EQ(groups.size(), static_cast<std::size_t>(std::max(users, 0)));
    return groups;
}

} // namespace

TEST_F(MemberIndex, GroupsAscendOnceEachAndOnlyBelowTheCounts) {
    WriteRecords("zarnd.mem",
                 std::vector{Member(1, 3), Member(1, 0), Member(0, 2), Member(1, 3), Member(1, 2),
                             Member(2, 1), Member(1, 9), Member(-1, 0), Member(0, -1)});
    TMemberIndex index;
    ASSERT_TRUE(index.Read(2, 4).Ok());
    // User 2 has no record, and is not walked.
    EXPECT_EQ(Walk(index, 2), (std::vector<std::vector<std::int32_t>>{{2}, {0, 2, 3}}));
}

TEST_F(MemberIndex, WithoutAFileEveryUserIsWalkedWithNoGroups) {
    TMemberIndex index;
    ASSERT_TRUE(index.Read(3, 4).Ok());
    EXPECT_EQ(Walk(index, 3), std::vector<std::vector<std::int32_t>>(3));
}

TEST_F(MemberIndex, CountsBelowZeroMeanNoRecords) {
    WriteRecords("zarnd.mem", std::vector{Member(0, 0), Member(1, 1)});
    const struct {
        std::int32_t Users, Groups;
    } cases[] = {{2, -1}, {2, -2}, {2, INT32_MIN}, {-1, 2}, {INT32_MIN, INT32_MIN}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Users << " users, " << c.Groups << " groups");
        TMemberIndex index;
        ASSERT_TRUE(index.Read(c.Users, c.Groups).Ok());
        for (const auto& groups : Walk(index, c.Users))
            EXPECT_TRUE(groups.empty());
    }
}

// Many users and groups, a user in thousands of groups, pairs many times over, in an order
// that spreads each user over the whole file: the index against a plain set of the pairs.
TEST_F(MemberIndex, ALargeFileGivesWhatTheSetOfItsPairsGives) {
    constexpr std::int32_t Users = 5000, Groups = 3000;
    std::vector<TMemberRec> recs;
    std::uint32_t x = 12345;
    const auto next = [&x] { return x = x * 1103515245u + 12345u; };
    for (int i = 0; i < 60000; ++i)
        recs.push_back(Member(static_cast<std::int32_t>(next() % (Users + 5)) - 2,
                              static_cast<std::int32_t>(next() % (Groups + 5)) - 2));
    // User 7 in every group, descending, 90 times over: more pairs in one range of users
    // than the sort through a second array takes (db/PairSlices.h), so that range is sorted in
    // place.
    for (int times = 0; times < 90; ++times)
        for (std::int32_t g = Groups - 1; g >= 0; --g)
            recs.push_back(Member(7, g));
    // User 4000 in 300 groups, twice and out of order, in a range that is not sorted in place.
    for (int times = 0; times < 2; ++times)
        for (std::int32_t g = 299; g >= 0; --g)
            recs.push_back(Member(4000, g * 7 % Groups));
    WriteRecords("zarnd.mem", recs);
    std::vector<std::set<std::int32_t>> expected(Users);
    for (const TMemberRec& r : recs)
        if (r.UserId >= 0 && r.UserId < Users && r.GroupId >= 0 && r.GroupId < Groups)
            expected[static_cast<std::size_t>(r.UserId)].insert(r.GroupId);
    TMemberIndex index;
    ASSERT_TRUE(index.Read(Users, Groups).Ok());
    const auto walked = Walk(index, Users);
    for (std::size_t u = 0; u < walked.size(); ++u)
        ASSERT_EQ(walked[u], std::vector<std::int32_t>(expected[u].begin(), expected[u].end()))
            << u;
}
