// zarncheck --diff=DIR: the rights lines against the server's own evaluation of both sides
// on random pairs of databases, the record lines of a hand-made pair word for word, and the
// errors.

#include "InProcessRun.h"
#include "ReadmeDatabase.h"
#include "ToolRun.h"
#include "app/CheckTool.h"
#include "db/PathAccess.h"
#include "helpers/RecordFixtures.h"
#include "helpers/StdStreamsCapture.h"
#include "text/NormalPath.h"

#include <filesystem>
#include <random>
#include <set>

namespace app_test {
namespace {

using namespace record_fixtures;

// One side of a comparison, held in memory. A user's or group's position in its vector is its id,
// which Members and Shares refer to, so inserting or erasing in the middle would shift the later
// ids.
struct TDatabase {
    std::vector<TUserRec> Users;
    std::vector<TGroupRec> Groups;
    std::vector<TMemberRec> Members;
    std::vector<TShareRec> Shares;

    // All four files are written on each call, for an empty vector too. The random rounds write
    // into the same two directories again and again, so each file has to be replaced along with
    // the others.
    void Write(const std::string& dir) const {
        std::filesystem::create_directories(dir);
        WriteRecords(dir + "/zarnd.usr", Users);
        WriteRecords(dir + "/zarnd.grp", Groups);
        WriteRecords(dir + "/zarnd.mem", Members);
        WriteRecords(dir + "/zarnd.sha", Shares);
    }
};

// Runs the tool inside the test process, which keeps 200 random rounds cheap. The pointers in argv
// point into the strings of args, so args must outlive the call. No program name is put in front
// of them.
TRunResult Diff(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    // Stays -1 unless the captured call assigns it, so a run that gave no code cannot pass for
    // exit code 0.
    int code = -1;
    const testing_support::TStdStreams s =
        testing_support::CaptureStdStreams([&] { code = RunCheckTool(argv); });
    return {s.Out, s.Err, code};
}

// Nested and overlapping paths, "..", both separators, case, a name that only begins like
// another, the empty path (everywhere) and one that climbs (nowhere).
const std::vector<std::string> LocalPaths = {"",
                                             "/srv/ftp",
                                             "/srv/ftp/pub",
                                             "/srv/FTP/pub",
                                             "/srv/ftp/pub/in",
                                             "\\srv\\ftp",
                                             "/srv/x/../ftp/pub/",
                                             "/srv/ftp/pub/../..",
                                             "/../up",
                                             "/srv/ftpdata",
                                             "/srv//ftp/./pub/in/deep"};

// Makes a database and a changed copy of it from one seeded engine. Each draw moves the engine on,
// so adding, dropping or reordering a draw changes every pair made after it.
class RandomPair {
public:
    explicit RandomPair(std::uint32_t seed) : Random(seed) {}

    // Both ends are included, and low must not exceed high.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Random); }
    // True once in inN draws on average: Chance(4) draws from 0 to 3 and asks for 0. inN must be
    // at least 1.
    bool Chance(int inN) { return Pick(0, inN - 1) == 0; }
    // Any mix of the five low bits, from 0 (no right) to 31 (all five).
    TShareAccess Access() { return static_cast<TShareAccess>(Pick(0, 31)); }
    // The bound 10 is the last index of the eleven LocalPaths. A path added to that list is not
    // drawn until the bound grows with it.
    std::string Path() { return LocalPaths[static_cast<std::size_t>(Pick(0, 10))]; }

    TShareRec NewShare() {
        // Before makes at most six users and four groups, so owner 6 or 7 and group 4 or 5 name no
        // record at first. After can append two of each, and a new record then takes over what
        // already refers to its id. The id -1 matches no position.
        TShareRec s = Share(Path(), "/pub", Pick(-1, 7), Pick(-1, 5), Access(), Access(), Access());
        if (Chance(6)) s.Flags = FlagDeleted;
        return s;
    }

