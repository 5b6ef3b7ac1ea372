// The listing commands -lu, -lg and -ls, end to end on fixture files.

#include "ToolRun.h"

#include <filesystem>

namespace app_test {
namespace {

// Takes the record by value and returns the changed copy, so calls can be nested in an initializer
// list. The views below show what the last two mean: mode 0 counts files, mode 1 counts bytes, and
// value n prints as 1:n, with 0 meaning no ratio.
TUserRec WithStats(TUserRec u, std::int32_t upFiles, std::int32_t upKB, std::int32_t downFiles,
                   std::int32_t downKB, std::uint8_t ratioMode, std::int32_t ratioValue) {
    u.UpFiles = upFiles;
    u.UpKB = upKB;
    u.DownFiles = downFiles;
    u.DownKB = downKB;
    u.RatioMode = ratioMode;
    u.RatioValue = ratioValue;
    return u;
}

// Users 0..5; bob (1) is deleted and a live bob follows at 5. Group 1 is deleted.
class Listings : public testing_support::ScratchTest {
protected:
    // Records are named by their position in the file, so the order here fixes the ids in the
    // expected texts. The statistics differ from user to user to give the single-user view its
    // cases, among them a negative download count for carol and a ratio mode of 2 for dave.
    void SetUp() override {
        WriteRecords(UserFile, std::vector<TUserRec>{
                                   WithStats(User("alice"), 1, 2, 3, 4, 1, 0),
                                   Deleted(User("bob")),
                                   WithStats(User("carol"), 12, 3400, 7, -5, 0, 4),
                                   WithStats(User("dave"), 0, 0, 0, 0, 2, 3),
                                   WithStats(User("eve"), 0, 0, 0, 0, 1, 2),
                                   User("bob"),
                               });
        WriteRecords(GroupFile,
                     std::vector<TGroupRec>{Group("staff"), Deleted(Group("old")), Group("ftp")});
        // Each pair is user id, then group id. Carol is in the deleted group 1 twice, and it must
        // show once. The pair (1, 0) belongs to the deleted bob and must not pass to the live bob
        // at 5, since memberships go by id and not by name. Eve's group 7 does not exist and must
        // print nothing.
        WriteRecords(MemberFile,
                     std::vector<TMemberRec>{Member(0, 0), Member(2, 1), Member(2, 2), Member(0, 2),
                                             Member(2, 1), Member(1, 0), Member(4, 7)});
    }
};

TEST_F(Listings, UserListingSkipsDeletedUsersButNotDeletedGroups) {
    const TChildResult r = Zarnacct({"-lu"});
    EXPECT_EQ(r.Out,
              Banner + Lines({"User listing:", "", "username [id]", "  in groups", "-------------",
                              "alice [0]", "  -> staff [0]", "  -> ftp [2]", "carol [2]",
                              "  -> old [1]", "  -> ftp [2]", "dave [3]", "eve [4]", "bob [5]"}));
    EXPECT_EQ(r.ExitCode, 0);
}

// A user whose lines are more than the output buffer holds at once (5,000 groups, about
// 95 KB) is listed like any other, and so is the user after it.
TEST_F(Listings, AUserInThousandsOfGroupsIsListedWhole) {
    std::vector<TGroupRec> groups;
    std::vector<TMemberRec> members;
    // The memberships are written from group 4999 down to 0 while the expected text counts up, so
    // the test also pins that a user's groups are listed by id and not in file order.
    for (int g = 0; g < 5000; ++g) {
        groups.push_back(Group("g" + std::to_string(g)));
        members.push_back(Member(0, 4999 - g));
    }
    members.push_back(Member(1, 7));
    // These writes replace the files from SetUp, so bob is user 1 here and is not deleted.
    WriteRecords(UserFile, std::vector<TUserRec>{User("alice"), User("bob")});
    WriteRecords(GroupFile, groups);
    WriteRecords(MemberFile, members);
    std::string expected =
        Lines({"User listing:", "", "username [id]", "  in groups", "-------------", "alice [0]"});
    // A line for a four-digit group, such as "  -> g1234 [1234]" with its line end, takes 19
    // bytes, and 5,000 of them make the 95 KB.
    for (int g = 0; g < 5000; ++g)
        expected += "  -> g" + std::to_string(g) + " [" + std::to_string(g) + "]\r\n";
    expected += Lines({"bob [1]", "  -> g7 [7]"});
    const TChildResult r = Zarnacct({"-lu"});
    EXPECT_EQ(r.Out, Banner + expected);
    EXPECT_EQ(r.ExitCode, 0);
}

TEST_F(Listings, UserView) {
    // Err and ExitCode default to a successful run, so only the refusals spell them out. The last
    // three cases pin that a name must match exactly: another case of letters, or a longer name
    // that begins with a stored one, finds nobody. A deleted user is noticed only after the
    // heading is out, while an unknown name prints no heading.
    const struct {
        std::vector<std::string> Args;
        std::string Out;
        std::string Err = "";
        int ExitCode = 0;
    } cases[] = {
        {{"-lu", "carol"},
         Lines({"User record:", "", "UserID   : 2", "Username : carol", "Uploads  : 12/3400KB",
                "Downloads: 7/-5KB", "Ratio    : File Count/1:4", "Groups   : old ftp "})},
        // A parameter may stand before the option; a value of 0 disables any ratio mode.
        {{"alice", "-lu"},
         Lines({"User record:", "", "UserID   : 0", "Username : alice", "Uploads  : 1/2KB",
                "Downloads: 3/4KB", "Ratio    : Disabled", "Groups   : staff ftp "})},
        {{"alice", "-lu", "carol"},
         "",
         "zarnacct: -lu takes at most 1 parameter, 2 were given\r\n",
         2},
        {{"-lu", "eve"},
         Lines({"User record:", "", "UserID   : 4", "Username : eve", "Uploads  : 0/0KB",
                "Downloads: 0/0KB", "Ratio    : Byte Count/1:2", "Groups   : "})},
        // Ratio mode 2 names no ratio kind.
        {{"-lu", "dave"},
         Lines({"User record:", "", "UserID   : 3", "Username : dave", "Uploads  : 0/0KB",
                "Downloads: 0/0KB", "Groups   : "})},
        // The first bob is deleted: the live one at 5 is not looked for.
        {{"-lu", "bob"}, Lines({"User record:", ""}), "zarnacct: user 1 \"bob\" is deleted\r\n", 3},
        {{"-lu", "nobody"}, "", "zarnacct: no user named \"nobody\"\r\n", 3},
        {{"-lu", "Alice"}, "", "zarnacct: no user named \"Alice\"\r\n", 3},
        {{"-lu", "alicealice"}, "", "zarnacct: no user named \"alicealice\"\r\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TChildResult r = Zarnacct(c.Args);
        // The banner is expected in front of refused commands too, even where nothing else reaches
        // standard output.
        EXPECT_EQ(r.Out, Banner + c.Out);
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
    }
}

// Ftp keeps id 2 although old is left out: a deleted record still holds its place.
TEST_F(Listings, GroupListingSkipsDeletedGroups) {
    const TChildResult r = Zarnacct({"-lg"});
    EXPECT_EQ(r.Out, Banner + Lines({"Group listing:", "", "groupname [id]", "--------------",
                                     "staff [0]", "ftp [2]"}));
}

TEST_F(Listings, ShareListing) {
    const std::string longPath(255, 'p');
    // The last three arguments are the rights of owner, group and others, printed as three runs of
    // five letters, rwxvn. 31 sets all five bits, and 0xFF prints the same, so the upper three
    // bits show nothing. Ids 99 and -1 name no record and come out as a question mark and the
    // number.
    WriteRecords(ShareFile,
                 std::vector<TShareRec>{
                     Share("/srv/pub", "/pub", 0, 0, AccessRead | AccessWrite, AccessRead, 0),
                     Deleted(Share("/srv/gone", "/gone", 0, 0)),
                     // Deleted owner and group still give their names.
                     Share("/srv/old", "/old", 1, 1, 31, 0xFF, AccessView | AccessNone),
                     Share("/srv/lost", "/lost", 99, -1, 0, 0, AccessExecute),
                     Share(longPath, "/long", 2, 2),
                 });
    const TChildResult r = Zarnacct({"-ls"});
    // The long path loses 11 characters, the length of "localpath: ", so label and path together
    // fill 255. Share 1 is deleted and its id is skipped, not reused.
    EXPECT_EQ(r.Out, Banner + Lines({
                                  "Share listing:",
                                  "",
                                  "shareid..: 0",
                                  "localpath: /srv/pub",
                                  "ftppath..: /pub",
                                  "access...: rw---r--------- alice staff",
                                  "",
                                  "shareid..: 2",
                                  "localpath: /srv/old",
                                  "ftppath..: /old",
                                  "access...: rwxvnrwxvn---vn bob old",
                                  "",
                                  "shareid..: 3",
                                  "localpath: /srv/lost",
                                  "ftppath..: /lost",
                                  "access...: ------------x-- ?99 ?-1",
                                  "",
                                  "shareid..: 4",
                                  "localpath: " + longPath.substr(0, 255 - 11),
                                  "ftppath..: /long",
                                  "access...: --------------- carol ftp",
                              }));
}

TEST(ListingsWithoutFiles, HeadersOnlyAndNoFileCreated) {
    // The scratch directory has to outlive the runs, because the check at the end looks at the
    // current directory.
    testing_support::TScratchDir dir;
    // A listing without its file is an empty one and succeeds, but asking for one user by name is
    // still a failed lookup with exit code 3.
    const struct {
        std::vector<std::string> Args;
        std::string Out;
        int ExitCode = 0;
    } cases[] = {
        {{"-lu"}, Lines({"User listing:", "", "username [id]", "  in groups", "-------------"})},
        {{"-lu", "alice"}, "", 3},
        {{"-lg"}, Lines({"Group listing:", "", "groupname [id]", "--------------"})},
        {{"-ls"}, Lines({"Share listing:"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TChildResult r = Zarnacct(c.Args);
        EXPECT_EQ(r.Out, Banner + c.Out);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
    }
    // Checked once after all the cases, which share the directory, so a file left by one of them
    // would show here.
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST(ListingsWithoutFiles, UsersWithoutGroupOrMembershipFile) {
    testing_support::TScratchDir dir;
    WriteRecords(UserFile, std::vector<TUserRec>{User("alice")});
    const std::string view =
        Lines({"User record:", "", "UserID   : 0", "Username : alice", "Uploads  : 0/0KB",
               "Downloads: 0/0KB", "Ratio    : Disabled", "Groups   : "});
    const std::string listing =
        Lines({"User listing:", "", "username [id]", "  in groups", "-------------", "alice [0]"});
    EXPECT_EQ(Zarnacct({"-lu"}).Out, Banner + listing);
    EXPECT_EQ(Zarnacct({"-lu", "alice"}).Out, Banner + view);
    // With groups but still no memberships the output must stay the same, so the missing
    // membership file alone also counts as no memberships.
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    EXPECT_EQ(Zarnacct({"-lu"}).Out, Banner + listing);
    EXPECT_EQ(Zarnacct({"-lu", "alice"}).Out, Banner + view);
    EXPECT_FALSE(testing_support::Exists(MemberFile));
}

} // namespace
} // namespace app_test
