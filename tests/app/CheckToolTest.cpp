// zarncheck end to end: the report's lines and exit codes, the rights explanation on the
// README's walk-through database beside the path evaluation's own answers, and the errors.

#include "ReadmeDatabase.h"
#include "ToolRun.h"
#include "app/AccessText.h"
#include "db/PathAccess.h"
#include "db/RecordAccess.h"

#include <filesystem>
#include <memory>

namespace app_test {
namespace {

// Runs the check tool as a child process on databases laid in a scratch directory, and compares
// its report, rights, holder lists, errors and exit codes word for word. Its lines end in a bare
// line feed, unlike the account tool's, hence this wrapper around the shared helper. Expected
// rights come partly from the path evaluation called in the test itself, so the two cannot drift
// apart. The who-can transcripts are also looked up in the README and the man page, so a change of
// wording has to be made in the tool, here and there. Cases with a lock run a second child that
// holds a file while the tool tries to read it.
std::string LfLines(std::initializer_list<std::string_view> lines) {
    return Lines(lines, "\n");
}

// The whole help text. It is expected on standard output for -h and --help, and on standard error,
// after a possible hint, for a usage error. As it is compared in full, a new option or a reworded
// line has to be entered here as well.
const std::string CheckUsage = LfLines({
    "Usage:",
    "  zarncheck [OPTIONS]               report what is inconsistent or dangerous",
    "  zarncheck [OPTIONS] -p NAME PATH  explain the rights of user NAME on local PATH",
    "  zarncheck [OPTIONS] -g NAME PATH  explain the rights of group NAME on local PATH",
    "  zarncheck [OPTIONS] --who-can=LETTERS PATH",
    "                                    list every live user who holds all of LETTERS (of",
    "                                    r w x v n) on local PATH, with the shares that give",
    "                                    them",
    "  zarncheck [OPTIONS] --diff=DIR    list the records and rights that differ from the",
    "                                    database in DIR (a backup, say)",
    "  zarncheck -h | --help             show this text",
    "  zarncheck --version               show the program's name and version",
    "",
    "The report has a line per finding, which starts with the name of its file; where a",
    "command mends the finding, a line \"  mend: COMMAND\" follows. zarncheck(1) lists the",
    "findings: names and passwords (also empty ones), memberships and shares whose records",
    "are missing or deleted, pairs that stand twice, share paths, partial records, files",
    "that others may write (or read: zarnd.usr), a directory without the four files.",
    "",
    "Options begin with \"-\"; a bare \"--\" ends them. OPTIONS are:",
    "  --wait=SECONDS     give up after SECONDS while another program holds a file; without",
    "                     it zarncheck waits as long as it takes (a wait of over a second is",
    "                     said)",
    "  --dir=DIR          check the database in DIR, not in the current directory; without",
    "                     it the directory that ZARN_DIR names, if set",
    "  --format=tsv|json  the report or the rights as records for programs, in UTF-8",
    "                     (zarncheck(1) names the columns); text is the default",
    "  --charset=utf-8    NAME and PATH are UTF-8, converted to code page 865 first; cp865,",
    "                     the default, takes them as the bytes given",
    "  --groups           with --who-can: list the groups that hold LETTERS, not the users",
    "",
    "Exit status:",
    "  0  no findings; the rights explained; the holders listed (also none); nothing",
    "     differs from DIR; this text or the version shown",
    "  1  findings; or the name or path of -p or -g names nothing; or something differs",
    "  2  could not check: a usage error, a file that cannot be read or is held past",
    "     --wait, an interrupted change that cannot be undone, lost output, a PATH of",
    "     --who-can that climbs above its root",
});

// There is no SetUp here: several cases need an empty directory or one with a file that cannot be
// read, so each case lays what it needs and calls the member below when it wants the
// walk-through's records.
class CheckTool : public testing_support::ScratchTest {
protected:
    // The database of the README's walk-through (ReadmeDatabase.h).
    void MakeReadmeDatabase() { app_test::MakeReadmeDatabase(); }
};

TEST_F(CheckTool, ReportOnTheReadmeDatabase) {
    MakeReadmeDatabase();
    const TChildResult r = Zarncheck({});
    // The lines come in the order users, groups, members, shares. The closing count takes
    // findings, not lines: one for the group, one for the membership and two for the shares make
    // 4, and the mend line is not counted.
    EXPECT_EQ(
        r.Out,
        LfLines({
            "zarnd.grp: group 1 \"upload\" is deleted but still has users 0 as members and is "
            "the group of shares 1: whoever takes over id 1 inherits this access",
            "zarnd.mem: record 1 (user 0, group 1): group 1 \"upload\" is deleted",
            "  mend: zarnacct -dm 1 0",
            "zarnd.sha: share 0: access for everybody r---- is never granted: the path "
            "evaluation does not apply it",
            "zarnd.sha: share 1: group 1 \"upload\" is deleted; a group that takes over id 1 "
            "gives its members the group access -w---",
            "checked 2 users, 2 groups, 2 memberships, 2 shares: 4 findings",
        }));
    // Findings are the tool's normal result, so they go to standard output and leave standard
    // error empty. Exit code 1 alone tells a script that there are some.
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.ExitCode, 1);
}

// Every kind of finding once, and the words of each line and of each mend line (zarncheck.1
// shows the same).
TEST_F(CheckTool, EveryFindingLine) {
    // Only the length bytes of these two records are changed. The name has eight characters and
    // claims 12, the password claims 200, so the tool must check the byte before it uses it as a
    // length.
    TUserRec longName = User("bobbybob", "pw");
    longName.UserName.Len = 12;
    TUserRec longPassword = User("dave", "password");
    longPassword.Password.Len = 200;
    // The position in this list is the user id that the report names, from 0 for alice to 6 for
    // the empty name. The last argument adds 3 stray bytes after the seven records, which the
    // report calls partial record 7.
    WriteRecords(UserFile,
                 std::vector<TUserRec>{User("alice", "a"), Deleted(User("bob")), longName,
                                       longPassword, User("e\x1b[1m", "p\x01"), User("alice"),
                                       User("", "pw")},
                 3);
    // Reading by the group is already a finding for the user file, since it holds passwords in the
    // clear.
    std::filesystem::permissions(UserFile, static_cast<std::filesystem::perms>(0640));
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff"), Deleted(Group("old")),
                                                   Group("staff"), Group("\x7f"), Group("")});
    // Record 4 repeats record 0, and the report speaks of the pair once, at its first record.
    // Record 2 is wrong on both sides, with a user that has no record and a deleted group, so it
    // gives two findings with the same mend.
    WriteRecords(MemberFile, std::vector<TMemberRec>{Member(0, 0), Member(1, 0), Member(9, 1),
                                                     Member(0, 7), Member(0, 0)});
    // Owner 8 and group 9 have no record but may be given out later, so their lines add who would
    // then get the access. Ids -1 and -2 can never be given out and get the short form. The last
    // share is deleted: its bad ids and paths bring no line, yet it counts among the 5 shares.
    WriteRecords(ShareFile,
                 std::vector<TShareRec>{
                     Share("/srv/ftp", "/pub", 1, 1, AccessRead, AccessWrite, AccessView),
                     Share("srv\tx", "pub", 8, -2, AccessRead, AccessWrite),
                     Share("", "", -1, 9),
                     Share("/srv/../..", "/x", 0, 0),
                     Deleted(Share("", "", 9, 9, 0, 0, AccessRead)),
                 });
    // Write permission for others is the only part of this mode that gets a line. Reading by
    // others is no finding for the share file, as it is for the user file.
    std::filesystem::permissions(ShareFile, static_cast<std::filesystem::perms>(0646));
    const TChildResult r = Zarncheck({});
    // The 32 findings are 10 for users, 4 for groups, 5 for memberships and 13 for shares. A
    // finding without a mend line is one for which the report offers no command, such as a
    // duplicate name, a bad name length or a share with a missing owner.
    EXPECT_EQ(
        r.Out,
        LfLines({
            "zarnd.usr: mode 0640 lets the group read the passwords it holds in the clear",
            "  mend: chmod go-r zarnd.usr",
            "zarnd.usr: users 0, 5: the same name \"alice\"; adding \"alice\" replaces only user 0",
            "zarnd.usr: user 1 \"bob\" is deleted but still belongs to groups 0 and owns shares 0: "
            "whoever takes over id 1 inherits this access",
            "zarnd.usr: user 2: name length byte 12 is above 8",
            "zarnd.usr: user 3: password length byte 200 is above 8",
            "  mend: zarnacct --set-password dave <password>",
            "zarnd.usr: user 4: name \"e\\x1b[1m\" holds control characters",
            "zarnd.usr: user 4: password holds control characters",
            "zarnd.usr: user 5: password is empty: a login anyone may guess",
            "  mend: zarnacct -du 5",
            "zarnd.usr: user 6: name is empty",
            "  mend: zarnacct -du 6",
            "zarnd.usr: record 7 is partial: 3 of 1024 bytes",
            "  mend: flock zarnd.usr truncate -s /1024 zarnd.usr",
            "zarnd.grp: groups 0, 2: the same name \"staff\"; adding \"staff\" replaces only group "
            "0",
            "zarnd.grp: group 1 \"old\" is deleted but still has users 9 as members and is the "
            "group of shares 0: whoever takes over id 1 inherits this access",
            "zarnd.grp: group 3: name \"\\x7f\" holds control characters",
            "zarnd.grp: group 4: name is empty",
            "zarnd.mem: record 0 (user 0, group 0): the pair stands 2 times",
            "  mend: zarnacct -dm 0 0 && zarnacct -am 0 0",
            "zarnd.mem: record 1 (user 1, group 0): user 1 \"bob\" is deleted",
            "  mend: zarnacct -dm 0 1",
            "zarnd.mem: record 2 (user 9, group 1): user 9 has no record",
            "  mend: zarnacct -dm 1 9",
            "zarnd.mem: record 2 (user 9, group 1): group 1 \"old\" is deleted",
            "  mend: zarnacct -dm 1 9",
            "zarnd.mem: record 3 (user 0, group 7): group 7 has no record",
            "  mend: zarnacct -dm 7 0",
            "zarnd.sha: mode 0646 lets others write it: any user of the machine can change the "
            "accounts",
            "  mend: chmod o-w zarnd.sha",
            "zarnd.sha: share 0: owner 1 \"bob\" is deleted; a user who takes over id 1 gets the "
            "owner access r----",
            "zarnd.sha: share 0: group 1 \"old\" is deleted; a group that takes over id 1 gives "
            "its members the group access -w---",
            "zarnd.sha: share 0: access for everybody ---v- is never granted: the path evaluation "
            "does not apply it",
            "zarnd.sha: share 1: owner 8 has no record; a user who gets id 8 gets the owner access "
            "r----",
            "zarnd.sha: share 1: group -2 has no record",
            "zarnd.sha: share 1: local path \"srv\\x09x\" is not absolute",
            "zarnd.sha: share 1: FTP path \"pub\" is not absolute",
            "zarnd.sha: share 2: owner -1 has no record",
            "zarnd.sha: share 2: group 9 has no record; a group that gets id 9 gives its members "
            "the group access -----",
            "zarnd.sha: share 2: local path is empty: the share covers every path",
            "zarnd.sha: share 2: FTP path is empty",
            "zarnd.sha: share 3: local path \"/srv/../..\" climbs above its root: the share covers "
            "nothing",
            "checked 7 users, 5 groups, 5 memberships, 5 shares: 32 findings",
        }));
    EXPECT_EQ(r.ExitCode, 1);
}

