/*
 * Checks CopyDatabase, which copies the four database files into a directory and reports in a
 * TDatabaseCopy what became of each. SetUp lays out a small database and an empty target, bk; the
 * tests copy it under various conditions and compare bytes, permissions and the listing from
 * Contents. Entries in copy.Files keep a fixed order (users, groups, members, shares), so the
 * tests index them by number. The last two tests make system calls fail one at a time and look at
 * what the directory holds afterwards.
 */
#include "db/DatabaseCopy.h"

#include "db/FileNames.h"
#include "helpers/DbFiles.h"
#include "helpers/RecordFixtures.h"
#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace record_fixtures;
using testing_support::Bytes;
using testing_support::Exists;
using testing_support::ReadFileBytes;
using testing_support::TSysCall;
using testing_support::TSysCallFault;

class DatabaseCopy : public testing_support::ScratchTest {
protected:
    void SetUp() override {
        WriteRecords("zarnd.usr", std::vector<TUserRec>{User("ann", "a"), User("bob", "b")});
        WriteRecords("zarnd.grp", std::vector<TGroupRec>{Group("staff")});
        WriteRecords("zarnd.mem", std::vector<TMemberRec>{Member(1, 0)}, 3); // a partial record
        WriteRecords("zarnd.sha", std::vector<TShareRec>{Share("/srv", "/", 0, 0)});
        // One file gets a mode of its own, so a copy that gave every target the same fixed mode
        // would fail the comparison of permissions.
        fs::permissions("zarnd.sha", static_cast<fs::perms>(0604));
        fs::create_directory("bk");
    }
};

// The files of Dir, by name, with their bytes (the leftovers of a copy included).
std::map<std::string, Bytes> Contents(const std::string& dir) {
    // Keyed by name because a directory is iterated in no set order; two listings can then be
    // compared with ==, which covers names and bytes alike.
    std::map<std::string, Bytes> out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = ReadFileBytes(e.path().string());
    return out;
}

unsigned Mode(const std::string& name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    return st.st_mode & 07777;
}

TEST_F(DatabaseCopy, EveryFileByteForByteWithItsPermissions) {
    TDatabaseCopy copy;
    ASSERT_TRUE(CopyDatabase("bk", copy).Ok());
    EXPECT_TRUE(copy.HeldBack.empty());
    // An assertion that ends the test, since the loop below indexes four entries.
    ASSERT_EQ(copy.Files.size(), 4u);
    const char* order[] = {"zarnd.usr", "zarnd.grp", "zarnd.mem", "zarnd.sha"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(order[i]);
        const TCopiedFile& f = copy.Files[i];
        EXPECT_EQ(f.Source, order[i]);
        EXPECT_EQ(f.Target, std::string("bk/") + order[i]);
        EXPECT_FALSE(f.Missing);
        EXPECT_EQ(ReadFileBytes(f.Target), ReadFileBytes(f.Source)); // a partial record too
        EXPECT_EQ(f.Bytes, static_cast<std::int64_t>(ReadFileBytes(f.Source).size()));
        EXPECT_EQ(Mode(f.Target), Mode(f.Source));
    }
    EXPECT_EQ(Mode("bk/zarnd.usr"), 0600u);
    EXPECT_EQ(Contents("bk").size(), 4u); // nothing else left there
}

TEST_F(DatabaseCopy, FromTheDirectoryOfTheFileNames) {
    fs::create_directory("db");
    for (const char* f : {"zarnd.usr", "zarnd.grp"})
        fs::rename(f, std::string("db/") + f);
    ASSERT_TRUE(PlaceFileNamesIn("db"));
    TDatabaseCopy copy;
    // The trailing slash must not be doubled: the target below is expected as bk/zarnd.usr, just
    // as when "bk" is passed.
    const TStatus s = CopyDatabase("bk/", copy);
    // The file names are global, so they are reset before the first ASSERT; a failed one returns
    // from the test and would leave later tests looking in db.
    ResetFileNames();
    ASSERT_TRUE(s.Ok());
    EXPECT_EQ(copy.Files[0].Source, "db/zarnd.usr");
    EXPECT_EQ(copy.Files[0].Target, "bk/zarnd.usr");
    EXPECT_EQ(ReadFileBytes("bk/zarnd.grp"), ReadFileBytes("db/zarnd.grp"));
    EXPECT_TRUE(copy.Files[2].Missing); // db has no zarnd.mem
    EXPECT_FALSE(Exists("bk/zarnd.mem"));
}