    // Each count is drawn once, when its loop starts, and may be 0, so empty lists and shares
    // without any users come up too.
    TDatabase Before() {
        TDatabase db;
        for (int k = Pick(0, 6); k > 0; --k)
            db.Users.push_back(Chance(4) ? Deleted(User("u" + std::to_string(Names++)))
                                         : User("u" + std::to_string(Names++)));
        for (int k = Pick(0, 4); k > 0; --k)
            db.Groups.push_back(Chance(4) ? Deleted(Group("g" + std::to_string(Names++)))
                                          : Group("g" + std::to_string(Names++)));
        // Up to 14 pairs are drawn from 63 possible ones (nine user ids by seven group ids), so
        // the same pair can turn up twice.
        for (int k = Pick(0, 14); k > 0; --k)
            db.Members.push_back(Member(Pick(-1, 7), Pick(-1, 5)));
        for (int k = Pick(0, 7); k > 0; --k)
            db.Shares.push_back(NewShare());
        return db;
    }

    // A few changes of every kind: deletes, ids taken over, renames, records added and
    // cut off, pairs removed and added (twice, too), shares changed field by field.
    TDatabase After(TDatabase db) {
        // Changes users or groups in place, so that ids keep their positions. The caller passes
        // make, which builds a record of the right kind from a name.
        const auto named = [&](auto& recs, auto make) {
            for (auto& r : recs) {
                // The exclusive or works both ways: a live record is deleted and a deleted one is
                // restored.
                if (Chance(5)) r.Flags = static_cast<std::uint8_t>(r.Flags ^ FlagDeleted);
                // Replaces the whole record under the same id, including a flag flipped just
                // above. Depending on the old record this is a rename or an id taken over from a
                // deleted one.
                if (Chance(6)) r = make("n" + std::to_string(Names++));
            }
            for (int k = Pick(0, 2); k > 0; --k)
                recs.push_back(make("a" + std::to_string(Names++)));
            // Cuts off the last record, which may be one appended just above. Memberships and
            // shares that refer to its id stay as they are.
            if (!recs.empty() && Chance(6)) recs.pop_back();
        };
        named(db.Users, [](const std::string& n) { return User(n); });
        named(db.Groups, [](const std::string& n) { return Group(n); });
        // Runs from the end, so an erase moves only pairs already visited. The test k-- > 0 also
        // ends the loop at 0 without using a wrapped unsigned index.
        for (std::size_t k = db.Members.size(); k-- > 0;)
            if (Chance(4)) db.Members.erase(db.Members.begin() + static_cast<std::ptrdiff_t>(k));
        for (int k = Pick(0, 4); k > 0; --k) {
            // The upper ids 8 and 6 lie one beyond the highest that a user (7) or a group (5) can
            // have after the additions, so pairs with no record behind them occur on this side
            // too.
            db.Members.push_back(Member(Pick(-1, 8), Pick(-1, 6)));
            // Doubles the pair just added. The standard lets push_back take an element of the same
            // vector, even when it has to reallocate.
            if (Chance(4)) db.Members.push_back(db.Members.back());
        }
        for (TShareRec& s : db.Shares) {
            // Seven of the ten values change one field each, and 7 to 9 leave the share as it was.
            // FtpPath is not varied here; the hand-made pair covers it.
            switch (Pick(0, 9)) {
            case 0:
                s.Flags = static_cast<std::uint8_t>(s.Flags ^ FlagDeleted);
                break;
            case 1:
                s.OwnerId = Pick(-1, 8);
                break;
            case 2:
                s.GroupId = Pick(-1, 6);
                break;
            case 3:
                s.OwnerAccess = Access();
                break;
            case 4:
                s.GroupAccess = Access();
                break;
            case 5:
                s.LocalPath = Path();
                break;
            case 6:
                s.OtherAccess = Access();
                break;
            default:
                break;
            }
        }
        // Added after the loop above, so new shares keep the values they were drawn with.
        for (int k = Pick(0, 2); k > 0; --k)
            db.Shares.push_back(NewShare());
        return db;
    }

private:
    std::mt19937 Random;
    // Counts on through both sides and all rounds, so no generated name comes up twice and a
    // replaced record never has its old name by chance.
    int Names = 0;
};

// The normalised LocalPaths of the live shares of the database in the current directory.
std::set<std::string> SharePaths(const TDatabase& db) {
    std::set<std::string> paths;
    // Deleted shares, empty paths and paths that fail to normalise give no path to ask about. An
    // empty path still counts through the evaluation on the other shares' paths. Spellings that
    // normalise alike merge in the set.
    for (const TShareRec& s : db.Shares) {
        TNormalPath normal;
        if (!IsDeleted(s.Flags) && !s.LocalPath.View().empty() &&
            NormalisePath(s.LocalPath.View(), normal))
            paths.insert(NormalPathText(normal));
    }
    return paths;
}

// The rights as the verbs list them, lowest bit first: 0x07 gives "r, w, x" and 0 gives an empty
// string.
std::string LetterList(TShareAccess bits) {
    std::string out;
    for (int k = 0; k < 5; ++k)
        if ((bits & (1 << k)) != 0) out += (out.empty() ? "" : ", ") + std::string(1, "rwxvn"[k]);
    return out;
}

// The rights in five fixed places, with a dash for each one not held: 0x05 gives "r-x--" and 0
// gives "-----".
std::string Letters(TShareAccess bits) {
    std::string out;
    for (int k = 0; k < 5; ++k)
        out += (bits & (1 << k)) != 0 ? "rwxvn"[k] : '-';
    return out;
}

// The rights lines up to their reasons, from the server's evaluation of every live user and
// every group with a record, on every share path of either side, in the directory of each.
std::multiset<std::string> ReferenceLines(const TDatabase& before, const TDatabase& after) {
    // Paths of both sides are needed: a share deleted in the new database has its path only in the
    // old one, and the rights lost there must still be found.
    std::set<std::string> paths = SharePaths(before);
    const std::set<std::string> more = SharePaths(after);
    paths.insert(more.begin(), more.end());
    // The access functions are given no directory, so the current one is switched to the side
    // being asked. Only the id is set in the buffer; the rest of the record is left to them.
    const auto evaluate = [&](const std::string& dir, bool user, std::int32_t id,
                              const std::string& path) {
        const auto here = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        TShareAccess rights = 0;
        if (user) {
            TUserBuf u;
            u.Id = id;
            rights = UserPathAccess(u, ShortStr<255>(path));
        } else {
            TGroupBuf g;
            g.Id = id;
            rights = GroupPathAccess(g, ShortStr<255>(path));
        }
        // Must come before the next call: "old" is a relative name and would otherwise be looked
        // up inside the directory just entered.
        std::filesystem::current_path(here);
        // Keeps the five rights that the lines show, so any higher bit cannot make two equal sets
        // look different.
        return static_cast<TShareAccess>(rights & 0x1F);
    };
    // A multiset, so the order of the lines does not matter but a line printed twice does.
    std::multiset<std::string> lines;
    for (const std::string& path : paths) {
        for (const bool user : {true, false}) {
            // The longer of the two lists sets the range, so records added at the end and records
            // cut off are both visited.
            const std::size_t ids = user ? std::max(before.Users.size(), after.Users.size())
                                         : std::max(before.Groups.size(), after.Groups.size());
            for (std::size_t k = 0; k < ids; ++k) {
                const auto id = static_cast<std::int32_t>(k);
                // A user holds rights while live, a group while it has a record.
                const auto holds = [&](const TDatabase& db) {
                    return user ? k < db.Users.size() && !IsDeleted(db.Users[k].Flags)
                                : k < db.Groups.size();
                };
                // Without a holder the rights count as none and nothing is evaluated. A user who
                // is deleted thus loses everything held before, and an added one gains from
                // "-----".
                const TShareAccess was = holds(before) ? evaluate("old", user, id, path) : 0;
                const TShareAccess is = holds(after) ? evaluate(".", user, id, path) : 0;
                if (was == is) continue;
                // The new side names the record if it has one there, even a deleted one, so a
                // renamed user appears under the new name. The old side is used only for records
                // cut off, and k is within its list then.
                const TDatabase& named =
                    (user ? k < after.Users.size() : k < after.Groups.size()) ? after : before;
                const std::string name =
                    user ? named.Users[k].UserName.Str() : named.Groups[k].GroupName.Str();
                // From r-x-- (0x05) to rwx-- (0x07), the gain is 0x07 & ~0x05 = 0x02, which is w,
                // and the loss is 0.
                const auto gains = static_cast<TShareAccess>(is & ~was);
                const auto loses = static_cast<TShareAccess>(was & ~is);
                std::string verb = gains ? "gains " + LetterList(gains) : "";
                // Both parts can occur: from r to w reads "gains w, loses r". As was and is differ
                // here, at least one part is filled.
                if (loses) verb += (verb.empty() ? "loses " : ", loses ") + LetterList(loses);
                lines.insert((user ? "" : "group ") + name + " [" + std::to_string(id) + "] " +
                             verb + " on \"" + path + "\": " + Letters(was) + " -> " + Letters(is));
            }
        }
    }
    return lines;
}

// The tests use relative names such as "old" and ".", so they depend on the current directory
// staying where the fixture leaves it.
class DatabaseDiff : public testing_support::ScratchTest {};

// The expected lines come from asking for each right on each side separately, not from the tool's
// own comparison. Reasons are checked only for being there, since the evaluation gives none to
// compare with.
TEST_F(DatabaseDiff, RightsLinesAreTheServersEvaluationOfBothSides) {
    RandomPair random(20261222);
    int differing = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const TDatabase before = random.Before();
        const TDatabase after = random.After(before);
        // The old side lies in a subdirectory of the new one, and the tool finds the new one as
        // the current directory.
        before.Write("old");
        after.Write(".");
        const TRunResult r = Diff({"--diff=old"});
        ASSERT_EQ(r.Err, "");
        std::multiset<std::string> got;
        std::size_t lines = 0;
        for (std::size_t at = 0; at < r.Out.size();) {
            const std::size_t end = r.Out.find('\n', at);
            const std::string line = r.Out.substr(at, end - at);
            at = end + 1;
            // Counts record lines as well, because the exit code below depends on them too.
            ++lines;
            // A rights line is the only kind with letters and an arrow before its reasons.
            const std::size_t reasons = line.find(" (", line.find(" -> "));
            if (line.find("] gains ") == std::string::npos &&
                line.find("] loses ") == std::string::npos)
                continue;
            // If the arrow is missing, the inner find gives npos and the outer search from there
            // gives npos again, so this catches a line without an arrow as well as one without
            // reasons.
            ASSERT_NE(reasons, std::string::npos) << line;
            EXPECT_NE(line.substr(reasons, 3), " ()") << "a change without a reason: " << line;
            got.insert(line.substr(0, reasons));
        }
        const std::multiset<std::string> expected = ReferenceLines(before, after);
        EXPECT_EQ(got, expected) << r.Out;
        // A pair can differ in its records and still give everyone the same rights, so the code is
        // checked against all lines and not against the rights lines.
        EXPECT_EQ(r.ExitCode, lines > 0 ? 1 : 0);
        differing += expected.empty() ? 0 : 1;
    }
    // The pairs are made so that most of them differ in rights.
    EXPECT_GT(differing, 100);
}

// Fills the counters that the new alice lacks, which brings out the "statistics reset" and "ratio"
// lines. UpKB follows from the files: 3 files make 300.
TUserRec WithStatistics(TUserRec u, std::int32_t upFiles, std::int32_t ratio) {
    u.UpFiles = upFiles;
    u.UpKB = upFiles * 100;
    u.RatioValue = ratio;
    return u;
}

// Every kind of record line once, and the rights they change, word for word (zarncheck.1
// shows the same).
TEST_F(DatabaseDiff, RecordLinesOfAHandMadePair) {
    TDatabase before;
    before.Users = {WithStatistics(User("alice", "a"), 3, 2), User("bob", "b"),
                    Deleted(User("carl", "c")), Deleted(User("dora", "d")), User("eve", "e")};
    before.Groups = {Group("staff"), Group("upload"), Group("old")};
    // Alice is in staff twice here and once in the new database. She is a member either way, so no
    // line is expected for the pair that goes.
    before.Members = {Member(0, 0), Member(0, 0), Member(1, 1), Member(3, 0), Member(4, 0)};
    before.Shares = {Share("/srv/ftp/pub", "/pub", 0, 0, 0x1F, 0x05),
                     Share("/srv/ftp/in", "/in", 1, 1, 0x07, 0x02),
                     Share("/srv/ftp/old", "/old", 3, 2, 0x01, 0x01)};
    TDatabase after = before;
    // Each position is one case: 0 has a new password and no statistics, 1 is deleted, 2 restored,
    // 3 taken over from a deleted user, 4 renamed and 5 added. The control character in the new
    // name must come out escaped as \x1b.
    after.Users = {User("alice", "b"), Deleted(User("bob", "b")), User("carl", "c"),
                   User("dan", "x"),   User("ev\x1b", "e"),       User("gus", "g")};
    // Two ways for a group to go: upload keeps its record with the deleted flag, while old has no
    // record left because the file is shorter.
    after.Groups = {Group("staff"), Deleted(Group("upload"))};
    // The pair (3, 0) was there while dora was deleted, so dan inherits staff along with her id.
    // The pair (5, 1) puts gus into a deleted group, which still gives him w on share 1.
    after.Members = {Member(0, 0), Member(1, 1), Member(3, 0), Member(5, 1)};
    // From 0x05 to 0x07 adds w for the group, so staff gains exactly that on this path and below
    // it.
    after.Shares[0].GroupAccess = 0x07;
    // Changes a record line only: no rights line below gives it as a reason.
    after.Shares[1].FtpPath = "/incoming";
    // Lies below share 0, whose rights reach down to it. Staff therefore has r-x on this path even
    // in the old database, where the share does not exist, and gains only w.
    after.Shares.push_back(Share("/srv/ftp/pub/new", "/new", 5, 0, 0x07, 0x01));
    before.Write("old");
    after.Write(".");
    const TRunResult r = Diff({"--diff=old"});
    // Here the order counts as well: users, groups, memberships and shares, then the rights by
    // path, with users before groups on each path.
    EXPECT_EQ(
        r.Out,
        Lines(
            {
                "user 0 \"alice\" password changed",
                "user 0 \"alice\" statistics reset",
                "user 0 \"alice\" ratio 0:2 -> 0:0",
                "user 1 \"bob\" deleted",
                "user 2 \"carl\" restored",
                "user 3 \"dan\" reuses the id of the deleted \"dora\"",
                "user 4 renamed \"eve\" -> \"ev\\x1b\"",
                "user 5 \"gus\" added",
                "group 1 \"upload\" deleted",
                "group 2 \"old\" gone: the file ends before it",
                "membership of ev\\x1b [4] in group staff [0] removed",
                "membership of gus [5] in group upload [1] added",
                "share 0: access rwxvnr-x------- -> rwxvnrwx-------",
                "share 1: ftp \"/in\" -> \"/incoming\"",
                "share 3 added: local \"/srv/ftp/pub/new\", ftp \"/new\", access rwx--r---------, "
                "owner 5, "
                "group 0",
                "bob [1] loses r, w, x on \"/srv/ftp/in\": rwx-- -> ----- (user deleted)",
                "gus [5] gains w on \"/srv/ftp/in\": ----- -> -w--- (user added; membership in "
                "group "
                "upload [1] added), held only through a deleted group",
                "dan [3] gains r on \"/srv/ftp/old\": ----- -> r---- (a reused id now owns share "
                "2)",
                "group old [2] loses r on \"/srv/ftp/old\": r---- -> ----- (group record gone)",
                "dan [3] gains r, w, x on \"/srv/ftp/pub\": ----- -> rwx-- (a reused id inherits "
                "the "
                "membership in group staff [0]; access text of share 0 changed)",
                "ev\\x1b [4] loses r, x on \"/srv/ftp/pub\": r-x-- -> ----- (membership in group "
                "staff "
                "[0] removed)",
                "group staff [0] gains w on \"/srv/ftp/pub\": r-x-- -> rwx-- (access text of share "
                "0 "
                "changed)",
                "dan [3] gains r, w, x on \"/srv/ftp/pub/new\": ----- -> rwx-- (a reused id "
                "inherits the "
                "membership in group staff [0]; access text of share 0 changed)",
                "ev\\x1b [4] loses r, x on \"/srv/ftp/pub/new\": r-x-- -> ----- (membership in "
                "group "
                "staff [0] removed)",
                "gus [5] gains r, w, x on \"/srv/ftp/pub/new\": ----- -> rwx-- (user added; share "
                "3 "
                "added)",
                "group staff [0] gains w on \"/srv/ftp/pub/new\": r-x-- -> rwx-- (access text of "
                "share 0 "
                "changed)",
            },
            "\n"));
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.ExitCode, 1);
}

