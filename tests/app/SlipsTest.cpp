// The slips an administrator makes, each refused or said before anything changes: missing
// and extra parameters, a second command, names in place of ids, references to records that
// are not there, what is not there to show or delete, paths and access texts that cannot be
// stored. Every case leaves the four files byte for byte as they were.

#include "InProcessRun.h"
#include "ToolRun.h"

#include "helpers/DbFiles.h"

#include <cstdio>
#include <cstring>

namespace app_test {
namespace {

// Runs mistaken commands on a small fixed database and checks the message, the exit code and that
// the files stay the same. SetUp writes the four files; most tests hand a table of TSlip to
// ExpectRefusedAndNothingChanged, which runs each entry in-process and compares the files with an
// image taken at the start. Two tests stand apart because their commands succeed and do write: one
// for values cut to 8 characters, one for new records that take over a deleted id. The expected
// ids and counts in the tables follow from the records in SetUp, so a change there means going
// through the tables again.
class Slips : public testing_support::ScratchTest {
protected:
    // Users alice (0), bob (1, deleted), carol (2) and "beef" (3); groups staff (0) and old
    // (1, deleted); alice in staff, carol in old; one share.
    void SetUp() override {
        // An id is the position in the list, and a deleted record keeps its place: carol is 2
        // although bob before her is deleted.
        WriteRecords(UserFile, std::vector<TUserRec>{User("alice", "a"), Deleted(User("bob", "b")),
                                                     User("carol", "c"), User("beef", "x")});
        WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff"), Deleted(Group("old"))});
        // Member takes the user first and the group second, the reverse of -am and -dm on the
        // command line: Member(2, 1) is carol in old.
        WriteRecords(MemberFile, std::vector<TMemberRec>{Member(0, 0), Member(2, 1)});
        WriteRecords(ShareFile, std::vector<TShareRec>{Share("/srv/a", "/a", 0, 0)});
    }
};

struct TSlip {
    std::vector<std::string> Args;
    std::string Err; // the one line on standard error, without "zarnacct: " and the line end
    // In these tables 2 stands for a command that can't be carried out as given, and 3 for a
    // well-formed one whose record to show, change or delete is missing or deleted.
    int ExitCode;
};

// Takes the image of the files once and compares with it after each run, so the trace names the
// first command that wrote something. The files are not put back in between; after such a failure
// the later entries report the same difference again. Standard output is not checked here.
void ExpectRefusedAndNothingChanged(const std::vector<TSlip>& slips) {
    const testing_support::TDbImage before = testing_support::ReadDbFiles();
    for (const TSlip& s : slips) {
        SCOPED_TRACE(::testing::PrintToString(s.Args));
        const TRunResult r = RunInProcess(s.Args);
        // The whole of standard error is compared, so a second line fails as much as a wrong one.
        EXPECT_EQ(r.Err, "zarnacct: " + s.Err + "\r\n");
        EXPECT_EQ(r.ExitCode, s.ExitCode);
        EXPECT_EQ(testing_support::DbDifference(before, testing_support::ReadDbFiles()), "");
    }
}

const std::string AsUsage = "usage: -as [localpath] [ftppath] [access] [userid] [groupid]";

// Parameters are counted from the left, whatever they look like. With "/srv/a", "/a", "3", "4" the
// access text was forgotten, but "3" is taken as the access and "4" as the user id, so [groupid]
// is what the message calls missing. The "--" in the -as cases keeps paths apart from commands,
// which may start with a slash too, as "/lg" shows.
TEST_F(Slips, MissingAndExtraParametersAndASecondCommand) {
    ExpectRefusedAndNothingChanged({
        {{"-au"}, "-au is missing [username] [password]; usage: -au [username] [password]", 2},
        {{"-au", "anna"}, "-au is missing [password]; usage: -au [username] [password]", 2},
        {{"-au", "bob", "my", "secret"}, "-au takes 2 parameters, 3 were given", 2},
        {{"-ag"}, "-ag is missing [groupname]; usage: -ag [groupname]", 2},
        {{"-ag", "a", "b"}, "-ag takes 1 parameter, 2 were given", 2},
        {{"-as", "--", "/srv/a", "/a", "3", "4"}, "-as is missing [groupid]; " + AsUsage, 2},
        {{"-as"},
         "-as is missing [localpath] [ftppath] [access] [userid] [groupid]; " + AsUsage,
         2},
        {{"-as", "--", "/a", "/a", "r", "0", "0", "0"}, "-as takes 5 parameters, 6 were given", 2},
        {{"-am", "0"}, "-am is missing [userid]; usage: -am [groupid] [userid]", 2},
        {{"-am", "0", "2", "3"}, "-am takes 2 parameters, 3 were given", 2},
        {{"-dm", "0"}, "-dm is missing [userid]; usage: -dm [groupid] [userid]", 2},
        {{"-du"}, "-du is missing [userid]; usage: -du [userid]", 2},
        {{"-dg", "0", "1"}, "-dg takes 1 parameter, 2 were given", 2},
        {{"-ds", "0", "1"}, "-ds takes 1 parameter, 2 were given", 2},
        {{"-lu", "alice", "carol"}, "-lu takes at most 1 parameter, 2 were given", 2},
        {{"-lg", "x"}, "-lg takes no parameters, 1 was given", 2},
        {{"-ls", "x", "y"}, "-ls takes no parameters, 2 were given", 2},
        {{"-au", "name", "pw", "-du", "1"},
         "one command per run: \"-au\" and \"-du\" were both given",
         2},
        {{"-lu", "/lg"}, "one command per run: \"-lu\" and \"/lg\" were both given", 2},
        {{"-au", "", "pw"}, "the user name is empty", 2},
        {{"-ag", ""}, "the group name is empty", 2},
        {{"--force", "-au", "bob", "pw"}, "unknown option \"--force\"", 2},
        {{"--dir=D", "-au", "x", "pw"}, "\"D\" of --dir does not exist", 2},
        {{"--wait=soon", "-lu"},
         "\"soon\" is no number of seconds for \"--wait\" (0 to 2147483)",
         2},
        {{"-lu", "--wait"}, "option \"--wait\" needs a value", 2},
    });
}

// A parameter is resolved first, as an id or a name, and the record found is then checked for
// being live; that is why "old" and "1" end in the same message. "$beef" is 11*4096 + 14*256 +
// 14*16 + 15 = 48879. For -du, a name that matches nobody is refused with 2, while an id without a
// record gives 3 in the next test.
TEST_F(Slips, NamesForIdsAndReferencesThatAreNotThere) {
    ExpectRefusedAndNothingChanged({
        {{"-am", "staff", "nobody"}, "no user named \"nobody\"", 2},
        {{"-am", "staff2", "alice"}, "no group named \"staff2\"", 2},
        {{"-am", "0", "42"}, "no user with id 42", 2},
        {{"-am", "7", "0"}, "no group with id 7", 2},
        {{"-am", "old", "carol"}, "group 1 \"old\" is deleted", 2},
        {{"-am", "1", "2"}, "group 1 \"old\" is deleted", 2},
        {{"-am", "staff", "bob"}, "user 1 \"bob\" is deleted", 2},
        // "$beef" is a hexadecimal id, not the user beef.
        {{"-am", "0", "$beef"}, "no user with id 48879", 2},
        {{"-as", "--", "/srv/b", "/b", "r", "4", "0"}, "no user with id 4", 2},
        {{"-as", "--", "/srv/b", "/b", "r", "alice", "old"}, "group 1 \"old\" is deleted", 2},
        {{"-as", "--", "/srv/b", "/b", "r", "bob", "staff"}, "user 1 \"bob\" is deleted", 2},
        {{"-as", "--", "/srv/b", "/b", "r", "0", "5"}, "no group with id 5", 2},
        {{"-du", "nobody"}, "no user named \"nobody\"", 2},
        {{"-dg", "nobody"}, "no group named \"nobody\"", 2},
        {{"-ds", "alice"}, "\"alice\" is not an id", 2},
        {{"-dm", "staff", "nobody"}, "no user named \"nobody\"", 2},
    });
}

// The messages of the deletes speak in ids even when a name was given: "bob" becomes user 1. The
// missing ids 2 and 1 for -dg and -ds are the first ones past the end, as there are two groups and
// one share. Carol is a member of old only, so removing her from staff finds nothing.
TEST_F(Slips, WhatIsNotThereIsSaidWithExitCodeThree) {
    ExpectRefusedAndNothingChanged({
        {{"-lu", "nosuch"}, "no user named \"nosuch\"", 3},
        {{"-lu", "bob"}, "user 1 \"bob\" is deleted", 3},
        {{"-du", "99"}, "no user with id 99", 3},
        {{"-du", "bob"}, "user 1 is already deleted", 3},
        {{"-du", "1"}, "user 1 is already deleted", 3},
        {{"-dg", "old"}, "group 1 is already deleted", 3},
        {{"-dg", "2"}, "no group with id 2", 3},
        {{"-ds", "1"}, "no share with id 1", 3},
        {{"-dm", "0", "2"}, "user 2 is not in group 0", 3},
        {{"-dm", "staff", "carol"}, "user 2 is not in group 0", 3},
    });
}

TEST_F(Slips, PathsAndAccessTextsThatCannotBeStored) {
    // One slash and 255 letters make 256 characters, the shortest path that is too long.
    const std::string longPath = "/" + std::string(255, 'p');
    // Positions in an access text count from 1, and each has its own letter in the order r, w, x,
    // v, n. A Unix mode such as "rwxr-xr--" therefore fails at position 4, where v belongs. Only
    // the first wrong character is reported.
    ExpectRefusedAndNothingChanged({
        {{"-as", "--", longPath, "/b", "r", "0", "0"},
         "the local path is 256 characters long, longer than its 255",
         2},
        {{"-as", "--", "/a", longPath, "r", "0", "0"},
         "the ftp path is 256 characters long, longer than its 255",
         2},
        {{"-as", "--", "/a", "/a", "rwxr-xr--", "0", "0"},
         "access text \"rwxr-xr--\": \"r\" at position 4 is neither \"v\" nor \"-\"",
         2},
        {{"-as", "--", "/a", "/a", "RWX", "0", "0"},
         "access text \"RWX\": \"R\" at position 1 is neither \"r\" nor \"-\"",
         2},
        {{"-as", "--", "/a", "/a", "rw x", "0", "0"},
         "access text \"rw x\": \" \" at position 3 is neither \"x\" nor \"-\"",
         2},
    });
}

TEST_F(Slips, ACutIsSaidAndTheStoredValueStaysAsItWas) {
    // Starting without files makes anna record 0 of the user file, which the check after the loop
    // depends on.
    for (const std::string& f : testing_support::DbFileNames)
        std::remove(f.c_str());
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"-ag", "customers"},
         "group name \"customers\" was stored as \"customer\" (8 characters at most)"},
        {{"-au", "anna", "Pw-anna-1"},
         "the password was cut to its first 8 characters (8 at most)"},
        // In UTF-8 "kjæreså" is 9 bytes, its last letter two of them: the cut splits it.
        {{"-au", "kj\xc3\xa6res\xc3\xa5", "pw"},
         "user name \"kj\xc3\xa6res\xc3\xa5\" was stored as \"kj\xc3\xa6res\xc3\" (8 characters "
         "at most); the cut splits a UTF-8 character"},
        {{"-au", "anna", "1234567\xc3\xa5"},
         "the password was cut to its first 8 characters (8 at most); the cut splits a UTF-8 "
         "character"},
    };
    // The cases build on each other and must stay in order: the second adds anna, the fourth gives
    // the same user a new password. A cut is a notice and no refusal, hence exit code 0 with a
    // line on standard error.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TRunResult r = RunInProcess(c.Args);
        EXPECT_EQ(r.ExitCode, 0);
        // This holds for -ag as well: its success line is expected to contain "User " too.
        EXPECT_NE(r.Out.find("User "), std::string::npos) << r.Out;
        EXPECT_EQ(r.Err, "zarnacct: " + c.Err + "\r\n");
        // The password itself is never shown.
        EXPECT_EQ(r.Err.find("Pw-anna"), std::string::npos);
    }
    const Bytes users = FileBytes(UserFile);
    TUserRec anna;
    // Copies the first record out of the raw bytes. The fourth password is 9 bytes, seven digits
    // and a two-byte letter, so the 8 stored bytes end with the first half of that letter.
    std::memcpy(&anna, users.data(), sizeof anna);
    EXPECT_EQ(anna.Password.Str(), "1234567\xc3");
}