// A directory without any of the four files is most likely not the server's: that is a
// finding, so that a check in the wrong place does not pass. Nothing is created.
// Each mend line, run by a shell as an administrator would run it (with a password in the
// place of "<password>"), mends its finding: afterwards zarncheck finds only what has no
// mend, here the name that two users share.
TEST_F(CheckTool, EveryMendLineMendsItsFinding) {
    // The names test the quoting of the mend lines: one begins with a dash, one holds an
    // apostrophe. User 3 shares the name alice with user 0, so a command by name would reach the
    // wrong record, and its mend must go by id.
    WriteRecords(UserFile, std::vector<TUserRec>{User("alice", "a"), User("bob"), User("", "pw"),
                                                 User("alice"), User("-x", "\x01"), User("o'n"),
                                                 Deleted(User("carol", "c"))});
    std::filesystem::permissions(UserFile, static_cast<std::filesystem::perms>(0644));
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    // User 0 in group 4, which has no record: -dm removes such a pair too.
    WriteRecords(MemberFile, std::vector<TMemberRec>{Member(0, 0), Member(9, 0), Member(0, 0),
                                                     Member(6, 0), Member(1, 0), Member(0, 4)});
    std::filesystem::permissions(MemberFile, static_cast<std::filesystem::perms>(0666));
    // Five bytes after the one share make the partial record that the truncate command has to cut
    // off.
    WriteRecords(ShareFile, std::vector<TShareRec>{Share("/srv/ftp", "/", 0, 0, 31, 31)}, 5);
    const TChildResult before = Zarncheck({});
    std::vector<std::string> mends;
    // Collects what follows each mend mark. The mark is nine characters long with its leading line
    // feed, so adding 9 lands on the command. The line feed that ends a command is left unread,
    // because it may begin the next mark.
    for (std::size_t at = 0; (at = before.Out.find("\n  mend: ", at)) != std::string::npos;) {
        at += 9;
        mends.push_back(before.Out.substr(at, before.Out.find('\n', at) - at));
    }
    // The order is that of the report, and the commands are run in it later. For -dm the group
    // comes first and then the user, so 4 0 removes user 0 from group 4. The duplicate pair is
    // removed and added again, since -dm takes out both of its records.
    EXPECT_EQ(mends, (std::vector<std::string>{
                         "chmod go-r zarnd.usr",
                         "zarnacct --set-password bob <password>",
                         "zarnacct -du 2",
                         "zarnacct -du 3",
                         "zarnacct --set-password -x <password>",
                         "zarnacct --set-password 'o'\\''n' <password>",
                         "chmod o-w zarnd.mem",
                         "zarnacct -dm 0 0 && zarnacct -am 0 0",
                         "zarnacct -dm 0 9",
                         "zarnacct -dm 0 6",
                         "zarnacct -dm 4 0",
                         "flock zarnd.sha truncate -s /1024 zarnd.sha",
                     }));
    EXPECT_EQ(before.ExitCode, 1);
    // The tools' own directory goes in front of the search path, so the bare command names in the
    // mend lines reach the programs under test.
    const std::string tools = std::filesystem::path(ZARNACCT_BIN).parent_path().string();
    const auto shell = [&](const std::string& command) {
        // The argument after the command text becomes $0 in the shell. The directory thus arrives
        // without being pasted into the command, and needs no quoting.
        return testing_support::RunChild(
            "/bin/sh", {"-c", "PATH=\"$0:$PATH\"; " + command + " >/dev/null", tools});
    };
    // As it stands, a line with the placeholder is refused by the shell: no password is set.
    const Bytes users = FileBytes(UserFile);
    // Entry 1 is the line for bob, the first with a placeholder. The shell reads the angle
    // brackets as redirections, so an administrator who pastes the line unchanged does not set the
    // word as a password.
    EXPECT_NE(shell(mends[1]).ExitCode, 0);
    EXPECT_EQ(FileBytes(UserFile), users);
    // Each command is a copy, because the placeholder is replaced in it. The files carry over from
    // one command to the next, so a mend must also work after those before it.
    for (std::string mend : mends) {
        SCOPED_TRACE(mend);
        // The placeholder is ten characters long, and the password put in its place has six,
        // within the limit of eight.
        if (const std::size_t at = mend.find("<password>"); at != std::string::npos)
            mend.replace(at, 10, "n3w-pw");
        const TChildResult r = shell(mend);
        // A mend has to work silently as well as succeed: a warning on standard error would fail
        // here even with exit code 0.
        EXPECT_EQ(r.Err, "");
        EXPECT_EQ(r.ExitCode, 0);
    }
    const TChildResult after = Zarncheck({});
    // User 3 is deleted by now, but the record keeps its name, so the shared name is still
    // reported. Of the six memberships two remain: alice and bob in staff, once each. The partial
    // share is gone and the whole one is kept.
    EXPECT_EQ(after.Out, LfLines({"zarnd.usr: users 0, 3: the same name \"alice\"; adding "
                                  "\"alice\" replaces only user 0",
                                  "checked 7 users, 1 group, 2 memberships, 1 share: 1 finding"}));
}

