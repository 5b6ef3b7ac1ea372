// A write that fails is reported: no success message, one line on standard error naming
// the file and the reason, exit code 1, and no half-written record left behind. Tests run
// as root, where permission bits stop nothing, so the writes are made to fail with a file
// size limit on the child.

#include "ToolRun.h"

#include <filesystem>
#include <map>
#include <sys/stat.h>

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
        {"append a share",
         {{UserFile, users}, {GroupFile, groups}, {ShareFile, shares}},
         {"-as", "--", "/c", "/c", "r", "0", "0"},
         2048 + 10,
         ShareFile},
        {"append a membership",
         {{UserFile, users}, {GroupFile, groups}, {MemberFile, members}},
         {"-am", "1", "0"},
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

// A database file that is no plain file is refused at once, whether the command reads or
// writes it: a device, a FIFO (which would hold the open until a writer comes), a directory,
// and a symbolic link to nothing (which is not followed to create its target).
TEST_F(WriteFailure, AFileThatIsNotWhatItSeemsIsRefusedAtOnce) {
    const Bytes groups = Images(std::vector<TGroupRec>{Group("staff")});
    enum TPlace { plDevice, plFifo, plDirectory, plDanglingLink };
    const std::string notRegular = "Not a regular file";
    const struct {
        const char* Name;
        TPlace Place;
        std::string File;
        std::vector<std::string> Args;
        std::string Reason;
        bool Check = false;         // zarncheck instead of zarnacct
        const char* Verb = "write"; // of zarnacct's line
    } cases[] = {
        {"add a user", plDevice, UserFile, {"-au", "alice", "a"}, notRegular},
        {"add a group", plDevice, GroupFile, {"-ag", "staff"}, notRegular},
        {"add a share", plDevice, ShareFile, {"-as", "--", "/a", "/a", "r", "0", "0"}, notRegular},
        {"add a membership", plDevice, MemberFile, {"-am", "0", "1"}, notRegular},
        {"list the users", plFifo, UserFile, {"-lu"}, notRegular, false, "read"},
        {"add a user", plFifo, UserFile, {"-au", "alice", "a"}, notRegular},
        {"remove a membership", plFifo, MemberFile, {"-dm", "0", "1"}, notRegular},
        {"check", plFifo, MemberFile, {}, notRegular, true},
        {"add a user", plDirectory, UserFile, {"-au", "alice", "a"}, "Is a directory"},
        {"add a membership", plDirectory, MemberFile, {"-am", "0", "1"}, "Is a directory"},
        {"add a user",
         plDanglingLink,
         UserFile,
         {"-au", "alice", "a"},
         "Symbolic link to a missing file"},
        {"add a membership",
         plDanglingLink,
         MemberFile,
         {"-am", "0", "1"},
         "Symbolic link to a missing file"},
    };
    const char* places[] = {"a link to /dev/full", "a FIFO", "a directory", "a link to nothing"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " with " + c.File + " " + places[c.Place]);
        for (const std::string& f :
             {UserFile, GroupFile, ShareFile, MemberFile, std::string("gone")})
            fs::remove_all(f);
        if (c.File != GroupFile) testing_support::WriteFileBytes(GroupFile, groups);
        if (c.File != UserFile) WriteRecords(UserFile, std::vector<TUserRec>{User("a"), User("b")});
        switch (c.Place) {
        case plDevice:
            fs::create_symlink("/dev/full", c.File);
            break;
        case plFifo:
            ASSERT_EQ(::mkfifo(c.File.c_str(), 0644), 0);
            break;
        case plDirectory:
            fs::create_directory(c.File);
            break;
        case plDanglingLink:
            fs::create_symlink("gone", c.File);
            break;
        }
        const TChildResult r = c.Check ? Zarncheck(c.Args) : Zarnacct(c.Args);
        if (c.Check) {
            EXPECT_EQ(r.Err, "zarncheck: cannot read " + c.File + ": " + c.Reason + "\n");
            EXPECT_EQ(r.ExitCode, 2);
        } else {
            EXPECT_EQ(r.Out, Banner);
            EXPECT_EQ(r.Err, "zarnacct: cannot " + std::string(c.Verb) + " " + c.File + ": " +
                                 c.Reason + "\r\n");
            EXPECT_EQ(r.ExitCode, 1);
        }
        EXPECT_FALSE(fs::exists("gone")) << "a link's target was created";
    }
}

TEST_F(WriteFailure, RefusalsAndNothingThereWriteNothingUnderALimitThatStopsEveryWrite) {
    // Nothing is written in these cases, so a limit of 0 bytes changes nothing.
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    const struct {
        std::vector<std::string> Args;
        int ExitCode;
    } cases[] = {{{"-du", "0"}, 3},      {{"-am", "4", "1"}, 2}, {{"-am", "0", "1"}, 2},
                 {{"-dm", "0", "1"}, 3}, {{"-dm", "9", "1"}, 3}, {{"-ls"}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        TChildOptions options;
        options.FileSizeLimit = 0;
        const TChildResult r = Zarnacct(c.Args, options);
        EXPECT_EQ(r.Err.find("cannot"), std::string::npos) << r.Err;
        EXPECT_EQ(r.ExitCode, c.ExitCode);
    }
    EXPECT_FALSE(testing_support::Exists(UserFile));
    EXPECT_FALSE(testing_support::Exists(MemberFile));
}

} // namespace
} // namespace app_test
