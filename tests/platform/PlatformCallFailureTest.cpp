// Each platform service makes its system calls through the call table: a fault in one of
// them reaches the caller as that service's failure, and leaves its files as they were.
#include "helpers/PtySession.h"
#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"
#include "platform/DirEntry.h"
#include "platform/Directory.h"
#include "platform/File.h"
#include "platform/FileCopy.h"
#include "platform/FileRename.h"
#include "platform/Keyboard.h"
#include "platform/LocalTime.h"
#include "platform/Process.h"
#include "platform/Spawn.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using testing_support::Exists;
using testing_support::ReadFileText;
using testing_support::SysCallName;
using testing_support::TSysCall;
using testing_support::TSysCallFault;
using testing_support::WriteFileText;

// These tests use bare relative names and compare whole directory listings, so they rely on
// starting in a directory that holds nothing else.
class PlatformCallFailure : public testing_support::ScratchTest {};

// Lists hidden entries too, so a temporary file left behind shows up whatever its name.
std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("."))
        names.insert(e.path().filename().string());
    return names;
}

TEST_F(PlatformCallFailure, DirectorySearchFindsNothingWhenItsCallsFail) {
    WriteFileText("a.dat", "x");
    const struct {
        TSysCall Call;
        bool Found;
    } cases[] = {
        {TSysCall::scOpendir, false},
        {TSysCall::scReaddir, false},
        {TSysCall::scStat, false},
        {TSysCall::scClosedir, true}, // the search is over by then
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SysCallName(c.Call));
        // The second argument is the place of the struck call among those of its kind: 1 strikes
        // the first.
        const TSysCallFault fault(c.Call, 1, EIO);
        platform::TEntryInfo info;
        EXPECT_EQ(platform::FindEntry("*.dat", {}, info), c.Found);
        // Without this check the closedir case, which expects success, would also pass if the call
        // were never made.
        EXPECT_TRUE(fault.Struck());
    }
    platform::TEntryInfo info;
    // With no fault the same search succeeds, so the misses above came from the struck calls.
    EXPECT_TRUE(platform::FindEntry("*.dat", {}, info));
}

TEST_F(PlatformCallFailure, FailedCopyLeavesTheTargetAndNoTemporaryFile) {
    WriteFileText("source", "new bytes");
    // The cases follow a copy from making its temporary file to renaming it over the target. The
    // later the failure, the more there is to undo: when the rename fails, a finished temporary
    // file has to go.
    const struct {
        TSysCall Call;
        int Error;
    } cases[] = {
        {TSysCall::scMkostemp, EMFILE}, {TSysCall::scWrite, ENOSPC}, {TSysCall::scFchmod, EPERM},
        {TSysCall::scFutimens, EIO},    {TSysCall::scFdatasync, EIO}, {TSysCall::scClose, EIO},
        {TSysCall::scRename, EXDEV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SysCallName(c.Call));
        WriteFileText("target", "old");
        {
            const TSysCallFault fault(c.Call, 1, c.Error);
            EXPECT_EQ(platform::CopyFile("source", "target").Error, c.Error);
        }
        EXPECT_EQ(ReadFileText("target"), "old");
        // An exact comparison: a leftover temporary file would be a third name.
        EXPECT_EQ(Names(), (std::set<std::string>{"source", "target"}));
    }
    EXPECT_EQ(platform::CopyFile("source", "target").Error, 0);
    EXPECT_EQ(ReadFileText("target"), "new bytes");
}

