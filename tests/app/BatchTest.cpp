// zarnacct --batch: the lines of a file as one transaction. Each case lays a small database,
// runs a batch in this process and compares what it prints and the files it leaves; a batch
// that is refused anywhere leaves every file as it was.

#include "InProcessRun.h"
#include "ToolRun.h"

#include "helpers/DbFiles.h"

#include <filesystem>
#include <unistd.h>

namespace app_test {
namespace {

// Runs the account tool's batch mode inside the test process, on a small database laid as files in
// a scratch directory. SetUp lays the records that the cases start from, and RunBatch puts the
// batch text in a file and hands its name to the tool ahead of further options. Cases that change
// something compare whole record images, so a stray byte in a field that was not meant to change
// also fails. Cases that must change nothing compare a snapshot from before the run with one taken
// after it.
class Batch : public testing_support::ScratchTest {
protected:
    // alice (0) and bob (1, deleted); staff (0); alice in staff.
    void SetUp() override {
        WriteRecords(UserFile, std::vector<TUserRec>{User("alice", "a"), Deleted(User("bob"))});
        WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
        WriteRecords(MemberFile, std::vector<TMemberRec>{Member(0, 0)});
    }
    static TRunResult RunBatch(const std::string& text, std::vector<std::string> options = {}) {
        testing_support::WriteFileText("lines", text);
        // Lines with -au hold passwords in the clear, so the file gets mode 0600 whatever the
        // umask is.
        std::filesystem::permissions("lines", std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_write);
        // The batch option goes in front, so the caller's list only names what a case adds. The
        // list is a copy, and the caller's own stays as it was.
        options.insert(options.begin(), {"--batch", "lines"});
        return RunInProcess(options);
    }
};

TEST_F(Batch, LinesSeeTheLinesBeforeThemAndPrintOnceCommitted) {
    const TRunResult r = RunBatch("# a site\r\n"
                                  "-ag upload\r\n"
                                  "\r\n"
                                  "-au carol \"my secret\"\n"
                                  "   -am upload carol\n"
                                  "-as -- \"/srv/ftp/up load\" /up rwx--rwx------- carol upload\n"
                                  "-dm staff alice\n"
                                  "-du alice\n");
    // The first line answers -ag, whose group gets id 1 after staff. The second answers -au, which
    // takes the deleted record of bob instead of adding a third.
    EXPECT_EQ(r.Out, Lines({"User written in with new userid: 1",
                            "User written with free userid: 1 (check for old access)"}));
    EXPECT_EQ(r.Err, Lines({"zarnacct: line 4: the password was cut to its first 8 characters "
                            "(8 at most)",
                            "zarnacct: line 4: carol (id 1) takes over 0 memberships and 0 shares "
                            "of the deleted user 1"}));
    EXPECT_EQ(r.ExitCode, 0);
    // The password of nine characters is stored as its first eight. Alice keeps her record and
    // password with only the deleted mark set, so carol's id does not move.
    EXPECT_EQ(FileBytes(UserFile), Images(std::vector<TUserRec>{Deleted(User("alice", "a")),
                                                                User("carol", "my secre")}));
    EXPECT_EQ(FileBytes(GroupFile),
              Images(std::vector<TGroupRec>{Group("staff"), Group("upload")}));
    // The membership laid by SetUp is gone without leaving a gap, and the new pair of carol (1)
    // and upload (1) is the whole file.
    EXPECT_EQ(FileBytes(MemberFile), Images(std::vector<TMemberRec>{Member(1, 1)}));
    // The fifteen access letters are three sets of five: owner rwx-- is 7, group rwx-- is 7, and
    // everybody gets nothing.
    EXPECT_EQ(FileBytes(ShareFile),
              Images(std::vector<TShareRec>{Share("/srv/ftp/up load", "/up", 1, 1, 7, 7)}));
    // A committed batch must leave no journal behind.
    EXPECT_FALSE(testing_support::Exists("zarnd-batch-journal"));
}

TEST_F(Batch, ARefusedLineAnywhereLeavesEveryFileAsItWas) {
    // One snapshot serves all cases, because each must leave the files untouched for the next.
    const testing_support::TDbImage before = testing_support::ReadDbFiles();
    const std::string good = "-ag web\n-am web alice\n-du alice\n";
    const struct {
        const char* Where;
        std::string Text;
        std::string Err;
        // Here 2 stands for a line that cannot be understood or names nothing, 3 for a user that
        // is already deleted.
        int ExitCode;
    } cases[] = {
        {"first", "-am web nobody\n" + good, "line 1: no group named \"web\"", 2},
        {"middle", "-ag web\n-am web nobody\n-du alice\n", "line 2: no user named \"nobody\"", 2},
        {"last", good + "-au dave\n",
         "line 4: -au is missing [password]; usage: -au [username] [password]", 2},
        {"nothing there", good + "-dm web carol\n", "line 4: no user named \"carol\"", 2},
        {"already deleted", good + "-du bob\n", "line 4: user 1 is already deleted", 3},
        {"a listing", good + "-lu\n", "line 4: -lu is a listing: a batch holds changes only", 2},
        {"no command", good + "alice\n", "line 4: the line names no command", 2},
        {"an unknown option", "--force -du alice\n", "line 1: unknown option \"--force\"", 2},
        {"an open quote", good + "-au \"dave pw\n", "line 4: the quote at column 5 is not closed",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Where);
        const TRunResult r = RunBatch(c.Text);
        // The valid lines before the refused one have no output either: -ag web would have
        // reported its new id.
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "zarnacct: " + c.Err + "\r\n");
        EXPECT_EQ(r.ExitCode, c.ExitCode);
        EXPECT_EQ(testing_support::DbDifference(before, testing_support::ReadDbFiles()), "");
    }
}

TEST_F(Batch, IgnoreMissingSkipsWhatIsNotThereSoASyncCanRunAgain) {
    const std::string text = "-du bob\n-dm staff alice\n-ag web\n";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const TRunResult r = RunBatch(text, {"--ignore-missing"});
        EXPECT_EQ(r.ExitCode, 0);
        std::string err = "zarnacct: line 1: user 1 is already deleted\r\nzarnacct: line 1: "
                          "skipped\r\n";
        if (run == 1)
            err += "zarnacct: line 2: user 0 is not in group 0\r\nzarnacct: line 2: skipped\r\n";
        EXPECT_EQ(r.Err, err);
    }
    EXPECT_EQ(FileBytes(MemberFile), Bytes());
    // The second run finds web by name, so the file does not get a third group.
    EXPECT_EQ(FileBytes(GroupFile), Images(std::vector<TGroupRec>{Group("staff"), Group("web")}));
}

