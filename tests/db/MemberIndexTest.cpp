#include "db/MemberIndex.h"

#include "helpers/RecordFixtures.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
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
