// A write that fails is reported: no success message, one line on standard error naming
// the file and the reason, exit code 1, and no half-written record left behind. Tests run
// as root, where permission bits stop nothing, so the writes are made to fail with a file
// size limit on the child or a database file that is a link to /dev/full.

#include "ToolRun.h"

#include <filesystem>
#include <map>

namespace app_test {
namespace {

namespace fs = std::filesystem;

class WriteFailure : public testing_support::ScratchTest {};

using TFiles = std::map<std::string, Bytes>;

std::string ErrorLine(const std::string& file, const std::string& reason) {
    return "zarnacct: cannot write " + file + ": " + reason + "\r\n";
}

TEST_F(WriteFailure, FileSizeLimitLeavesEveryFileAsItWas) {
    const Bytes users = Images(std::vector<TUserRec>{User("alice", "a"), User("bob", "b")});
    const Bytes freeUser =
        Images(std::vector<TUserRec>{User("alice", "a"), Deleted(User("bob", "b"))});
    const Bytes groups = Images(std::vector<TGroupRec>{Group("staff"), Group("ftp")});
    const Bytes shares =
        Images(std::vector<TShareRec>{Share("/a", "/a", 0, 0), Share("/b", "/b", 1, 1)});
    const Bytes members = Images(std::vector<TMemberRec>{Member(2, 0), Member(1, 0), Member(3, 0)});
    const struct {
        const char* Name;
        TFiles Files;
        std::vector<std::string> Args;
        long Limit; // bytes
        std::string FailingFile;
    } cases[] = {
        // Limits a little past the end let part of an appended record out first.
        {"append a user", {{UserFile, users}}, {"-au", "carol", "c"}, 2048 + 100, UserFile},
        {"reuse a free user id", {{UserFile, freeUser}}, {"-au", "carol", "c"}, 1024, UserFile},
        {"replace a user", {{UserFile, users}}, {"-au", "bob", "new"}, 1024, UserFile},
        {"append a group", {{GroupFile, groups}}, {"-ag", "web"}, 512 + 10, GroupFile},
        {"append a share", {{ShareFile, shares}}, {"-as", "--", "/c", "/c"}, 2048 + 10, ShareFile},
        {"append a membership",
         {{GroupFile, groups}, {MemberFile, members}},
         {"-am", "1", "5"},
         48 + 4,
         MemberFile},
        {"delete a user", {{UserFile, users}}, {"-du", "1"}, 1024, UserFile},
        {"delete a group", {{GroupFile, groups}}, {"-dg", "1"}, 256, GroupFile},
        {"delete a share", {{ShareFile, shares}}, {"-ds", "1"}, 1024, ShareFile},
        {"remove a membership",
         {{GroupFile, groups}, {MemberFile, members}},
         {"-dm", "0", "1"},
         16,
         MemberFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const auto& [name, bytes] : c.Files)
            testing_support::WriteFileBytes(name, bytes);
        TChildOptions options;
        options.FileSizeLimit = c.Limit;
        const TChildResult r = Zarnacct(c.Args, options);
        EXPECT_EQ(r.Out, Banner);
        EXPECT_EQ(r.Err, ErrorLine(c.FailingFile, "File too large"));
        EXPECT_EQ(r.ExitCode, 1);
        for (const auto& [name, bytes] : c.Files)
            EXPECT_EQ(FileBytes(name), bytes) << name;
    }
}

TEST_F(WriteFailure, FullDeviceAndDirectoryInTheFilesPlace) {
    const Bytes groups = Images(std::vector<TGroupRec>{Group("staff")});
    const struct {
        const char* Name;
        std::string Target; // the failing file is a link to it, or a directory when empty
        std::string File;
        std::vector<std::string> Args;
        std::string Reason;
    } cases[] = {
        {"add a user", "/dev/full", UserFile, {"-au", "alice", "a"}, "No space left on device"},
        {"add a group", "/dev/full", GroupFile, {"-ag", "staff"}, "No space left on device"},
        {"add a share",
         "/dev/full",
         ShareFile,
         {"-as", "--", "/a", "/a"},
         "No space left on device"},
        {"add a membership", "/dev/full", MemberFile, {"-am", "0", "1"}, "No space left on device"},
        {"add a user", "", UserFile, {"-au", "alice", "a"}, "Is a directory"},
        {"add a membership", "", MemberFile, {"-am", "0", "1"}, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " into " +
                     (c.Target.empty() ? "a directory" : c.Target));
        for (const std::string& f : {UserFile, GroupFile, ShareFile, MemberFile})
            fs::remove_all(f);
        if (c.File != GroupFile) testing_support::WriteFileBytes(GroupFile, groups);
        if (c.Target.empty())
            fs::create_directory(c.File);
        else
            fs::create_symlink(c.Target, c.File);
        const TChildResult r = Zarnacct(c.Args);
        EXPECT_EQ(r.Out, Banner);
        EXPECT_EQ(r.Err, ErrorLine(c.File, c.Reason));
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(c.Target.empty(), fs::is_directory(fs::symlink_status(c.File)));
    }
}

TEST_F(WriteFailure, SilentCasesStaySilentUnderALimitThatStopsEveryWrite) {
    // Nothing is written in these cases, so a limit of 0 bytes changes nothing.
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-du", "0"}, {"-am", "4", "1"}, {"-dm", "0", "1"}, {"-dm", "9", "1"}, {"-ls"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        TChildOptions options;
        options.FileSizeLimit = 0;
        const TChildResult r = Zarnacct(args, options);
        EXPECT_EQ(r.Err, "");
        EXPECT_EQ(r.ExitCode, 0);
    }
    EXPECT_FALSE(testing_support::Exists(UserFile));
    EXPECT_FALSE(testing_support::Exists(MemberFile));
}

} // namespace
} // namespace app_test
