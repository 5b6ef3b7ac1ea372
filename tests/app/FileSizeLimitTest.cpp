// A file size limit stops an overwrite part-way through a record: the kernel lets the bytes
// below the limit through and refuses the rest. The change is then undone, the file left as
// it was, and the tool says why; SIGXFSZ, which would end it first, it ignores itself.

#include "ToolRun.h"

namespace app_test {
namespace {

class FileSizeLimit : public testing_support::ScratchTest {};

const std::string TooLarge = "File too large";

TEST_F(FileSizeLimit, AnOverwriteCutShortByTheLimitLeavesTheFileAsItWas) {
    const Bytes users =
        Images(std::vector<TUserRec>{User("alice", "a"), Deleted(User("bob", "b"))});
    const Bytes groups = Images(std::vector<TGroupRec>{Group("staff"), Group("ftp")});
    const Bytes members = Images(std::vector<TMemberRec>{Member(5, 1), Member(7, 2), Member(9, 3)});
    const struct {
        const char* Name;
        std::vector<std::string> Args;
        std::string File;
        Bytes Before;
        long Limit;
        bool DefaultSignal = false;
    } cases[] = {
        // Taking over record 1 (bytes 1024 to 2047) stops inside it.
        {"reuse, limit 1025", {"-au", "carol", "c"}, UserFile, users, 1025},
        {"reuse, limit 1500", {"-au", "carol", "c"}, UserFile, users, 1500},
        {"reuse, limit 2047", {"-au", "carol", "c"}, UserFile, users, 2047},
        {"replace, limit 1500", {"-au", "bob", "new"}, UserFile, users, 1500},
        {"delete, limit 2000",
         {"-du", "1"},
         UserFile,
         Images(std::vector<TUserRec>{User("alice"), User("bob")}),
         2000},
        // The compaction writes (7,2) (9,3) over the first 32 bytes; 4 get through.
        {"compaction, limit 4", {"-dm", "1", "5"}, MemberFile, members, 4},
        {"reuse, SIGXFSZ at its default", {"-au", "carol", "c"}, UserFile, users, 1500, true},
        {"compaction, SIGXFSZ at its default", {"-dm", "1", "5"}, MemberFile, members, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        testing_support::WriteFileBytes(c.File, c.Before);
        testing_support::WriteFileBytes(GroupFile, groups);
        TChildOptions options;
        options.FileSizeLimit = c.Limit;
        options.DefaultFileSizeSignal = c.DefaultSignal;
        const TChildResult r = Zarnacct(c.Args, options);
        EXPECT_EQ(r.Signal, 0) << "ended by a signal";
        EXPECT_EQ(r.Out, Banner);
        EXPECT_EQ(r.Err, "zarnacct: cannot write " + c.File + ": " + TooLarge + "\r\n");
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(FileBytes(c.File), c.Before);
        EXPECT_EQ(FileBytes(GroupFile), groups);
    }
}

} // namespace
} // namespace app_test
