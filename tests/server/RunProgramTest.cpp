/*
 * Starts real helper programs through RunSync, RunAndWait and RunProgram and checks what they
 * received and how their end is reported. The recorder helper writes its arguments to a file named
 * in the environment, which Recorded splits back into words. The Boolean result says whether the
 * program started; how it ended, or its process id, goes into the global LastExecCode, depending
 * on the mode. The last test aborts a running program and follows its grandchild to see that it
 * was killed too.
 */
#include "server/RunProgram.h"

#include "helpers/TestFiles.h"
#include "platform/Spawn.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

using testing_support::Exists;
using testing_support::ReadFileText;

namespace {

const std::string Recorder = std::string(TEST_HELPER_DIR) + "/record_args";
const std::string Family = std::string(TEST_HELPER_DIR) + "/start_grandchild";

// The recorder's environment for one test; put back afterwards.
class RunProgramTest : public testing_support::ScratchTest {
protected:
    // The path travels in the environment, which the child inherits, so the argument list holds
    // nothing but what the test passes.
    void SetUp() override { ::setenv("ZARN_RECORD_FILE", RecordFile().c_str(), 1); }
    void TearDown() override {
        ::unsetenv("ZARN_RECORD_FILE");
        ::unsetenv("ZARN_EXIT_CODE");
        ::unsetenv("ZARN_RAISE");
    }
    std::string RecordFile() const { return (Scratch.Path() / "record").string(); }
    // Argument 0 and the arguments the recorder saw.
    std::vector<std::string> Recorded() const {
        // Every word ends with a NUL, which keeps blanks and empty words intact. For "a\0b\0" the
        // search stops at 1 and 3 and yields "a" and "b"; anything after the last NUL is ignored.
        const std::string text = ReadFileText(RecordFile());
        std::vector<std::string> words;
        std::size_t start = 0;
        for (std::size_t nul; (nul = text.find('\0', start)) != std::string::npos; start = nul + 1)
            words.push_back(text.substr(start, nul - start));
        return words;
    }
};

// Signal 0 only asks whether the process exists. A zombie still exists, so true means that the
// process has ended and has also been reaped.
bool Gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

TEST_F(RunProgramTest, ArgumentTextBecomesWordsWithoutAnyShell) {
    struct Case {
        const char* Args;
        std::vector<std::string> Words;
    };
    // Blanks and tabs are the only separators and quotes do not group, so "q r" in double quotes
    // arrives as two words with the quotes still on them.
    const Case cases[] = {
        {"x y", {"x", "y"}},
        {" x y", {"x", "y"}},
        {"", {}},
        {"  a \t b  ", {"a", "b"}},
        {"a;b $(touch pwned) \"q r\" 'z' `id` >out",
         {"a;b", "$(touch", "pwned)", "\"q", "r\"", "'z'", "`id`", ">out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args);
        ASSERT_TRUE(RunSync(Recorder, c.Args));
        std::vector<std::string> want{Recorder};
        want.insert(want.end(), c.Words.begin(), c.Words.end());
        EXPECT_EQ(Recorded(), want);
    }
    // A shell would have run the touch command and opened the redirection, leaving these two files
    // behind.
    EXPECT_FALSE(Exists("pwned"));
    EXPECT_FALSE(Exists("out"));
}

TEST_F(RunProgramTest, MissingProgramFailsAtOnceAndNoPathIsSearched) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunSync("no-such-program-here", "x"));
    EXPECT_FALSE(RunAndWait(Scratch.Path().string() + "/missing", "", [] { return false; }));
    // A failed start has to be reported by the call itself, not after some waiting period.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // The bare name is a file of the current directory, not a command to look up.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (std::string(TEST_HELPER_DIR) + ":" + oldPath).c_str(), 1);
    const bool found = RunSync("record_args", "");
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(found);
    EXPECT_FALSE(Exists(RecordFile()));

    // An executable text without "#!" is no program, and no shell is asked to run it.
    testing_support::WriteFileText("script", "touch pwned\n");
    // With the execute bit set, the refusal can only come from the file's contents. The execvp
    // family would hand such a file to a shell.
    ASSERT_EQ(::chmod("script", 0755), 0);
    EXPECT_FALSE(RunSync(Scratch.Path().string() + "/script", ""));
    // A start that fails has to be noticed in the asynchronous mode too, although nobody waits for
    // the program there.
    EXPECT_FALSE(RunProgram(Scratch.Path().string() + "/script", "", ExecAsync));
    EXPECT_FALSE(Exists("pwned"));
}

TEST_F(RunProgramTest, ExitCodeIsNotTheResultAndSyncModeGivesTheReason) {
    ::setenv("ZARN_EXIT_CODE", "7", 1);
    // The recorder exits with 7 here, yet the result is true because the program did run.
    EXPECT_TRUE(RunSync(Recorder, ""));
    EXPECT_TRUE(RunAndWait(Recorder, "a"));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{Recorder, "a"}));

    LastExecCode = 99;
    EXPECT_TRUE(RunProgram(Recorder, "", ExecSync));
    EXPECT_EQ(LastExecCode, ExecEndExit);
    ::setenv("ZARN_RAISE", "15", 1);
    // Signal 15 is SIGTERM and counts as a kill; signal 6, SIGABRT, is what a crashing program
    // raises on itself and counts as a fault.
    EXPECT_TRUE(RunProgram(Recorder, "", ExecSync));
    EXPECT_EQ(LastExecCode, ExecEndKill);
    ::setenv("ZARN_RAISE", "6", 1);
    EXPECT_TRUE(RunProgram(Recorder, "", ExecSync));
    EXPECT_EQ(LastExecCode, ExecEndFault);

    LastExecCode = 1234;
    EXPECT_FALSE(RunProgram("missing", "", ExecSync));
    // Mode 3 is refused although the program exists. A refused or failed call leaves LastExecCode
    // alone, so the old 1234 must survive both.
    EXPECT_FALSE(RunProgram(Recorder, "", 3));
    EXPECT_EQ(LastExecCode, 1234);
}