// The README's example, word for word as README.md and zarncheck.1 show it: a backup of the
// walk-through's database, a membership removed and a share deleted.
TEST_F(DatabaseDiff, OfTheReadmeExample) {
    MakeReadmeDatabase();
    std::filesystem::create_directory("before");
    // The backup has to be taken before the two changes below, as it is the old side of the
    // comparison.
    ASSERT_EQ(Zarnacct({"--backup=before"}).ExitCode, 0);
    // The group comes first and the user second: this takes user 0, alice, out of group 1, upload.
    ASSERT_EQ(Zarnacct({"-dm", "1", "0"}).ExitCode, 0);
    ASSERT_EQ(Zarnacct({"-ds", "0"}).ExitCode, 0);
    const TChildResult r = Zarncheck({"--diff=before"});
    const std::string lines = Lines(
        {"membership of alice [0] in group upload [1] removed", "share 0: deleted no -> yes",
         "alice [0] loses w on \"/srv/ftp/incoming\": -w--- -> ----- (membership in group "
         "upload [1] removed)",
         "alice [0] loses r, w, x, v, n on \"/srv/ftp/pub\": rwxvn -> ----- (share 0 deleted)",
         "carol [1] loses r, x on \"/srv/ftp/pub\": r-x-- -> ----- (share 0 deleted)",
         "group staff [0] loses r, x on \"/srv/ftp/pub\": r-x-- -> ----- (share 0 deleted)"},
        "\n");
    EXPECT_EQ(r.Out, lines);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.ExitCode, 1);
    // The expected text is looked for in the documents too, so a change in the tool's wording has
    // to be made in README.md and zarncheck.1 as well. The exit code line is expected in the
    // README only.
    const std::string shown = "$ zarncheck --diff=before\n" + lines + "(exit code 1)\n";
    EXPECT_NE(SourceFile("README.md").find(shown), std::string::npos) << shown;
    EXPECT_NE(SourceFile("zarncheck.1").find(InRoff("$ zarncheck --diff=before\n" + lines)),
              std::string::npos)
        << InRoff(lines);
}