TEST_F(CheckTool, NothingFoundIsExitZeroButNoFilesIsAFinding) {
    // A bare double dash ends the options and adds no parameter, so this is the plain report, run
    // in an empty directory.
    TChildResult r = Zarncheck({"--"});
    // All counts are zero and there is still one finding, which makes the exit code 1. Without it
    // a check started in the wrong directory would look like a good result.
    EXPECT_EQ(r.Out, LfLines({".: none of zarnd.usr, zarnd.grp, zarnd.mem and zarnd.sha is here: "
                              "probably not the server's directory",
                              "checked 0 users, 0 groups, 0 memberships, 0 shares: 1 finding"}));
    EXPECT_EQ(r.ExitCode, 1);
    // Reading must not create the files it looks for, nor leave a lock or journal file behind.
    EXPECT_TRUE(std::filesystem::is_empty("."));

    WriteRecords(UserFile, std::vector<TUserRec>{User("alice", "a")});
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    WriteRecords(MemberFile, std::vector<TMemberRec>{Member(0, 0)});
    // The second share is deleted and names user 5 and group 5, which do not exist. It must bring
    // no finding, but it is counted, hence 2 shares below.
    WriteRecords(ShareFile, std::vector<TShareRec>{Share("/srv/ftp", "/", 0, 0, 31, 31),
                                                   Deleted(Share("", "", 5, 5, 0, 0, 31))});
    r = Zarncheck({});
    // The words follow the counts: one user, group and membership in the singular, two shares in
    // the plural.
    EXPECT_EQ(r.Out, "checked 1 user, 1 group, 1 membership, 2 shares: no findings\n");
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.ExitCode, 0);
}

// The rights that -p and -g print are the path evaluation's own, computed here in the test;
// a sibling whose name begins like a share's is not covered.
TEST_F(CheckTool, RightsOnTheReadmeSharesAreTheEvaluations) {
    MakeReadmeDatabase();
    // The third path has a doubled slash, a dot component and a slash at its end, and must be
    // treated like its normal form.
    const std::vector<std::string> covered = {"/srv/ftp/pub", "/srv/ftp/pub/docs/a.txt",
                                              "/srv/ftp//pub/./docs/", "/srv/ftp/incoming",
                                              "/srv/ftp/incoming/new"};
    // The first two only continue a share's last name without a slash between, the third is the
    // parent of both shares, and the last differs in case alone. A comparison by plain prefix or
    // without regard to case would accept some of them.
    const std::vector<std::string> uncovered = {"/srv/ftp/pubx", "/srv/ftp/incoming.old",
                                                "/srv/ftp", "/srv/ftp/old", "/SRV/FTP/PUB"};
    // Gets the expected answer from the evaluation, then asks the tool and compares. The lists
    // above only choose the paths. Whether an error or an explanation is expected is decided by
    // the trace, which is filled from the same files that the child reads.
    const auto check = [&](bool user, const std::string& name, const std::string& path) {
        SCOPED_TRACE((user ? "user " : "group ") + name + " on " + path);
        TPathTrace trace;
        std::string heading;
        if (user) {
            TUserBuf buf;
            ASSERT_TRUE(FindUserByName(buf, name));
            UserPathAccess(buf, path, &trace);
            heading = "user " + name + " [" + std::to_string(buf.Id) + "]";
        } else {
            TGroupBuf buf;
            bool found = false;
            // The call's status and the found flag are separate answers, so both are needed: a
            // read error is not the same as a missing group. The deleted group upload is found
            // here all the same.
            ASSERT_TRUE(FindGroup(name, buf, found).Ok() && found);
            GroupPathAccess(buf, path, &trace);
            heading = "group " + name + " [" + std::to_string(buf.Id) + "]";
        }
        const TChildResult r = Zarncheck({user ? "-p" : "-g", name, "--", path});
        // A trace without steps means that no live share covers the path. The tool then prints
        // only an error and exits with 1.
        if (trace.Steps.empty()) {
            EXPECT_EQ(r.Out, "");
            EXPECT_EQ(r.Err, "zarncheck: no live share covers \"" + path + "\"\n");
            EXPECT_EQ(r.ExitCode, 1);
            return;
        }
        // The heading shows the path as the trace holds it, not as it was typed, followed by the
        // total rights.
        const std::string first = r.Out.substr(0, r.Out.find('\n'));
        EXPECT_EQ(first,
                  heading + " on \"" + trace.Path + "\": " + AccessToText(trace.Rights).Str());
        // After the heading there is a line for each share looked at, one more if the evaluation
        // stopped early, and for a group one note. Alice on the pub share: three lines less the
        // heading are 2, one step and one stop.
        EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n') - 1,
                  static_cast<long>(trace.Steps.size() + (trace.Steps.back().Stopped ? 1 : 0) +
                                    (user ? 0 : 1))) // group 1 (upload) is deleted: a note
            << r.Out;
        EXPECT_EQ(r.ExitCode, 0);
    };
    // Both users on each path, since they get their rights in different ways: alice owns the first
    // share, while carol reaches it through staff and owns the second.
    for (const std::string& path : covered)
        for (const char* name : {"alice", "carol"})
            check(true, name, path);
    for (const std::string& path : uncovered)
        check(true, "alice", path);
    // The second path is not covered, so the error for a group is checked as well.
    for (const char* path : {"/srv/ftp/incoming/x", "/srv/ftp/pubx"})
        check(false, "upload", path);
}

