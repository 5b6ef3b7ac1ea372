// Passwords off the command line (--password-stdin, through a pipe and at a terminal) and a
// password change that keeps the account (--set-password), run as the built tool.

#include "ToolRun.h"

#include "helpers/PtySession.h"

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace app_test {
namespace {

using testing_support::TPtySession;

std::vector<TUserRec> UsersIn(const std::string& file) {
    const Bytes bytes = FileBytes(file);
    std::vector<TUserRec> users(bytes.size() / sizeof(TUserRec));
    std::memcpy(users.data(), bytes.data(), users.size() * sizeof(TUserRec));
    return users;
}

// A user with a history: statistics, a ratio, a flag of the server's and reserved bytes.
TUserRec Busy(std::string_view name, std::string_view password) {
    TUserRec u = User(name, password);
    u.DownKB = 5120;
    u.DownFiles = 12;
    u.UpKB = 2048;
    u.UpFiles = 3;
    u.RatioMode = 1;
    u.RatioValue = 4;
    u.Reserved[100] = 0x42;
    u.Flags = 0x40;
    return u;
}

class PasswordStdin : public testing_support::ScratchTest {};

TEST_F(PasswordStdin, TheFirstLineOfAPipeIsThePassword) {
    const struct {
        std::string Input;
        std::vector<std::string> Args;
        std::string Stored; // the password in the file
        std::string Err;
        int ExitCode;
    } cases[] = {
        {"s3cret\nnot this\n", {"--password-stdin", "-au", "bob"}, "s3cret", "", 0},
        {"pw\r\n", {"-au", "bob", "--password-stdin"}, "pw", "", 0},
        {"last", {"--password-stdin", "-au", "--", "-bob"}, "last", "", 0},
        {"\n", {"--password-stdin", "-au", "bob"}, "", "", 0}, // an empty password, on purpose
        {"Pw-anna-1\n",
         {"--password-stdin", "-au", "bob"},
         "Pw-anna-",
         "zarnacct: the password was cut to its first 8 characters (8 at most)\r\n",
         0},
        {"n3w\n", {"--password-stdin", "--set-password", "ann"}, "n3w", "", 0},
        // Refused, with nothing written.
        {"",
         {"--password-stdin", "-au", "bob"},
         "",
         "zarnacct: no password on standard input\r\n",
         2},
        {std::string(5000, 'x'),
         {"--password-stdin", "--set-password", "ann"},
         "",
         "zarnacct: the password is longer than 4096 characters\r\n",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args) + " " + c.Input.substr(0, 20));
        WriteRecords(UserFile, std::vector<TUserRec>{User("ann", "old")});
        const Bytes before = FileBytes(UserFile);
        TChildOptions options;
        options.Stdin = c.Input;
        const TChildResult r = Zarnacct(c.Args, options);
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
        const std::vector<TUserRec> users = UsersIn(UserFile);
        if (c.ExitCode != 0) {
            EXPECT_EQ(FileBytes(UserFile), before);
            continue;
        }
        const TUserRec& changed = users.back();
        EXPECT_EQ(changed.Password.Str(), c.Stored);
        // The password stands nowhere in the output.
        if (!c.Stored.empty()) {
            EXPECT_EQ(r.Out.find(c.Stored), std::string::npos);
        }
    }
}

// At a terminal the tool asks twice, with the echo off, before it holds any file.
struct TTyped {
    std::string First, Second; // the keys typed at each prompt, Enter included
    int ExitCode;
    std::string Said; // the password in the file afterwards, or the refusal on the screen
};

TEST_F(PasswordStdin, AtATerminalItAsksTwiceWithoutEcho) {
    const TTyped cases[] = {
        {"s3cret\r", "s3cret\r", 0, "s3cret"},
        {"abX\x7f"
         "c\r",
         "abc\r", 0, "abc"},                         // the erase key takes back a character
        {"wrong\x15right\r", "right\r", 0, "right"}, // Ctrl-U the whole line
        {"first1\r", "second2\r", 2, "the two passwords differ: nothing was changed"},
        {"\x04", "", 2, "no password given: the input ended"}, // Ctrl-D
    };
    for (const TTyped& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.First + "|" + c.Second));
        WriteRecords(UserFile, std::vector<TUserRec>{Busy("ann", "old")});
        const Bytes before = FileBytes(UserFile);
        TPtySession pty([] {
            const char* argv[] = {ZARNACCT_BIN, "--password-stdin", "--set-password", "ann",
                                  nullptr};
            ::execv(ZARNACCT_BIN, const_cast<char* const*>(argv));
            return std::string("exec failed");
        });
        ASSERT_TRUE(pty.WaitForScreen("Password: "));
        EXPECT_EQ(pty.Mode().c_lflag & ECHO, 0u) << "the echo is on at the prompt";
        // No file is held while the tool waits for a person.
        const int fd = ::open(UserFile.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the user file is held at the prompt";
        ::close(fd);
        pty.Type(c.First);
        if (!c.Second.empty()) {
            ASSERT_TRUE(pty.WaitForScreen("Again: "));
            EXPECT_EQ(pty.Mode().c_lflag & ECHO, 0u);
            pty.Type(c.Second);
        }
        const testing_support::TPtyEnd end = pty.Finish();
        EXPECT_EQ(end.ExitCode, c.ExitCode) << end.Screen;
        EXPECT_TRUE(testing_support::SameKeyMode(pty.Mode(), pty.InitialMode()));
        // The banner comes first, and nothing typed shows.
        EXPECT_LT(end.Screen.find(Title), end.Screen.find("Password: "));
        for (const std::string& typed : {c.First, c.Second}) {
            const std::string word = typed.substr(0, typed.find_first_of("\x7f\x15\r\x04"));
            if (!word.empty()) {
                EXPECT_EQ(end.Screen.find(word), std::string::npos) << word;
            }
        }
        if (c.ExitCode != 0) {
            EXPECT_NE(end.Screen.find("zarnacct: " + c.Said + "\r\n"), std::string::npos);
            EXPECT_EQ(FileBytes(UserFile), before);
            continue;
        }
        EXPECT_NE(end.Screen.find("Password updated"), std::string::npos);
        EXPECT_EQ(UsersIn(UserFile)[0].Password.Str(), c.Said);
    }
}

