/*
 * Checks ChangePassword on a whole user file and ReplacePassword on a single record in memory. The
 * file tests write zarnd.usr, call ChangePassword, then look at three separate results: the
 * status, the outcome and the id of the record found. Comparing the complete file image afterwards
 * shows that no byte outside the one password field has moved.
 */
#include "db/PasswordChange.h"

#include "db/FileNames.h"
#include "helpers/RecordFixtures.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace record_fixtures;
using testing_support::Exists;
using testing_support::ReadFileBytes;

class PasswordChange : public testing_support::ScratchTest {};

// A user with statistics, a ratio, flags and reserved bytes of its own: all of it must stay.
TUserRec Busy(std::string_view name, std::string_view password) {
    TUserRec u = User(name, password);
    u.DownKB = 1000;
    u.DownFiles = 20;
    u.UpKB = 300;
    u.UpFiles = 4;
    u.RatioMode = 1;
    u.RatioValue = 3;
    u.Reserved[0] = 0x5A;
    u.Reserved[983] = 0xA5;
    u.Flags = 0x80; // a flag of the server's other than "deleted"
    return u;
}

TEST_F(PasswordChange, OnlyThePasswordOfTheFirstRecordOfTheNameChanges) {
    // Two records are named bob. The id expected back is the zero-based place of the first, 1, and
    // the second must keep its password.
    const std::vector<TUserRec> before = {User("ann", "a"), Busy("bob", "longpass"),
                                          Busy("bob", "second")};
    WriteRecords("zarnd.usr", before);
    std::int32_t id = -1;
    TPasswordChange outcome{};
    ASSERT_TRUE(ChangePassword("bob", "new", id, outcome).Ok());
    EXPECT_EQ(outcome, TPasswordChange::pcChanged);
    EXPECT_EQ(id, 1);
    std::vector<TUserRec> want = before;
    // The field holds the new password and nothing of the old one after it.
    want[1].Password = ShortStr<8>();
    // The old password fills all 8 characters and the new one takes 3, so without the reset above
    // the expected image could still hold 5 old ones.
    want[1].Password = "new";
    EXPECT_EQ(ReadFileBytes("zarnd.usr"), testing_support::ImagesOf(want));
    EXPECT_FALSE(Exists("zarnd.usr-journal"));
}

TEST_F(PasswordChange, ALongPasswordIsCutToTheField) {
    TUserRec u = User("ann", "");
    // Ten characters go in and the first eight stay; the excess is dropped without an error.
    ReplacePassword(u, "0123456789");
    EXPECT_EQ(u.Password.View(), "01234567");
}

TEST_F(PasswordChange, AMissingNameOrADeletedRecordChangesNothing) {
    const std::vector<TUserRec> users = {Deleted(Busy("bob", "b")), User("bob", "live"),
                                         User("Ann", "a")};
    WriteRecords("zarnd.usr", users);
    const struct {
        const char* Name;
        TPasswordChange Outcome;
        std::int32_t Id;
    } cases[] = {
        {"bob", TPasswordChange::pcDeleted, 0}, // the first record of the name decides
        {"ann", TPasswordChange::pcNoUser, -1}, // case counts
        {"bo", TPasswordChange::pcNoUser, -1},
        {"", TPasswordChange::pcNoUser, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // No case expects 7, so a call that left the id unset would show.
        std::int32_t id = 7;
        TPasswordChange outcome{};
        // Finding no live user is not a failure: the status is Ok and the outcome carries the
        // answer.
        ASSERT_TRUE(ChangePassword(c.Name, "x", id, outcome).Ok());
        EXPECT_EQ(outcome, c.Outcome);
        EXPECT_EQ(id, c.Id);
        EXPECT_EQ(ReadFileBytes("zarnd.usr"), testing_support::ImagesOf(users));
    }
}

TEST_F(PasswordChange, NoUserFileIsNoUserAndIsNotCreated) {
    std::int32_t id = 7;
    TPasswordChange outcome{};
    ASSERT_TRUE(ChangePassword("bob", "x", id, outcome).Ok());
    EXPECT_EQ(outcome, TPasswordChange::pcNoUser);
    EXPECT_FALSE(Exists("zarnd.usr"));
}

} // namespace