TEST_F(CheckTool, ExplanationLines) {
    MakeReadmeDatabase();
    TChildResult r = Zarncheck({"-p", "alice", "--", "/srv/ftp/pub/docs"});
    // The share's three sets of rights are all listed with the reason why they count or not. The
    // evaluation ends as soon as r, w and x are held, and that is said even when no further share
    // applies.
    EXPECT_EQ(r.Out, LfLines({
                         "user alice [0] on \"/srv/ftp/pub/docs\": rwxvn",
                         "share 0 \"/srv/ftp/pub\" gives rwxvn: owner rwxvn counted (alice is the "
                         "owner), group r-x-- not counted (alice is not a member of staff [0]), "
                         "everybody r---- not counted (the evaluation never grants it)",
                         "stopped after share 0 with r, w and x held; no later share applies",
                     }));
    EXPECT_EQ(r.ExitCode, 0);
    // The option letter may be a capital: -G does the same as -g.
    r = Zarncheck({"-G", "upload", "--", "/srv/ftp/incoming"});
    // A group holds only the group access of shares that name it, so the owner's rwx-- does not
    // count. With w alone the evaluation never reaches its early stop, and no line about one
    // follows.
    EXPECT_EQ(r.Out,
              LfLines({
                  "group upload [1] on \"/srv/ftp/incoming\": -w---",
                  "note: group upload [1] is marked deleted; the path evaluation does not look at "
                  "that flag, so these rights also go to whoever takes over id 1",
                  "share 1 \"/srv/ftp/incoming\" gives -w---: owner rwx-- not counted (a group "
                  "gets no owner access), group -w--- counted (the share's group is upload [1], "
                  "which is deleted), everybody ----- not counted (the evaluation never grants it)",
              }));
    EXPECT_EQ(r.ExitCode, 0);
}

TEST_F(CheckTool, ExplanationOfMembershipsAndOfTheEarlyStop) {
    WriteRecords(UserFile, std::vector<TUserRec>{User("ann"), Deleted(User("ben"))});
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff"), Group("web")});
    WriteRecords(MemberFile, std::vector<TMemberRec>{Member(1, 1)});
    // Shares are applied in the order of their records, not by the length of their paths. Note
    // that AccessNone is a right of its own, shown as n, while no access at all is 0. The fourth
    // share is deleted and must not appear anywhere, not even among those not looked at.
    WriteRecords(ShareFile, std::vector<TShareRec>{
                                Share("/srv", "/", 0, 1, AccessRead | AccessWrite, AccessWrite),
                                Share("/srv/ftp", "/ftp", 0, 5, AccessExecute, AccessRead),
                                Share("/srv/ftp/pub", "/pub", 1, 1, AccessView, AccessNone),
                                Deleted(Share("/srv/ftp", "/x", 1, 1, 31, 31)),
                                Share("/srv/ftp/pub/", "/pub", 1, 0, AccessNone, 0),
                            });
    TChildResult r = Zarncheck({"-p", "ann", "--", "/srv/ftp/pub/a"});
    // Share 0 gives r and w, share 1 adds x, and there the evaluation stops. Shares 2 and 4 also
    // cover the path but are only named, so ann lacks the v and n that an owner access of theirs
    // could have given.
    EXPECT_EQ(r.Out, LfLines({
                         "user ann [0] on \"/srv/ftp/pub/a\": rwx--",
                         "share 0 \"/srv\" gives rw---: owner rw--- counted (ann is the owner), "
                         "group -w--- not counted (ann is not a member of web [1]), everybody "
                         "----- not counted (the evaluation never grants it)",
                         "share 1 \"/srv/ftp\" gives --x--: owner --x-- counted (ann is the "
                         "owner), group r---- not counted (group 5 has no record), everybody "
                         "----- not counted (the evaluation never grants it)",
                         "stopped after share 1 with r, w and x held; applying shares not looked "
                         "at: 2, 4 (a v or n that only they give is missing)",
                     }));
    // Ben's record is deleted; his membership in web still counts.
    r = Zarncheck({"-P", "ben", "/srv/ftp/pub/a"});
    // Ben never holds r or x, so all four live shares are looked at and there is no stop line. His
    // total is the union: w from share 0, v and n from share 2, n again from share 4. Share 1
    // gives nothing but keeps its line.
    EXPECT_EQ(r.Out, LfLines({
                         "user ben [1] on \"/srv/ftp/pub/a\": -w-vn",
                         "note: user ben [1] is marked deleted; the path evaluation does not look "
                         "at that flag, so these rights also go to whoever takes over id 1",
                         "share 0 \"/srv\" gives -w---: owner rw--- not counted (the owner is user "
                         "0), group -w--- counted (ben is a member of web [1]), everybody ----- "
                         "not counted (the evaluation never grants it)",
                         "share 1 \"/srv/ftp\" gives -----: owner --x-- not counted (the owner is "
                         "user 0), group r---- not counted (group 5 has no record), everybody "
                         "----- not counted (the evaluation never grants it)",
                         "share 2 \"/srv/ftp/pub\" gives ---vn: owner ---v- counted (ben is the "
                         "owner), group ----n counted (ben is a member of web [1]), everybody "
                         "----- not counted (the evaluation never grants it)",
                         "share 4 \"/srv/ftp/pub/\" gives ----n: owner ----n counted (ben is the "
                         "owner), group ----- not counted (ben is not a member of staff [0]), "
                         "everybody ----- not counted (the evaluation never grants it)",
                     }));
    EXPECT_EQ(r.ExitCode, 0);
}