TEST_F(Batch, DryRunSaysWhatWouldChangeAndWritesNothing) {
    const testing_support::TDbImage before = testing_support::ReadDbFiles();
    const TRunResult r = RunBatch("-au carol pw\n-am staff carol\n-dm staff alice\n-du alice\n"
                                  "-as -- /srv/a /a r carol staff\n",
                                  {"--dry-run"});
    // Record changes come in the order of the lines, and passwords show only as a star or (none).
    // The rights come last.
    EXPECT_EQ(r.Out, Lines({"zarnd.usr record 1: name \"bob\" -> \"carol\", password (none) -> *, "
                            "deleted yes -> no",
                            "zarnd.mem: group 0, user 1 added",
                            "zarnd.mem: group 0, user 0 removed (1 record)",
                            "zarnd.usr record 0: deleted no -> yes",
                            "zarnd.sha record 0 added: local \"/srv/a\", ftp \"/a\", access "
                            "r--------------, owner 1, group 0",
                            // The rights after the whole batch: carol's ties are all new.
                            "carol [1] gains r on \"/srv/a\": ----- -> r---- (a new user reuses "
                            "the id; share 0 added)"}));
    EXPECT_EQ(r.Err, Lines({"zarnacct: line 1: carol (id 1) takes over 0 memberships and 0 shares "
                            "of the deleted user 1"}));
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(testing_support::DbDifference(before, testing_support::ReadDbFiles()), "");

    // A single command takes the option too. Alice exists, so only her password would change, and
    // neither value is printed.
    const TRunResult one = RunInProcess({"--dry-run", "-au", "alice", "new"});
    EXPECT_EQ(one.Out, Lines({"zarnd.usr record 0: password * -> *"}));
    EXPECT_EQ(one.ExitCode, 0);
    EXPECT_EQ(testing_support::DbDifference(before, testing_support::ReadDbFiles()), "");
}