TEST_F(PlatformCallFailure, RenameWithoutReplaceReportsErrorsAndFallsBack) {
    WriteFileText("a", "A");
    WriteFileText("b", "B");
    {
        const TSysCallFault fault(TSysCall::scRenameat2, 1, EIO);
        // EIO does not say that the flag is unsupported, so it is reported and no plain rename is
        // tried; that would have moved a to c.
        EXPECT_EQ(platform::RenameNoReplace("a", "c").Error, EIO);
    }
    EXPECT_TRUE(Exists("a"));
    EXPECT_FALSE(Exists("c"));
    // A file system without the flag: the name is tested first, then renamed.
    for (const int error : {EINVAL, ENOSYS}) {
        SCOPED_TRACE(error);
        const TSysCallFault fault(TSysCall::scRenameat2, 1, error);
        // The caller sees EEXIST from the test of the name, not the EINVAL or ENOSYS that led to
        // it.
        EXPECT_EQ(platform::RenameNoReplace("a", "b").Error, EEXIST);
        EXPECT_EQ(ReadFileText("b"), "B");
    }
    {
        const TSysCallFault fault(TSysCall::scRenameat2, 1, EINVAL);
        // The same fallback with a free name: the struck call is made up for and the caller sees
        // plain success.
        EXPECT_EQ(platform::RenameNoReplace("a", "c").Error, 0);
    }
    EXPECT_FALSE(Exists("a"));
    EXPECT_EQ(ReadFileText("c"), "A");
}