TEST_F(CheckTool, NamesAndPathsThatNameNothing) {
    WriteRecords(UserFile, std::vector<TUserRec>{User("ann")});
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    WriteRecords(ShareFile, std::vector<TShareRec>{Share("/srv/ftp", "/", 0, 0, 31, 31)});
    // Names are matched with their case, and users and groups are looked up apart: staff is no
    // user, ann is no group. The path that climbs goes down two levels and up three, which gets
    // its own message instead of the one about shares.
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"-p", "Ann", "--", "/srv/ftp"}, "zarncheck: no user named \"Ann\"\n"},
        {{"-p", "staff", "--", "/srv/ftp"}, "zarncheck: no user named \"staff\"\n"},
        {{"-g", "ann", "--", "/srv/ftp"}, "zarncheck: no group named \"ann\"\n"},
        {{"-p", "ann", "--", "/srv/ftpx"}, "zarncheck: no live share covers \"/srv/ftpx\"\n"},
        {{"-g", "staff", "--", "/srv/ftp/../../../etc"},
         "zarncheck: path \"/srv/ftp/../../../etc\" climbs above its root\n"},
        {{"-p", "ann", "--", "srv/ftp"}, "zarncheck: no live share covers \"srv/ftp\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TChildResult r = Zarncheck(c.Args);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, c.Err);
        // A name or path that names nothing is an answer to the question, so the code is 1. Code 2
        // is kept for a check that could not be made.
        EXPECT_EQ(r.ExitCode, 1);
    }
}