TEST_F(DatabaseCopy, AMissingFileIsNotCopiedAndItsOlderCopyGoes) {
    testing_support::WriteFileText("bk/zarnd.mem", "an older copy");
    testing_support::WriteFileText("bk/notes", "not ours");
    fs::remove("zarnd.mem");
    fs::remove("zarnd.sha");
    TDatabaseCopy copy;
    ASSERT_TRUE(CopyDatabase("bk", copy).Ok());
    EXPECT_TRUE(copy.Files[2].Missing);
    // Entry 2 had an older copy in bk and entry 3 had none, so only the first reports a removal,
    // though both sources are missing.
    EXPECT_TRUE(copy.Files[2].OldRemoved);
    EXPECT_TRUE(copy.Files[3].Missing);
    EXPECT_FALSE(copy.Files[3].OldRemoved);
    EXPECT_FALSE(copy.NoneThere());
    const auto in = Contents("bk");
    // What remains is zarnd.usr, zarnd.grp and the unrelated notes.
    EXPECT_EQ(in.size(), 3u);
    EXPECT_FALSE(in.count("zarnd.mem"));
    EXPECT_TRUE(in.count("notes"));
}

TEST_F(DatabaseCopy, NothingThereLeavesTheDirectoryAlone) {
    for (const char* f : {"zarnd.usr", "zarnd.grp", "zarnd.mem", "zarnd.sha"})
        fs::remove(f);
    testing_support::WriteFileText("bk/zarnd.usr", "an older copy");
    TDatabaseCopy copy;
    ASSERT_TRUE(CopyDatabase("bk", copy).Ok());
    EXPECT_TRUE(copy.NoneThere());
    // With no source file at all the older copy stays, unlike the case where only some are missing
    // and their old copies are removed.
    EXPECT_EQ(testing_support::ReadFileText("bk/zarnd.usr"), "an older copy");
}

TEST_F(DatabaseCopy, AJournalThereOrTheDatabaseItselfHoldsTheCopyBack) {
    testing_support::WriteFileText("bk/zarnd.grp", "old copy");
    testing_support::WriteFileText("bk/zarnd.mem-journal", "hot");
    fs::create_directory("elsewhere");
    // The link's target is resolved from the directory holding the link, so it leads to zarnd.sha
    // in the working directory.
    fs::create_symlink("../zarnd.sha", "elsewhere/zarnd.sha");
    const struct {
        const char* Dir;
        std::string HeldBack;
        bool ByJournal;
    } cases[] = {
        {"bk", "bk/zarnd.mem-journal", true},
        {".", "./zarnd.usr", false},
        {"elsewhere", "elsewhere/zarnd.sha", false}, // a link that leads to the database
    };
    const testing_support::TDbImage db = testing_support::ReadDbFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dir);
        TDatabaseCopy copy;
        // Being held back is not an error: the status is Ok, and only HeldBack tells the caller
        // that nothing was copied.
        ASSERT_TRUE(CopyDatabase(c.Dir, copy).Ok());
        EXPECT_EQ(copy.HeldBack, c.HeldBack);
        EXPECT_EQ(copy.HeldBackByJournal, c.ByJournal);
        EXPECT_EQ(testing_support::DbDifference(db, testing_support::ReadDbFiles()), "");
    }
    // Only the two files planted above: the copy was held back before any of the four was written,
    // even those with no journal beside them.
    EXPECT_EQ(Contents("bk").size(), 2u);
    EXPECT_EQ(testing_support::ReadFileText("bk/zarnd.grp"), "old copy");
    EXPECT_EQ(Contents("elsewhere").size(), 1u);
}

