#include "db/MemberIndex.h"

#include "helpers/RecordFixtures.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

using namespace record_fixtures;

namespace {

using MemberIndex = testing_support::ScratchTest;

std::vector<std::int32_t> GroupsOf(const TMemberIndex& index, std::int32_t user) {
    const auto groups = index.GroupsOf(user);
    return {groups.begin(), groups.end()};
}

} // namespace

TEST_F(MemberIndex, GroupsAscendOnceEachAndOnlyBelowTheCounts) {
    WriteRecords("zarnd.mem",
                 std::vector{Member(1, 3), Member(1, 0), Member(0, 2), Member(1, 3), Member(1, 2),
                             Member(2, 1), Member(1, 9), Member(-1, 0), Member(0, -1)});
    TMemberIndex index;
    ASSERT_TRUE(index.Read(2, 4).Ok());
    EXPECT_EQ(GroupsOf(index, 0), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(GroupsOf(index, 1), (std::vector<std::int32_t>{0, 2, 3}));
    EXPECT_TRUE(GroupsOf(index, 2).empty()); // user 2 has no record
    EXPECT_TRUE(GroupsOf(index, -1).empty());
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
        for (std::int32_t u = -1; u <= 2; ++u)
            EXPECT_TRUE(GroupsOf(index, u).empty()) << u;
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
    // than the radix sort takes (db/PairSlices.cpp), so that range is sorted in place.
    for (int times = 0; times < 90; ++times)
        for (std::int32_t g = Groups - 1; g >= 0; --g)
            recs.push_back(Member(7, g));
    WriteRecords("zarnd.mem", recs);
    std::vector<std::set<std::int32_t>> expected(Users);
    for (const TMemberRec& r : recs)
        if (r.UserId >= 0 && r.UserId < Users && r.GroupId >= 0 && r.GroupId < Groups)
            expected[static_cast<std::size_t>(r.UserId)].insert(r.GroupId);
    TMemberIndex index;
    ASSERT_TRUE(index.Read(Users, Groups).Ok());
    for (std::int32_t u = 0; u < Users; ++u) {
        const auto& e = expected[static_cast<std::size_t>(u)];
        ASSERT_EQ(GroupsOf(index, u), std::vector<std::int32_t>(e.begin(), e.end())) << u;
    }
}
