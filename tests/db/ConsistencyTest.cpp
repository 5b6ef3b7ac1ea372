/*
 * Writes small databases of four record files, runs CheckDatabase over them and compares the
 * findings as lines of text. The main table starts each case from a database without findings,
 * damages it, expects exact lines, then repairs it and expects none. A record's number is its
 * index in the vector it was written from, so expected numbers follow from the order in which a
 * test adds records. Further tests cover the order of findings, a large membership file checked
 * against a map, missing files, delivery to a sink and failing system calls.
 */
#include "db/Consistency.h"

#include "helpers/RecordFixtures.h"
#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace record_fixtures;

// In the pictures these show as a1 and a2, and together as a3.
constexpr TShareAccess R = AccessRead, W = AccessWrite;

// The four files as a test builds them, with stray bytes after the last record of each.
struct TDb {
    // A record's index here is its number in the file and, for users and groups, the id by which
    // members and shares name it.
    std::vector<TUserRec> Users;
    std::vector<TGroupRec> Groups;
    std::vector<TMemberRec> Members;
    std::vector<TShareRec> Shares;
    // Both arrays go by file in the order usr, grp, mem, sha.
    std::size_t Stray[4] = {};
    unsigned Modes[4] = {0600, 0644, 0644, 0644}; // as the tool creates them under umask 022

    void Write() const {
        WriteRecords("zarnd.usr", Users, Stray[0]);
        WriteRecords("zarnd.grp", Groups, Stray[1]);
        WriteRecords("zarnd.mem", Members, Stray[2]);
        WriteRecords("zarnd.sha", Shares, Stray[3]);
        const char* const names[] = {"zarnd.usr", "zarnd.grp", "zarnd.mem", "zarnd.sha"};
        // Permissions are set after writing and replace the old bits whole, free of the umask;
        // this also undoes the modes of an earlier write.
        for (std::size_t k = 0; k < 4; ++k)
            std::filesystem::permissions(names[k], static_cast<std::filesystem::perms>(Modes[k]));
    }
};

// Nothing to find: every id names a live record, every path is absolute, no pair twice.
TDb Clean() {
    TDb db;
    db.Users = {User("alice", "secret"), User("bob", "pw")};
    db.Groups = {Group("staff"), Group("ftp")};
    db.Members = {Member(0, 0), Member(1, 1)};
    // The arguments are local path, FTP path, owner and group, then the access of owner and group.
    // The second share has its paths in the Windows manner, which count as absolute too.
    db.Shares = {Share("/srv/ftp/pub", "/pub", 0, 0, R | W, R), Share("C:\\FTP", "\\ftp", 1, 1)};
    return db;
}

// A finding with every field that its kind may fill, in one line.
std::string Describe(const TFinding& f) {
    // Indexed by the enum's value, so both tables must follow the order of its constants; a new
    // kind in the middle would shift the names after it.
    static const char* const Files[] = {"usr", "grp", "mem", "sha", "dir"};
    static const char* const Kinds[] = {
        "PartialRecord",   "SameName",          "NameLength",       "NameControl",
        "PasswordLength",  "PasswordControl",   "DeletedInUse",     "NoUser",
        "DeletedUser",     "NoGroup",           "DeletedGroup",     "RepeatedPair",
        "LocalPathEmpty",  "LocalPathRelative", "LocalPathClimbs",  "FtpPathEmpty",
        "FtpPathRelative", "OtherAccess",       "UndoneChange",     "NameEmpty",
        "PasswordEmpty",   "ReadableByOthers",  "WritableByOthers", "NoDatabaseFiles"};
    // For these two kinds Number holds permission bits, shown in octal; for the others it is a
    // length or a count, shown in decimal.
    const bool mode =
        f.Kind == TFindingKind::fkReadableByOthers || f.Kind == TFindingKind::fkWritableByOthers;
    std::string s = std::string(Files[static_cast<int>(f.File)]) + " " +
                    Kinds[static_cast<int>(f.Kind)] + " " + std::to_string(f.Id);
    const auto list = [](const std::vector<std::int32_t>& ids) {
        std::string out;
        for (const std::int32_t id : ids)
            out += (out.empty() ? "" : ",") + std::to_string(id);
        return out;
    };
    // Zero and empty fields are left out, so a finding about user 0 and group 0 shows no ids: "sha
    // NoUser 0" has only the record number. As soon as one of the two is not 0 both are shown, as
    // in "u0 g2".
    if (f.UserId != 0 || f.GroupId != 0)
        s += " u" + std::to_string(f.UserId) + " g" + std::to_string(f.GroupId);
    if (mode) {
        char octal[8];
        std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(f.Number));
        s += std::string(" mode=") + octal;
    } else if (f.Number != 0) {
        s += " n" + std::to_string(f.Number);
    }
    if (f.Access != 0) s += " a" + std::to_string(f.Access);
    if (!f.Name.Empty()) s += " '" + f.Name.Str() + "'";
    if (!f.Path.empty()) s += " path=" + f.Path;
    if (!f.Ids.empty()) s += " ids=" + list(f.Ids);
    if (!f.Shares.empty()) s += " shares=" + list(f.Shares);
    if (f.FirstOfName) s += " first";
    if (f.PairLive) s += " live";
    return s;
}