TEST_F(CheckTool, UsageAndUsageErrors) {
    TChildResult r = Zarncheck({"-h"});
    EXPECT_EQ(r.Out, CheckUsage);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.ExitCode, 0);
    // The cases hold too few, too many or contradictory arguments. After a double dash even --help
    // is a parameter, and a word with a slash in front is one as well. The last path has 256
    // characters, a slash and 255 letters, one more than an argument may have.
    const struct {
        std::vector<std::string> Args;
        // A hint is printed where a word was probably meant as a parameter but was read as an
        // option: -px counts as -p, and the user is told so.
        std::string Hint; // the line before the usage text, if any
    } cases[] = {
        {{"alice"}, ""},
        {{"-p", "alice"}, ""},
        {{"-g", "staff", "--", "/srv", "x"}, ""},
        {{"-h", "x"}, ""},
        {{"-p", "-g", "a", "--", "/b"}, ""},
        {{"--", "--help"}, ""},
        {{"/p", "alice", "/srv/ftp"}, ""},
        {{"-px", "a", "--", "/b"},
         "zarncheck: \"-px\" was read as option \"-p\", not as a parameter; give parameters after "
         "\"--\"\n"},
        {{"-lu"},
         "zarncheck: \"-lu\" was read as option \"-l\", not as a parameter; give parameters after "
         "\"--\"\n"},
        {{"-"}, "zarncheck: \"-\" was ignored; give parameters after \"--\"\n"},
        {{"-p", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, ""},
        {{"-p", "alice", "--", "/" + std::string(255, 'a')},
         "zarncheck: an argument is longer than 255 characters\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        r = Zarncheck(c.Args);
        EXPECT_EQ(r.Out, "");
        // Hint and usage text share standard error, in this order, which leaves standard output
        // empty for programs that read it.
        EXPECT_EQ(r.Err, c.Hint + CheckUsage);
        EXPECT_EQ(r.ExitCode, 2);
    }
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

// The long options come first: --help and --version answer whatever else the line holds, and
// a long option that zarncheck does not take is refused before any file is read (here the
// user file could not be read at all).
TEST_F(CheckTool, LongOptions) {
    // A directory in the place of the user file makes reading it fail. A case with any other
    // message therefore shows that its answer came before the files were touched.
    std::filesystem::create_directory(UserFile);
    // An unknown option wins even over --help, and of --version and --help together the version is
    // shown. A --wait without an equals sign takes the next word as its value, also when that
    // begins with a dash, so -1 is refused as a number and not as an option. The version stands
    // here in two cases and has to follow the program's.
    const struct {
        std::vector<std::string> Args;
        std::string Out, Err;
        int ExitCode;
    } cases[] = {
        {{"--help"}, CheckUsage, "", 0},
        {{"-p", "alice", "--help", "/srv"}, CheckUsage, "", 0},
        {{"--version"}, "zarncheck 0.25\n", "", 0},
        {{"--version", "--help"}, "zarncheck 0.25\n", "", 0},
        {{"--dry-run"}, "", "zarncheck: unknown option \"--dry-run\"\n", 2},
        {{"--help", "--verbose"}, "", "zarncheck: unknown option \"--verbose\"\n", 2},
        {{"-p", "alice", "--fix=/srv", "/srv"}, "", "zarncheck: unknown option \"--fix\"\n", 2},
        {{"-p", "alice", "--dir=/no/such/dir", "/srv"},
         "",
         "zarncheck: \"/no/such/dir\" of --dir does not exist\n",
         2},
        // The files are looked for in the directory, and named as opened.
        {{"--dir=./"}, "", "zarncheck: cannot read ./zarnd.usr: Is a directory\n", 2},
        {{"--help=all"}, "", "zarncheck: option \"--help\" takes no value\n", 2},
        {{"--wait"}, "", "zarncheck: option \"--wait\" needs a value\n", 2},
        {{"--wait=1s"},
         "",
         "zarncheck: \"1s\" is no number of seconds for \"--wait\" (0 to 2147483)\n",
         2},
        {{"--wait", "-1"},
         "",
         "zarncheck: \"-1\" is no number of seconds for \"--wait\" (0 to 2147483)\n",
         2},
        // A valid wait lets the run go on, up to the file that cannot be read.
        {{"--wait=5"}, "", "zarncheck: cannot read zarnd.usr: Is a directory\n", 2},
        {{"--wait", "0", "-p", "alice", "/srv"},
         "",
         "zarncheck: cannot read zarnd.usr: Is a directory\n",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TChildResult r = Zarncheck(c.Args);
        EXPECT_EQ(r.Out, c.Out);
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
    }
}

// One run of zarncheck as the README and zarncheck.1 show it: the command, what it printed
// (standard output, then standard error) and, when not 0, the exit code.
struct TTranscriptRun {
    // The words are joined with blanks and without quotes in the transcript, so a run shown in the
    // documents should have no argument that a shell would need quoted.
    std::vector<std::string> Args;
    // Kept apart because the run is checked stream by stream. Only the transcript puts them
    // together.
    std::string Out, Err;
};

// Builds the text as a terminal would show it: prompt and command, then the output, with a blank
// line between two runs but none after the last. The documents must match it to the character.
std::string Transcript(const std::vector<TTranscriptRun>& runs) {
    std::string text;
    for (const TTranscriptRun& run : runs) {
        if (!text.empty()) text += "\n";
        text += "$ zarncheck";
        for (const std::string& a : run.Args)
            text += " " + a;
        text += "\n" + run.Out + run.Err;
    }
    return text;
}

// The same text in a man page's example (.nf): "-" as "\-", a backslash as "\e".
std::string ManText(const std::string& text) {
    // Only these two characters are changed. A line of the transcript must therefore not begin
    // with a dot or an apostrophe, which the man page formatter would take for a request.
    std::string man;
    for (const char c : text)
        man += c == '-' ? std::string("\\-") : c == '\\' ? std::string("\\e") : std::string(1, c);
    return man;
}

// The path starts from the source directory fixed when the test is built, because the test itself
// runs in a scratch directory, where a relative path would find nothing.
std::string RepoFile(const std::string& name) {
    return testing_support::ReadFileText(std::string(TEST_SOURCE_DIR) + "/../" + name);
}

// The who-can of each share of the walk-through's database, word for word as the README and
// zarncheck.1 show it: alice writes to the incoming area only through the deleted group
// upload, carol through the share she took over with bob's id.
TEST_F(CheckTool, WhoCanOnTheReadmeDatabase) {
    MakeReadmeDatabase();
    // The holder must have all the letters asked for: on the incoming area alice has w and is
    // listed for w, but not for rx. On the pub share carol has r-x-- through staff, so she is
    // missing for w and listed for rx. When nobody holds the letters, a message goes to standard
    // error and the exit code is still 0.
    const std::vector<TTranscriptRun> text = {
        {{"--who-can=w", "/srv/ftp/incoming"},
         LfLines({"alice [0] -w--- only through deleted groups: share 1 \"/srv/ftp/incoming\" "
                  "through group upload [1] (deleted) -w---",
                  "carol [1] rwx--: share 1 \"/srv/ftp/incoming\" as owner rwx--"}),
         ""},
        {{"--who-can=rx", "/srv/ftp/incoming/new"},
         LfLines({"carol [1] rwx--: share 1 \"/srv/ftp/incoming\" as owner rwx--"}),
         ""},
        {{"--who-can=w", "/srv/ftp/pub"},
         LfLines({"alice [0] rwxvn: share 0 \"/srv/ftp/pub\" as owner rwxvn"}),
         ""},
        {{"--who-can=rx", "/srv/ftp/pub/docs"},
         LfLines({"alice [0] rwxvn: share 0 \"/srv/ftp/pub\" as owner rwxvn",
                  "carol [1] r-x--: share 0 \"/srv/ftp/pub\" through group staff [0] r-x--"}),
         ""},
        {{"--who-can=v", "/srv/ftp/incoming"},
         "",
         "zarncheck: no live user holds v on \"/srv/ftp/incoming\"\n"},
        {{"--groups", "--who-can=w", "/srv/ftp/incoming"},
         LfLines({"upload [1] -w--- (deleted, its members still hold it): share 1 "
                  "\"/srv/ftp/incoming\" as its group -w---"}),
         ""},
        {{"--groups", "--who-can=r", "/srv/ftp/pub/./docs/.."},
         LfLines({"staff [0] r-x--: share 0 \"/srv/ftp/pub\" as its group r-x--"}),
         ""},
    };
    // The same questions in the formats for programs. They form a list of their own because the
    // README shows them as a separate block, and the man page is only searched for the first list.
    // In the tab-separated form, carol's row has \N in the three group columns, since she holds
    // the share as its owner.
    const std::vector<TTranscriptRun> records = {
        {{"--who-can=w", "--format=tsv", "/srv/ftp/incoming"},
         LfLines(
             {"kind\tid\tname\trights\tonly_deleted_groups\tshare\tlocal_path\tas\tgroup_id\t"
              "group_name\tgroup_deleted\taccess",
              "user\t0\talice\t-w---\ttrue\t1\t/srv/ftp/incoming\tgroup\t1\tupload\ttrue\t-w---",
              "user\t1\tcarol\trwx--\tfalse\t1\t/srv/ftp/incoming\towner\t\\N\t\\N\t\\N\trwx--"}),
         ""},
        {{"--who-can=r", "--groups", "--format=json", "/srv/ftp/pub"},
         LfLines(
             {"{\"format\":1,\"letters\":\"r----\",\"path\":\"/srv/ftp/pub\",\"groups\":[",
              "{\"id\":0,\"name\":\"staff\",\"deleted\":false,\"rights\":\"r-x--\","
              "\"shares\":[{\"share\":0,\"local_path\":\"/srv/ftp/pub\",\"access\":\"r-x--\"}]}",
              "]}"}),
         ""},
    };
    // The real output is checked first, then the documents below. If both fail, the tool's wording
    // changed; if only the documents fail, they are out of date.
    for (const auto* runs : {&text, &records})
        for (const TTranscriptRun& run : *runs) {
            SCOPED_TRACE(::testing::PrintToString(run.Args));
            const TChildResult r = Zarncheck(run.Args);
            EXPECT_EQ(r.Out, run.Out);
            EXPECT_EQ(r.Err, run.Err);
            EXPECT_EQ(r.ExitCode, 0);
        }
    // The whole block must stand in the README in one piece, fences included. To add, drop or
    // reorder a run above means to do the same there.
    const std::string readme = RepoFile("README.md");
    EXPECT_NE(readme.find("```\n" + Transcript(text) + "```\n"), std::string::npos)
        << Transcript(text);
    EXPECT_NE(readme.find("```\n" + Transcript(records) + "```\n"), std::string::npos)
        << Transcript(records);
    // The man page is searched for the same runs with its own escapes, enclosed by the requests
    // that turn filling off and on again.
    EXPECT_NE(RepoFile("zarncheck.1").find(".nf\n" + ManText(Transcript(text)) + ".fi\n"),
              std::string::npos)
        << ManText(Transcript(text));
}

// Who is named and how: a deleted user is not listed, but the share it owns is named last
// (as is one whose owner id has no record, not one with a negative id); rights through a
// deleted group that the user also holds otherwise are not marked; control characters stand
// as \xNN; the path is compared, and said, in its normal form.
TEST_F(CheckTool, WhoCanNamesTheHoldersAndTheVacantOwners) {
    // The third name ends in an escape character, which must be printed as its hex code and not
    // sent to the terminal.
    WriteRecords(UserFile, std::vector<TUserRec>{User("ann"), Deleted(User("ben")), User("c\x1b")});
    WriteRecords(GroupFile, std::vector<TGroupRec>{Deleted(Group("old")), Group("web")});
    // Ann is in the deleted group and in the live one, so her rights do not hang on the deleted
    // group alone. Ben is a member too but deleted, and must not be listed. The last pair stands
    // twice, and still the share may be named only once for that user.
    WriteRecords(MemberFile, std::vector<TMemberRec>{Member(0, 0), Member(0, 1), Member(1, 1),
                                                     Member(2, 0), Member(2, 0)});
    // The third share covers the path as well but brings no line: its owner id is negative, and
    // group 9 has no record and no members. The fourth is deleted, and the fifth lies beside the
    // path.
    WriteRecords(ShareFile,
                 std::vector<TShareRec>{
                     Share("/srv", "/", 1, 0, AccessRead | AccessWrite, AccessWrite),
                     Share("/srv/ftp", "/ftp", 7, 1, AccessWrite, AccessWrite | AccessView),
                     Share("/srv/ftp/", "/ftp", -1, 9, AccessWrite, AccessWrite),
                     Deleted(Share("/srv/ftp", "/x", 0, 1, 31, 31)),
                     Share("/srv/other", "/o", 0, 1, 31, 31),
                 });
    // For wv the third user drops out, as he has only w. The lines on vacant owners are less
    // strict: share 0 is named there with rw---, although it lacks v. Letters may come in any
    // order and twice, so nvv is reported as vn. The path with two steps up stays within the root
    // and becomes /elsewhere.
    const struct {
        std::vector<std::string> Args;
        std::string Out, Err;
    } cases[] = {
        {{"--who-can=w", "/srv/ftp/../ftp/x"},
         LfLines({"ann [0] -w-v-: share 0 \"/srv\" through group old [0] (deleted) -w---, share 1 "
                  "\"/srv/ftp\" through group web [1] -w-v-",
                  "c\\x1b [2] -w--- only through deleted groups: share 0 \"/srv\" through group "
                  "old [0] (deleted) -w---",
                  "share 0 \"/srv\" is owned by deleted user 1 \"ben\": whoever takes over id 1 "
                  "gets its owner access rw---",
                  "share 1 \"/srv/ftp\" is owned by user 7, which has no record: whoever gets id 7 "
                  "gets its owner access -w---"}),
         ""},
        {{"--who-can=wv", "/srv/ftp/x"},
         LfLines({"ann [0] -w-v-: share 0 \"/srv\" through group old [0] (deleted) -w---, share 1 "
                  "\"/srv/ftp\" through group web [1] -w-v-",
                  "share 0 \"/srv\" is owned by deleted user 1 \"ben\": whoever takes over id 1 "
                  "gets its owner access rw---",
                  "share 1 \"/srv/ftp\" is owned by user 7, which has no record: whoever gets id 7 "
                  "gets its owner access -w---"}),
         ""},
        {{"--who-can=r", "/srv//x/"},
         LfLines({"share 0 \"/srv\" is owned by deleted user 1 \"ben\": whoever takes over id 1 "
                  "gets its owner access rw---"}),
         "zarncheck: no live user holds r on \"/srv/x\"\n"},
        {{"--who-can=nvv", "--groups", "/srv/ftp"},
         "",
         "zarncheck: no group holds vn on \"/srv/ftp\"\n"},
        {{"--who-can=w", "/srv/ftpx/../../elsewhere"},
         "",
         "zarncheck: no live share covers \"/elsewhere\"\n"},
        // Another directory's database: here one with no files at all.
        {{"--dir=empty", "--who-can=w", "/srv/ftp"},
         "",
         "zarncheck: no live share covers \"/srv/ftp\"\n"},
    };
    // An existing directory without any database files. The plain report would call that a
    // finding; here it only means that no share covers the path, with exit code 0.
    std::filesystem::create_directory("empty");
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TChildResult r = Zarncheck(c.Args);
        EXPECT_EQ(r.Out, c.Out);
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, 0);
    }
}

// What --who-can refuses, before anything is read (the user file could not be read at all),
// or, for a path that climbs above its root, once the files are read.
TEST_F(CheckTool, WhoCanRefusals) {
    // As above, the user file cannot be read, so a refusal with another message must have come
    // before any reading.
    std::filesystem::create_directory(UserFile);
    const std::string noRights =
        " is no set of rights for \"--who-can\" (letters of r, w, x, v, n)\n";
    // Rights are given as bare small letters: a capital, the printed form with dashes and an empty
    // set are all refused. The question needs exactly one path and does not go with -p or -h. The
    // --groups option has no meaning by itself, so it is refused instead of ignored.
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"--who-can=W", "/srv"}, "zarncheck: \"W\"" + noRights},
        {{"--who-can=rwq", "/srv"}, "zarncheck: \"rwq\"" + noRights},
        {{"--who-can=r-x", "/srv"}, "zarncheck: \"r-x\"" + noRights},
        {{"--who-can=", "/srv"}, "zarncheck: \"\"" + noRights},
        {{"--who-can"}, "zarncheck: option \"--who-can\" needs a value\n"},
        {{"--who-can=w"}, CheckUsage},
        {{"--who-can=w", "/srv", "/ftp"}, CheckUsage},
        {{"--who-can=w", "-p", "ann", "/srv"}, CheckUsage},
        {{"--who-can=w", "-h", "/srv"}, CheckUsage},
        {{"--groups", "/srv"}, "zarncheck: --groups goes only with --who-can\n" + CheckUsage},
        {{"--groups=yes", "--who-can=w", "/srv"},
         "zarncheck: option \"--groups\" takes no value\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TChildResult r = Zarncheck(c.Args);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, 2);
    }
    // A well-formed question gets as far as the user file and fails there. This is the counterpart
    // that gives the cases above their meaning.
    TChildResult r = Zarncheck({"--who-can=r", "--", "/srv/ftp/"});
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "zarncheck: cannot read zarnd.usr: Is a directory\n");
    EXPECT_EQ(r.ExitCode, 2);
    std::filesystem::remove(UserFile);
    // An empty local path covers every path, so the refusal below cannot come from a lack of
    // shares. The path goes down two levels and up three.
    WriteRecords(ShareFile, std::vector<TShareRec>{Share("", "", 0, 0, 31, 31)});
    // Both formats, because the JSON form must not have begun its output when the path is refused.
    for (const char* option : {"--format=text", "--format=json"}) {
        r = Zarncheck({option, "--who-can=r", "--", "/srv/ftp/../../.."});
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "zarncheck: path \"/srv/ftp/../../..\" climbs above its root\n");
        // For --who-can a climbing path is code 2, whereas -p and -g answer the same mistake with
        // 1. Scripts that tell the codes apart rely on this.
        EXPECT_EQ(r.ExitCode, 2);
    }
}