TEST_F(Slips, ANewRecordOverADeletedOneSaysWhatItTakesOver) {
    // The new user gets bob's id 1. No membership names user 1 and the only share belongs to user
    // 0, so both counts are 0. RunInProcess gives the output without the banner that child runs
    // print first.
    const TRunResult user = RunInProcess({"-au", "dave", "pw"});
    EXPECT_EQ(user.Out, Lines({"User written with free userid: 1 (check for old access)"}));
    EXPECT_EQ(user.Err, Lines({"zarnacct: dave (id 1) takes over 0 memberships and 0 shares of "
                               "the deleted user 1"}));
    // The new group gets id 1 from old and with it carol's membership, which makes 1; the only
    // share is for group 0, which makes 0.
    const TRunResult group = RunInProcess({"-ag", "web"});
    EXPECT_EQ(group.Err, Lines({"zarnacct: web (id 1) takes over 1 membership and 0 shares of the "
                                "deleted group 1"}));
    EXPECT_EQ(group.ExitCode, 0);
}

// The long options that carry out or feed a command follow the same rules: one command per
// run, the parameters it takes, the record to change there and live.
TEST_F(Slips, LongCommandsAndThePasswordFromStandardInput) {
    // Each message about a misplaced --password-stdin starts with this text; when another command
    // was given, its name is added at the end.
    const std::string feeds = "--password-stdin goes with -au NAME or --set-password NAME";
    // The name after --set-password is the option's own value and is not counted as a parameter.
    // So "alice", "my", "secret" is reported as 2 parameters where 1 is taken, and with
    // --password-stdin none is left to take. "0" is refused although id 0 exists, since only names
    // are looked up here. "--backup=." names the directory of the database itself.
    ExpectRefusedAndNothingChanged({
        {{"--password-stdin"}, feeds, 2},
        {{"--password-stdin", "-lu"}, feeds + ", not with \"-lu\"", 2},
        {{"--password-stdin", "--backup=."}, feeds + ", not with \"--backup\"", 2},
        {{"--password-stdin", "-au"},
         "-au is missing [username]; usage: --password-stdin -au [username]",
         2},
        {{"--password-stdin", "-au", "bob", "pw"},
         "-au takes 1 parameter with --password-stdin, 2 were given",
         2},
        {{"--password-stdin", "-au", ""}, "the user name is empty", 2},
        {{"--set-password", "alice"},
         "--set-password is missing [password]; usage: --set-password [username] [password], "
         "or --password-stdin --set-password [username]",
         2},
        {{"--set-password", "alice", "my", "secret"},
         "--set-password takes 1 parameter, 2 were given",
         2},
        {{"--password-stdin", "--set-password", "alice", "pw"},
         "--set-password takes no parameters with --password-stdin, 1 was given",
         2},
        {{"--set-password", "", "pw"}, "the user name is empty", 2},
        {{"--set-password", "alice", "pw", "-du", "1"},
         "one command per run: \"--set-password\" and \"-du\" were both given",
         2},
        {{"--set-password", "alice", "pw", "--backup", "."},
         "one command per run: \"--set-password\" and \"--backup\" were both given",
         2},
        {{"--set-password", "alice", "--set-password", "carol", "pw"},
         "\"--set-password\" was given twice; one command per run",
         2},
        {{"--set-password"}, "option \"--set-password\" needs a value", 2},
        // NAME is a name, never an id.
        {{"--set-password", "0", "pw"}, "no user named \"0\"", 2},
        {{"--set-password", "nobody", "pw"}, "no user named \"nobody\"", 2},
        {{"--set-password", "bob", "pw"}, "user 1 \"bob\" is deleted", 3},
        {{"--backup=.", "-lg"}, "one command per run: \"--backup\" and \"-lg\" were both given", 2},
        {{"--backup=.", "x"}, "--backup takes no parameters, 1 was given", 2},
        {{"--backup=nowhere"}, "\"nowhere\" of --backup does not exist", 2},
        {{"--backup=zarnd.usr"}, "\"zarnd.usr\" of --backup is no directory", 2},
        {{"--backup=."},
         "./zarnd.usr is the database's own file: back up into another directory",
         2},
    });
}

} // namespace
} // namespace app_test
