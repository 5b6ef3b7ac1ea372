// Every listing and every add and delete command, on a few hundred small random databases,
// against a model kept here: a plain walk over the records, one at a time, in memory. The
// model gives the expected standard output, standard error, exit code and file bytes; the
// tool, run in this process, must give the same.
//
// The databases hold what real files hold after years of use: deleted records, a partial
// record at the end of a file, names past their length byte, the same pair many times,
// pairs and shares that name missing users or groups, negative ids, empty and missing files.

#include "InProcessRun.h"

#include "db/Records.h"
#include "helpers/DbFiles.h"
#include "helpers/RecordFixtures.h"
#include "helpers/TestFiles.h"
#include "platform/SysCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app_test {
namespace {

using testing_support::Bytes;
using testing_support::TDbImage;

// The same numbers on every platform (splitmix64).
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : State(seed) {}
    // State moves on by one step with each call and the returned value is mixed from it, so the
    // whole sequence follows from the seed. An extra or missing draw anywhere shifts the databases
    // and commands drawn after it.
    std::uint64_t Next() {
        std::uint64_t z = (State += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n of zero or less it returns 0 without drawing, so the generator does
    // not advance.
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<unsigned>(n)); }
    // Both ends are included: Between(-5, 100) is -5 plus Below(106).
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Next()); }
    // The list must not be empty, as index 0 would then be read. The result refers into the list,
    // so a caller that passes a temporary has to copy or use the value within the same expression.
    template <class T> const T& Pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
    }

private:
    std::uint64_t State;
};

// ---- The databases ----

template <class TRec> struct TFileFixture {
    // False stands for a missing file, which is a different case from a present file with no
    // records: Image gives nullopt for the first and an empty byte string for the second.
    bool Present = false;
    std::vector<TRec> Recs;
    Bytes Stray; // a partial record after the last whole one

    std::optional<Bytes> Image() const {
        if (!Present) return std::nullopt;
        Bytes image = testing_support::ImagesOf(Recs);
        image.insert(image.end(), Stray.begin(), Stray.end());
        return image;
    }
    // Counts whole records only, so Stray has no part in it. This is also the index at which a new
    // record would be appended.
    int Count() const { return Present ? static_cast<int>(Recs.size()) : 0; }
};

struct TDb {
    TFileFixture<TUserRec> Users;
    TFileFixture<TGroupRec> Groups;
    TFileFixture<TShareRec> Shares;
    TFileFixture<TMemberRec> Members;

    TDbImage Image() const {
        return {{"zarnd.usr", Users.Image()},
                {"zarnd.grp", Groups.Image()},
                {"zarnd.sha", Shares.Image()},
                {"zarnd.mem", Members.Image()}};
    }
};

const std::vector<std::string> UserNames = {"ann", "bob", "a b", "carolina", ""};
const std::vector<std::string> GroupNames = {"staff", "ftp", "a b", "upload", ""};
// Names that no record has; "carolinaXY" is "carolina" once cut to 8 characters.
const std::vector<std::string> OtherNames = {"zed", "Ann", "ann ", "carolinaXY", "bobby"};
// Exactly the longest path that Fits lets through, so the limit is tried from its inner side.
const std::string LongPath(255, 'p');
const std::vector<std::string> Paths = {"/srv/pub", "c:\\ftp\\in", "", "my files", LongPath};

// A name field: the name, then bytes of no meaning after it; now and then a damaged length
// byte, which counts as the whole field.
template <std::size_t N> void FillName(ShortStr<N>& field, const std::string& name, TRandom& r) {
    // The filler has to go in before the name, or it would overwrite it. Leftover bytes behind a
    // short name show up any reader that ignores the length byte.
    for (std::size_t i = 0; i < N; ++i)
        field.Chars[i] = static_cast<char>(r.Chance(50) ? 0 : r.Byte());
    field.Assign(name);
    // With N = 8 the damaged length lies between 9 and 208, and Text then takes all 8 characters,
    // leftover bytes included.
    if (r.Chance(5))
        field.Len = static_cast<std::uint8_t>(N + 1 + static_cast<std::size_t>(r.Below(200)));
}

template <std::size_t N> void FillReserved(std::uint8_t (&bytes)[N], TRandom& r) {
    // In the other three cases out of ten each byte has a small chance of being non-zero, so that
    // a command which rewrites a record without keeping its reserved bytes shows up in the file
    // comparison.
    if (r.Chance(70)) return;
    for (auto& b : bytes)
        b = r.Chance(90) ? 0 : r.Byte();
}

std::uint8_t RandomFlags(TRandom& r) {
    std::uint8_t flags = r.Chance(30) ? FlagDeleted : 0;
    // The mask leaves out bit 0, the one bit that Deleted looks at, so these extra bits cannot
    // turn a live record into a deleted one. They are there to be ignored by listings and kept by
    // deletes.
    if (r.Chance(15)) flags = static_cast<std::uint8_t>(flags | (r.Byte() & 0xFE));
    return flags;
}

std::int32_t RandomId(TRandom& r, int count) {
    // The usual range runs two past the last index: with 3 records the ids are 0 to 4, and 3 and 4
    // name nothing. One time in ten the id is negative or far too large instead.
    return r.Chance(10) ? r.Pick(std::vector<std::int32_t>{-1, -7, 1000, 2147483647})
                        : r.Between(0, count + 1);
}

