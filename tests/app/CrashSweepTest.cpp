// Every writing command, killed at each of its system calls in turn (a write in the middle
// of its bytes): whatever the next command finds is exactly the database before or exactly
// the one an undisturbed run leaves, byte for byte, and no journal is left. The kill is
// staged in a child process that runs the command and ends at the chosen call.

#include "InProcessRun.h"
#include "WritingCommands.h"

#include "helpers/SysCallFaults.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace app_test {
namespace {

using testing_support::Killed;
using testing_support::KilledExitCode;
using testing_support::TSysCall;
using testing_support::TSysCallFault;

// Runs the command in a child that is killed at its kth call; the child's exit code (0
// when it ran to its end, the kth call never coming).
int RunKilledAt(const std::vector<std::string>& args, int k) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        RunInProcess(args, [&](const std::function<void()>& run) {
            const TSysCallFault f(TSysCall::scAny, k, Killed);
            run();
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CrashSweep, AKillAtAnyCallLeavesTheOldOrTheNewDatabase) {
    testing_support::TScratchDir dir;
    for (const TSweepCase& c : Cases()) {
        if (!c.Changes) continue;
        SCOPED_TRACE(c.Name);
        const TDbImage before = Whole(c.Before);
        WriteBatchFile(c);
        LayDatabase(before);
        int calls = 0;
        RunInProcess(c.Args, [&](const std::function<void()>& run) {
            const TSysCallFault count(TSysCall::scAny, 0, 0);
            run();
            calls = count.Calls();
        });
        const TDbImage done = testing_support::ReadDbFiles();
        ASSERT_FALSE(testing_support::DbDifference(before, done).empty());
        int sawOld = 0, sawNew = 0;
        for (int k = 1; k <= calls; ++k) {
            SCOPED_TRACE("killed at call " + std::to_string(k) + " of " + std::to_string(calls));
            LayDatabase(before);
            ASSERT_EQ(RunKilledAt(c.Args, k), KilledExitCode);
            const TDbImage after = AfterTheNextCommand();
            bool old = false;
            const bool whole = OldOrNew(before, done, after, old);
            const bool isNew = whole && !old;
            sawOld += old;
            sawNew += isNew;
            EXPECT_TRUE(old || isNew)
                << "against before: " << testing_support::DbDifference(before, after)
                << "\n  against an undisturbed run: " << testing_support::DbDifference(done, after);
        }
        // Kills before the commit and after it both came.
        EXPECT_GT(sawOld, 0);
        EXPECT_GT(sawNew, 0);
    }
}

} // namespace
} // namespace app_test