// zarncheck has no "/" options: a path needs no "--" before it, and gets the same answer.
TEST_F(CheckTool, APathNeedsNoDoubleDash) {
    MakeReadmeDatabase();
    const TChildResult with = Zarncheck({"-p", "carol", "--", "/srv/ftp/pub/docs"});
    ASSERT_EQ(with.ExitCode, 0) << with.Err;
    // The second form has its option last: options are recognised wherever they stand before a
    // double dash, and the order of name and path is what counts.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-p", "carol", "/srv/ftp/pub/docs"}, {"carol", "/srv/ftp/pub/docs", "-p"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const TChildResult without = Zarncheck(args);
        EXPECT_EQ(without.Out, with.Out);
        EXPECT_EQ(without.Err, "");
        EXPECT_EQ(without.ExitCode, 0);
    }
}

// Another program holds a file through flock(1), as an administrator's script would: it runs
// cat under the lock, which echoes a line once the lock is held and ends when its input
// closes.
class CheckToolBesideAHolder : public CheckTool {
protected:
    // A fixed path, so that the check in SetUp and the start of the holder mean the same program.
    // Where it is missing the tests are skipped, not failed.
    static constexpr const char* Flock = "/usr/bin/flock";
    void SetUp() override {
        if (!std::filesystem::exists(Flock)) GTEST_SKIP() << "no " << Flock;
        MakeReadmeDatabase();
        // Taken before any case starts a holder: with a file held, this run would wait for it
        // without end.
        Report = Zarncheck({}).Out;
    }
    // A holder of File; Shared for "flock -s".
    std::unique_ptr<testing_support::TChild> Hold(const std::string& file, bool shared = false) {
        TChildOptions options;
        // The line is echoed by cat, which flock starts only once it has the lock. Its arrival is
        // therefore the sign that the file is held.
        options.Stdin = "held\n";
        // With its input left open, cat goes on waiting and the lock stays until the case closes
        // the input.
        options.KeepStdinOpen = true;
        std::vector<std::string> args = {file, "/bin/cat"};
        // The option has to stand before the file name, as flock takes what follows the name for
        // the command.
        if (shared) args.insert(args.begin(), "-s");
        auto holder = std::make_unique<testing_support::TChild>(Flock, args, options);
        // An expectation and not an assertion, because a fatal assertion can only be used in a
        // function that returns nothing. The case goes on and will most likely fail at its own
        // checks.
        EXPECT_TRUE(holder->WaitForOut("held\n", 10000)) << "flock did not take " << file;
        return holder;
    }
    std::string Report; // the report on the database, with nobody holding a file
};