template <class TRec> void Shape(TFileFixture<TRec>& f, TRandom& r, int maxRecords) {
    // A missing file leaves Recs and Stray empty as well, so code that walks Recs without asking
    // for Present still finds nothing.
    f.Present = !r.Chance(15);
    if (!f.Present) return;
    const int n = r.Chance(10) ? 0 : r.Between(1, maxRecords);
    f.Recs.resize(static_cast<std::size_t>(n));
    // At least one byte and at most one less than a record, so the tail can never count as a
    // record. It may also follow zero records, which gives a file that holds nothing but a partial
    // one.
    if (r.Chance(30))
        for (int i = r.Between(1, static_cast<int>(sizeof(TRec)) - 1); i > 0; --i)
            f.Stray.push_back(r.Byte());
}

TDb RandomDb(TRandom& r) {
    TDb db;
    Shape(db.Users, r, 6);
    Shape(db.Groups, r, 5);
    Shape(db.Shares, r, 4);
    Shape(db.Members, r, 10);
    // Taken only after every file has its size, since the ids in shares and pairs are drawn around
    // these two counts.
    const int users = static_cast<int>(db.Users.Recs.size());
    const int groups = static_cast<int>(db.Groups.Recs.size());
    for (TUserRec& u : db.Users.Recs) {
        FillName(u.UserName, r.Pick(UserNames), r);
        FillName(u.Password, r.Pick(std::vector<std::string>{"", "pw", "secret12"}), r);
        u.UpFiles = r.Between(-5, 100000);
        u.UpKB = r.Between(0, 1 << 30);
        u.DownFiles = r.Between(-5, 100);
        u.DownKB = r.Between(-100, 100);
        // Modes 2 and 200 match neither ratio that ShowUser prints, and the value 0 below turns
        // the ratio off whatever the mode is, so each path there gets tried.
        u.RatioMode = r.Pick(std::vector<std::uint8_t>{0, 1, 2, 200});
        u.RatioValue = r.Pick(std::vector<std::int32_t>{0, 3, -2, 100});
        FillReserved(u.Reserved, r);
        u.Flags = RandomFlags(r);
    }
    for (TGroupRec& g : db.Groups.Recs) {
        FillName(g.GroupName, r.Pick(GroupNames), r);
        FillReserved(g.Reserved, r);
        g.Flags = RandomFlags(r);
    }
    for (TShareRec& s : db.Shares.Recs) {
        s.OwnerId = RandomId(r, users);
        s.GroupId = RandomId(r, groups);
        s.OwnerAccess = r.Byte();
        s.GroupAccess = r.Byte();
        s.OtherAccess = r.Byte();
        FillName(s.LocalPath, r.Pick(Paths), r);
        FillName(s.FtpPath, r.Pick(Paths), r);
        FillReserved(s.Reserved, r);
        s.Flags = RandomFlags(r);
    }
    std::vector<TMemberRec>& pairs = db.Members.Recs;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Copies one of the pairs before it, which may be a copy itself, so a pair can occur three
        // times or more. The first pair has none before it, hence the test on i.
        if (i > 0 && r.Chance(20)) { // the same pair again
            pairs[i] = pairs[static_cast<std::size_t>(r.Below(static_cast<int>(i)))];
            continue;
        }
        pairs[i].UserId = RandomId(r, users);
        pairs[i].GroupId = RandomId(r, groups);
        FillReserved(pairs[i].Reserved, r);
    }
    return db;
}

// ---- The model ----

template <std::size_t N> std::string Text(const ShortStr<N>& s) {
    // The length byte is not trusted beyond the field: a length of 200 in a field of 8 gives 8
    // characters. Names are compared and printed through this function, so bytes after the name do
    // not count.
    return std::string(s.Chars, std::min<std::size_t>(s.Len, N));
}

std::string Cut(const std::string& s, std::size_t n) {
    return s.substr(0, std::min(s.size(), n));
}

std::string Line(const std::string& s) {
    return Cut(s, 255) + "\r\n"; // a composed line holds at most 255 characters
}

