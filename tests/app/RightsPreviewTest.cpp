// zarnacct --dry-run's preview of the rights a change grants and takes away, and of what
// stays, on the README's walk-through database: one delete of each kind word for word, as
// README.md and zarnacct.1 show them, a take-over of a free id and an added share.

#include "app/RightsPreview.h"
#include "ReadmeDatabase.h"
#include "ToolRun.h"
#include "app/RightsChanges.h"
#include "db/BatchStore.h"
#include "helpers/DbFiles.h"
#include "helpers/RandomDatabase.h"

namespace app_test {
namespace {

// Checks the dry-run preview against fixed texts, then checks its reduced reading of the database
// against a full one. The first two tests build the README database with real commands, run the
// tool as a child process with --dry-run and compare its whole output; TPreviewCase holds the
// arguments and expected lines for the first of them. The last test works below the command line:
// it gathers random changes in a TBatchStore, makes before and after snapshots from them in both
// ways, and compares the resulting rights lines through ChangeLines.
struct TPreviewCase {
    std::vector<std::string> Args;
    std::vector<std::string_view> Out;
    bool Documented = false; // README.md and zarnacct.1 show it word for word
};

class RightsPreview : public testing_support::ScratchTest {};

TEST_F(RightsPreview, OfEachDeleteOnTheReadmeDatabase) {
    MakeReadmeDatabase();
    const testing_support::TDbImage before = testing_support::ReadDbFiles();
    const std::string readme = SourceFile("README.md"), man = SourceFile("zarnacct.1");
    // The cases are independent because a dry run writes nothing: each previews its change on the
    // same database, not on what the case before it announced. Rights from several shares add up.
    // In the last case carol has r-x-- below "/srv/ftp/pub" through staff, the new share gives
    // staff rw---, and together that makes rwx--, so only w is reported as gained.
    const TPreviewCase cases[] = {
        {{"-du", "1"},
         {"zarnd.usr record 1: deleted no -> yes",
          "carol [1] loses r, w, x on \"/srv/ftp/incoming\": rwx-- -> ----- (user deleted)",
          "carol [1] loses r, x on \"/srv/ftp/pub\": r-x-- -> ----- (user deleted)",
          "deleted user carol [1] leaves its ties to whoever takes id 1 next:",
          "  the membership in group staff [0]", "  share 1 \"/srv/ftp/incoming\", as its owner"},
         true},
        {{"-dg", "0"},
         {"zarnd.grp record 0: deleted no -> yes",
          "deleted group staff [0] still gives rights: the server applies a deleted group's "
          "shares to its members",
          "  carol [1] keeps rights through it on 1 share; zarnacct -dm 0 1 takes them away",
          "  share 0 \"/srv/ftp/pub\" gives its members r-x--; zarnacct -ds 0 takes it away"},
         true},
        {{"-dm", "1", "0"},
         {"zarnd.mem: group 1, user 0 removed (1 record)",
          "alice [0] loses w on \"/srv/ftp/incoming\": -w--- -> ----- (membership in group "
          "upload [1] removed)"},
         true},
        {{"-ds", "0"},
         {"zarnd.sha record 0: deleted no -> yes",
          "alice [0] loses r, w, x, v, n on \"/srv/ftp/pub\": rwxvn -> ----- (share 0 deleted)",
          "carol [1] loses r, x on \"/srv/ftp/pub\": r-x-- -> ----- (share 0 deleted)",
          "group staff [0] loses r, x on \"/srv/ftp/pub\": r-x-- -> ----- (share 0 deleted)"},
         true},
        // A share below another: its group's members gain, the owner had more already.
        {{"-as", "--", "/srv/ftp/pub/new", "/new", "rwx--rw--------", "0", "0"},
         {"zarnd.sha record 2 added: local \"/srv/ftp/pub/new\", ftp \"/new\", access "
          "rwx--rw--------, owner 0, group 0",
          "carol [1] gains w on \"/srv/ftp/pub/new\": r-x-- -> rwx-- (share 2 added)",
          "group staff [0] gains w on \"/srv/ftp/pub/new\": r-x-- -> rwx-- (share 2 added)"}},
    };
    for (const TPreviewCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        std::vector<std::string> args = {"--dry-run"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TChildResult r = Zarnacct(args);
        // The same lines are joined twice with different ends: CR LF here, as the tool prints
        // them, and a bare LF in shown below, as the documents hold them.
        std::string out;
        for (const std::string_view line : c.Out)
            out.append(line).append("\r\n");
        EXPECT_EQ(r.Out, Banner + out);
        EXPECT_EQ(r.Err, "");
        EXPECT_EQ(r.ExitCode, 0);
        if (!c.Documented) continue;
        std::string command = "zarnacct --dry-run";
        // The arguments are joined by single spaces without quoting, so a documented case can have
        // no argument that a shell would need quoted.
        for (const std::string& a : c.Args)
            command += " " + a;
        std::string shown = "$ " + command + "\n";
        for (const std::string_view line : c.Out)
            shown.append(line).append("\n");
        EXPECT_NE(readme.find(shown), std::string::npos) << "README.md lacks:\n" << shown;
        // The man page is searched for the roff spelling, in which "$ zarnacct --dry-run -du 1"
        // reads "$ zarnacct \-\-dry\-run \-du 1". The search covers command and output as one
        // block, so another line between them in the page fails the test.
        EXPECT_NE(man.find(InRoff(shown)), std::string::npos) << "zarnacct.1 lacks:\n"
                                                              << InRoff(shown);
    }
    // One comparison after the loop covers all the cases, as MakeReadmeDatabase ran before the
    // image was taken and only dry runs came after it.
    EXPECT_EQ(testing_support::DbDifference(before, testing_support::ReadDbFiles()), "");
}

// A new user that takes over a free id inherits the id's membership and share; in a batch
// the preview goes by the records as the whole batch leaves them.
TEST_F(RightsPreview, OfATakeOverInABatch) {
    MakeReadmeDatabase();
    testing_support::WriteFileText("take.batch", "-du carol\n-au dave pw\n");
    std::filesystem::permissions("take.batch", std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_write);
    const TChildResult r = Zarnacct({"--dry-run", "--batch=take.batch"});
    // No rights lines are expected here. Before the batch id 1 is the live carol, after it the
    // live dave, and the membership in staff and the ownership of share 1 hang on the id, so both
    // states give the same rights. A preview made command by command would report a loss and then
    // a gain.
    EXPECT_EQ(r.Out, Banner + Lines({"zarnd.usr record 1: deleted no -> yes",
                                     "zarnd.usr record 1: name \"carol\" -> \"dave\", deleted "
                                     "yes -> no"}));
    EXPECT_EQ(r.ExitCode, 0);
    // This delete is carried out for real and frees id 1. The next preview therefore starts from a
    // deleted user without rights, and dave's gains count from -----: rwx-- as owner of share 1
    // and r-x-- as a member of staff.
    ASSERT_EQ(Zarnacct({"-du", "carol"}).ExitCode, 0);
    const TChildResult take = Zarnacct({"--dry-run", "-au", "dave", "pw"});
    EXPECT_EQ(
        take.Out,
        Banner +
            Lines({"zarnd.usr record 1: name \"carol\" -> \"dave\", deleted yes -> no",
                   "dave [1] gains r, w, x on \"/srv/ftp/incoming\": ----- -> rwx-- (a "
                   "reused id now owns share 1)",
                   "dave [1] gains r, x on \"/srv/ftp/pub\": ----- -> r-x-- (a reused id "
                   "inherits the membership in group staff [0])",
                   "dave [1] takes over id 1 and inherits:", "  the membership in group staff [0]",
                   "  share 1 \"/srv/ftp/incoming\", as its owner"}));
    EXPECT_EQ(take.ExitCode, 0);
}

// Reduces a comparison to its printed lines, so that two pairs of snapshots can be compared by
// what a user would read. The order of the lines counts too, since the results are compared as
// vectors.
std::vector<std::string> ChangeLines(const TRightsSnapshot& before, const TRightsSnapshot& after) {
    std::vector<std::string> lines;
    for (const TRightsChange& c : CompareRights(before, after))
        lines.push_back(RightsChangeLine(c));
    return lines;
}

// The preview reads only the memberships its comparison looks at: on random databases and
// random changes of every kind, its snapshots give the rights lines of the whole ones, and
// the same members of every group the change names.
TEST_F(RightsPreview, ItsSnapshotsGiveWhatTheWholeOnesGive) {
    // The seed is fixed, so a failing round comes back on each run. The generator carries on from
    // round to round, so a single round can't be repeated without running those before it.
    std::mt19937 random(20261222);
    const auto pick = [&](int low, int high) { return record_fixtures::Pick(random, low, high); };
    int differing = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Many memberships, so that a user that the change touches is often a member of
        // other groups whose shares apply where it does.
        record_fixtures::TRandomDatabase db = record_fixtures::MakeRandomDatabase(random);
        for (int k = pick(5, 20); k > 0; --k)
            db.Members.push_back(record_fixtures::Member(pick(0, 7), pick(0, 5)));
        // The files must be written before the store is opened on them, and before wholeBefore is
        // read from them further down.
        db.Write();
        const TBatchHolds all{TBatchHold::bhChange, TBatchHold::bhChange, TBatchHold::bhChange,
                              TBatchHold::bhChange};
        TBatchStore store;
        ASSERT_TRUE(store.Open(all, true).Ok());
        // One to five changes are stacked in one store, so later ones can touch records that
        // earlier ones changed. Their results are dropped on purpose: ids from -1 up include ones
        // that name no record, and a refused change is as good a case as an accepted one, because
        // both ways of reading start from the same store.Changes().
        for (int k = pick(1, 5); k > 0; --k) {
            std::int32_t id = pick(-1, 7);
            TPlacement how{};
            TRecordTies ties;
            bool done = false, was = false;
            const std::string name = (pick(0, 1) ? "u" : "n") + std::to_string(pick(0, 7));
            switch (pick(0, 7)) {
            case 0:
                (void)store.PutUser(record_fixtures::User(name), id, how, ties);
                break;
            case 1:
                (void)store.PutGroup(record_fixtures::Group("g" + name), id, how, ties);
                break;
            case 2:
                (void)store.AddPair(pick(-1, 5), pick(-1, 7), done);
                break;
            case 3:
                (void)store.RemovePair(pick(-1, 5), pick(-1, 7), done);
                break;
            case 4:
                (void)store.MarkDeleted(TMarkedFile::mfUsers, id, done, was);
                break;
            case 5:
                (void)store.MarkDeleted(TMarkedFile::mfGroups, id, done, was);
                break;
            case 6:
                (void)store.MarkDeleted(TMarkedFile::mfShares, id, done, was);
                break;
            default:
                (void)store.AppendShare(
                    record_fixtures::Share(
                        record_fixtures::RandomLocalPaths[static_cast<std::size_t>(pick(
                            0, static_cast<int>(record_fixtures::RandomLocalPaths.size()) - 1))],
                        "/x", pick(-1, 7), pick(-1, 5), static_cast<TShareAccess>(pick(0, 31)),
                        static_cast<TShareAccess>(pick(0, 31))),
                    id);
                break;
            }
        }
        // The whole database is read only now, after the changes went into the store. This counts
        // on the files still holding what db.Write() put there; the changes reach wholeAfter
        // through Apply alone.
        TRightsSnapshot wholeBefore;
        ASSERT_TRUE(wholeBefore.Read(CurrentDatabaseFiles()).Ok());
        TRightsSnapshot wholeAfter = wholeBefore;
        wholeAfter.Apply(store.Changes());
        TRightsSnapshot before, after;
        ASSERT_TRUE(ReadPreviewSnapshots(store.Changes(), before, after).Ok());
        const std::vector<std::string> expected = ChangeLines(wholeBefore, wholeAfter);
        EXPECT_EQ(ChangeLines(before, after), expected);
        // Counts the rounds with at least one rights line. Two empty lists are equal as well, so
        // without the floor of more than 60 in 200 rounds the test could pass while comparing
        // nothing.
        differing += expected.empty() ? 0 : 1;
        for (const TBatchChange& c : store.Changes()) {
            // Picks the group that a change names: GroupId for a membership change, Id for a
            // record of the group file. A user or share record names none and gets -2, which lies
            // below the ids drawn in this test.
            const std::int32_t group = c.Kind != TBatchChange::TKind::ckRecord ? c.GroupId
                                       : c.File == TMarkedFile::mfGroups       ? c.Id
                                                                               : -2;
            // Turns the pairs into plain std::pair values, which the test can compare and print.
            const auto users = [](std::span<const TSnapshotPair> pairs) {
                std::vector<std::pair<std::int32_t, std::int32_t>> out;
                for (const TSnapshotPair& p : pairs)
                    out.push_back({p.UserId, p.Records});
                return out;
            };
            EXPECT_EQ(users(after.MembersOf(group)), users(wholeAfter.MembersOf(group))) << group;
        }
    }
    EXPECT_GT(differing, 60); // most rounds change some rights
}

} // namespace
} // namespace app_test