class SetPassword : public testing_support::ScratchTest {};

// Unlike -au of the name, the record keeps everything but its password: the statistics and
// ratio that -lu NAME shows, the flags, the id and so the groups.
TEST_F(SetPassword, KeepsStatisticsRatioFlagsAndGroups) {
    const std::vector<TUserRec> users = {User("ann", "a"), Busy("bob", "longpass"),
                                         Busy("bob", "second")};
    WriteRecords(UserFile, users);
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff"), Group("web")});
    WriteRecords(MemberFile, std::vector<TMemberRec>{Member(1, 0), Member(1, 1)});
    const TChildResult view = Zarnacct({"-lu", "bob"});
    const Bytes groups = FileBytes(GroupFile), members = FileBytes(MemberFile);

    const TChildResult r = Zarnacct({"--set-password", "bob", "n3w"});
    EXPECT_EQ(r.Out, Banner + Lines({"Password updated"}));
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.ExitCode, 0);
    std::vector<TUserRec> want = users;
    want[1].Password = ShortStr<8>(); // nothing of "longpass" stays behind "n3w"
    want[1].Password = "n3w";
    EXPECT_EQ(FileBytes(UserFile), Images(want));
    EXPECT_EQ(FileBytes(GroupFile), groups);
    EXPECT_EQ(FileBytes(MemberFile), members);
    EXPECT_EQ(Zarnacct({"-lu", "bob"}).Out, view.Out);
    EXPECT_NE(view.Out.find("Downloads: 12/5120KB"), std::string::npos) << view.Out;
    EXPECT_NE(view.Out.find("Groups   : staff web"), std::string::npos) << view.Out;
}

} // namespace
} // namespace app_test
