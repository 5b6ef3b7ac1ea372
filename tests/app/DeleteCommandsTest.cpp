// The delete commands -du, -dg, -ds and -dm, end to end: exactly one flag bit changes, ids
// that name nothing change nothing and say so, and no file is created.

#include "ToolRun.h"

#include <filesystem>

namespace app_test {
namespace {

using testing_support::Exists;

// Nothing is added to the base fixture, yet the tests lean on its working directory: files are
// named without a path, and MissingFilesAreNotCreated passes only if that directory starts out
// empty.
class DeleteCommands : public testing_support::ScratchTest {};

// Three records whose reserved bytes and upper flag bits are not zero, to show that a
// delete carries every other byte along.
template <class TRec> std::vector<TRec> Marked(std::vector<TRec> recs) {
    // The reserved byte differs per record (0xA0, 0xA1, 0xA2), so bytes that end up in the wrong
    // record show in the comparison. Flags is overwritten, not or-ed: mark records first and
    // delete them afterwards, or the deletion is lost.
    for (std::size_t i = 0; i < recs.size(); ++i) {
        recs[i].Reserved[0] = static_cast<std::uint8_t>(0xA0 + i);
        recs[i].Flags = 0x80;
    }
    return recs;
}

// What names the kind ("user"); Param the usage's name of the id. Users and groups may be
// named; a share only by its id.
template <class TRec>
void CheckDeletes(const std::string& command, const std::string& file, const std::string& what,
                  const std::string& param, const std::vector<TRec>& recs) {
    const Bytes before = Images(recs);
    // Gives the whole file expected after record i is deleted. It works on a copy of recs, so each
    // case starts from undeleted records; deleting(1) differs from before in record 1 alone.
    auto deleting = [&](std::size_t i) {
        std::vector<TRec> after = recs;
        after[i] = Deleted(after[i]);
        return Images(after);
    };
    // Decides which refusal a word gets: for "12O" a user or group command looks for that name and
    // finds none, while -ds says it is not an id. Both end with exit code 2.
    const bool named = what != "share";
    auto word = [&](const std::string& w) {
        return named ? "zarnacct: no " + what + " named \"" + w + "\"\r\n"
                     : "zarnacct: \"" + w + "\" is not an id\r\n";
    };
    auto none = [&](const std::string& id) {
        return "zarnacct: no " + what + " with id " + id + "\r\n";
    };
    // The ids assume exactly three records in recs: 1 and 2 exist, 3 is the first that does not. A
    // well-formed id without a record, -1 included, gives exit code 3; an argument that cannot be
    // used gives 2. 2147483648 is one more than a signed 32-bit number holds and is taken as a
    // word, not wrapped round to a negative id.
    const struct {
        std::vector<std::string> Args;
        Bytes After;
        std::string Err = "";
        int ExitCode = 0;
        int Deletes = -1; // the record the first run deletes: a second run finds it deleted
    } cases[] = {
        {{command, "1"}, deleting(1), "", 0, 1},
        {{command, "$2"}, deleting(2), "", 0, 2},
        {{command, " 1"}, deleting(1), "", 0, 1},
        {{command, "3"}, before, none("3"), 3}, // one past the last record
        {{command, "99"}, before, none("99"), 3},
        {{command, "-1"}, before, none("-1"), 3},
        {{command, "--", "-1"}, before, none("-1"), 3},
        // A slip of the keyboard names no record, rather than record 0.
        {{command},
         before,
         "zarnacct: " + command + " is missing [" + param + "]; usage: " + command + " [" + param +
             "]\r\n",
         2},
        {{command, ""}, before, "zarnacct: \"\" is not an id\r\n", 2},
        {{command, "none"}, before, word("none"), 2},
        {{command, "12O"}, before, word("12O"), 2},
        {{command, "1e3"}, before, word("1e3"), 2},
        {{command, "0x1"}, before, word("0x1"), 2},
        {{command, "2147483648"}, before, word("2147483648"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        // Written once per case and outside the loop over the runs, so that the second run meets
        // what the first one left.
        testing_support::WriteFileBytes(file, before);
        for (int run = 0; run < 2; ++run) { // a second run changes nothing more
            const TChildResult r = Zarnacct(c.Args);
            EXPECT_EQ(r.Out, Banner);
            // Only a case that deleted something answers differently the second time. A refused
            // one has Deletes at -1 and must repeat its first message and exit code.
            if (run == 1 && c.Deletes >= 0) {
                // The id is reported in decimal however it was typed: "$2" comes back as 2.
                EXPECT_EQ(r.Err, "zarnacct: " + what + " " + std::to_string(c.Deletes) +
                                     " is already deleted\r\n");
                EXPECT_EQ(r.ExitCode, 3);
            } else {
                EXPECT_EQ(r.Err, c.Err);
                EXPECT_EQ(r.ExitCode, c.ExitCode);
            }
            // The same image holds after both runs. For refused cases it is the untouched file, so
            // a rewrite that alters any byte fails here.
            EXPECT_EQ(FileBytes(file), c.After);
        }
    }
}

TEST_F(DeleteCommands, DeleteSetsOnlyTheDeletedBitOfOneRecord) {
    CheckDeletes(
        "-du", UserFile, "user", "userid",
        Marked(std::vector<TUserRec>{User("alice", "a"), User("bob", "b"), User("carol", "c")}));
    CheckDeletes("-dg", GroupFile, "group", "groupid",
                 Marked(std::vector<TGroupRec>{Group("staff"), Group("ftp"), Group("web")}));
    CheckDeletes("-ds", ShareFile, "share", "shareid",
                 Marked(std::vector<TShareRec>{Share("/a", "/a", 0, 0, 1, 2, 3),
                                               Share("/b", "/b", 1, 1, 4, 5, 6),
                                               Share("/c", "/c", 2, 2, 7, 8, 9)}));
}

TEST_F(DeleteCommands, ANameIsTheFirstRecordOfThatNameAndANumberIsAlwaysAnId) {
    // User "1" is record 2; "beef" is a name, "$beef" a hex id.
    const std::vector<TUserRec> users = {User("alice"), Deleted(User("bob")), User("1"),
                                         User("beef")};
    // "1" goes to record 1, bob, who is already deleted, and not to the user named "1" in record
    // 2. "bob" gives the same message, so a search by name finds deleted records too. "$beef" is
    // 0xBEEF, 48879, far past the four records.
    const struct {
        std::vector<std::string> Args;
        int Deletes; // -1: none
        std::string Err;
        int ExitCode;
    } cases[] = {
        {{"-du", "alice"}, 0, "", 0},
        {{"-du", "1"}, -1, "zarnacct: user 1 is already deleted\r\n", 3},
        {{"-du", "bob"}, -1, "zarnacct: user 1 is already deleted\r\n", 3},
        {{"-du", "beef"}, 3, "", 0},
        {{"-du", "$beef"}, -1, "zarnacct: no user with id 48879\r\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        // Each case needs fresh records, as the deletion of alice would otherwise still be in the
        // file for the next ones.
        WriteRecords(UserFile, users);
        const TChildResult r = Zarnacct(c.Args);
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
        std::vector<TUserRec> after = users;
        // The test for -1 must come before the cast, which would turn it into a huge index.
        if (c.Deletes >= 0)
            after[static_cast<std::size_t>(c.Deletes)] =
                Deleted(after[static_cast<std::size_t>(c.Deletes)]);
        EXPECT_EQ(FileBytes(UserFile), Images(after));
    }
}

TEST_F(DeleteCommands, MissingFilesAreNotCreated) {
    // With no files at all, -dm complains of the missing pair, not of the missing group or user.
    for (const auto& [args, err] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"-du", "0"}, "no user with id 0"},
             {{"-dg", "0"}, "no group with id 0"},
             {{"-ds", "0"}, "no share with id 0"},
             {{"-dm", "0", "0"}, "user 0 is not in group 0"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const TChildResult r = Zarnacct(args);
        EXPECT_EQ(r.Out, Banner);
        EXPECT_EQ(r.Err, Lines({"zarnacct: " + err}));
        EXPECT_EQ(r.ExitCode, 3);
    }
    // Checked once after all four commands. The test writes nothing itself, so any file found here
    // came from one of them.
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(DeleteCommands, DeletingAGroupKeepsItsMemberships) {
    WriteRecords(UserFile, std::vector<TUserRec>{User("alice")});
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff"), Group("ftp")});
    // Member takes the user first and then the group, the reverse of the order of -dm: this is
    // alice in ftp.
    const Bytes members = Images(std::vector<TMemberRec>{Member(0, 1)});
    testing_support::WriteFileBytes(MemberFile, members);
    EXPECT_EQ(Zarnacct({"-dg", "1"}).ExitCode, 0);
    EXPECT_EQ(FileBytes(MemberFile), members);
    // The listing still shows ftp under alice although group 1 was deleted just before: its record
    // stays in place and still supplies the name.
    EXPECT_EQ(Zarnacct({"-lu"}).Out,
              Banner + Lines({"User listing:", "", "username [id]", "  in groups", "-------------",
                              "alice [0]", "  -> ftp [1]"}));
}

TEST_F(DeleteCommands, DeleteMembershipRemovesEveryRecordOfThePair) {
    const Bytes groups = Images(std::vector<TGroupRec>{Group("staff"), Deleted(Group("old"))});
    // User 3 is in group 1 twice, with another record between, to show that both go and the rest
    // keep their order. Member(1, 3) is the same pair turned round, so mixing up group and user
    // would remove the wrong record. No user file is written: ids work without one.
    const std::vector<TMemberRec> members = {Member(3, 1), Member(2, 1), Member(3, 1), Member(3, 0),
                                             Member(1, 3)};
    const Bytes before = Images(members);
    // Unlike the other deletes, -dm takes records out instead of flagging them: "-dm 1 3" leaves
    // three of the five.
    const struct {
        std::vector<std::string> Args;
        Bytes After;
        std::string Err = "";
        int ExitCode = 0;
    } cases[] = {
        // Group 1 is deleted; its memberships can still go.
        {{"-dm", "1", "3"},
         Images(std::vector<TMemberRec>{Member(2, 1), Member(3, 0), Member(1, 3)})},
        {{"-dm", "0", "3"},
         Images(std::vector<TMemberRec>{Member(3, 1), Member(2, 1), Member(3, 1), Member(1, 3)})},
        {{"-dm", "1", "7"}, before, "zarnacct: user 7 is not in group 1\r\n", 3},
        // Group 3 has no record, but the pair stands: it goes.
        {{"-dm", "3", "1"},
         Images(std::vector<TMemberRec>{Member(3, 1), Member(2, 1), Member(3, 1), Member(3, 0)})},
        {{"-dm", "-1", "3"}, before, "zarnacct: user 3 is not in group -1\r\n", 3},
        // By name, the deleted group too.
        {{"-dm", "old", "3"},
         Images(std::vector<TMemberRec>{Member(2, 1), Member(3, 0), Member(1, 3)})},
        // A word is a name: "3x" is no user 0.
        {{"-dm", "0", "3x"}, before, "zarnacct: no user named \"3x\"\r\n", 2},
        {{"-dm", "O", "3"}, before, "zarnacct: no group named \"O\"\r\n", 2},
        {{"-dm", "0"},
         before,
         "zarnacct: -dm is missing [userid]; usage: -dm [groupid] [userid]\r\n",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        testing_support::WriteFileBytes(GroupFile, groups);
        testing_support::WriteFileBytes(MemberFile, before);
        const TChildResult r = Zarnacct(c.Args);
        EXPECT_EQ(r.Out, Banner);
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
        EXPECT_EQ(FileBytes(MemberFile), c.After);
        // The group file must stay as it was, even when the group is found by name or is itself
        // deleted.
        EXPECT_EQ(FileBytes(GroupFile), groups);
    }
}

TEST_F(DeleteCommands, DeleteMembershipWithoutMembershipFileCreatesNone) {
    // Here group 0 does exist, so the command cannot stop at an unknown group and has to cope with
    // the absent membership file.
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    const TChildResult r = Zarnacct({"-dm", "0", "3"});
    EXPECT_EQ(r.Out, Banner);
    EXPECT_EQ(r.Err, Lines({"zarnacct: user 3 is not in group 0"}));
    EXPECT_EQ(r.ExitCode, 3);
    // Only this file is looked for, since the group file written above keeps the directory from
    // being empty.
    EXPECT_FALSE(Exists(MemberFile));
}

} // namespace
} // namespace app_test
