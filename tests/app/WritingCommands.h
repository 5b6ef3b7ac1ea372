#pragma once
// The writing commands that the fault and crash sweeps put through every failure: each
// case a database before the command, the command, and what an undisturbed run prints.
// The files are small, but some are read in several blocks and a compaction rewrites many.

#include "InProcessRun.h"

#include "helpers/DbFiles.h"
#include "helpers/RecordFixtures.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace app_test {

using namespace record_fixtures;
using testing_support::Bytes;
using testing_support::TDbImage;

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
    std::string Message;  // what an undisturbed run prints
    bool Changes = true;  // whether an undisturbed run changes a file
    std::string Err = ""; // and writes on standard error
    int ExitCode = 0;
    std::string Batch = ""; // the lines of the batch file "sweep-batch", for --batch
};

inline std::vector<TSweepCase> Cases() {
    const TUserRec alice = User("alice", "a"), bob = User("bob", "b"), carol = User("carol", "c");
    const TGroupRec staff = Group("staff"), old = Group("old");
    const Bytes groups = File(std::vector{staff, Deleted(old)}, 9);
    const Bytes members =
        File(std::vector{Member(1, 0), Member(2, 0), Member(1, 1), Member(3, 0)}, 4);
    const Bytes shares = File(std::vector{Share("/a", "/a", 0, 0), Share("/b", "/b", 1, 1)}, 100);
    const Bytes freeUser = File(std::vector{alice, Deleted(bob), carol}, 100);
    const Bytes liveUsers = File(std::vector{alice, carol}, 1000);
    const Bytes sixUsers =
        File(std::vector{alice, bob, carol, User("dave"), User("eve"), User("fred")});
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
        {"--set-password in a later block",
         {{"zarnd.usr", File(manyUsers, 3)}},
         {"--set-password", "late", "longer-pw"},
         "Password updated\r\n",
         true,
         "zarnacct: the password was cut to its first 8 characters (8 at most)\r\n"},
        {"--set-password of a deleted record",
         {{"zarnd.usr", freeUser}},
         {"--set-password", "bob", "new"},
         "",
         false,
         "zarnacct: user 1 \"bob\" is deleted\r\n",
         3},
        {"-au reusing a free record",
         {{"zarnd.usr", freeUser}},
         {"-au", "dave", "d"},
         "User written with free userid: 1 (check for old access)\r\n",
         true,
         "zarnacct: dave (id 1) takes over 0 memberships and 0 shares of the deleted user 1\r\n"},
        {"-au reusing a free record with ties",
         {{"zarnd.usr", freeUser}, {"zarnd.mem", members}, {"zarnd.sha", shares}},
         {"-au", "dave", "d"},
         "User written with free userid: 1 (check for old access)\r\n",
         true,
         "zarnacct: dave (id 1) takes over 2 memberships and 1 share of the deleted user 1\r\n"},
        {"-au appending over a partial record",
         {{"zarnd.usr", liveUsers}},
         {"-au", "dave", "d"},
         "User written in with new userid: 2\r\n"},
        {"-ag reusing a free record",
         {{"zarnd.grp", groups}},
         {"-ag", "web"},
         "Group written with free userid: 1 (check for old access)\r\n",
         true,
         "zarnacct: web (id 1) takes over 0 memberships and 0 shares of the deleted group 1\r\n"},
        {"-ag appending",
         {{"zarnd.grp", File(std::vector{staff}, 9)}},
         {"-ag", "web"},
         "User written in with new userid: 1\r\n"},
        {"-as",
         {{"zarnd.usr", freeUser}, {"zarnd.grp", groups}, {"zarnd.sha", shares}},
         {"-as", "--", "/c", "/c", "rwx", "carol", "staff"},
         ""},
        {"-am",
         {{"zarnd.usr", sixUsers}, {"zarnd.grp", groups}, {"zarnd.mem", members}},
         {"-am", "0", "5"},
         ""},
        {"-am creating the membership file",
         {{"zarnd.usr", sixUsers}, {"zarnd.grp", groups}, {"zarnd.mem", std::nullopt}},
         {"-am", "0", "5"},
         ""},
        {"-am of a pair that stands",
         {{"zarnd.usr", sixUsers}, {"zarnd.grp", groups}, {"zarnd.mem", members}},
         {"-am", "staff", "bob"},
         "",
         false,
         "zarnacct: user 1 is already in group 0: nothing written\r\n"},
        {"-du", {{"zarnd.usr", freeUser}}, {"-du", "2"}, ""},
        {"-du of a deleted record",
         {{"zarnd.usr", freeUser}},
         {"-du", "1"},
         "",
         false,
         "zarnacct: user 1 is already deleted\r\n",
         3},
        {"-dg", {{"zarnd.grp", groups}}, {"-dg", "0"}, ""},
        {"-ds", {{"zarnd.sha", shares}}, {"-ds", "1"}, ""},
        {"-dm compacting", {{"zarnd.grp", groups}, {"zarnd.mem", members}}, {"-dm", "0", "1"}, ""},
        {"-dm of a pair that is not there",
         {{"zarnd.grp", groups}, {"zarnd.mem", members}},
         {"-dm", "1", "9"},
         "",
         false,
         "zarnacct: user 9 is not in group 1\r\n",
         3},
        {"a batch that changes all four files",
         {{"zarnd.usr", freeUser},
          {"zarnd.grp", groups},
          {"zarnd.mem", members},
          {"zarnd.sha", shares}},
         {"--batch", "sweep-batch"},
         "Group written with free userid: 1 (check for old access)\r\nUser written with free "
         "userid: 1 (check for old access)\r\n",
         true,
         "zarnacct: line 1: web (id 1) takes over 1 membership and 1 share of the deleted group "
         "1\r\nzarnacct: line 2: dave (id 1) takes over 2 memberships and 1 share of the deleted "
         "user 1\r\nzarnacct: line 3: user 1 is already in group 1: nothing written\r\n",
         0,
         "-ag web\n-au dave d\n-am web dave\n-as -- /w /w rwx------------ dave web\n"
         "-dm 0 2\n-du carol\n"},
        {"a batch refused at its last line",
         {{"zarnd.usr", freeUser}, {"zarnd.grp", groups}, {"zarnd.mem", members}},
         {"--batch", "sweep-batch"},
         "",
         false,
         "zarnacct: line 3: no user named \"nobody\"\r\n",
         2,
         "-ag web\n-am web alice\n-am web nobody\n"},
        {"-dm by name, of a deleted group",
         {{"zarnd.usr", freeUser}, {"zarnd.grp", groups}, {"zarnd.mem", members}},
         {"-dm", "old", "bob"},
         ""},
    };
}