TEST_F(PlatformCallFailure, FileAndDirectoryCallsReportTheirError) {
    // Made read-only below, so that any change by ClearReadOnly would show in the mode checked at
    // the end.
    WriteFileText("file", "x");
    ::chmod("file", 0444);
    std::filesystem::create_directory("dir");
    const auto here = std::filesystem::current_path();
    const struct {
        TSysCall Call;
        int Error;
        // A plain function pointer, so the lambdas can capture nothing and each makes whatever it
        // needs itself.
        int (*Run)();
    } cases[] = {
        {TSysCall::scMkdir, EACCES, [] { return platform::MakeDirectory("new").Error; }},
        {TSysCall::scChdir, ENOENT, [] { return platform::ChangeDirectory("dir").Error; }},
        {TSysCall::scLstat, EIO, [] { return platform::ClearReadOnly("file").Error; }},
        {TSysCall::scChmod, EPERM, [] { return platform::ClearReadOnly("file").Error; }},
        {TSysCall::scFdatasync, EIO,
         [] {
             // If the open fails the case returns -1, which cannot be mistaken for the expected
             // EIO.
             platform::TFileHandle h = -1;
             if (!platform::OpenFile("file", platform::omReadDenyNone,
                                     platform::TOpenAction::oaOpenExisting,
                                     platform::CreateModeShared, h)
                      .Ok())
                 return -1;
             // Kept before the close, so that the result is the error of the sync alone.
             const int rc = platform::SyncFile(h).Error;
             platform::CloseFile(h);
             return rc;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SysCallName(c.Call));
        const TSysCallFault fault(c.Call, 1, c.Error);
        EXPECT_EQ(c.Run(), c.Error);
        EXPECT_TRUE(fault.Struck());
    }
    EXPECT_FALSE(Exists("new"));
    EXPECT_EQ(std::filesystem::current_path(), here);
    struct stat st {};
    ASSERT_EQ(::stat("file", &st), 0);
    // Still 0444: neither the failed lstat nor the failed chmod let ClearReadOnly change the
    // permissions.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST(PlatformCallFailureProcess, EveryStepOfAStartReportsItsError) {
    using platform::TSpawnKind;
    const struct {
        TSysCall Call;
        // The group and open steps are paired with the kinds of start that make them; with another
        // kind the fault might not strike.
        TSpawnKind Kind;
        int Error;
        int Expected; // what SpawnProgram returns
    } cases[] = {
        {TSysCall::scSpawnAttrInit, TSpawnKind::skForeground, ENOMEM, ENOMEM},
        {TSysCall::scSpawnActionsInit, TSpawnKind::skForeground, ENOMEM, ENOMEM},
        {TSysCall::scSpawnAttrSetSigMask, TSpawnKind::skForeground, EINVAL, EINVAL},
        {TSysCall::scSpawnAttrSetPgroup, TSpawnKind::skOwnGroup, EINVAL, EINVAL},
        {TSysCall::scSpawnActionsAddOpen, TSpawnKind::skDetached, ENOMEM, ENOMEM},
        {TSysCall::scSpawnAttrSetFlags, TSpawnKind::skForeground, EINVAL, EINVAL},
        {TSysCall::scSpawn, TSpawnKind::skForeground, EAGAIN, EAGAIN},
        // Releasing the setup is not part of the start; it is released all the same.
        {TSysCall::scSpawnAttrDestroy, TSpawnKind::skForeground, EINVAL, 0},
        {TSysCall::scSpawnActionsDestroy, TSpawnKind::skForeground, EINVAL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SysCallName(c.Call));
        platform::TProcessId pid = 0;
        int rc;
        {
            const TSysCallFault fault(c.Call, 1, c.Error);
            rc = platform::SpawnProgram("/bin/true", {}, c.Kind, pid).Error;
            EXPECT_TRUE(fault.Struck());
        }
        EXPECT_EQ(rc, c.Expected);
        // A failed start leaves no child to wait for. The two release cases go on, since their
        // program did start.
        if (rc != 0) continue;
        platform::TChildEnd end;
        EXPECT_EQ(platform::WaitChild(pid, true, end), platform::TWaitResult::wrEnded);
        // Exit code 0 from /bin/true shows that the program ran to its end although releasing the
        // setup failed.
        EXPECT_EQ(end.ExitCode, 0);
    }
}

TEST(PlatformCallFailureProcess, WaitAndKillReportTheirErrors) {
    platform::TProcessId pid = 0;
    // A group of its own lets KillGroup reach the child and not the tests. The ten seconds keep it
    // alive through the faults below.
    ASSERT_TRUE(
        platform::SpawnProgram("/bin/sleep", {"10"}, platform::TSpawnKind::skOwnGroup, pid).Ok());
    platform::TChildEnd end;
    {
        const TSysCallFault fault(TSysCall::scKill, 1, EPERM);
        EXPECT_EQ(platform::KillGroup(pid).Error, EPERM);
    }
    {
        const TSysCallFault fault(TSysCall::scWaitpid, 1, ECHILD);
        // Only this answer is faked: the child still runs, as the next wait finds.
        EXPECT_EQ(platform::WaitChild(pid, false, end), platform::TWaitResult::wrFailed);
    }
    {
        const TSysCallFault fault(TSysCall::scWaitpid, 1, EINTR); // asked again
        EXPECT_EQ(platform::WaitChild(pid, false, end), platform::TWaitResult::wrRunning);
        // The interrupted call and the one that repeats it, which reaches the real child and finds
        // it running.
        EXPECT_EQ(fault.Calls(), 2);
    }
    EXPECT_TRUE(platform::KillGroup(pid).Ok());
    // Waits for the killed child to end, which also collects it so that no zombie stays behind.
    EXPECT_EQ(platform::WaitChild(pid, true, end), platform::TWaitResult::wrEnded);
    EXPECT_EQ(end.Signal, SIGKILL);
}

TEST(PlatformCallFailureProcess, SignalAndDescriptorSetupGoThroughTheTable) {
    // The test process may have inherited an ignored signal, so the present setting is saved and
    // the default put in place; otherwise a change to SIG_IGN could not be seen.
    struct sigaction old {
    }, dfl{};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &old), 0);
    dfl.sa_handler = SIG_DFL;
    ASSERT_EQ(::sigaction(SIGXFSZ, &dfl, nullptr), 0);
    {
        const TSysCallFault fault(TSysCall::scSigaction, 1, EINVAL);
        platform::IgnoreFileSizeSignal();
        EXPECT_TRUE(fault.Struck());
    }
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &now), 0);
    // The struck call must have left the default in place; the unstruck one below then changes it.
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    platform::IgnoreFileSizeSignal();
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ::sigaction(SIGXFSZ, &old, nullptr);

    // Standard input closed in a child: a failing probe or open leaves it closed.
    const pid_t child = ::fork();
    // The descriptor is closed in a forked child, so the test process keeps its own standard
    // input.
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(STDIN_FILENO);
        const auto open = [] { return ::fcntl(STDIN_FILENO, F_GETFD) != -1; };
        // One bit for each check, so the exit status names those that failed. A descriptor opened
        // despite the first fault stays open for the second check as well, which gives 1 | 2 = 3.
        int failed = 0;
        {
            const TSysCallFault fault(TSysCall::scOpen, 1, EMFILE);
            platform::EnsureStdDescriptors();
            if (open()) failed |= 1;
        }
        {
            const TSysCallFault fault(TSysCall::scFcntl, 1, EIO);
            platform::EnsureStdDescriptors();
            if (open()) failed |= 2;
        }
        // With no fault the descriptor is opened, so it was the faults that kept it closed before.
        platform::EnsureStdDescriptors();
        if (!open()) failed |= 4;
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: open, 2: fcntl struck in vain; 4: not reopened";
}

