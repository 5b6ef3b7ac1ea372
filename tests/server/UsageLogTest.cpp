/*
 * Writes usage lines with LogUsage under a fixed clock and compares the log file byte for byte. A
 * line joins time, date, connection number, login name and text, is cut at 255 characters and ends
 * with CR LF. The file name is the global UsageLogName, which tests may change and TearDown resets
 * along with the clock hooks. The last test lets two processes write to one log at the same time.
 */
#include "server/UsageLog.h"

#include "db/FileNames.h"
#include "helpers/TestFiles.h"
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::Exists;
using testing_support::ReadFileText;
using testing_support::ScratchTest;

// Single-digit hour, minute, day and month make the zero padding visible, and day 3 against month
// 7 shows that the day comes first. Year, seconds and hundredths do not appear in the log line.
platform::TDateTime NineOFiveThirdJuly() {
    platform::TDateTime t;
    t.Year = 2026;
    t.Month = 7;
    t.Day = 3;
    t.Hours = 9;
    t.Minutes = 5;
    t.Seconds = 41;
    t.Hundredths = 17;
    return t;
}

TConnRec Conn(std::int32_t connNo, const std::string& login) {
    TConnRec c;
    c.ConnNo = connNo;
    c.LoginName = login;
    return c;
}

class UsageLog : public ScratchTest {
protected:
    void SetUp() override { platform::SetClockHooks({&NineOFiveThirdJuly, nullptr}); }
    // Both the clock hooks and the file names are global, so without this reset a test would pass
    // its changes on to the next one.
    void TearDown() override {
        platform::ResetClockHooks();
        ResetFileNames();
    }
};

TEST_F(UsageLog, LineLayout) {
    // The columns take 5 + 1 + 5 + 1 + 4 + 1 + 8 + 1 = 26 characters before the text. Logins are
    // padded or cut to 8. A number above four digits becomes "Err" without padding, which moves
    // the rest of that line one column to the left.
    const struct {
        std::int32_t ConnNo;
        std::string Login, Text, Line;
    } cases[] = {
        {7, "bob", "RETR /pub/a.zip", "09:05 03/07 0007 bob      RETR /pub/a.zip\r\n"},
        {12345, "bob", "x", "09:05 03/07 Err bob      x\r\n"},
        {1234, "abcdefghij", "t", "09:05 03/07 1234 abcdefgh t\r\n"},
        {0, "", "", "09:05 03/07 0000          \r\n"},
        {42, "eve", "", "09:05 03/07 0042 eve      \r\n"},
    };
    for (const auto& c : cases) {
        // LogUsage appends, so the line of the previous case has to go first.
        std::remove("zarnduse.log");
        LogUsage(Conn(c.ConnNo, c.Login), c.Text);
        EXPECT_EQ(ReadFileText("zarnduse.log"), c.Line) << c.Text;
    }
}

TEST_F(UsageLog, LongTextIsCutAt255) {
    LogUsage(Conn(7, "bob"), std::string(255, 't'));
    const std::string line = ReadFileText("zarnduse.log");
    // 255 characters plus CR LF. The 26 columns in front leave 229 of the 255 text characters, and
    // the line end is added after the cut, so it is never lost.
    ASSERT_EQ(line.size(), 257u);
    EXPECT_EQ(line.substr(0, 26), "09:05 03/07 0007 bob      ");
    EXPECT_EQ(line.substr(26, 229), std::string(229, 't'));
    EXPECT_EQ(line.substr(255), "\r\n");
}

TEST_F(UsageLog, AppendsUnderTheCurrentName) {
    LogUsage(Conn(1, "a"), "first");
    LogUsage(Conn(2, "b"), "second");
    EXPECT_EQ(ReadFileText("zarnduse.log"),
              "09:05 03/07 0001 a        first\r\n09:05 03/07 0002 b        second\r\n");
    // The name is looked up at each call, so the next line already goes to the new file.
    UsageLogName = "other.log";
    LogUsage(Conn(3, "c"), "third");
    EXPECT_EQ(ReadFileText("other.log"), "09:05 03/07 0003 c        third\r\n");
}

TEST_F(UsageLog, UnopenableLogLosesTheLine) {
    UsageLogName = "no/such/dir/use.log";
    LogUsage(Conn(1, "a"), "lost");
    // Missing directories are not created, and the caller is not told that the line was lost.
    EXPECT_FALSE(Exists("no"));
    std::filesystem::create_directory("adir");
    UsageLogName = "adir";
    LogUsage(Conn(1, "a"), "lost");
    EXPECT_TRUE(std::filesystem::is_directory("adir"));
}

TEST_F(UsageLog, TwoProcessesNeverInterleave) {
    constexpr int Lines = 200;
    // 229 characters fill a line to the full 255, the longest write that has to stay in one piece.
    const std::string textA(229, 'A'), textB(229, 'B');
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        children[k] = ::fork();
        ASSERT_GE(children[k], 0);
        // The child inherits the clock hook through fork. It leaves with _exit so that it neither
        // runs the remaining tests nor flushes output buffers copied from the parent.
        if (children[k] == 0) {
            for (int i = 0; i < Lines; ++i)
                LogUsage(Conn(k, "proc"), k == 0 ? textA : textB);
            ::_exit(0);
        }
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::istringstream log(ReadFileText("zarnduse.log"));
    int a = 0, b = 0;
    for (std::string line; std::getline(log, line);) {
        // The getline call removes the "\n" but leaves the "\r", so the expected line ends with
        // it.
        if (line == "09:05 03/07 0000 proc     " + textA + "\r")
            ++a;
        else if (line == "09:05 03/07 0001 proc     " + textB + "\r")
            ++b;
        else
            ADD_FAILURE() << "broken line: " << line.substr(0, 40);
    }
    // Full counts on both sides show that no line was overwritten by the other process.
    EXPECT_EQ(a, Lines);
    EXPECT_EQ(b, Lines);
}

} // namespace