// Decimal numbers with an optional minus sign, within 32 bits: the only numbers the
// commands below are given.
bool IsNumber(const std::string& s, std::int32_t& value) {
    // The index of the first digit: 1 after a minus sign, else 0.
    const std::size_t digits = !s.empty() && s[0] == '-' ? 1 : 0;
    // Refuses an empty text and a lone minus sign, and anything above ten digits, so that stoll
    // further down cannot overflow and throw.
    if (s.size() == digits || s.size() > digits + 10) return false;
    if (!std::all_of(s.begin() + static_cast<long>(digits), s.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long long v = std::stoll(s);
    // The range is symmetric, so -2147483648 is refused while 2147483647 passes. On every refusal
    // value keeps what it held.
    if (v < -2147483647 || v > 2147483647) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

// The lowest bit comes first: 5 has bits 0 and 2 set and gives "r-x--". Bits 5 to 7 do not show,
// though the random access bytes may have them set.
std::string AccessText(std::uint8_t access) {
    std::string text;
    for (int i = 0; i < 5; ++i)
        text += (access >> i & 1) ? "rwxvn"[i] : '-';
    return text;
}

// The reverse of AccessText for the five characters starting at from. Places past the end of the
// text leave their bits clear: "rwx--r" read from 0, 5 and 10 gives 7, 1 and 0.
std::uint8_t AccessOf(const std::string& text, std::size_t from) {
    std::uint8_t access = 0;
    for (std::size_t i = 0; i < 5; ++i)
        if (from + i < text.size() && text[from + i] == "rwxvn"[i])
            access = static_cast<std::uint8_t>(access | 1 << i);
    return access;
}

struct TExpected {
    std::string Out;
    std::string Err;
    int ExitCode = 0;
    TDbImage Files;
};

// Works out what one command should do to one database. Db is only read; results gather in Out,
// Err, ExitCode and Files, which begins as the untouched file bytes. An object serves for a single
// Run, since a second would add to the first one's text. It keeps a reference to the database,
// which must outlive it.
class TModel {
public:
    TModel(const TDb& db, const std::vector<std::string>& params)
        : Db(db), Params(params), Files(db.Image()) {}

    TExpected Run(const std::string& command) {
        // A refused command ends here with its message and exit code 2, before any record is
        // looked at, and the expected files are the ones it started with.
        if (!Fits(command)) return {Out, Err, ExitCode, Files};
        if (command == "-lu") {
            // No parameter and an empty one are the same here, so a record with an empty name
            // cannot be shown by name.
            if (Param(1).empty())
                ListUsers();
            else
                ShowUser(Param(1));
        } else if (command == "-lg") {
            ListGroups();
        } else if (command == "-ls") {
            ListShares();
        } else if (command == "-au") {
            AddByName(Db.Users, "zarnd.usr", record_fixtures::User(Param(1), Param(2)), "User");
        } else if (command == "-ag") {
            AddByName(Db.Groups, "zarnd.grp", record_fixtures::Group(Param(1)), "Group");
        } else if (command == "-as") {
            AddShare();
        } else if (command == "-am") {
            AddMember();
        } else if (command == "-du") {
            Delete(Db.Users, "zarnd.usr", "user");
        } else if (command == "-dg") {
            Delete(Db.Groups, "zarnd.grp", "group");
        } else if (command == "-ds") {
            Delete(Db.Shares, "zarnd.sha", "share");
        } else if (command == "-dm") {
            DeleteMember();
        }
        return {Out, Err, ExitCode, Files};
    }

private:
    std::string Param(std::size_t n) const {
        // Numbered from 1, and empty when not given. This form is cut to 64 characters, while Arg
        // gives the word in full; messages, paths and length checks need Arg, so the two cannot be
        // swapped freely.
        return n <= Params.size() ? Cut(Params[n - 1], 64) : "";
    }
    std::string Arg(std::size_t n) const { return n <= Params.size() ? Params[n - 1] : ""; }

    // The exit code is that of the latest call. Notes that must leave the exit code alone, such as
    // CutNote, append to Err directly instead.
    void Say(const std::string& line, int exitCode) {
        Err += "zarnacct: " + line + "\r\n";
        ExitCode = exitCode;
    }
    static std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

    // The parameter counts, empty names, paths and access texts.
    bool Fits(const std::string& command) {
        struct TTakes {
            const char* Command;
            std::size_t Least, Most;
            std::vector<std::string> Names;
        };
        // Names has one entry per parameter in the order they are given, because the usage text
        // and the list of missing parameters are both built from it.
        static const TTakes takes[] = {
            {"-lu", 0, 1, {"username"}},
            {"-lg", 0, 0, {}},
            {"-ls", 0, 0, {}},
            {"-au", 2, 2, {"username", "password"}},
            {"-ag", 1, 1, {"groupname"}},
            {"-as", 5, 5, {"localpath", "ftppath", "access", "userid", "groupid"}},
            {"-am", 2, 2, {"groupid", "userid"}},
            {"-du", 1, 1, {"userid"}},
            {"-dg", 1, 1, {"groupid"}},
            {"-ds", 1, 1, {"shareid"}},
            {"-dm", 2, 2, {"groupid", "userid"}},
        };
        for (const TTakes& t : takes) {
            if (command != t.Command) continue;
            const std::size_t given = Params.size();
            // For "-as" with one parameter the line reads: -as is missing [ftppath] [access]
            // [userid] [groupid]; usage: -as [localpath] [ftppath] [access] [userid] [groupid].
            if (given < t.Least) {
                std::string missing, usage = command;
                for (std::size_t i = 0; i < t.Names.size(); ++i) {
                    usage += " [" + t.Names[i] + "]";
                    if (i >= given) missing += (missing.empty() ? "[" : " [") + t.Names[i] + "]";
                }
                Say(command + " is missing " + missing + "; usage: " + usage, 2);
                return false;
            }
            // "-du" with two words gives "-du takes 1 parameter, 2 were given".
            if (given > t.Most) {
                const std::string most = t.Most == 0                   ? "no parameters"
                                         : t.Most == 1 && t.Least == 0 ? "at most 1 parameter"
                                         : t.Most == 1                 ? "1 parameter"
                                                       : std::to_string(t.Most) + " parameters";
                Say(command + " takes " + most + ", " + std::to_string(given) +
                        (given == 1 ? " was given" : " were given"),
                    2);
                return false;
            }
        }
        // Comes after the counts, so Arg(1) is known to be present and empty here means that an
        // empty word was given. Only adding refuses it; records with an empty name do occur in the
        // databases.
        if ((command == "-au" || command == "-ag") && Arg(1).empty()) {
            Say(command == "-au" ? "the user name is empty" : "the group name is empty", 2);
            return false;
        }
        if (command == "-as") {
            for (std::size_t n : {1u, 2u})
                if (Arg(n).size() > 255) {
                    Say(std::string(n == 1 ? "the local path" : "the ftp path") + " is " +
                            std::to_string(Arg(n).size()) + " characters long, longer than its 255",
                        2);
                    return false;
                }
            const std::string text = Arg(3);
            // Only the first 15 characters are checked, three groups of five; a longer text is
            // accepted and AddShare notes the cut. In "rwx-nw" the sixth character opens the
            // second group, so the complaint is that "w" at position 6 is neither "r" nor "-".
            for (std::size_t i = 0; i < text.size() && i < 15; ++i) {
                const char letter = "rwxvn"[i % 5];
                if (text[i] == letter || text[i] == '-') continue;
                Say("access text " + Quoted(text) + ": " + Quoted(std::string(1, text[i])) +
                        " at position " + std::to_string(i + 1) + " is neither " +
                        Quoted(std::string(1, letter)) + " nor \"-\"",
                    2);
                return false;
            }
        }
        return true;
    }

    // "name was stored as ..." when Given is longer than Room.
    void CutNote(const std::string& what, const std::string& given, std::size_t room) {
        // "carolinaXY" with room for 8 is reported as stored as "carolina". A name of exactly 8
        // characters gives no note, and the exit code is not touched either way.
        if (given.size() <= room) return;
        Err += "zarnacct: " + what + " " + Quoted(given) + " was stored as " +
               Quoted(given.substr(0, room)) + " (" + std::to_string(room) +
               " characters at most)\r\n";
    }

    // The user comes first and the group second, the opposite of the order in which -am and -dm
    // take them. One match is enough, so repeated pairs make no difference to the answer.
    bool IsPair(std::int32_t user, std::int32_t group) const {
        if (!Db.Members.Present) return false;
        for (const TMemberRec& m : Db.Members.Recs)
            if (m.UserId == user && m.GroupId == group) return true;
        return false;
    }

    static bool Deleted(std::uint8_t flags) { return (flags & 1) != 0; }

    void ListUsers() {
        Out += Line("User listing:") + Line("") + Line("username [id]") + Line("  in groups") +
               Line("-------------");
        // The id shown is the index of the record in the file, so skipping a deleted user leaves a
        // gap and does not renumber the ones after it.
        for (int u = 0; u < Db.Users.Count(); ++u) {
            const TUserRec& user = Db.Users.Recs[static_cast<std::size_t>(u)];
            if (Deleted(user.Flags)) continue;
            Out += Line(Text(user.UserName) + " [" + std::to_string(u) + "]");
            // Walking the groups and not the pairs decides the output: groups come in file order,
            // a repeated pair gives one line, and a pair that names no existing group gives none.
            // The deleted flag of a group is not asked for here.
            for (int g = 0; g < Db.Groups.Count(); ++g)
                if (IsPair(u, g))
                    Out +=
                        Line("  -> " + Text(Db.Groups.Recs[static_cast<std::size_t>(g)].GroupName) +
                             " [" + std::to_string(g) + "]");
        }
    }

    void ShowUser(const std::string& name) {
        for (int u = 0; u < Db.Users.Count(); ++u) {
            const TUserRec& user = Db.Users.Recs[static_cast<std::size_t>(u)];
            // The first record of that name settles the answer, even if it is deleted and a live
            // one of the same name follows. The heading is already in the output when the deletion
            // is reported, whereas an unknown name prints no heading.
            if (Text(user.UserName) != name) continue;
            Out += Line("User record:") + Line("");
            if (Deleted(user.Flags)) {
                Say("user " + std::to_string(u) + " " + Quoted(Text(user.UserName)) + " is deleted",
                    3);
                return;
            }
            const auto n = [](std::int32_t v) { return std::to_string(v); };
            Out += Line("UserID   : " + n(u));
            Out += Line("Username : " + Text(user.UserName));
            Out += Line("Uploads  : " + n(user.UpFiles) + "/" + n(user.UpKB) + "KB");
            Out += Line("Downloads: " + n(user.DownFiles) + "/" + n(user.DownKB) + "KB");
            // The value is tested before the mode, so 0 reads as disabled in any mode. With
            // another value and a mode other than 0 or 1 there is no ratio line at all.
            if (user.RatioValue == 0)
                Out += Line("Ratio    : Disabled");
            else if (user.RatioMode == 0)
                Out += Line("Ratio    : File Count/1:" + n(user.RatioValue));
            else if (user.RatioMode == 1)
                Out += Line("Ratio    : Byte Count/1:" + n(user.RatioValue));
            // Not passed through Line, so this line has no limit of 255 characters. A space
            // follows each name, the last one included.
            Out += "Groups   : ";
            for (int g = 0; g < Db.Groups.Count(); ++g)
                if (IsPair(u, g))
                    Out += Text(Db.Groups.Recs[static_cast<std::size_t>(g)].GroupName) + " ";
            Out += "\r\n";
            return;
        }
        Say("no user named " + Quoted(name), 3);
    }

    void ListGroups() {
        Out += Line("Group listing:") + Line("") + Line("groupname [id]") + Line("--------------");
        for (int g = 0; g < Db.Groups.Count(); ++g) {
            const TGroupRec& group = Db.Groups.Recs[static_cast<std::size_t>(g)];
            if (!Deleted(group.Flags))
                Out += Line(Text(group.GroupName) + " [" + std::to_string(g) + "]");
        }
    }

    template <class TRec, class TName>
    static std::string NameOrId(const TFileFixture<TRec>& f, std::int32_t id, TName name) {
        // Only the range of the id matters, so a deleted owner or group still appears by name. An
        // id of -7 appears as "?-7".
        if (id >= 0 && id < f.Count()) return Text(name(f.Recs[static_cast<std::size_t>(id)]));
        return "?" + std::to_string(id);
    }

    void ListShares() {
        Out += Line("Share listing:");
        for (int s = 0; s < Db.Shares.Count(); ++s) {
            const TShareRec& share = Db.Shares.Recs[static_cast<std::size_t>(s)];
            if (Deleted(share.Flags)) continue;
            // The label takes 11 of the 255 characters a line may hold, so a path of 255
            // characters is shown without its last 11.
            Out += Line("") + Line("shareid..: " + std::to_string(s)) +
                   Line("localpath: " + Text(share.LocalPath)) +
                   Line("ftppath..: " + Text(share.FtpPath));
            Out += Line(
                "access...: " + AccessText(share.OwnerAccess) + AccessText(share.GroupAccess) +
                AccessText(share.OtherAccess) + " " +
                NameOrId(Db.Users, share.OwnerId, [](const TUserRec& u) { return u.UserName; }) +
                " " +
                NameOrId(Db.Groups, share.GroupId, [](const TGroupRec& g) { return g.GroupName; }));
        }
    }

    // The file with record Rec at Index: over a record, or appended after the last whole
    // one, where it covers a partial record.
    template <class TRec>
    void Put(const TFileFixture<TRec>& f, const std::string& file, const TRec& rec, int index) {
        const Bytes image = testing_support::ImageOf(rec);
        // Starts again from the database's own image, and from nothing when the file is missing,
        // in which case the command creates it.
        Bytes& bytes = *(Files[file] = f.Image() ? *f.Image() : Bytes());
        const std::size_t at = static_cast<std::size_t>(index) * sizeof(TRec);
        // Appending to 3 records of 50 bytes with 7 stray ones: 157 bytes are cut to 150, then
        // grown to 200 for the new record. Writing over an existing record skips the cut, so stray
        // bytes at the end stay.
        if (index == f.Count()) bytes.resize(at);
        if (bytes.size() < at + sizeof(TRec)) bytes.resize(at + sizeof(TRec));
        std::copy(image.begin(), image.end(), bytes.begin() + static_cast<long>(at));
    }

    static std::string NameOf(const TUserRec& r) { return Text(r.UserName); }
    static std::string NameOf(const TGroupRec& r) { return Text(r.GroupName); }

    // "N memberships and M shares" that id I of a user (or group) takes over.
    std::string Ties(bool user, std::int32_t id) const {
        // A set, because a pair may be stored many times: for user 2 the pairs with groups 0, 0
        // and 5 count as 2 memberships. Shares are counted one by one, without the deleted ones.
        std::set<std::int32_t> others;
        for (const TMemberRec& m : Db.Members.Recs)
            if ((user ? m.UserId : m.GroupId) == id) others.insert(user ? m.GroupId : m.UserId);
        int shares = 0;
        for (const TShareRec& sh : Db.Shares.Recs)
            if (!Deleted(sh.Flags) && (user ? sh.OwnerId : sh.GroupId) == id) ++shares;
        const auto counted = [](std::size_t n, const char* one, const char* many) {
            return std::to_string(n) + " " + (n == 1 ? one : many);
        };
        return counted(Db.Members.Present ? others.size() : 0, "membership", "memberships") +
               " and " +
               counted(static_cast<std::size_t>(Db.Shares.Present ? shares : 0), "share", "shares");
    }

    template <class TRec>
    void AddByName(const TFileFixture<TRec>& f, const std::string& file, const TRec& rec,
                   const std::string& kind) {
        const bool user = std::is_same_v<TRec, TUserRec>;
        // Called after the record is placed, on each of the three ways out, so these notes come
        // before the line about what the new record takes over. The password note does not repeat
        // the password.
        const auto notes = [&] {
            CutNote(user ? "user name" : "group name", Arg(1), 8);
            if (user && Arg(2).size() > 8)
                Err += "zarnacct: the password was cut to its first 8 characters (8 at most)\r\n";
        };
        // This pass has to finish before a free record is considered. Otherwise a deleted record
        // ahead of the matching one would be taken and the name would then be stored twice. A
        // deleted record of the same name matches too, and is reported as updated.
        for (int i = 0; i < f.Count(); ++i) {
            // Compares with the name as it is held in the new record, so adding "carolinaXY"
            // updates "carolina".
            if (NameOf(f.Recs[static_cast<std::size_t>(i)]) == NameOf(rec)) {
                Put(f, file, rec, i);
                Out += Line(kind + " updated");
                notes();
                return;
            }
        }
        for (int i = 0; i < f.Count(); ++i) {
            if (Deleted(f.Recs[static_cast<std::size_t>(i)].Flags)) {
                Put(f, file, rec, i);
                Out += Line(kind + " written with free userid: " + std::to_string(i) +
                            " (check for old access)");
                notes();
                // Pairs and shares refer to a record by its index, so whoever is written into a
                // deleted place inherits those still pointing at it. That is what this line tells
                // the operator.
                Err += "zarnacct: " + NameOf(rec) + " (id " + std::to_string(i) + ") takes over " +
                       Ties(user, i) + " of the deleted " + (user ? "user " : "group ") +
                       std::to_string(i) + "\r\n";
                return;
            }
        }
        Put(f, file, rec, f.Count());
        Out += Line("User written in with new userid: " + std::to_string(f.Count()));
        notes();
    }

    // Parameter N as the id of a TRec: a number, or the first record of the name.
    template <class TRec>
    bool IdOrName(std::size_t n, const TFileFixture<TRec>& f, const char* what, std::int32_t& id) {
        // A number wins over a name and is not checked against the file; callers do that through
        // Live or, in Delete, by themselves.
        if (IsNumber(Param(n), id)) return true;
        if (Arg(n).empty()) {
            Say("\"\" is not an id", 2);
            return false;
        }
        // Deleted records are found as well, which lets the caller say that the record is deleted.
        // The word is compared uncut, so "carolinaXY" does not find "carolina" here, unlike when
        // adding.
        for (int i = 0; i < f.Count(); ++i)
            if (Arg(n).size() <= 255 && NameOf(f.Recs[static_cast<std::size_t>(i)]) == Arg(n)) {
                id = i;
                return true;
            }
        Say(std::string("no ") + what + " named " + Quoted(Arg(n)), 2);
        return false;
    }

    // A live record of Id, or a line saying there is none (exit code 2).
    template <class TRec>
    bool Live(const TFileFixture<TRec>& f, const char* what, std::int32_t id) {
        if (id < 0 || id >= f.Count()) {
            Say(std::string("no ") + what + " with id " + std::to_string(id), 2);
            return false;
        }
        const TRec& rec = f.Recs[static_cast<std::size_t>(id)];
        if (!Deleted(rec.Flags)) return true;
        Say(std::string(what) + " " + std::to_string(id) + " " + Quoted(NameOf(rec)) +
                " is deleted",
            2);
        return false;
    }

    void AddShare() {
        std::int32_t owner = 0, group = 0;
        // Both words are turned into ids before either record is checked, and the first failure
        // stops the rest, so just one line is written. With owner 99 and a group word that names
        // nothing, the complaint is about the group.
        if (!IdOrName(4, Db.Users, "user", owner) || !IdOrName(5, Db.Groups, "group", group) ||
            !Live(Db.Users, "user", owner) || !Live(Db.Groups, "group", group))
            return;
        TShareRec s;
        s.LocalPath = Arg(1);
        s.FtpPath = Arg(2);
        s.OwnerAccess = AccessOf(Arg(3), 0);
        s.GroupAccess = AccessOf(Arg(3), 5);
        s.OtherAccess = AccessOf(Arg(3), 10);
        s.OwnerId = owner;
        s.GroupId = group;
        // Goes after the last record even if a deleted share could be reused, unlike users and
        // groups. Nothing is printed to standard output.
        Put(Db.Shares, "zarnd.sha", s, Db.Shares.Count());
        CutNote("access text", Arg(3), 15);
    }

    void AddMember() {
        std::int32_t g = 0, u = 0;
        if (!IdOrName(1, Db.Groups, "group", g) || !IdOrName(2, Db.Users, "user", u) ||
            !Live(Db.Groups, "group", g) || !Live(Db.Users, "user", u))
            return;
        // Counts as success: the line goes to standard error, but the exit code is 0 and the file
        // stays as it was.
        if (IsPair(u, g)) {
            Say("user " + std::to_string(u) + " is already in group " + std::to_string(g) +
                    ": nothing written",
                0);
            return;
        }
        Put(Db.Members, "zarnd.mem", record_fixtures::Member(u, g), Db.Members.Count());
    }

    template <class TRec>
    void Delete(const TFileFixture<TRec>& f, const std::string& file, const char* what) {
        std::int32_t id = 0;
        // Shares have no name to look up. The branch must be chosen at compile time, since
        // IdOrName calls NameOf, which has no overload for a share record.
        if constexpr (std::is_same_v<TRec, TShareRec>) {
            if (!IsNumber(Param(1), id)) {
                Say(Quoted(Arg(1)) + " is not an id", 2);
                return;
            }
        } else if (!IdOrName(1, f, what, id)) {
            return;
        }
        if (id < 0 || id >= f.Count()) {
            Say(std::string("no ") + what + " with id " + std::to_string(id), 3);
            return;
        }
        TRec rec = f.Recs[static_cast<std::size_t>(id)];
        if (Deleted(rec.Flags)) {
            Say(std::string(what) + " " + std::to_string(id) + " is already deleted", 3);
            return;
        }
        // Works on a copy of the stored record and sets bit 0 alone, so other flags, reserved
        // bytes and leftovers behind the names must come out unchanged. Pairs and shares that
        // refer to the record are not touched.
        rec.Flags = static_cast<std::uint8_t>(rec.Flags | 1);
        Put(f, file, rec, id);
    }

    void DeleteMember() {
        std::int32_t g = 0, u = 0;
        // There is no call to Live: a pair may be removed by number even when its user or group is
        // deleted or does not exist.
        if (!IdOrName(1, Db.Groups, "group", g) || !IdOrName(2, Db.Users, "user", u)) return;
        if (!IsPair(u, g)) {
            Say("user " + std::to_string(u) + " is not in group " + std::to_string(g), 3);
            return;
        }
        // Every copy of the pair goes, and the others keep their order. The file is rebuilt from
        // whole records, so a partial one at the end is dropped; removing the last pair leaves an
        // empty file, not a missing one.
        std::vector<TMemberRec> kept;
        for (const TMemberRec& m : Db.Members.Recs)
            if (!(m.UserId == u && m.GroupId == g)) kept.push_back(m);
        Files["zarnd.mem"] = testing_support::ImagesOf(kept);
    }

    const TDb& Db;
    std::vector<std::string> Params;
    std::string Out, Err;
    int ExitCode = 0;
    TDbImage Files;
};

// ---- The commands tried on each database ----

struct TCommand {
    std::string Name;
    std::vector<std::string> Params;
};

// An id, or now and then a word: a name that a record may have, or a slip.
std::string IdChoice(TRandom& r, int count, const std::vector<std::string>& names) {
    // The id equal to count is the first one past the end, and "12O" ends in a letter, not a zero,
    // so it must be taken as a name.
    return r.Pick(std::vector<std::string>{
        "0", std::to_string(r.Below(count + 1)), std::to_string(r.Below(count + 1)),
        std::to_string(count), "-1", "99", "2147483647", "x", "", "12O", r.Pick(names)});
}

std::vector<TCommand> CommandsFor(const TDb& db, TRandom& r) {
    std::vector<std::string> names = UserNames;
    names.insert(names.end(), OtherNames.begin(), OtherNames.end());
    std::vector<std::string> groupNames = GroupNames;
    groupNames.insert(groupNames.end(), OtherNames.begin(), OtherNames.end());
    const std::vector<std::string> numbers = {"0", "1", "3", "-1", "-7", "x", "", "2147483647"};
    // Mostly well-formed access texts (letters in their places, dashes), some with a slip.
    std::string access;
    // Yields 0 to 17 characters, so empty texts, incomplete groups and texts beyond the 15 that
    // are stored all turn up.
    for (int i = r.Below(18); i > 0; --i) {
        const std::size_t at = access.size() % 5;
        access += r.Chance(10) ? "RX .r"[r.Below(5)] : r.Chance(50) ? "rwxvn"[at] : '-';
    }

    // Items in a braced list are evaluated from left to right, so the draws happen in the same
    // order with every compiler. As plain function arguments they would not.
    std::vector<TCommand> c = {
        {"-lu", {}},
        {"-lu", {""}},
        {"-lg", {}},
        {"-ls", {}},
        {"-lu", {r.Pick(UserNames)}},
        {"-lu", {r.Pick(OtherNames)}},
        {"-au", {r.Pick(names), r.Pick(std::vector<std::string>{"new", "", "longpassword"})}},
        {"-au", {r.Pick(names), "pw"}},
        {"-au", {r.Pick(UserNames)}},
        {"-ag", {r.Pick(groupNames)}},
        {"-ag", {r.Pick(GroupNames)}},
        {"-as",
         {r.Pick(Paths), r.Pick(Paths), access, IdChoice(r, db.Users.Count(), names),
          IdChoice(r, db.Groups.Count(), groupNames)}},
        {"-as",
         {r.Pick(Paths), r.Pick(Paths), access, std::to_string(r.Below(db.Users.Count() + 1)),
          std::to_string(r.Below(db.Groups.Count() + 1))}},
        {"-as", {r.Pick(Paths)}},
        {"-am", {IdChoice(r, db.Groups.Count(), groupNames), r.Pick(numbers)}},
        {"-am",
         {std::to_string(r.Below(db.Groups.Count() + 1)), IdChoice(r, db.Users.Count(), names)}},
        {"-du", {IdChoice(r, db.Users.Count(), names)}},
        {"-dg", {IdChoice(r, db.Groups.Count(), groupNames)}},
        {"-ds", {IdChoice(r, db.Shares.Count(), names)}},
        {r.Pick(std::vector<std::string>{"-du", "-dg", "-ds"}), {}},
        {"-dm", {IdChoice(r, db.Groups.Count(), groupNames), IdChoice(r, db.Users.Count(), names)}},
        {"-du", {"1", "2"}},
    };
    // Randomly chosen ids seldom hit a stored pair, so one is picked from the file to make sure
    // that the removal itself gets tried.
    if (db.Members.Count() > 0) { // a pair that is there
        const TMemberRec& m = r.Pick(db.Members.Recs);
        c.push_back({"-dm", {std::to_string(m.GroupId), std::to_string(m.UserId)}});
    }
    return c;
}

std::string Describe(const TDb& db) {
    std::string text;
    const auto one = [&](const char* what, const auto& f) {
        text += std::string(what) + ": ";
        if (!f.Present) {
            text += "missing; ";
            return;
        }
        text += std::to_string(f.Recs.size()) + " records";
        if (!f.Stray.empty()) text += " + " + std::to_string(f.Stray.size()) + " stray bytes";
        text += "; ";
    };
    one("users", db.Users);
    one("groups", db.Groups);
    one("shares", db.Shares);
    one("members", db.Members);
    return text;
}

class CommandModel : public testing_support::ScratchTest {};

// A word as a batch line gives it back: in quotes, its quotes and backslashes escaped.
std::string QuotedWord(const std::string& word) {
    // An empty word becomes a pair of quotes and so still counts as a parameter on the line.
    std::string quoted = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// A batch holds the files it may change from its start, creating a missing one: where that
// is all that differs, the files are as the model has them.
bool OnlyCreatedEmpty(const TDbImage& want, const TDbImage& got) {
    for (const auto& [name, bytes] : want) {
        // The allowance goes one way: a file expected to be missing may be there with no bytes. A
        // file expected to exist must match exactly, and one created with content is a difference.
        const std::optional<Bytes>& now = got.at(name);
        if (now != bytes && !(!bytes && now && now->empty())) return false;
    }
    return true;
}

// Syncs are not waited for here: thousands of them would cost seconds and show nothing.
class TNoSync {
public:
    // Swaps the entry in the table that platform::Sys() hands out and puts the old one back on
    // destruction, however the test ends. A copy would restore it a second time, hence the deleted
    // copy operations.
    TNoSync() : Saved(platform::Sys().Fdatasync) {
        platform::Sys().Fdatasync = [](int) { return 0; };
    }
    ~TNoSync() { platform::Sys().Fdatasync = Saved; }
    TNoSync(const TNoSync&) = delete;
    TNoSync& operator=(const TNoSync&) = delete;

private:
    int (*Saved)(int);
};

TEST_F(CommandModel, EveryCommandGivesWhatAWalkOverTheRecordsGives) {
    // Needs a name: an unnamed object would be destroyed at the end of this statement and syncing
    // would be back before the first command.
    const TNoSync noSync;
    // A fixed seed, so the database number in a failure message means the same database on the
    // next run.
    TRandom r(20260122);
    int failures = 0, runs = 0;
    // The limit on failures is looked at between databases only, so the commands of the current
    // one are all still tried.
    for (int d = 0; d < 300 && failures < 5; ++d) {
        const TDb db = RandomDb(r);
        const TDbImage before = db.Image();
        testing_support::WriteDbFiles(before);
        for (const TCommand& c : CommandsFor(db, r)) {
            // The conventional end of options, placed before parameters such as "-1" that begin
            // with a dash. The batch line is built from the same words and carries it too.
            std::vector<std::string> args = {c.Name, "--"};
            args.insert(args.end(), c.Params.begin(), c.Params.end());
            const TExpected want = TModel(db, c.Params).Run(c.Name);
            const TRunResult got = RunInProcess(args);
            const TDbImage after = testing_support::ReadDbFiles();
            const std::string files = testing_support::DbDifference(want.Files, after);
            ++runs;
            if (got.Out != want.Out || got.Err != want.Err || got.ExitCode != want.ExitCode ||
                !files.empty()) {
                ADD_FAILURE() << "database " << d << " (" << Describe(db) << ")\n  command "
                              << ::testing::PrintToString(args)
                              << "\n  output:   " << ::testing::PrintToString(got.Out)
                              << "\n  expected: " << ::testing::PrintToString(want.Out)
                              << "\n  error:    " << ::testing::PrintToString(got.Err)
                              << "\n  expected: " << ::testing::PrintToString(want.Err)
                              << "\n  exit code " << got.ExitCode << ", expected " << want.ExitCode
                              << "\n  files: " << (files.empty() ? "alike" : files);
                ++failures;
            }
            // Each command is judged against the same starting database, so whatever the last one
            // changed is undone; files that are unchanged need no rewriting.
            if (after != before) testing_support::WriteDbFiles(before);
            if (c.Name[1] == 'l') continue; // a listing is no batch line

            // The same command as a batch of one line: the same answer, said of line 1.
            std::string line;
            for (const std::string& a : args)
                line += (line.empty() ? "" : " ") + QuotedWord(a);
            testing_support::WriteFileText("batch", line + "\n");
            std::filesystem::permissions("batch", std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_write);
            const TRunResult batch = RunInProcess({"--batch", "batch"});
            const TDbImage batched = testing_support::ReadDbFiles();
            std::string err = want.Err;
            for (std::size_t at = 0; (at = err.find("zarnacct: ", at)) != std::string::npos;)
                at = err.insert(at + 10, "line 1: ").find('\n', at);
            const std::string batchFiles = testing_support::DbDifference(want.Files, batched);
            ++runs;
            if (batch.Out != want.Out || batch.Err != err || batch.ExitCode != want.ExitCode ||
                !(batchFiles.empty() || OnlyCreatedEmpty(want.Files, batched))) {
                ADD_FAILURE() << "database " << d << " (" << Describe(db) << ")\n  batch line "
                              << ::testing::PrintToString(line)
                              << "\n  output:   " << ::testing::PrintToString(batch.Out)
                              << "\n  expected: " << ::testing::PrintToString(want.Out)
                              << "\n  error:    " << ::testing::PrintToString(batch.Err)
                              << "\n  expected: " << ::testing::PrintToString(err)
                              << "\n  exit code " << batch.ExitCode << ", expected "
                              << want.ExitCode << "\n  files: " << batchFiles;
                ++failures;
            }
            if (batched != before) testing_support::WriteDbFiles(before);
        }
    }
    // Guards against a loop that passes because it hardly ran. A database gives at least 38 runs,
    // 6 listings and 16 other commands run twice, so all 300 give 11400 or more.
    EXPECT_GT(runs, 5000);
}

} // namespace
} // namespace app_test
