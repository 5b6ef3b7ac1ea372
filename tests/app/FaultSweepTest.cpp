// Every writing command, failed at each of its system calls in turn (those of its journal
// included) with EIO, ENOSPC or a short write on a full disk. Each run ends in one of two
// ways only, as the next command finds the files: the failure reported (exit code 1, one
// "cannot read" or "cannot write" line naming a file and the reason, no success message)
// with every file byte for byte as before; or, where the failing call loses nothing (a
// close after the sync or of a file only read, a clock reading, the directory's sync after
// the commit), the full success of an undisturbed run.

#include "InProcessRun.h"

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

template <class TRec> Bytes File(const std::vector<TRec>& recs, std::size_t stray = 0) {
    Bytes image = testing_support::ImagesOf(recs);
    for (std::size_t i = 0; i < stray; ++i)
        image.push_back(static_cast<std::uint8_t>(0xA0 + i));
    return image;
}

struct TSweepCase {
    const char* Name;
    TDbImage Before;
    std::vector<std::string> Args;
    std::string Message; // what an undisturbed run prints
    bool Changes = true; // whether an undisturbed run changes a file
};

std::vector<TSweepCase> Cases() {
    const TUserRec alice = User("alice", "a"), bob = User("bob", "b"), carol = User("carol", "c");
    const TGroupRec staff = Group("staff"), old = Group("old");
    const Bytes groups = File(std::vector{staff, Deleted(old)}, 9);
    const Bytes members =
        File(std::vector{Member(1, 0), Member(2, 0), Member(1, 1), Member(3, 0)}, 4);
    const Bytes shares = File(std::vector{Share("/a", "/a", 0, 0), Share("/b", "/b", 1, 1)}, 100);
    const Bytes freeUser = File(std::vector{alice, Deleted(bob), carol}, 100);
    const Bytes liveUsers = File(std::vector{alice, carol}, 1000);
    // Files read in several blocks, and a compaction written in several.
    std::vector<TUserRec> manyUsers(300, User("someone"));
    manyUsers[290] = User("late", "l");
    std::vector<TMemberRec> manyMembers;
    for (std::int32_t i = 0; i < 20000; ++i)
        manyMembers.push_back(Member(i % 7 == 0 ? 1 : i, 0));
    return {
        {"-au replacing in a later block",
         {{"zarnd.usr", File(manyUsers, 3)}},
         {"-au", "late", "new"},
         "User updated\r\n"},
        {"-dm over several blocks",
         {{"zarnd.grp", groups}, {"zarnd.mem", File(manyMembers, 5)}},
         {"-dm", "0", "1"},
         ""},
        {"-au replacing", {{"zarnd.usr", freeUser}}, {"-au", "carol", "new"}, "User updated\r\n"},
        {"-au reusing a free record",
         {{"zarnd.usr", freeUser}},
         {"-au", "dave", "d"},
         "User written with free userid: 1 (check for old access)\r\n"},
        {"-au appending over a partial record",
         {{"zarnd.usr", liveUsers}},
         {"-au", "dave", "d"},
         "User written in with new userid: 2\r\n"},
        {"-ag reusing a free record",
         {{"zarnd.grp", groups}},
         {"-ag", "web"},
         "Group written with free userid: 1 (check for old access)\r\n"},
        {"-ag appending",
         {{"zarnd.grp", File(std::vector{staff}, 9)}},
         {"-ag", "web"},
         "User written in with new userid: 1\r\n"},
        {"-as", {{"zarnd.sha", shares}}, {"-as", "--", "/c", "/c", "rwx", "0", "1"}, ""},
        {"-am", {{"zarnd.grp", groups}, {"zarnd.mem", members}}, {"-am", "1", "5"}, ""},
        {"-am creating the membership file",
         {{"zarnd.grp", groups}, {"zarnd.mem", std::nullopt}},
         {"-am", "0", "5"},
         ""},
        {"-du", {{"zarnd.usr", freeUser}}, {"-du", "2"}, ""},
        {"-du of a deleted record", {{"zarnd.usr", freeUser}}, {"-du", "1"}, "", false},
        {"-dg", {{"zarnd.grp", groups}}, {"-dg", "0"}, ""},
        {"-ds", {{"zarnd.sha", shares}}, {"-ds", "1"}, ""},
        {"-dm compacting", {{"zarnd.grp", groups}, {"zarnd.mem", members}}, {"-dm", "0", "1"}, ""},
        {"-dm cutting only the partial record",
         {{"zarnd.grp", groups}, {"zarnd.mem", members}},
         {"-dm", "1", "9"},
         ""},
    };
}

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

// What the next command finds: whatever a failed run left (a journal it could not play
// back or remove) is mended by the next open of the file. That is the state that must be
// old or new.
TDbImage AfterTheNextCommand() {
    const TRunResult next = RunInProcess({"-lu"});
    EXPECT_EQ(next.ExitCode, 0) << next.Err;
    for (const std::string& name : testing_support::DbFileNames)
        EXPECT_FALSE(testing_support::Exists(name + "-journal")) << name;
    return testing_support::ReadDbFiles();
}

void RemoveJournals() {
    for (const std::string& name : testing_support::DbFileNames)
        std::remove((name + "-journal").c_str());
}

// The error that a struck call reports.
int ErrorOf(TSysCall call, int fault) {
    if (fault != ShortWrite) return fault;
    return call == TSysCall::scWrite ? ENOSPC : EIO;
}

const char* FaultName(int fault) {
    return fault == ShortWrite ? "a short write" : fault == EIO ? "EIO" : "ENOSPC";
}

// All four files, those that the case does not name missing.
TDbImage Whole(const TDbImage& named) {
    TDbImage all;
    for (const std::string& name : testing_support::DbFileNames) {
        const auto n = named.find(name);
        all[name] = n == named.end() ? std::nullopt : n->second;
    }
    return all;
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
// of a run looks at every file's journal, so any of the four may be named).
bool IsFailureLine(const std::string& err, int error) {
    const std::string reason = std::string(": ") + std::strerror(error) + "\r\n";
    for (const std::string& name : testing_support::DbFileNames)
        for (const char* verb : {"zarnacct: cannot read ", "zarnacct: cannot write "})
            if (err == verb + name + reason) return true;
    return false;
}

TEST(FaultSweep, EveryCallOfEveryWritingCommandFailsWholeOrPassesWhole) {
    testing_support::TScratchDir dir;
    std::map<TSysCall, int> struck; // kinds of call struck, for the check at the end
    for (const TSweepCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const TDbImage before = Whole(c.Before);
        testing_support::WriteDbFiles(before);
        int calls = 0;
        const TRunResult clean = RunInProcess(c.Args, [&](const std::function<void()>& run) {
            const TSysCallFault count(TSysCall::scAny, 0, EIO);
            run();
            calls = count.Calls();
        });
        ASSERT_EQ(clean.ExitCode, 0) << clean.Err;
        ASSERT_EQ(clean.Out, c.Message);
        ASSERT_EQ(clean.Err, "");
        const TDbImage done = testing_support::ReadDbFiles();
        ASSERT_EQ(testing_support::DbDifference(before, done).empty(), !c.Changes);
        ASSERT_GT(calls, 5);

        for (int k = 1; k <= calls; ++k) {
            for (const int fault : {EIO, ENOSPC, ShortWrite}) {
                RemoveJournals();
                testing_support::WriteDbFiles(before);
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
                const bool passed = r.ExitCode == 0 && r.Out == clean.Out && r.Err.empty() &&
                                    testing_support::DbDifference(done, after).empty();
                if (failed || (passed && MayPass(call))) continue;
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
