// --backup=DIR as the built tool: what it says, and that a backup taken while writers run is
// always one moment of the database, which a copy file by file is not.

#include "ToolRun.h"

#include "db/FileChange.h"
#include "db/FileNames.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace app_test {
namespace {

namespace fs = std::filesystem;

class Backup : public testing_support::ScratchTest {};

unsigned Mode(const std::string& name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st.st_mode & 07777;
}

template <class TRec> std::vector<TRec> RecordsIn(const std::string& file) {
    if (!testing_support::Exists(file)) return {};
    const Bytes bytes = FileBytes(file);
    std::vector<TRec> recs(bytes.size() / sizeof(TRec));
    std::memcpy(recs.data(), bytes.data(), recs.size() * sizeof(TRec));
    return recs;
}

TEST_F(Backup, SaysWhatItCopiedAndWhatWasNotThere) {
    fs::create_directory("db");
    fs::create_directory("bk");
    WriteRecords("db/" + UserFile, std::vector<TUserRec>{User("ann", "a"), User("bob", "b")});
    WriteRecords("db/" + GroupFile, std::vector<TGroupRec>{Group("staff")});
    WriteRecords("db/" + MemberFile, std::vector<TMemberRec>{Member(1, 0)});
    testing_support::WriteFileText("bk/" + ShareFile, "from an older backup");
    const TChildResult r = Zarnacct({"--dir=db", "--backup=bk"});
    EXPECT_EQ(r.Out, Banner + Lines({
                                  "db/zarnd.usr copied to bk/zarnd.usr (2048 bytes)",
                                  "db/zarnd.grp copied to bk/zarnd.grp (256 bytes)",
                                  "db/zarnd.mem copied to bk/zarnd.mem (16 bytes)",
                                  "db/zarnd.sha is not there: not copied (the older copy "
                                  "bk/zarnd.sha was removed)",
                              }));
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.ExitCode, 0);
    for (const std::string& f : {UserFile, GroupFile, MemberFile}) {
        EXPECT_EQ(FileBytes("bk/" + f), FileBytes("db/" + f)) << f;
        EXPECT_EQ(Mode("bk/" + f), Mode("db/" + f)) << f;
    }
    EXPECT_FALSE(testing_support::Exists("bk/" + ShareFile));

    // An empty directory holds no database: nothing is copied, nothing in bk changes.
    fs::create_directory("empty");
    const TChildResult none = Zarnacct({"--dir=empty", "--backup", "bk"});
    EXPECT_EQ(none.Err, "zarnacct: none of empty/zarnd.usr, empty/zarnd.grp, empty/zarnd.mem and "
                        "empty/zarnd.sha is there: nothing was copied\r\n");
    EXPECT_EQ(none.ExitCode, 3);
    EXPECT_EQ(FileBytes("bk/" + UserFile), FileBytes("db/" + UserFile));

    // A journal in the directory would be played back into the copy at its next open.
    testing_support::WriteFileText("bk/zarnd.usr-journal", "x");
    const TChildResult hot = Zarnacct({"--dir=db", "--backup=bk"});
    EXPECT_EQ(hot.Err,
              "zarnacct: bk/zarnd.usr-journal is the journal of an interrupted change "
              "there; undo it (zarnacct --dir=bk -lg) or remove it, then back up again\r\n");
    EXPECT_EQ(hot.ExitCode, 2);
}

// Writers that keep each user and its membership in step: under one hold of both files (the
// user file first) each appends user "uN" and the pair (N, group 0). Any moment of the
// database therefore has as many pairs as users, pair N naming user N.
void WriteInStep(int changes) {
    for (int n = 0; n < changes; ++n) {
        TFileChange users(UserFileName, sizeof(TUserRec));
        if (!users.Open(true, 0600)) ::_exit(10);
        TFileChange members(MemberFileName, sizeof(TMemberRec));
        if (!members.Open(true, 0666)) ::_exit(11);
        const std::int32_t id = users.Records();
        const TUserRec user = User("u" + std::to_string(id));
        const TMemberRec pair = Member(id, 0);
        if (!users.Write(std::int64_t{id} * 1024, &user, sizeof user)) ::_exit(12);
        if (!members.Write(members.Bytes(), &pair, sizeof pair)) ::_exit(13);
        if (!users.Commit().Ok() || !members.Commit().Ok()) ::_exit(14);
    }
}

// The reason a copy is no moment of the database, or "" when it is one; Users its size.
std::string Torn(const std::string& dir, std::size_t& users) {
    const auto u = RecordsIn<TUserRec>(dir + "/" + UserFile);
    const auto m = RecordsIn<TMemberRec>(dir + "/" + MemberFile);
    users = u.size();
    if (u.size() != m.size())
        return std::to_string(u.size()) + " users but " + std::to_string(m.size()) + " pairs";
    for (std::size_t i = 0; i < u.size(); ++i)
        if (u[i].UserName != "u" + std::to_string(i) || m[i].UserId != static_cast<std::int32_t>(i))
            return "record " + std::to_string(i) + " out of step";
    return "";
}

TEST_F(Backup, TakenWhileWritersRunItIsOneMomentOfTheDatabase) {
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    WriteRecords(ShareFile, std::vector<TShareRec>{Share("/srv", "/", 0, 0)});
    constexpr int Writers = 3, Changes = 150;
    std::vector<pid_t> writers;
    for (int w = 0; w < Writers; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            WriteInStep(Changes);
            ::_exit(0);
        }
        writers.push_back(pid);
    }
    const auto running = [&] {
        for (const pid_t pid : writers)
            if (::waitpid(pid, nullptr, WNOHANG) == 0) return true;
        return false;
    };
    int backups = 0, midway = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (running() && std::chrono::steady_clock::now() < deadline) {
        const std::string dir = "bk" + std::to_string(backups % 2); // over an older backup too
        fs::create_directory(dir);
        const TChildResult r = Zarnacct({"--backup=" + dir});
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        std::size_t users = 0;
        const std::string torn = Torn(dir, users);
        ASSERT_EQ(torn, "") << "backup " << backups;
        ++backups;
        if (users > 0 && users < Writers * Changes) ++midway;
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::size_t users = 0;
    EXPECT_EQ(Torn(".", users), "");
    EXPECT_EQ(users, std::size_t{Writers * Changes});
    // Backups that met the writers at work, or the test would show nothing.
    EXPECT_GE(midway, 5) << backups << " backups";
}

} // namespace
} // namespace app_test
