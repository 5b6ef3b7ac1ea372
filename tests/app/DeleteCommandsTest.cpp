// The delete commands -du, -dg, -ds and -dm, end to end: exactly one flag bit changes, ids
// that name nothing change nothing, and no file is created.

#include "ToolRun.h"

#include <filesystem>

namespace app_test {
namespace {

using testing_support::Exists;

class DeleteCommands : public testing_support::ScratchTest {};

// Three records whose reserved bytes and upper flag bits are not zero, to show that a
// delete carries every other byte along.
template <class TRec> std::vector<TRec> Marked(std::vector<TRec> recs) {
    for (std::size_t i = 0; i < recs.size(); ++i) {
        recs[i].Reserved[0] = static_cast<std::uint8_t>(0xA0 + i);
        recs[i].Flags = 0x80;
    }
    return recs;
}

template <class TRec>
void CheckDeletes(const std::string& command, const std::string& file,
                  const std::vector<TRec>& recs) {
    const Bytes before = Images(recs);
    auto deleting = [&](std::size_t i) {
        std::vector<TRec> after = recs;
        after[i] = Deleted(after[i]);
        return Images(after);
    };
    const std::string notAnId = "\" is not an id\r\n";
    const struct {
        std::vector<std::string> Args;
        Bytes After;
        std::string Err = "";
        int ExitCode = 0;
    } cases[] = {
        {{command, "1"}, deleting(1)},
        {{command, "$2"}, deleting(2)},
        {{command, " 1"}, deleting(1)},
        {{command, "3"}, before}, // one past the last record
        {{command, "99"}, before},
        {{command, "-1"}, before},
        {{command, "--", "-1"}, before},
        // A slip of the keyboard names no record, rather than record 0.
        {{command}, before, "zarnacct: \"" + notAnId, 2},
        {{command, ""}, before, "zarnacct: \"" + notAnId, 2},
        {{command, "none"}, before, "zarnacct: \"none" + notAnId, 2},
        {{command, "12O"}, before, "zarnacct: \"12O" + notAnId, 2},
        {{command, "1e3"}, before, "zarnacct: \"1e3" + notAnId, 2},
        {{command, "0x1"}, before, "zarnacct: \"0x1" + notAnId, 2},
        {{command, "2147483648"}, before, "zarnacct: \"2147483648" + notAnId, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        testing_support::WriteFileBytes(file, before);
        for (int run = 0; run < 2; ++run) { // a second run changes nothing more
            const TChildResult r = Zarnacct(c.Args);
            EXPECT_EQ(r.Out, Banner);
            EXPECT_EQ(r.Err, c.Err);
            EXPECT_EQ(r.ExitCode, c.ExitCode);
            EXPECT_EQ(FileBytes(file), c.After);
        }
    }
}

TEST_F(DeleteCommands, DeleteSetsOnlyTheDeletedBitOfOneRecord) {
    CheckDeletes(
        "-du", UserFile,
        Marked(std::vector<TUserRec>{User("alice", "a"), User("bob", "b"), User("carol", "c")}));
    CheckDeletes("-dg", GroupFile,
                 Marked(std::vector<TGroupRec>{Group("staff"), Group("ftp"), Group("web")}));
    CheckDeletes("-ds", ShareFile,
                 Marked(std::vector<TShareRec>{Share("/a", "/a", 0, 0, 1, 2, 3),
                                               Share("/b", "/b", 1, 1, 4, 5, 6),
                                               Share("/c", "/c", 2, 2, 7, 8, 9)}));
}

TEST_F(DeleteCommands, MissingFilesAreNotCreated) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-du", "0"}, {"-dg", "0"}, {"-ds", "0"}, {"-dm", "0", "0"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const TChildResult r = Zarnacct(args);
        EXPECT_EQ(r.Out, Banner);
        EXPECT_EQ(r.ExitCode, 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(DeleteCommands, DeletingAGroupKeepsItsMemberships) {
    WriteRecords(UserFile, std::vector<TUserRec>{User("alice")});
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff"), Group("ftp")});
    const Bytes members = Images(std::vector<TMemberRec>{Member(0, 1)});
    testing_support::WriteFileBytes(MemberFile, members);
    EXPECT_EQ(Zarnacct({"-dg", "1"}).ExitCode, 0);
    EXPECT_EQ(FileBytes(MemberFile), members);
    EXPECT_EQ(Zarnacct({"-lu"}).Out,
              Banner + Lines({"User listing:", "", "username [id]", "  in groups", "-------------",
                              "alice [0]", "  -> ftp [1]"}));
}

TEST_F(DeleteCommands, DeleteMembershipRemovesEveryRecordOfThePair) {
    const Bytes groups = Images(std::vector<TGroupRec>{Group("staff"), Deleted(Group("old"))});
    const std::vector<TMemberRec> members = {Member(3, 1), Member(2, 1), Member(3, 1), Member(3, 0),
                                             Member(1, 3)};
    const Bytes before = Images(members);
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
        {{"-dm", "1", "7"}, before},
        {{"-dm", "3", "1"}, before}, // group 3 does not exist, though the pair does
        {{"-dm", "-1", "3"}, before},
        // Both ids must be numbers: "3x" is no user 0.
        {{"-dm", "0", "3x"}, before, "zarnacct: \"3x\" is not an id\r\n", 2},
        {{"-dm", "O", "3"}, before, "zarnacct: \"O\" is not an id\r\n", 2},
        {{"-dm", "0"}, before, "zarnacct: \"\" is not an id\r\n", 2},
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
        EXPECT_EQ(FileBytes(GroupFile), groups);
    }
}

TEST_F(DeleteCommands, DeleteMembershipWithoutMembershipFileCreatesNone) {
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    const TChildResult r = Zarnacct({"-dm", "0", "3"});
    EXPECT_EQ(r.Out, Banner);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_FALSE(Exists(MemberFile));
}

} // namespace
} // namespace app_test