TEST_F(Batch, PasswordsFromAStreamStandNowhereInTheBatch) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string passwords = "first pw\nsecond\n";
    // The text is far smaller than a pipe's buffer, so this write cannot block although nobody
    // reads yet.
    ASSERT_EQ(::write(fds[1], passwords.data(), passwords.size()),
              static_cast<ssize_t>(passwords.size()));
    ::close(fds[1]);
    // The run shares this process's descriptors, so the number can be passed as it is. Each lone
    // dash takes the next line of the stream.
    const TRunResult r = RunBatch("-au carol -\n-am staff carol\n-au dave -\n",
                                  {"--password-fd", std::to_string(fds[0])});
    ::close(fds[0]);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    // The blank in the first line belongs to the password, and the -am line between the two adds
    // uses up no line.
    EXPECT_EQ(FileBytes(UserFile),
              Images(std::vector<TUserRec>{User("alice", "a"), User("carol", "first pw"),
                                           User("dave", "second")}));

    // A stream that ends early refuses the batch before anything is held.
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[1]);
    const TRunResult early = RunBatch("-au erin -\n", {"--password-fd", std::to_string(fds[0])});
    ::close(fds[0]);
    EXPECT_EQ(early.Err, "zarnacct: line 1: the password stream on descriptor " +
                             std::to_string(fds[0]) + " has no line left\r\n");
    EXPECT_EQ(early.ExitCode, 2);
}

TEST_F(Batch, APasswordChangeLineKeepsTheAccount) {
    TUserRec alice = User("alice", "a");
    // Counters other than zero would expose a change that rebuilds the record instead of editing
    // its password.
    alice.UpFiles = 7;
    alice.RatioValue = 3;
    WriteRecords(UserFile, std::vector<TUserRec>{alice, Deleted(User("bob"))});
    const TRunResult r = RunBatch("--set-password alice n3w\n-am staff alice\n");
    EXPECT_EQ(r.Out, Lines({"Password updated"}));
    // A pair that already stands is only remarked on: the batch still commits and exits with 0.
    EXPECT_EQ(r.Err, Lines({"zarnacct: line 2: user 0 is already in group 0: nothing written"}));
    EXPECT_EQ(r.ExitCode, 0);
    TUserRec changed = alice;
    changed.Password = "n3w";
    EXPECT_EQ(FileBytes(UserFile), Images(std::vector<TUserRec>{changed, Deleted(User("bob"))}));
    // Unlike -au, which takes deleted records over, a password change refuses one.
    const TRunResult deleted = RunBatch("--set-password bob x\n");
    EXPECT_EQ(deleted.Err, "zarnacct: line 1: user 1 \"bob\" is deleted\r\n");
    EXPECT_EQ(deleted.ExitCode, 3);
}

TEST_F(Batch, AValueOfALongOptionIsNeverACommand) {
    const TRunResult r = RunInProcess({"--batch", "-lu"});
    EXPECT_EQ(r.Err, "zarnacct: cannot read -lu: No such file or directory\r\n");
    EXPECT_EQ(r.ExitCode, 1);
    // No file of that name was laid here, so this answer shows that the command line is judged
    // before the file is opened.
    const TRunResult extra = RunInProcess({"--batch", "lines", "-lu"});
    EXPECT_EQ(extra.Err, "zarnacct: a batch takes its commands from its file, not from the "
                         "command line\r\n");
    EXPECT_EQ(extra.ExitCode, 2);
}

} // namespace
} // namespace app_test