// The records for programs hold what the text holds: TSV and JSON the same records, and
// each rights record the line of the text up to its reasons, with the same reasons.
TEST_F(DatabaseDiff, RecordsForProgramsAgreeWithTheText) {
    MakeReadmeDatabase();
    std::filesystem::create_directory("before");
    ASSERT_EQ(Zarnacct({"--backup=before"}).ExitCode, 0);
    // The changes touch memberships, shares and users, with deletions and additions, so that the
    // formats are compared on several kinds of record at once.
    for (const std::vector<std::string>& change :
         {std::vector<std::string>{"-dm", "1", "0"},
          {"-ds", "0"},
          {"-du", "1"},
          {"-au", "dave", "pw"},
          {"-as", "--", "/srv/ftp/pub/x", "/x", "rwx--rw--------", "0", "0"}})
        ASSERT_EQ(Zarnacct(change).ExitCode, 0);
    // All three runs look at the same two databases, so any disagreement comes from the format
    // alone.
    const TChildResult text = Zarncheck({"--diff=before"});
    const TChildResult tsv = Zarncheck({"--diff=before", "--format=tsv"});
    const TChildResult json = Zarncheck({"--diff=before", "--format=json"});
    for (const TChildResult* r : {&text, &tsv, &json})
        EXPECT_EQ(r->ExitCode, 1);
    // The script opens both files by relative name, so it has to run in this same directory.
    testing_support::WriteFileText("tsv.out", tsv.Out);
    testing_support::WriteFileText("json.out", json.Out);
    // The rights records worded as the text's lines; the TSV's rows as the JSON's records.
    const std::string script = R"(
import csv, json, sys
records = json.load(open("json.out"))["differences"]
rows = list(csv.DictReader(open("tsv.out", newline=""), delimiter="\t", quoting=csv.QUOTE_NONE))
def tsv(v):
    if v is None: return "\\N"
    if isinstance(v, bool): return "true" if v else "false"
    if isinstance(v, list): return ",".join(x.replace(",", "\\,") for x in v)
    return str(v)
assert len(rows) == len(records), (len(rows), len(records))
for row, rec in zip(rows, records):
    assert row == {k: tsv(v) for k, v in rec.items()}, (row, rec)
def letters(s): return ", ".join(c for c in s if c != "-")
for r in records:
    if r["section"] != "rights": continue
    verb = ", ".join(x for x in (r["gains"] != "-----" and "gains " + letters(r["gains"]),
                                 r["loses"] != "-----" and "loses " + letters(r["loses"])) if x)
    print(("group " if r["kind"] == "group" else "") + "%s [%d] %s on \"%s\": %s -> %s (%s)%s" % (
        r["name"], r["id"], verb, r["path"], r["old"], r["new"], "; ".join(r["reasons"]),
        ", held only through a deleted group" if r["deleted_group_only"] else ""))
print(len(records), "records")
)";
    const TChildResult agree = testing_support::RunChild(PYTHON3_BIN, {"-c", script});
    // A failed assert in the script ends with a traceback on the error stream, so this line is
    // what checks that TSV and JSON agree.
    EXPECT_EQ(agree.Err, "");
    std::string rights;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.Out.size();) {
        const std::size_t end = text.Out.find('\n', at);
        // The newline is kept, because the script's printed lines end in one and the two texts are
        // compared whole.
        const std::string line = text.Out.substr(at, end - at + 1);
        at = end + 1;
        ++lines;
        if (line.find("] gains ") != std::string::npos ||
            line.find("] loses ") != std::string::npos)
            rights += line;
    }
    // Without a single rights line the comparison below would pass on two empty strings.
    EXPECT_NE(rights, "");
    // One record per line, and one more per further field of a share's line.
    EXPECT_EQ(agree.Out.substr(0, agree.Out.rfind('\n', agree.Out.size() - 2) + 1), rights);
    // The script's last line, the count, was cut off above by searching for the newline before the
    // final one. These changes alter no share in more than one field, so lines and records are
    // equal in number.
    EXPECT_NE(agree.Out.find(std::to_string(lines) + " records"), std::string::npos) << agree.Out;
}

