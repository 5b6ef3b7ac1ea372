// The add commands -au, -ag, -as and -am, end to end: where the record lands, what is
// printed, and the files byte for byte afterwards.

#include "ToolRun.h"

#include <optional>

namespace app_test {
namespace {

using testing_support::Exists;

class AddCommands : public testing_support::ScratchTest {};

// Gives a record nonzero counters and a ratio. An update that kept one of them would then differ
// from the freshly built User record that the test expects.
TUserRec WithStats(TUserRec u) {
    u.UpFiles = 5;
    u.DownKB = 9;
    u.RatioMode = 1;
    u.RatioValue = 3;
    return u;
}

// One run of the tool against one file: the file's content before, the arguments, and what must be
// printed and stored afterwards. After is not optional, so these cases all end with the file in
// place; runs that must leave no file need a table of their own.
struct TAddCase {
    const char* Name;
    std::string File;
    std::optional<Bytes> Before; // nullopt: no file
    std::vector<std::string> Args;
    std::string Message; // "" for none
    Bytes After;
    std::string Err = ""; // the lines on standard error
    int ExitCode = 0;
};

// Runs the cases in order. Only the file named by the case is reset between them; other files that
// a test wrote beforehand, such as the users and groups that a share refers to, stay for all its
// cases.
void RunAddCases(const std::vector<TAddCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removed even when Before is about to replace it, so that nullopt really means a missing
        // file after an earlier case has created one.
        std::remove(c.File.c_str());
        if (c.Before) testing_support::WriteFileBytes(c.File, *c.Before);
        const TChildResult r = Zarnacct(c.Args);
        // The banner is expected in every case, also where the command itself has no message.
        EXPECT_EQ(r.Out, Banner + (c.Message.empty() ? "" : Lines({c.Message})));
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
        // Comparing the whole file also shows damage to neighbouring records and stray bytes at
        // the end.
        EXPECT_EQ(FileBytes(c.File), c.After);
    }
}

// The order of choice is a record with the same name, live or deleted, then the first deleted
// record, then a new one at the end. The id is the record's index in the file, so the place where
// the record lands is also the userid that the message must show.
TEST_F(AddCommands, AddUserReplacesByNameThenReusesADeletedIdThenAppends) {
    // alice carries statistics in all the cases. Where another user is added she must come back
    // unchanged, and only the case that updates her may clear them.
    const TUserRec alice = WithStats(User("alice", "old")), bob = User("bob", "b");
    const TUserRec carol = User("carol", "c");
    // A user record takes 1024 bytes, so 1030 bytes are one whole record and six stray ones. The
    // next id is 1030 / 1024 = 1, and the new record must start at byte 1024, over the stray
    // bytes, not behind them.
    Bytes odd = Images(std::vector<TUserRec>{alice});
    odd.resize(1030, 0x55);
    // In the reuse case alice and bob hold ids 0 and 1, and both carol (2) and dan (3) are
    // deleted. dave must get 2, the lower one, and dan's record must stay as it is. The carol case
    // has the opposite trap: bob's deleted record comes first, but the matching name further on
    // must win.
    RunAddCases({
        {"a live name: new password, statistics and ratio back to 0",
         UserFile,
         Images(std::vector<TUserRec>{bob, alice}),
         {"-au", "alice", "new"},
         "User updated",
         Images(std::vector<TUserRec>{bob, User("alice", "new")})},
        {"a name that only a deleted record has wins over an earlier deleted record",
         UserFile,
         Images(std::vector<TUserRec>{alice, Deleted(bob), Deleted(carol)}),
         {"-au", "carol", "x"},
         "User updated",
         Images(std::vector<TUserRec>{alice, Deleted(bob), User("carol", "x")})},
        {"names and passwords are cut to 8 before the comparison",
         UserFile,
         Images(std::vector<TUserRec>{alice, User("longname", "p")}),
         {"-au", "longnameXY", "1234567890"},
         "User updated",
         Images(std::vector<TUserRec>{alice, User("longname", "12345678")}),
         Lines({"zarnacct: user name \"longnameXY\" was stored as \"longname\" (8 characters "
                "at most)",
                "zarnacct: the password was cut to its first 8 characters (8 at most)"})},
        {"names compare case-sensitively",
         UserFile,
         Images(std::vector<TUserRec>{alice}),
         {"-au", "Alice", "x"},
         "User written in with new userid: 1",
         Images(std::vector<TUserRec>{alice, User("Alice", "x")})},
        {"an empty password is given on purpose",
         UserFile,
         Images(std::vector<TUserRec>{alice, User("bob", "pw")}),
         {"-au", "bob", ""},
         "User updated",
         Images(std::vector<TUserRec>{alice, User("bob")})},
        {"the first deleted record is reused",
         UserFile,
         Images(std::vector<TUserRec>{alice, bob, Deleted(carol), Deleted(User("dan"))}),
         {"-au", "dave", "pw"},
         "User written with free userid: 2 (check for old access)",
         Images(std::vector<TUserRec>{alice, bob, User("dave", "pw"), Deleted(User("dan"))}),
         Lines({"zarnacct: dave (id 2) takes over 0 memberships and 0 shares of the deleted "
                "user 2"})},
        {"all live: appended",
         UserFile,
         Images(std::vector<TUserRec>{alice, bob}),
         {"-au", "carol", "c"},
         "User written in with new userid: 2",
         Images(std::vector<TUserRec>{alice, bob, carol})},
        {"no user file: created with id 0",
         UserFile,
         std::nullopt,
         {"-au", "carol", "c"},
         "User written in with new userid: 0",
         Images(std::vector<TUserRec>{carol})},
        {"a partial record at the end is overwritten",
         UserFile,
         odd,
         {"-au", "carol", "c"},
         "User written in with new userid: 1",
         Images(std::vector<TUserRec>{alice, carol})},
    });
}

TEST_F(AddCommands, AddGroupFollowsTheSameRulesWithItsOwnMessages) {
    // A group has no password to change, so updating a live name leaves the file byte for byte as
    // it was, and only the message shows that the command found the record.
    const TGroupRec staff = Group("staff"), ftp = Group("ftp");
    RunAddCases({
        {"a live name",
         GroupFile,
         Images(std::vector<TGroupRec>{staff, ftp}),
         {"-ag", "ftp"},
         "Group updated",
         Images(std::vector<TGroupRec>{staff, ftp})},
        {"a deleted name comes back to life",
         GroupFile,
         Images(std::vector<TGroupRec>{Deleted(staff), Deleted(ftp)}),
         {"-ag", "ftp"},
         "Group updated",
         Images(std::vector<TGroupRec>{Deleted(staff), ftp})},
        {"a free id",
         GroupFile,
         Images(std::vector<TGroupRec>{staff, Deleted(Group("old"))}),
         {"-ag", "ftp"},
         "Group written with free userid: 1 (check for old access)",
         Images(std::vector<TGroupRec>{staff, ftp}),
         Lines({"zarnacct: ftp (id 1) takes over 0 memberships and 0 shares of the deleted "
                "group 1"})},
        {"appended, with the user message word for word",
         GroupFile,
         Images(std::vector<TGroupRec>{staff}),
         {"-ag", "ftp"},
         "User written in with new userid: 1",
         Images(std::vector<TGroupRec>{staff, ftp})},
        {"no group file",
         GroupFile,
         std::nullopt,
         {"-ag", "administrators"},
         "User written in with new userid: 0",
         Images(std::vector<TGroupRec>{Group("administ")}),
         Lines({"zarnacct: group name \"administrators\" was stored as \"administ\" (8 "
                "characters at most)"})},
    });
}

// Unlike users and groups, a share never takes over a deleted record: each case starts with one
// deleted share, and the new one must land behind it.
TEST_F(AddCommands, AddShareAlwaysAppends) {
    // The index is the id, so carol is user 2. Four users and four groups give every id used
    // below, 0 to 3, a live record.
    WriteRecords(UserFile,
                 std::vector<TUserRec>{User("alice"), User("bob"), User("carol"), User("dave")});
    WriteRecords(GroupFile,
                 std::vector<TGroupRec>{Group("staff"), Group("ftp"), Group("web"), Group("ops")});
    const TShareRec old = Deleted(Share("/old", "/o", 0, 0));
    const Bytes before = Images(std::vector<TShareRec>{old});
    // The expected file is the untouched deleted share followed by the new one.
    auto after = [&](const TShareRec& s) { return Images(std::vector<TShareRec>{old, s}); };
    // The access text is read as three groups of five positions: "rwxvnr-x--r----" splits into
    // "rwxvn" (31), "r-x--" (read and execute) and "r----" (read). A text of three characters
    // fills only part of the first group, so "rwx" gives 7, 0, 0. The paths with a leading "/"
    // need the "--" before them, while "c:\pub" does without. In the last case "/" and 254 letters
    // make exactly 255 characters, the longest that must survive uncut.
    RunAddCases({
        {"absolute paths after --",
         ShareFile,
         before,
         {"-as", "--", "/srv/ftp/pub", "/pub", "rwxvnr-x--r----", "0", "1"},
         "",
         after(Share("/srv/ftp/pub", "/pub", 0, 1, 31, AccessRead | AccessExecute, AccessRead))},
        {"a short access text grants nothing where it does not reach",
         ShareFile,
         before,
         {"-as", "--", "/a", "/b", "rwx", "2", "3"},
         "",
         after(Share("/a", "/b", 2, 3, 7, 0, 0))},
        {"characters after the fifteenth are cut, and the cut is said",
         ShareFile,
         before,
         {"-as", "--", "/a", "/b", "-----r----rwxvn?wxvn", "2", "3"},
         "",
         after(Share("/a", "/b", 2, 3, 0, AccessRead, 31)),
         Lines({"zarnacct: access text \"-----r----rwxvn?wxvn\" was stored as "
                "\"-----r----rwxvn\" (15 characters at most)"})},
        {"owner and group by name or id; $ is hexadecimal",
         ShareFile,
         before,
         {"-as", "c:\\pub", "pub", "r", "carol", "$3"},
         "",
         after(Share("c:\\pub", "pub", 2, 3, AccessRead))},
        {"a path of 255 characters is kept whole",
         ShareFile,
         before,
         {"-as", "--", "/" + std::string(254, 'p'), "/" + std::string(254, 'f'), "r", "0", "0"},
         "",
         after(Share("/" + std::string(254, 'p'), "/" + std::string(254, 'f'), 0, 0, AccessRead))},
    });
}

// Covers arguments that the parser takes for something other than the user meant. The refused runs
// must exit with 2 and leave no file behind; only the password given after "--" is stored.
TEST_F(AddCommands, ParametersTakenForOptionsGetAHintOnStandardError) {
    // The hint has two wordings, one for "/srv/ftp" and one for the other arguments here. Both
    // texts begin with the quote that closes the option name, so the table supplies everything up
    // to "/s" or "-s".
    const std::string path = "\", not as a path; give paths after \"--\"\r\n";
    const std::string parameter = "\", not as a parameter; give parameters after \"--\"\r\n";
    // In the first row three parameters remain once both paths are gone: "rwx", "0" and "0" fill
    // localpath, ftppath and access. That is why the message misses userid and groupid, not the
    // paths.
    const struct {
        std::vector<std::string> Args;
        std::string Err;
        std::string File;
        std::optional<Bytes> After; // nullopt: no file
        int ExitCode;
    } cases[] = {
        // As parsed: /srv/ftp and /pub are options, so the share lacks two parameters.
        {{"-as", "/srv/ftp", "/pub", "rwx", "0", "0"},
         "zarnacct: \"/srv/ftp\" was read as option \"/s" + path +
             "zarnacct: \"/pub\" was read as option \"/p" + parameter +
             "zarnacct: -as is missing [userid] [groupid]; usage: -as [localpath] [ftppath] "
             "[access] [userid] [groupid]\r\n",
         ShareFile,
         std::nullopt,
         2},
        // A password that looks like an option is no password at all.
        {{"-au", "bob", "-secret"},
         "zarnacct: \"-secret\" was read as option \"-s" + parameter +
             "zarnacct: -au is missing [password]; usage: -au [username] [password]\r\n",
         UserFile,
         std::nullopt,
         2},
        {{"-au", "bob", "--pw"},
         "zarnacct: unknown option \"--pw\"\r\n",
         UserFile,
         std::nullopt,
         2},
        {{"-au", "bob", "--", "-secret"},
         "",
         UserFile,
         Images(std::vector<TUserRec>{User("bob", "-secret")}),
         0},
        // A second command is refused, whether its parameters are there or not.
        {{"-au", "bob", "pw", "-du"},
         "zarnacct: one command per run: \"-au\" and \"-du\" were both given\r\n",
         UserFile,
         std::nullopt,
         2},
    };
    for (const auto& c : cases) {
        // These rows have no name, so the argument list identifies a failing one.
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        // Starting without the file means that one found afterwards was created by this very run.
        std::remove(c.File.c_str());
        const TChildResult r = Zarnacct(c.Args);
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
        // An assertion, not an expectation: it ends the test when the file's presence is wrong,
        // before the comparison below tries to read a file that may not exist.
        ASSERT_EQ(Exists(c.File), c.After.has_value());
        if (c.After) {
            EXPECT_EQ(FileBytes(c.File), *c.After);
        }
    }
}

TEST_F(AddCommands, AnArgumentIsTakenWholeWithItsBlanks) {
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    // bob becomes user 0 here, and the share added next names user 0 and group 0, so the two runs
    // belong in this order.
    EXPECT_EQ(Zarnacct({"-au", "bob", "my secret"}).ExitCode, 0);
    EXPECT_EQ(Zarnacct({"-as", "--", "/srv/ftp/my files", "/my files", "r", "0", "0"}).ExitCode, 0);
    // The blank counts as a character: "my secret" has nine, and the first eight are "my secre".
    EXPECT_EQ(FileBytes(UserFile), Images(std::vector<TUserRec>{User("bob", "my secre")}));
    EXPECT_EQ(
        FileBytes(ShareFile),
        Images(std::vector<TShareRec>{Share("/srv/ftp/my files", "/my files", 0, 0, AccessRead)}));
}

// The command line gives the group first and the user second, while Member takes the user first:
// "-am 0 3" must store Member(3, 0). Swapping either order would still compile and run.
TEST_F(AddCommands, AddMembershipNeedsALiveGroupAndUserAndWritesAPairOnce) {
    // Group 0 is live, group 1 is deleted and group 2 lies just beyond the end. Among the users
    // below, ids 0 to 4 are live and fred, id 5, is deleted, so each kind of refusal has an id of
    // its own.
    const Bytes groups = Images(std::vector<TGroupRec>{Group("staff"), Deleted(Group("old"))});
    const Bytes users =
        Images(std::vector<TUserRec>{User("alice"), User("bob"), User("carol"), User("dave"),
                                     User("eve"), Deleted(User("fred"))});
    // eve, user 4, is already in group 0; repeating that pair must leave the file unchanged.
    const Bytes one = Images(std::vector<TMemberRec>{Member(4, 0)});
    // MembersBefore and MembersAfter are both nullopt in the row for group 2: a refused command
    // must not create the member file either. A pair that already stands is reported on standard
    // error but exits with 0, whereas a missing or deleted group or user exits with 2. The row
    // with "-1" also shows that a negative number reaches the id lookup as a parameter and is not
    // read as an option.
    const struct {
        const char* Name;
        std::vector<std::string> Args;
        std::optional<Bytes> MembersBefore;
        std::optional<Bytes> MembersAfter;
        std::string Err;
        int ExitCode;
    } cases[] = {
        {"creates the file",
         {"-am", "0", "3"},
         std::nullopt,
         Images(std::vector<TMemberRec>{Member(3, 0)}),
         "",
         0},
        {"appends",
         {"-am", "0", "1"},
         one,
         Images(std::vector<TMemberRec>{Member(4, 0), Member(1, 0)}),
         "",
         0},
        {"names for ids",
         {"-am", "staff", "carol"},
         one,
         Images(std::vector<TMemberRec>{Member(4, 0), Member(2, 0)}),
         "",
         0},
        {"a pair that stands is not written twice",
         {"-am", "0", "4"},
         one,
         one,
         "zarnacct: user 4 is already in group 0: nothing written",
         0},
        {"a deleted group takes no members",
         {"-am", "1", "3"},
         one,
         one,
         "zarnacct: group 1 \"old\" is deleted",
         2},
        {"a deleted user joins no group",
         {"-am", "0", "fred"},
         one,
         one,
         "zarnacct: user 5 \"fred\" is deleted",
         2},
        {"a group beyond the end",
         {"-am", "2", "3"},
         std::nullopt,
         std::nullopt,
         "zarnacct: no group with id 2",
         2},
        {"a negative group", {"-am", "-1", "3"}, one, one, "zarnacct: no group with id -1", 2},
        {"a user with no record", {"-am", "0", "42"}, one, one, "zarnacct: no user with id 42", 2},
        {"a name that no record has",
         {"-am", "staff", "nobody"},
         one,
         one,
         "zarnacct: no user named \"nobody\"",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // All three files are set up afresh for each row, so no row depends on what an earlier one
        // left.
        testing_support::WriteFileBytes(GroupFile, groups);
        testing_support::WriteFileBytes(UserFile, users);
        std::remove(MemberFile.c_str());
        if (c.MembersBefore) testing_support::WriteFileBytes(MemberFile, *c.MembersBefore);
        const TChildResult r = Zarnacct(c.Args);
        // This command prints nothing but the banner on standard output, even on success; notes
        // and refusals go to standard error.
        EXPECT_EQ(r.Out, Banner);
        EXPECT_EQ(r.Err, c.Err.empty() ? "" : Lines({c.Err}));
        EXPECT_EQ(r.ExitCode, c.ExitCode);
        ASSERT_EQ(Exists(MemberFile), c.MembersAfter.has_value());
        if (c.MembersAfter) {
            EXPECT_EQ(FileBytes(MemberFile), *c.MembersAfter);
        }
        // Adding a membership consults groups and users but must not change a byte of them.
        EXPECT_EQ(FileBytes(GroupFile), groups);
        EXPECT_EQ(FileBytes(UserFile), users);
    }
}

// A missing group file counts as one without groups, so the message is the same as for an unknown
// id. This test writes no user file either, yet the group is what gets reported.
TEST_F(AddCommands, AddMembershipWithoutGroupFileCreatesNothing) {
    const TChildResult r = Zarnacct({"-am", "0", "3"});
    EXPECT_EQ(r.Out, Banner);
    EXPECT_EQ(r.Err, Lines({"zarnacct: no group with id 0"}));
    EXPECT_EQ(r.ExitCode, 2);
    // Looking for a record must not create the file it is sought in, nor the one that would have
    // received the pair.
    EXPECT_FALSE(Exists(MemberFile));
    EXPECT_FALSE(Exists(GroupFile));
}

} // namespace
} // namespace app_test