std::vector<std::string> Findings() {
    TCheckResult result;
    const TStatus status = CheckDatabase(result);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(status.Ok()) << status.Path << " " << status.Error;
    std::vector<std::string> out;
    for (const TFinding& f : result.Findings)
        out.push_back(Describe(f));
    return out;
}

// The files are opened by plain name, so each test needs the current directory to be its own; one
// below also counts on finding it empty.
class Consistency : public testing_support::ScratchTest {};

TEST_F(Consistency, EachFindingAppearsAndGoesOnceMended) {
    using TEdit = std::function<void(TDb&)>;
    // Found lists the expected lines in order. Mend need not restore the clean state: it has only
    // to leave nothing to find.
    const struct {
        const char* Name;
        TEdit Break;
        std::vector<std::string> Found;
        TEdit Mend;
    } cases[] = {
        {"partial user record",
         [](TDb& d) { d.Stray[0] = 6; },
         {"usr PartialRecord 2 n6"},
         [](TDb& d) { d.Stray[0] = 0; }},
        {"partial group record",
         [](TDb& d) { d.Stray[1] = 255; },
         {"grp PartialRecord 2 n255"},
         [](TDb& d) { d.Stray[1] = 0; }},
        {"partial membership record",
         [](TDb& d) { d.Stray[2] = 4; },
         {"mem PartialRecord 2 n4"},
         [](TDb& d) { d.Stray[2] = 0; }},
        {"partial share record",
         [](TDb& d) { d.Stray[3] = 1; },
         {"sha PartialRecord 2 n1"},
         [](TDb& d) { d.Stray[3] = 0; }},
        // A deleted record of the name counts: adding the name replaces only the first.
        {"one user name twice, once deleted",
         [](TDb& d) {
             // Bob and carol are 1 and 2, so the further alices are 3 and 4; one finding, on the
             // first record of the name, lists both.
             d.Users.push_back(User("carol", "c"));
             d.Users.push_back(Deleted(User("alice")));
             d.Users.push_back(User("alice", "a"));
         },
         {"usr SameName 0 'alice' ids=3,4"},
         [](TDb& d) {
             d.Users[3].UserName = "dave";
             d.Users[4].UserName = "eve";
         }},
        // Names are compared whole: a prefix is another name; two empty names are the same.
        {"names that share a beginning, and empty names",
         [](TDb& d) {
             // Names hold eight characters, so the \x01 in ninth place is dropped: record 3 equals
             // record 0 and brings no finding about a control character. The seven letters of
             // record 1 are a different name.
             d.Users = {User("abcdefgh", "p"), User("abcdefg", "p"), Deleted(User("")),
                        User("abcdefgh\x01", "p"), Deleted(User(""))};
             d.Members.clear();
             d.Shares.clear();
         },
         {"usr SameName 0 'abcdefgh' ids=3", "usr SameName 2 ids=4"},
         [](TDb& d) {
             d.Users[3].UserName = "h";
             d.Users[4].UserName = "e";
         }},
        {"one group name twice",
         [](TDb& d) { d.Groups.push_back(Group("ftp")); },
         {"grp SameName 1 'ftp' ids=2"},
         [](TDb& d) { d.Groups[2].GroupName = "web"; }},
        {"names and passwords with long length bytes",
         [](TDb& d) {
             // Assigning sets the text and its length; the length byte is then overwritten alone,
             // with 12, 9 and 255 where the fields hold eight characters.
             d.Users[1].UserName = "bobbybob";
             d.Users[1].UserName.Len = 12;
             d.Users[0].Password = "secretpw";
             d.Users[0].Password.Len = 9;
             d.Groups[0].GroupName = "staffers";
             d.Groups[0].GroupName.Len = 255;
         },
         {"usr PasswordLength 0 n9 'alice' first", "usr NameLength 1 n12", "grp NameLength 0 n255"},
         [](TDb& d) {
             d.Users[1].UserName.Len = 8;
             d.Users[0].Password.Len = 8;
             d.Groups[0].GroupName.Len = 8;
         }},
        {"control characters in names and passwords",
         [](TDb& d) {
             // A name finding shows the name itself, whereas a password finding shows whose
             // password it is and not the password.
             d.Users[0].UserName = "al\x1b[2J";
             d.Users[1].Password = "p\x7fw";
             d.Groups[1].GroupName = "f\ttp";
         },
         {"usr NameControl 0 'al\x1b[2J'", "usr PasswordControl 1 'bob' first",
          "grp NameControl 1 'f\ttp'"},
         [](TDb& d) {
             d.Users[0].UserName = "al[2J";
             d.Users[1].Password = "p\x80w"; // a letter of the code page, not a control
             d.Groups[1].GroupName = "f tp";
         }},
        {"memberships naming no user and no group",
         [](TDb& d) {
             // User 2 is one past the last, the nearest id that names nothing. In the next record
             // -1 and 7 both miss, so it yields two findings, user first.
             d.Members.push_back(Member(2, 0));
             d.Members.push_back(Member(-1, 7));
         },
         {"mem NoUser 2 u2 g0", "mem NoUser 3 u-1 g7", "mem NoGroup 3 u-1 g7"},
         [](TDb& d) {
             d.Users.push_back(User("carol", "c"));
             d.Members[3] = Member(2, 1);
         }},
        // The same hazard seen from the membership and from the deleted user.
        {"membership of a deleted user",
         [](TDb& d) {
             // The ids of a deleted user are the groups it is in, sorted, not the membership
             // records: records 2 and 3 name groups 1 and 0, giving ids=0,1. For a deleted group
             // they are its users.
             d.Users.push_back(Deleted(User("carol", "c")));
             d.Members.push_back(Member(2, 1));
             d.Members.push_back(Member(2, 0));
         },
         {"usr DeletedInUse 2 'carol' ids=0,1", "mem DeletedUser 2 u2 g1 'carol'",
          "mem DeletedUser 3 u2 g0 'carol'"},
         [](TDb& d) { d.Users[2].Flags = 0; }},
        {"membership of a deleted group",
         [](TDb& d) {
             d.Groups.push_back(Deleted(Group("old")));
             d.Members.push_back(Member(0, 2));
             d.Members.push_back(Member(1, 2));
         },
         {"grp DeletedInUse 2 'old' ids=0,1", "mem DeletedGroup 2 u0 g2 'old'",
          "mem DeletedGroup 3 u1 g2 'old'"},
         [](TDb& d) { d.Members.resize(2); }},
        {"a pair that stands three times",
         [](TDb& d) {
             // With the clean record 1 the pair (1,1) stands at 1, 2 and 4. One finding covers
             // them, at the first, with the count 3; the pair is live because its user and group
             // both are.
             d.Members.push_back(Member(1, 1));
             d.Members.push_back(Member(0, 1));
             d.Members.push_back(Member(1, 1));
         },
         {"mem RepeatedPair 1 u1 g1 n3 live"},
         [](TDb& d) {
             d.Members = {Member(0, 0), Member(1, 1), Member(0, 1)};
         }},
        {"a pair whose user has no record, twice",
         [](TDb& d) {
             // Findings go by record, so that of the pair, at record 2, comes before the NoUser of
             // record 3. It is not live, as user 9 has no record.
             d.Members.push_back(Member(9, 0));
             d.Members.push_back(Member(9, 0));
         },
         {"mem NoUser 2 u9 g0", "mem RepeatedPair 2 u9 g0 n2", "mem NoUser 3 u9 g0"},
         [](TDb& d) { d.Members.resize(2); }},
        {"shares whose owner or group has no record",
         [](TDb& d) {
             // The access shown is that of the side at fault: a3 is the R | W of share 0's owner.
             // Share 1 grants its group nothing, so no access is printed.
             d.Shares[0].OwnerId = 7;
             d.Shares[1].GroupId = -1;
         },
         {"sha NoUser 0 u7 g0 a3", "sha NoGroup 1 u1 g-1"},
         [](TDb& d) {
             d.Shares[0].OwnerId = 1;
             d.Shares[1].GroupId = 0;
         }},
        // Only live shares count: share 2 is deleted.
        {"shares of a deleted owner and a deleted group",
         [](TDb& d) {
             // Share 2 names both deleted records, share 4 only the group. That makes shares=2 for
             // the user and 2,4 for the group; owner findings show R as a1, group findings W as
             // a2.
             d.Users.push_back(Deleted(User("carol", "c")));
             d.Groups.push_back(Deleted(Group("old")));
             d.Shares.push_back(Share("/srv/a", "/a", 2, 2, R, W));
             d.Shares.push_back(Deleted(Share("/srv/b", "/b", 2, 2, R, W)));
             d.Shares.push_back(Share("/srv/c", "/c", 0, 2, R, W));
         },
         {"usr DeletedInUse 2 'carol' shares=2", "grp DeletedInUse 2 'old' shares=2,4",
          "sha DeletedUser 2 u2 g2 a1 'carol'", "sha DeletedGroup 2 u2 g2 a2 'old'",
          "sha DeletedGroup 4 u0 g2 a2 'old'"},
         [](TDb& d) {
             d.Users[2].Flags = 0;
             d.Groups[2].Flags = 0;
         }},
        {"share paths",
         [](TDb& d) {
             // These are shares 2 to 5. A drive letter without a separator is relative. The last
             // path goes down one directory and up two, depth 1, 0, -1, and so climbs past the
             // root.
             d.Shares.push_back(Share("", "", 0, 0));
             d.Shares.push_back(Share("srv/ftp", "pub", 0, 0));
             d.Shares.push_back(Share("C:FTP", "/c", 0, 0));
             d.Shares.push_back(Share("/srv/../../etc", "/etc", 0, 0));
         },
         {"sha LocalPathEmpty 2", "sha FtpPathEmpty 2", "sha LocalPathRelative 3 path=srv/ftp",
          "sha FtpPathRelative 3 path=pub", "sha LocalPathRelative 4 path=C:FTP",
          "sha LocalPathClimbs 5 path=/srv/../../etc"},
         [](TDb& d) {
             d.Shares[2] = Share("/srv", "/", 0, 0);
             d.Shares[3] = Share("/srv/ftp", "/pub", 0, 0);
             d.Shares[4] = Share("C:\\FTP", "/c", 0, 0);
             // Down one and up one ends at the root, so a ".." by itself is no finding.
             d.Shares[5] = Share("/srv/../etc", "/etc", 0, 0);
         }},
        {"access for everybody",
         [](TDb& d) { d.Shares[1].OtherAccess = AccessView | AccessNone; },
         {"sha OtherAccess 1 a24"},
         [](TDb& d) { d.Shares[1].OtherAccess = 0; }},
        {"a deleted share is not looked at",
         [](TDb& d) { d.Shares.push_back(Deleted(Share("", "pub", 9, 9, 0, 0, R))); },
         {},
         [](TDb&) {}},
        {"empty names and an empty password",
         [](TDb& d) {
             d.Users.push_back(User("", "pw"));
             d.Users.push_back(User("carol"));
             d.Groups.push_back(Group(""));
         },
         {"usr NameEmpty 2", "usr PasswordEmpty 3 'carol' first", "grp NameEmpty 2"},
         [](TDb& d) {
             d.Users[2].UserName = "dave";
             d.Users[3].Password = "c";
             d.Groups[2].GroupName = "web";
         }},
        // A deleted record is no login; adding its name again gives it a password.
        {"a deleted record's empty name and password",
         [](TDb& d) {
             d.Users.push_back(Deleted(User("")));
             d.Groups.push_back(Deleted(Group("")));
         },
         {},
         [](TDb&) {}},
        // Adding a name replaces its first record, deleted or not: only there does it mend
        // a password.
        {"password findings of records that adding their name reaches, or not",
         [](TDb& d) {
             // The new alice is 2, after record 0 of that name, and the live eve is 6, after the
             // deleted 5, so neither is marked first; carol's 3 is the first of its name and is.
             d.Users.push_back(User("alice"));
             d.Users.push_back(User("carol", "p\x01"));
             d.Users.push_back(Deleted(User("dave", "\x02")));
             d.Users.push_back(Deleted(User("eve", "e")));
             d.Users.push_back(User("eve"));
         },
         {"usr SameName 0 'alice' ids=2", "usr PasswordEmpty 2 'alice'",
          "usr PasswordControl 3 'carol' first", "usr PasswordControl 4 'dave'",
          "usr SameName 5 'eve' ids=6", "usr PasswordEmpty 6 'eve'"},
         [](TDb& d) { d.Users.resize(2); }},
        {"a user file that the group or others may read",
         [](TDb& d) { d.Modes[0] = 0640; },
         {"usr ReadableByOthers -1 mode=0640"},
         [](TDb& d) { d.Modes[0] = 0600; }},
        {"a user file that others may read and write",
         [](TDb& d) { d.Modes[0] = 0666; },
         {"usr ReadableByOthers -1 mode=0666", "usr WritableByOthers -1 mode=0666"},
         [](TDb& d) { d.Modes[0] = 0600; }},
        // The group may write: the files are shared by the server's group at many sites.
        {"files that others may write",
         [](TDb& d) {
             // 0602 lets others write but not read, so only the writing is reported. Reading is
             // held against the user file alone: 0666 on the membership file brings just the
             // writing, and 0664 on the group file brings nothing.
             d.Modes[0] = 0602;
             d.Modes[1] = 0664;
             d.Modes[2] = 0666;
             d.Modes[3] = 0642;
         },
         {"usr WritableByOthers -1 mode=0602", "mem WritableByOthers -1 mode=0666",
          "sha WritableByOthers -1 mode=0642"},
         [](TDb& d) {
             d.Modes[0] = 0600;
             d.Modes[2] = 0664;
             d.Modes[3] = 0640;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one directory, so each writes a whole database over what the last one
        // left.
        TDb db = Clean();
        c.Break(db);
        db.Write();
        EXPECT_EQ(Findings(), c.Found);
        c.Mend(db);
        db.Write();
        EXPECT_EQ(Findings(), std::vector<std::string>{});
    }
}

TEST_F(Consistency, CountsRecordsAndSortsByFileThenRecord) {
    TDb db = Clean();
    db.Shares[1].OtherAccess = R;           // a share finding, found last while reading
    db.Members.push_back(Member(0, 0));     // a repeated pair, known only at the end
    db.Members.push_back(Member(5, 0));     // record 3
    db.Users.push_back(User("alice", "a")); // same name, found after the scan
    db.Users[1].UserName = "b\x01";         // a name finding for user 1, found while reading
    // Ten bytes are no record: the count stays 3, and the partial record is numbered 3, one past
    // the last.
    db.Stray[0] = 10;
    db.Write();
    TCheckResult result;
    ASSERT_TRUE(CheckDatabase(result).Ok());
    EXPECT_EQ(result.Users, 3);
    EXPECT_EQ(result.Groups, 2);
    EXPECT_EQ(result.Members, 4);
    EXPECT_EQ(result.Shares, 2);
    std::vector<std::string> found;
    for (const TFinding& f : result.Findings)
        found.push_back(Describe(f));
    // Within a file the order is by record, whatever the moment of discovery: the repeated name,
    // at 0, precedes the control character at 1.
    EXPECT_EQ(found,
              (std::vector<std::string>{"usr SameName 0 'alice' ids=2", "usr NameControl 1 'b\x01'",
                                        "usr PartialRecord 3 n10", "mem RepeatedPair 0 n2 live",
                                        "mem NoUser 3 u5 g0", "sha OtherAccess 1 a1"}));
}

// Many users and groups, pairs several times over in an order that spreads each user over
// the whole file, and a user in every group many times (more pairs in one range of users
// than db/PairSlices.h looks up in a table, so that range is sorted in place): the repeated pairs,
// with their first record and count, against a plain map of the pairs.
TEST_F(Consistency, RepeatedPairsOfALargeFileAreThoseOfItsMap) {
    constexpr std::int32_t Users = 6000, Groups = 700;
    TDb db;
    for (std::int32_t u = 0; u < Users; ++u)
        db.Users.push_back(User(("u" + std::to_string(u)).c_str(), "pw"));
    for (std::int32_t g = 0; g < Groups; ++g)
        db.Groups.push_back(Group(("g" + std::to_string(g)).c_str()));
    // A fixed start makes the same sequence in each run. The arithmetic is unsigned, so overflow
    // wraps; the shift below drops the low bits, whose cycles are short in such a generator.
    std::uint32_t x = 4711;
    const auto next = [&x] { return x = x * 1103515245u + 12345u; };
    // The order in which the two arguments are worked out is up to the compiler, so user and group
    // may swap their numbers. This does no harm, as the expected pairs are read back from Members.
    for (int i = 0; i < 40000; ++i)
        db.Members.push_back(Member(static_cast<std::int32_t>((next() >> 8) % Users),
                                    static_cast<std::int32_t>((next() >> 8) % Groups)));
    // Steps of 1, 2 and 3 in turn visit 700, 350 and 234 groups, so the counts differ by group:
    // this loop adds group 699 800 times, but 698 only 267 times. It makes 342,594 records for
    // user 11.
    for (int times = 0; times < 800; ++times)
        for (std::int32_t g = Groups - 1; g >= 0; g -= 1 + times % 3)
            db.Members.push_back(Member(11, g));
    db.Write();
    std::map<std::pair<std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int64_t>> pairs;
    for (std::size_t k = 0; k < db.Members.size(); ++k) {
        // Inserts only when the pair is new, so the number of its first record stays. The count
        // starts at 0 and rises for old and new pairs alike, so one occurrence gives 1.
        const auto [at, fresh] = pairs.try_emplace({db.Members[k].UserId, db.Members[k].GroupId},
                                                   static_cast<std::int32_t>(k), 0);
        ++at->second.second;
    }
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int64_t>> expected, got;
    for (const auto& [pair, seen] : pairs)
        if (seen.second > 1)
            expected.emplace_back(seen.first, pair.first, pair.second, seen.second);
    // The map runs by user and group, the findings by first record, so the expected rows are put
    // in that order.
    std::sort(expected.begin(), expected.end());
    TCheckResult result;
    ASSERT_TRUE(CheckDatabase(result).Ok());
    for (const TFinding& f : result.Findings)
        if (f.Kind == TFindingKind::fkRepeatedPair) {
            EXPECT_TRUE(f.PairLive);
            got.emplace_back(f.Id, f.UserId, f.GroupId, f.Number);
        }
    // The random pairs repeat too, not only user 11's.
    ASSERT_GT(std::count_if(expected.begin(), expected.end(),
                            [](const auto& e) { return std::get<1>(e) != 11; }),
              100);
    EXPECT_EQ(got, expected);
}

// A missing file reads as an empty one; only a directory without any of the four is a
// finding. Nothing is created.
TEST_F(Consistency, MissingFilesAndADirectoryWithoutThem) {
    TCheckResult result;
    ASSERT_TRUE(CheckDatabase(result).Ok());
    // Reads result anew at each call. The same object serves all three checks, so CheckDatabase
    // has to drop what the last one left in it.
    const auto found = [&] {
        std::vector<std::string> out;
        for (const TFinding& f : result.Findings)
            out.push_back(Describe(f));
        return out;
    };
    EXPECT_EQ(found(), (std::vector<std::string>{"dir NoDatabaseFiles -1"}));
    EXPECT_EQ(result.Users + result.Groups + result.Members + result.Shares, 0);
    EXPECT_TRUE(std::filesystem::is_empty("."));
    // Without a user file every owner and member names no record.
    WriteRecords("zarnd.sha", std::vector<TShareRec>{Share("/srv", "/", 0, 0)});
    ASSERT_TRUE(CheckDatabase(result).Ok());
    EXPECT_EQ(found(), (std::vector<std::string>{"sha NoUser 0", "sha NoGroup 0"}));
    // An empty file is there.
    std::filesystem::remove("zarnd.sha");
    // One empty file is enough for the directory to count as a database.
    WriteRecords("zarnd.grp", std::vector<TGroupRec>{});
    ASSERT_TRUE(CheckDatabase(result).Ok());
    EXPECT_EQ(found(), std::vector<std::string>{});
}

// The findings as they are handed over: the counts first, and an undone change ahead of
// the other findings of its file, after those of the files before it.
TEST_F(Consistency, TheSinkHearsTheCountsThenEachFindingWithTheUndoneChangesInPlace) {
    TDb db = Clean();
    db.Users.push_back(User("carol", ""));
    db.Members.push_back(Member(0, 7));
    db.Stray[2] = 3;
    db.Write();
    // Keeps counts and findings in one list, so that their order relative to each other is checked
    // too.
    struct TSink final : TFindingSink {
        std::vector<std::string> Heard;
        void Checked(const TCheckCounts& c) override {
            Heard.push_back("counts " + std::to_string(c.Users) + " " + std::to_string(c.Groups) +
                            " " + std::to_string(c.Members) + " " + std::to_string(c.Shares));
        }
        void Found(TFinding&& f) override { Heard.push_back(Describe(f)); }
    } sink;
    // The names are given with sha before mem, yet the findings come in file order, the undone
    // change as record 0 of its file.
    ASSERT_TRUE(CheckDatabase(sink, {"zarnd.sha", "zarnd.mem"}).Ok());
    const std::vector<std::string> expected = {
        "counts 3 2 3 2",         "usr PasswordEmpty 2 'carol' first",
        "mem UndoneChange 0",     "mem NoGroup 2 u0 g7",
        "mem PartialRecord 3 n3", "sha UndoneChange 0"};
    EXPECT_EQ(sink.Heard, expected);
    // Gathered, the same findings in the same order.
    TCheckResult result;
    // This call takes no list of undone changes, so those lines are left out of the expectation
    // below.
    ASSERT_TRUE(CheckDatabase(result).Ok());
    std::vector<std::string> gathered = {
        "counts " + std::to_string(result.Users) + " " + std::to_string(result.Groups) + " " +
        std::to_string(result.Members) + " " + std::to_string(result.Shares)};
    for (const TFinding& f : result.Findings)
        gathered.push_back(Describe(f));
    std::vector<std::string> withoutUndone;
    for (const std::string& line : expected)
        if (line.find("UndoneChange") == std::string::npos) withoutUndone.push_back(line);
    EXPECT_EQ(gathered, withoutUndone);
}

TEST_F(Consistency, AFileThatCannotBeReadIsAnError) {
    Clean().Write();
    std::filesystem::remove("zarnd.mem");
    // A directory under the file's name gives EISDIR when read, even to root, whom permission bits
    // would not stop.
    std::filesystem::create_directory("zarnd.mem");
    TCheckResult result;
    const TStatus status = CheckDatabase(result);
    EXPECT_FALSE(status.Ok());
    EXPECT_EQ(status.Path, "zarnd.mem");
    EXPECT_EQ(status.Error, EISDIR);
}

TEST_F(Consistency, AFileWhoseBitsCannotBeLookedAtIsAnError) {
    Clean().Write();
    // The failure is injected because file modes could not cause it: looking at a file's bits
    // needs no right to the file itself.
    const testing_support::TSysCallFault fault(testing_support::TSysCall::scStat, 1, EACCES);
    TCheckResult result;
    const TStatus status = CheckDatabase(result);
    // Shows that the planned fault was reached, so the error below is not some other failure.
    EXPECT_TRUE(fault.Struck());
    EXPECT_EQ(status.Error, EACCES);
    EXPECT_EQ(status.Op, TOp::opRead);
    EXPECT_EQ(status.Path, "zarnd.usr");
}

} // namespace