TEST_F(DatabaseDiff, NothingDiffersAndErrors) {
    TDatabase db;
    db.Users = {User("alice", "a")};
    db.Shares = {Share("/srv", "/", 0, 0, 0x1F)};
    db.Write("old");
    db.Write(".");
    // An ordinary file, for the case where the name exists but is not a directory.
    testing_support::WriteFileText("plain", "");
    const struct {
        std::vector<std::string> Args;
        std::string Err;
        int ExitCode;
    } cases[] = {
        {{"--diff=old"}, "", 0},
        {{"--diff=old", "--format=json"}, "", 0},
        {{"--diff=missing"}, "zarncheck: \"missing\" of --diff does not exist\n", 2},
        {{"--diff=plain"}, "zarncheck: \"plain\" of --diff is no directory\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[0]);
        const TChildResult r = Zarncheck(c.Args);
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
        // Two arguments mark the JSON case, which prints a complete document with an empty list
        // even when nothing differs. The other cases print nothing, the errors included.
        EXPECT_EQ(r.Out, c.Args.size() == 2 ? "{\"format\":1,\"differences\":[]}\n" : "");
    }
    // With a command or a parameter, the comparison is a usage error.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--diff=old", "-p", "alice", "/srv"},
          std::vector<std::string>{"--diff=old", "extra"},
          std::vector<std::string>{"--diff=old", "--who-can=r", "/srv"}}) {
        const TChildResult r = Zarncheck(args);
        // Code 2 sets an error apart from 1, which means that the databases differ.
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_NE(r.Err.find("Usage:"), std::string::npos);
    }
}

} // namespace
} // namespace app_test