// A copy that fails while the copies are written (a full disk) leaves the directory as it
// was: its old files stay, and no half-made copy is left beside them.
TEST_F(DatabaseCopy, AFailedWriteLeavesTheDirectoryAsItWas) {
    testing_support::WriteFileText("bk/zarnd.usr", "old copy");
    const auto before = Contents("bk");
    // Each round fails a later write. Once k exceeds the number of writes a copy makes, the fault
    // no longer strikes and the loop ends. No reset of bk is needed between rounds, as each failed
    // one must leave it equal to before.
    for (int k = 1;; ++k) {
        SCOPED_TRACE("write " + std::to_string(k));
        TDatabaseCopy copy;
        TStatus s;
        bool struck = false;
        {
            const TSysCallFault fault(TSysCall::scWrite, k, ENOSPC);
            s = CopyDatabase("bk", copy);
            struck = fault.Struck();
        }
        if (!struck) break;
        EXPECT_EQ(s.Error, ENOSPC);
        EXPECT_EQ(s.Op, TOp::opWrite);
        EXPECT_EQ(Contents("bk"), before);
    }
}

// Every call failed in turn: the database never changes, the failure is reported, and each
// file in the directory is its old copy or its new one, whole, with nothing left beside
// them; a call whose failure loses nothing (a close of a file only read) lets the copy end
// as an undisturbed one.
TEST_F(DatabaseCopy, EveryCallFailedInTurn) {
    testing_support::WriteFileText("bk/zarnd.usr", "old copy");
    testing_support::WriteFileText("bk/zarnd.sha", "old copy");
    const auto before = Contents("bk");
    const testing_support::TDbImage db = testing_support::ReadDbFiles();
    int calls = 0;
    {
        // Call number 0 makes nothing fail, so this run only counts the calls, and its result in
        // bk becomes the reference for a completed copy.
        const TSysCallFault count(TSysCall::scAny, 0, EIO);
        TDatabaseCopy copy;
        ASSERT_TRUE(CopyDatabase("bk", copy).Ok());
        calls = count.Calls();
    }
    const auto done = Contents("bk");
    // Guards against a count so low that the loop below would test next to nothing.
    ASSERT_GT(calls, 20);
    for (int k = 1; k <= calls; ++k) {
        // A failed round may already have replaced some files, so bk is rebuilt from before each
        // time; otherwise an old copy could no longer be told from a new one.
        fs::remove_all("bk");
        fs::create_directory("bk");
        for (const auto& [name, bytes] : before)
            testing_support::WriteFileBytes("bk/" + name, bytes);
        TDatabaseCopy copy;
        TStatus s;
        TSysCall call{};
        {
            const TSysCallFault fault(TSysCall::scAny, k, EIO);
            s = CopyDatabase("bk", copy);
            call = fault.StruckCall();
        }
        SCOPED_TRACE("call " + std::to_string(k) + ", " + testing_support::SysCallName(call));
        EXPECT_EQ(testing_support::DbDifference(db, testing_support::ReadDbFiles()), "");
        const auto now = Contents("bk");
        if (s.Ok()) {
            // Success is accepted only when the failed call was a close, and then the directory
            // must match the undisturbed copy exactly.
            EXPECT_EQ(call, TSysCall::scClose);
            EXPECT_EQ(now, done);
            continue;
        }
        EXPECT_EQ(s.Error, EIO);
        EXPECT_FALSE(s.Path.empty());
        for (const auto& [name, bytes] : now) {
            SCOPED_TRACE(name);
            const auto old = before.find(name), copied = done.find(name);
            // A name found in neither map fails here, which catches leftovers. zarnd.grp, for
            // example, had no old copy, so if present it must hold the complete new bytes.
            EXPECT_TRUE((old != before.end() && old->second == bytes) ||
                        (copied != done.end() && copied->second == bytes));
        }
    }
}

} // namespace
