// Every writing command, failed at each of its system calls in turn (those of its journal
// included) with EIO, ENOSPC or a short write on a full disk. Each run ends in one of two
// ways only, as the next command finds the files: the failure reported (exit code 1, one
// "cannot read" or "cannot write" line naming a file and the reason, no success message)
// with every file byte for byte as before; or, where the failing call loses nothing (a
// close after the sync or of a file only read, a clock reading, the directory's sync after
// the commit), the full success of an undisturbed run.

#include "InProcessRun.h"
#include "WritingCommands.h"

#include "cli/ConsoleOutput.h"
#include "helpers/DbFiles.h"
#include "helpers/RecordFixtures.h"
#include "helpers/SysCallFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

namespace app_test {
namespace {

using namespace record_fixtures;
using testing_support::Bytes;
using testing_support::ShortWrite;
using testing_support::SysCallName;
using testing_support::TDbImage;
using testing_support::TSysCall;
using testing_support::TSysCallFault;

// Calls whose failure may be met by carrying on: the data is synced or was only read, the
// time is only a start for the retry of a refused open or a tag for a journal, and the sync
// of the directory once the journal is removed (the change is in place; should the removal
// not reach the device, a power cut brings the journal back and the change is undone
// whole). Only the full success counts as passing, so a failure met this way loses nothing.
bool MayPass(TSysCall call) {
    return call == TSysCall::scClose || call == TSysCall::scClockGettime ||
           call == TSysCall::scLocaltimeR || call == TSysCall::scNanosleep ||
           call == TSysCall::scOpen || call == TSysCall::scFsync;
}

// The error that a struck call reports.
int ErrorOf(TSysCall call, int fault) {
    if (fault != ShortWrite) return fault;
    return call == TSysCall::scWrite ? ENOSPC : EIO;
}

const char* FaultName(int fault) {
    return fault == ShortWrite ? "a short write" : fault == EIO ? "EIO" : "ENOSPC";
}

// Files as before; only a file that the command creates may now be there, empty: a change
// keeps the file its open created, so as not to pull it away from a program already waiting
// to open it.
bool AsBefore(const TDbImage& before, const TDbImage& after, const TDbImage& done) {
    for (const auto& [name, bytes] : before) {
        const std::optional<Bytes>& now = after.at(name);
        const bool created = !bytes && done.at(name);
        if (now != bytes && !(created && now && now->empty())) return false;
    }
    return true;
}

// The one failure line: "zarnacct: cannot read|write <database file>: <reason>" (the start
// of a run looks at every file's journal, so any of the four may be named); in a batch the
// line that met it may be named after "zarnacct: " ("line 2: ").
bool IsFailureLine(std::string err, int error) {
    if (err.starts_with("zarnacct: line ")) {
        const std::size_t colon = err.find(": ", 15);
        if (colon != std::string::npos) err.erase(10, colon + 2 - 10);
    }
    const std::string reason = std::string(": ") + std::strerror(error) + "\r\n";
    std::vector<std::string> names(testing_support::DbFileNames.begin(),
                                   testing_support::DbFileNames.end());
    names.push_back("zarnd-batch-journal"); // a batch's, and the check for a stale one
    names.push_back("sweep-batch");         // the batch file of the cases that run one
    for (const std::string& name : names)
        for (const char* verb : {"zarnacct: cannot read ", "zarnacct: cannot write "})
            if (err == verb + name + reason || err.ends_with("/" + name + reason)) return true;
    return false;
}

TEST(FaultSweep, EveryCallOfEveryWritingCommandFailsWholeOrPassesWhole) {
    testing_support::TScratchDir dir;
    std::map<TSysCall, int> struck; // kinds of call struck, for the check at the end
    for (const TSweepCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const TDbImage before = Whole(c.Before);
        WriteBatchFile(c);
        LayDatabase(before);
        int calls = 0;
        const TRunResult clean = RunInProcess(c.Args, [&](const std::function<void()>& run) {
            const TSysCallFault count(TSysCall::scAny, 0, EIO);
            run();
            calls = count.Calls();
        });
        ASSERT_EQ(clean.ExitCode, c.ExitCode) << clean.Err;
        ASSERT_EQ(clean.Out, c.Message);
        ASSERT_EQ(clean.Err, c.Err);
        const TDbImage done = testing_support::ReadDbFiles();
        ASSERT_EQ(testing_support::DbDifference(before, done).empty(), !c.Changes);
        ASSERT_GT(calls, 5);

        for (int k = 1; k <= calls; ++k) {
            for (const int fault : {EIO, ENOSPC, ShortWrite}) {
                LayDatabase(before);
                TSysCall call = TSysCall::scAny;
                const TRunResult r = RunInProcess(c.Args, [&](const std::function<void()>& run) {
                    const TSysCallFault f(TSysCall::scAny, k, fault);
                    run();
                    call = f.StruckCall();
                });
                ASSERT_NE(call, TSysCall::scAny) << "call " << k << " did not come";
                ASSERT_EQ(OutputError(), 0) << "a fault struck standard output";
                SCOPED_TRACE("call " + std::to_string(k) + " of " + std::to_string(calls) + ", " +
                             SysCallName(call) + ", failing with " + FaultName(fault));
                ++struck[call];
                const TDbImage after = AfterTheNextCommand();
                const bool failed = r.ExitCode == 1 && r.Out.empty() &&
                                    IsFailureLine(r.Err, ErrorOf(call, fault)) &&
                                    AsBefore(before, after, done);
                const bool passed = r.ExitCode == clean.ExitCode && r.Out == clean.Out &&
                                    r.Err == clean.Err &&
                                    testing_support::DbDifference(done, after).empty();
                // Once a batch's super-journal is gone the batch is committed: a file's journal
                // that cannot be removed then names nothing and is only removed by the next
                // open, so that removal may fail unsaid.
                const bool committedBatch = !c.Batch.empty() && call == TSysCall::scUnlink;
                if (failed || (passed && (MayPass(call) || committedBatch))) continue;
                ADD_FAILURE() << (passed ? "a failure that may lose data passed unreported"
                                         : "neither a clean failure nor the whole success")
                              << "\n  exit code " << r.ExitCode << ", output "
                              << ::testing::PrintToString(r.Out) << ", error "
                              << ::testing::PrintToString(r.Err) << "\n  files against before: "
                              << testing_support::DbDifference(before, after)
                              << "\n  files against an undisturbed run: "
                              << testing_support::DbDifference(done, after);
            }
        }
    }
    // The sweep reached every kind of call that a change makes.
    for (const TSysCall call :
         {TSysCall::scOpen, TSysCall::scFstat, TSysCall::scFlock, TSysCall::scLseek,
          TSysCall::scRead, TSysCall::scWrite, TSysCall::scFtruncate, TSysCall::scFdatasync,
          TSysCall::scClose, TSysCall::scFsync, TSysCall::scUnlink, TSysCall::scLstat})
        EXPECT_GT(struck[call], 0) << SysCallName(call);
}

} // namespace
} // namespace app_test