// All four files, those that the case does not name missing.
inline TDbImage Whole(const TDbImage& named) {
    TDbImage all;
    for (const std::string& name : testing_support::DbFileNames) {
        const auto n = named.find(name);
        all[name] = n == named.end() ? std::nullopt : n->second;
    }
    return all;
}

// What the next command finds: whatever a failed run left (a journal it could not play
// back or remove) is mended by the next open of the file. That is the state that must be
// old or new.
inline TDbImage AfterTheNextCommand() {
    const TRunResult next = RunInProcess({"-lu"});
    EXPECT_EQ(next.ExitCode, 0) << next.Err;
    for (const std::string& name : testing_support::DbFileNames)
        EXPECT_FALSE(testing_support::Exists(name + "-journal")) << name;
    return testing_support::ReadDbFiles();
}

// Whether After is the database Before or the database Done, byte for byte. A file that the
// command creates may stay, empty, where the change did not happen (a change keeps the file
// its open created, so as not to pull it away from a program already waiting to open it).
inline bool OldOrNew(const TDbImage& before, const TDbImage& done, const TDbImage& after,
                     bool& old) {
    old = true;
    for (const auto& [name, bytes] : before) {
        const std::optional<Bytes>& now = after.at(name);
        old = old && (now == bytes || (!bytes && done.at(name) && now && now->empty()));
    }
    return old || testing_support::DbDifference(done, after).empty();
}

inline void RemoveJournals() {
    for (const std::string& name : testing_support::DbFileNames)
        std::remove((name + "-journal").c_str());
    std::remove("zarnd-batch-journal");
}

// The database files as Db has them, and no journal: where each run of a sweep starts.
inline void LayDatabase(const TDbImage& db) {
    RemoveJournals();
    testing_support::WriteDbFiles(db);
}

// The batch file of a case that runs one (readable by its owner alone, so no warning).
inline void WriteBatchFile(const TSweepCase& c) {
    if (c.Batch.empty()) return;
    testing_support::WriteFileText("sweep-batch", c.Batch);
    std::filesystem::permissions("sweep-batch", std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write);
}

} // namespace app_test