TEST(PlatformCallFailureClock, ClockCallsGoThroughTheTable) {
    platform::ResetClockHooks();
    // A moment in September 2020, far from the epoch, so a conversion that worked would show.
    const std::int64_t someDay = 1'600'000'000;
    {
        const TSysCallFault fault(TSysCall::scLocaltimeR, 1, EOVERFLOW);
        const platform::TDateTime t = platform::LocalDateTime(someDay, 0);
        // A failed conversion must give the values of a fresh TDateTime, whatever those are.
        const platform::TDateTime unset;
        EXPECT_EQ(t.Year, unset.Year);
        EXPECT_EQ(t.Month, unset.Month);
        EXPECT_EQ(t.Day, unset.Day);
    }
    {
        // Taken before the fault and in local time: west of Greenwich second 0 still falls on 31
        // December 1969, so fixed numbers would not do. A failed clock has to read as this moment.
        const platform::TDateTime epoch = platform::LocalDateTime(0, 0);
        const TSysCallFault fault(TSysCall::scClockGettime, 1, EINVAL);
        const platform::TDateTime t = platform::LocalNow();
        EXPECT_EQ(t.Year, epoch.Year);
        EXPECT_EQ(t.Day, epoch.Day);
        EXPECT_EQ(t.Hours, epoch.Hours);
    }
    {
        const TSysCallFault fault(TSysCall::scNanosleep, 1, EINTR); // sleeps on
        platform::SleepMs(1);
        EXPECT_EQ(fault.Calls(), 2);
    }
    {
        const TSysCallFault fault(TSysCall::scNanosleep, 1, EFAULT);
        platform::SleepMs(1);
        // Only an interruption is worth another call; repeating after an error such as EFAULT
        // could go on for ever.
        EXPECT_EQ(fault.Calls(), 1);
    }
}

TEST(PlatformCallFailureKeyboard, KeyModeStaysOffWhenATerminalCallFails) {
    const struct {
        TSysCall Call;
        const char* Mode;
    } cases[] = {
        {TSysCall::scAny, "keys"}, // struck by none: key mode as usual
        {TSysCall::scIsatty, "canonical"},
        {TSysCall::scTcgetattr, "canonical"},
        {TSysCall::scTcsetattr, "canonical"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SysCallName(c.Call));
        const TSysCall call = c.Call;
        testing_support::TPtySession pty([call] {
            // Made inside the lambda because that runs in the session's child, where the terminal
            // calls happen. Place 0 strikes nothing, which makes the scAny case the undisturbed
            // one.
            const TSysCallFault fault(call, call == TSysCall::scAny ? 0 : 1, EIO);
            const platform::TKeyMode mode;
            termios t{};
            ::tcgetattr(STDIN_FILENO, &t);
            // ICANON still set means that the terminal hands over whole lines, so key mode was not
            // entered.
            return std::string((t.c_lflag & ICANON) ? "canonical" : "keys");
        });
        EXPECT_EQ(pty.Finish().Result, c.Mode);
    }
}

TEST(PlatformCallFailureKeyboard, FailingInputReadsAsEnter) {
    for (const TSysCall call : {TSysCall::scPoll, TSysCall::scRead}) {
        SCOPED_TRACE(SysCallName(call));
        testing_support::TPtySession pty([call] {
            const TSysCallFault fault(call, 1, EIO);
            return std::to_string(platform::ReadKey());
        });
        // A read waits for its poll to see a key first.
        if (call == TSysCall::scRead) {
            // The key is typed only in key mode, where it reaches the reader at once without
            // Enter. The poll case needs no key, as it fails before one could be seen.
            ASSERT_TRUE(pty.WaitForKeyMode());
            pty.Type("q");
        }
        // 13 is Enter. In the read case the typed q would have given 113, so the failure decides
        // the answer and not the key.
        EXPECT_EQ(pty.Finish().Result, "13");
    }
}

} // namespace