TEST_F(CheckToolBesideAHolder, WaitIsSaidAndEndsWhenTheHolderLetsGo) {
    const auto holder = Hold(MemberFile);
    testing_support::TChild check(ZARNCHECK_BIN, {});
    const std::string notice = "zarncheck: waiting for zarnd.mem, which another program holds\n";
    // The holder may only let go after the notice has been seen. If it did so earlier, the tool
    // could finish without a wait and there would be no notice to compare.
    ASSERT_TRUE(check.WaitForErr(notice, 10000));
    // The end of input ends cat, flock exits with it, and the lock is released.
    holder->CloseStdin();
    EXPECT_EQ(holder->Finish().ExitCode, 0);
    const TChildResult r = check.Finish();
    // The wait must not change the result: the report is the one made while nobody held a file.
    // Exit code 1 comes from its findings.
    EXPECT_EQ(r.Out, Report);
    EXPECT_EQ(r.Err, notice);
    EXPECT_EQ(r.ExitCode, 1);
}

TEST_F(CheckToolBesideAHolder, WaitGivesUpAfterTheSecondsOfWaitOption) {
    // With no seconds to wait there is only this line. The notice needs a wait of more than a
    // second, so it comes before it only in the case with two seconds.
    const std::string gaveUp = "zarncheck: zarnd.usr is held by another program\n";
    const std::string notice = "zarncheck: waiting for zarnd.usr, which another program holds\n";
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"--wait=0"}, gaveUp},
        {{"--wait", "0", "-p", "alice", "/srv/ftp/pub"}, gaveUp},
        {{"--wait=0", "--who-can=r", "/srv/ftp/pub"}, gaveUp},
        // The notice comes after a second, the end after two.
        {{"--wait=2"}, notice + gaveUp},
    };
    // One holder serves all cases and lives to the end of the test, so none of the runs can get
    // the file.
    const auto holder = Hold(UserFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TChildResult r = Zarncheck(c.Args);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, c.Err);
        // The code for a check that could not be made. With 1, a script would take a busy file for
        // a finding.
        EXPECT_EQ(r.ExitCode, 2);
    }
}

// A shared holder, such as "flock -s zarnd.usr cp zarnd.usr backup/", lets zarncheck read.
TEST_F(CheckToolBesideAHolder, ASharedHolderKeepsNobodyWaiting) {
    const auto holder = Hold(UserFile, true);
    // With a wait of 0 any conflict would end the run at once with code 2. Getting the full report
    // thus shows that the tool itself asks for no more than a shared lock.
    const TChildResult r = Zarncheck({"--wait=0"});
    EXPECT_EQ(r.Out, Report);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.ExitCode, 1);
}

TEST_F(CheckTool, UnreadableFilesAndLostOutputAreExitTwo) {
    MakeReadmeDatabase();
    TChildOptions full;
    // Every write to this device fails for lack of space, so the tool has to notice lost output
    // even after it has done all its work.
    full.StdOutFile = "/dev/full";
    // The report, an explanation and the help text. Even the report, which has findings, must end
    // with 2 here, since nobody could read them.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{}, {"-p", "alice", "--", "/srv/ftp/pub"}, {"-h"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const TChildResult r = Zarncheck(args, full);
        EXPECT_EQ(r.Err, "zarncheck: cannot write standard output: No space left on device\n");
        EXPECT_EQ(r.ExitCode, 2);
    }
    // Each case names the file to break and the question to ask. The last one fails although
    // alice's rights come from owning the share: memberships are read in any case, and an answer
    // is not given on a part of the files.
    const struct {
        std::string File;
        std::vector<std::string> Args;
    } cases[] = {
        {MemberFile, {}},
        {UserFile, {}},
        {UserFile, {"-p", "alice", "--", "/srv/ftp/pub"}},
        {GroupFile, {"-g", "staff", "--", "/srv/ftp/pub"}},
        {ShareFile, {"-p", "alice", "--", "/srv/ftp/pub"}},
        {MemberFile, {"-p", "alice", "--", "/srv/ftp/pub"}},
    };
    // The order is users, groups, shares, members, and the restoring lines below use the same
    // positions.
    const Bytes saved[] = {FileBytes(UserFile), FileBytes(GroupFile), FileBytes(ShareFile),
                           FileBytes(MemberFile)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File + " " + ::testing::PrintToString(c.Args));
        // A directory in the file's place cannot be read by anyone, whereas a file without
        // permissions would still open for a test run as root.
        std::filesystem::remove(c.File);
        std::filesystem::create_directory(c.File);
        const TChildResult r = Zarncheck(c.Args);
        // Nothing may be printed before all files are read: in the first case users and groups are
        // intact, and still no part of the report appears.
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "zarncheck: cannot read " + c.File + ": Is a directory\n");
        EXPECT_EQ(r.ExitCode, 2);
        // The directory has to go before the file can be written back under its name. All four
        // files are restored each time, so the cases do not depend on their order.
        std::filesystem::remove(c.File);
        testing_support::WriteFileBytes(UserFile, saved[0]);
        testing_support::WriteFileBytes(GroupFile, saved[1]);
        testing_support::WriteFileBytes(ShareFile, saved[2]);
        testing_support::WriteFileBytes(MemberFile, saved[3]);
    }
}

} // namespace
} // namespace app_test
