// Every writing command, with the power cut after each of its calls that changes a file:
// whatever the device may then hold (the entries, sizes and sectors not yet synced from the
// cache or from before, in any mixture), the next command finds exactly the database
// before or exactly the one an undisturbed run leaves, and no journal.

#include "InProcessRun.h"
#include "WritingCommands.h"

#include "helpers/PowerCut.h"

#include <gtest/gtest.h>

#include <random>

namespace app_test {
namespace {

// The devices tried at each moment: all old, all new, and random mixtures.
constexpr std::size_t DevicesPerCut = 24;

std::vector<std::string> FollowedFiles() {
    std::vector<std::string> names;
    for (const std::string& name : testing_support::DbFileNames) {
        names.push_back(name);
        names.push_back(name + "-journal");
    }
    names.push_back("zarnd-batch-journal"); // a batch's, whose removal commits it
    return names;
}

TEST(PowerCut, ACutAtAnyMomentLeavesTheOldOrTheNewDatabase) {
    testing_support::TScratchDir dir;
    std::mt19937 random(20261222);
    for (const TSweepCase& c : Cases()) {
        if (!c.Changes) continue;
        SCOPED_TRACE(c.Name);
        const TDbImage before = Whole(c.Before);
        WriteBatchFile(c);
        LayDatabase(before);
        int changes = 0;
        {
            const testing_support::TPowerCut count(FollowedFiles());
            RunInProcess(c.Args);
            changes = count.Changes();
        }
        const TDbImage done = testing_support::ReadDbFiles();
        ASSERT_GT(changes, 0);
        int sawOld = 0, sawNew = 0;
        for (int k = 1; k <= changes; ++k) {
            SCOPED_TRACE("cut after change " + std::to_string(k) + " of " +
                         std::to_string(changes));
            LayDatabase(before);
            std::vector<testing_support::TDevice> devices;
            {
                testing_support::TPowerCut cut(FollowedFiles());
                cut.CutAfter(k);
                RunInProcess(c.Args);
                ASSERT_TRUE(cut.Cut());
                devices = cut.Devices(DevicesPerCut, random);
            }
            for (std::size_t i = 0; i < devices.size(); ++i) {
                SCOPED_TRACE("device " + std::to_string(i));
                testing_support::LayDevice(devices[i]);
                const TDbImage after = AfterTheNextCommand();
                bool old = false;
                const bool whole = OldOrNew(before, done, after, old);
                sawOld += whole && old;
                sawNew += whole && !old;
                ASSERT_TRUE(whole)
                    << "against before: " << testing_support::DbDifference(before, after)
                    << "\n  against an undisturbed run: "
                    << testing_support::DbDifference(done, after);
            }
        }
        EXPECT_GT(sawOld, 0);
        EXPECT_GT(sawNew, 0);
    }
}

} // namespace
} // namespace app_test