TEST_F(RunProgramTest, AsynchronousModesGiveTheWholeProcessId) {
    ::setenv("ZARN_EXIT_CODE", "5", 1);
    ASSERT_TRUE(RunProgram(Recorder, "kept", ExecAsyncResult));
    platform::TChildEnd end;
    // In this mode the caller owns the child: the id from LastExecCode has to be waited for, and
    // only that wait yields the exit code 5.
    ASSERT_EQ(platform::WaitChild(LastExecCode, true, end), platform::TWaitResult::wrEnded);
    EXPECT_TRUE(end.Exited);
    EXPECT_EQ(end.ExitCode, 5);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{Recorder, "kept"}));

    // The other modes hand back the id too, and the layer reaps the child itself.
    for (const std::uint16_t mode : {ExecAsync, ExecBackground}) {
        SCOPED_TRACE(mode);
        // Without this, the file of the previous run would satisfy the wait below before the new
        // child has written its own.
        std::remove(RecordFile().c_str());
        LastExecCode = 0;
        ASSERT_TRUE(RunProgram(Recorder, "bg", mode));
        EXPECT_GT(LastExecCode, 0);
        const pid_t pid = LastExecCode;
        // Nothing signals that the child is done, so the test polls, for up to 500 times 10 ms,
        // about five seconds.
        for (int i = 0; i < 500 && !Exists(RecordFile()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(Recorded(), (std::vector<std::string>{Recorder, "bg"}));
        // An ended child stays a zombie until it is reaped, so ReapUnwaited is called on each
        // round until the id disappears.
        for (int i = 0; i < 500 && !Gone(pid); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            platform::ReapUnwaited();
        }
        EXPECT_TRUE(Gone(pid)) << "the child was left as a zombie";
    }
}

TEST_F(RunProgramTest, AbortKillsTheProgramAndItsDescendants) {
    // Orphaned descendants come to this process, so the grandchild's end can be seen.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string pidFile = (Scratch.Path() / "pids").string();
    int checks = 0;
    pid_t child = 0, grandchild = 0;
    // The callback is asked repeatedly and true requests the abort. It answers true once both ids
    // can be read from the file, so the abort cannot come before the grandchild exists. An aborted
    // run still returns true, because the program had started.
    const bool started = RunAndWait(Family, pidFile, [&] {
        ++checks;
        std::ifstream in(pidFile);
        return static_cast<bool>(in >> child >> grandchild);
    });
    EXPECT_TRUE(started);
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(Gone(child));

    int status = 0;
    pid_t got = 0;
    // WNOHANG makes waitpid return 0 while the grandchild lives, so a survivor fails the test
    // after about five seconds instead of hanging it.
    for (int i = 0; i < 500 && got == 0; ++i) {
        got = ::waitpid(grandchild, &status, WNOHANG);
        if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Cleaning up comes before the ASSERT below, which would leave the test at once and skip it.
    if (got == 0) ::kill(grandchild, SIGKILL);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_EQ(got, grandchild) << "the grandchild survived the abort";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_GE(checks, 1);
}
