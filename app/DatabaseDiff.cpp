/*
 * Compares the database in a given directory, taken as the state before, with the current one,
 * taken as the state after, and writes what changed as text or as records. DiffDatabases first
 * reads the records of both sides into snapshots, collecting user facts on the way, and then reads
 * the membership pairs that those records show to be needed. From the two snapshots it builds two
 * lists, the differences of records and the changes of rights, and both output forms are written
 * from these lists. Ids are positions in the files, so records are matched by id and not by name.
 * A failed read ends the run before any of the report is written.
 */
#include "app/DatabaseDiff.h"

#include "app/AccessText.h"
#include "app/CommonOptions.h"
#include "app/RecordFields.h"
#include "app/RightsChanges.h"
#include "cli/ConsoleOutput.h"
#include "cli/ErrorLines.h"
#include "cli/ExitCodes.h"
#include "cli/PlainLines.h"
#include "text/TextAppend.h"

#include <algorithm>
#include <optional>

namespace {

using std::to_string;

// What a user record holds beside what the snapshot keeps: the password is compared and
// never shown.
struct TUserFacts {
    ShortStr<8> Password;
    std::int32_t Counts[4] = {};
    std::uint8_t RatioMode = 0;
    std::int32_t RatioValue = 0;
};

// Used for both sides, so that they are compared field by field in the same form. The order within
// Counts does not matter, since the counts are tested for being all zero and nothing else.
TUserFacts FactsOf(const TUserRec& u) {
    TUserFacts f;
    f.Password = u.Password;
    f.Counts[0] = u.UpFiles;
    f.Counts[1] = u.UpKB;
    f.Counts[2] = u.DownFiles;
    f.Counts[3] = u.DownKB;
    f.RatioMode = u.RatioMode;
    f.RatioValue = u.RatioValue;
    return f;
}

// Mode 1 with value 3 gives "1:3". The result is never empty, which lets an empty OldRatio mean
// that the ratio is unchanged.
std::string RatioText(const TUserFacts& f) {
    return to_string(f.RatioMode) + ":" + to_string(f.RatioValue);
}

// A user whose live record differs in what the snapshot does not keep.
struct TUserFactChange {
    std::int32_t Id = 0;
    bool Password = false, Reset = false;
    std::string OldRatio, NewRatio; // empty when the ratio is the same
};

// One difference of a record, as a line and as a record of the list.
struct TRecordDifference {
    std::string Kind; // user, group, membership, share
    // A negative id means "none" and is written as null in the records.
    std::int32_t Id = -1;
    std::string Name;
    std::int32_t GroupId = -1, UserId = -1; // a membership's
    std::string Change;                     // added, deleted, gone, renamed, ...
    std::string Field;                      // of a "field" change
    // No value is written as null, which keeps it apart from a value that is an empty text.
    std::optional<std::string> Old, New;
    std::string Line; // a membership's is made as it is written
};

// Stands in for InQuotes as the formatter given to FieldsOf, so that records carry the bare values
// where the text quotes them.
std::string Raw(std::string_view text) {
    return std::string(text);
}

// "bob [1]" and "group staff [0]"; "user 7" and "group 7" for an id without a record.
void AppendNamed(std::string& out, const TRightsSnapshot& before, const TRightsSnapshot& after,
                 bool user, std::int32_t id) {
    // The newer side is asked first, so a renamed user appears under the present name; the older
    // side still names a record that the present file no longer reaches.
    for (const TRightsSnapshot* s : {&after, &before})
        if (user ? s->UserHasRecord(id) : s->GroupHasRecord(id)) {
            if (!user) out.append("group ");
            AppendShown(out,
                        (user ? s->Users : s->Groups)[static_cast<std::size_t>(id)].Name.View());
            Append(out, " [", id, "]");
            return;
        }
    Append(out, user ? "user " : "group ", id);
}

// The users' or the groups' records, id by id.
void NamedDifferences(bool user, const TRightsSnapshot& before, const TRightsSnapshot& after,
                      const std::vector<TUserFactChange>& facts,
                      std::vector<TRecordDifference>& out) {
    const auto& a = user ? before.Users : before.Groups;
    const auto& b = user ? after.Users : after.Groups;
    const std::string kind = user ? "user" : "group";
    // Walks the facts in step with the ids instead of searching them, which needs them in
    // ascending order of id.
    auto fact = facts.begin();
    // Runs to the end of the longer side: an id past the end of one file is an added record or one
    // that is gone.
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
        const auto id = static_cast<std::int32_t>(k);
        const TSnapshotNamed* was = k < a.size() ? &a[k] : nullptr;
        const TSnapshotNamed* is = k < b.size() ? &b[k] : nullptr;
        // Puts the same change in both forms: the separate fields for records, and a line that
        // starts with kind and id, such as: user 7 renamed "bob" -> "eve".
        const auto add = [&](const TSnapshotNamed& named, std::string change, std::string words,
                             std::optional<std::string> old = {},
                             std::optional<std::string> now = {}, std::string field = {}) {
            out.push_back({kind, id, named.Name.Str(), -1, -1, std::move(change), std::move(field),
                           std::move(old), std::move(now),
                           kind + " " + to_string(id) + " " + std::move(words)});
        };
        const auto quoted = [](const TSnapshotNamed& n) { return InQuotes(n.Name.View()); };
        // At most one of these branches applies to an id. A record deleted on both sides matches
        // none of them, even if its name differs. "added_deleted" is a record that the older file
        // does not reach and that is already deleted in the newer one.
        if (was == nullptr) {
            add(*is, is->Deleted ? "added_deleted" : "added",
                quoted(*is) + (is->Deleted ? " added (deleted)" : " added"));
        } else if (is == nullptr) {
            add(*was, "gone", quoted(*was) + " gone: the file ends before it");
        } else if (!was->Deleted && is->Deleted) {
            add(*is, "deleted", quoted(*was) + " deleted");
        } else if (was->Deleted && !is->Deleted) {
            // A deleted record that is live again counts as the same account if the name is the
            // same. If "bob" was deleted at id 7 and "eve" is live there now, the line says that
            // "eve" reuses the id, and both names go out as old and new.
            if (was->Name.View() == is->Name.View())
                add(*is, "restored", quoted(*is) + " restored");
            else
                add(*is, "reused", quoted(*is) + " reuses the id of the deleted " + quoted(*was),
                    was->Name.Str(), is->Name.Str());
        } else if (!is->Deleted && was->Name.View() != is->Name.View()) {
            add(*is, "renamed", "renamed " + quoted(*was) + " -> " + quoted(*is), was->Name.Str(),
                is->Name.Str());
        }
        // Comes after the branches above, so a renamed user's other changes follow the rename and
        // use the new name. Dereferencing is relies on DiffDatabases having dropped the facts of
        // users not live on both sides.
        for (; user && fact != facts.end() && fact->Id <= id; ++fact) {
            if (fact->Id != id) continue;
            if (fact->Password) add(*is, "password", quoted(*is) + " password changed");
            if (fact->Reset) add(*is, "statistics", quoted(*is) + " statistics reset");
            if (!fact->OldRatio.empty())
                add(*is, "field",
                    quoted(*is) + " ratio " + fact->OldRatio + " -> " + fact->NewRatio,
                    fact->OldRatio, fact->NewRatio, "ratio");
        }
    }
}

void ShareDifferences(const TRightsSnapshot& before, const TRightsSnapshot& after,
                      std::vector<TRecordDifference>& out) {
    const auto& a = before.Shares;
    const auto& b = after.Shares;
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
        const auto id = static_cast<std::int32_t>(k);
        const std::string name = "share " + to_string(id);
        TRecordDifference d;
        d.Kind = "share";
        d.Id = id;
        if (k >= a.size()) {
            d.Change = "added";
            d.Line = name + " added: " + AddedText(FieldsOf(b[k], InQuotes));
            out.push_back(std::move(d));
            continue;
        }
        if (k >= b.size()) {
            d.Change = "gone";
            d.Line = name + " gone: the file ends before it";
            out.push_back(std::move(d));
            continue;
        }
        const TSnapshotShare &x = a[k], &y = b[k];
        // Compares the stored values before any text is made. A field added to the snapshot's
        // share has to be added here too, or a share that differs in nothing else is skipped.
        if (x.OwnerId == y.OwnerId && x.GroupId == y.GroupId && x.OwnerAccess == y.OwnerAccess &&
            x.GroupAccess == y.GroupAccess && x.OtherAccess == y.OtherAccess &&
            x.Deleted == y.Deleted && x.LocalPath == y.LocalPath && x.FtpPath == y.FtpPath)
            continue; // the words of the fields only for a share that differs
        const auto changed = ChangedFields(FieldsOf(x, InQuotes), FieldsOf(y, InQuotes));
        if (changed.empty()) continue;
        d.Change = "field";
        d.Line = name + ": " + ChangesText(changed);
        // For programs, one record per field, with the values as they are.
        const auto raw = ChangedFields(FieldsOf(a[k], Raw), FieldsOf(b[k], Raw));
        // A share with two changed fields gives two records with the same id. The first carries
        // the line for both, and the second an empty line, which the text output passes over.
        for (std::size_t f = 0; f < raw.size(); ++f) {
            TRecordDifference field = d;
            field.Field = raw[f].Name;
            field.Old = raw[f].Old;
            field.New = raw[f].New;
            if (f > 0) field.Line.clear(); // the text has one line for the share
            out.push_back(std::move(field));
        }
    }
}

// The order of these calls is the order of the output in both forms: users, groups, memberships,
// shares.
std::vector<TRecordDifference> RecordDifferences(const TRightsSnapshot& before,
                                                 const TRightsSnapshot& after,
                                                 const std::vector<TUserFactChange>& facts,
                                                 const std::vector<TPairDifference>& pairs) {
    std::vector<TRecordDifference> out;
    // Room for the pairs and the user facts, and for a few records in a hundred.
    out.reserve(facts.size() + pairs.size() + 64 +
                (std::max(before.Users.size(), after.Users.size()) +
                 std::max(before.Groups.size(), after.Groups.size()) +
                 std::max(before.Shares.size(), after.Shares.size())) /
                    32);
    NamedDifferences(true, before, after, facts, out);
    // The facts belong to users, so the groups get an empty list; their ids would otherwise be
    // matched against users' ids.
    NamedDifferences(false, before, after, {}, out);
    for (const TPairDifference& p : pairs) {
        TRecordDifference d;
        d.Kind = "membership";
        d.GroupId = p.GroupId;
        d.UserId = p.UserId;
        d.Change = p.Added ? "added" : "removed"; // its line is made as it is written
        out.push_back(std::move(d));
    }
    ShareDifferences(before, after, out);
    return out;
}

// Each record has to write exactly these 15 values in this order, with null where a column does
// not apply. A new column needs a value in both loops of WriteDifferenceRecords.
constexpr std::string_view Columns[] = {
    "section", "kind", "id",    "name",  "group_id", "user_id",           "change", "field", "old",
    "new",     "path", "gains", "loses", "reasons",  "deleted_group_only"};

void OptionalText(TRecordOutput& out, const std::optional<std::string>& text) {
    if (text)
        out.Text(*text);
    else
        out.Null();
}

void WriteDifferenceRecords(TOutputFormat format, const std::vector<TRecordDifference>& records,
                            const std::vector<TRightsChange>& rights) {
    TRecordOutput out(format);
    out.BeginList("differences", Columns);
    const auto id = [&](std::int32_t value) {
        if (value < 0)
            out.Null();
        else
            out.Int(value);
    };
    for (const TRecordDifference& d : records) {
        out.BeginRecord();
        out.Text("record");
        out.Text(d.Kind);
        // A membership has no id of its own; the group and user ids below identify it.
        id(d.Kind == "membership" ? -1 : d.Id);
        if (d.Kind == "user" || d.Kind == "group")
            out.Text(d.Name);
        else
            out.Null();
        id(d.Kind == "membership" ? d.GroupId : -1);
        id(d.Kind == "membership" ? d.UserId : -1);
        out.Text(d.Change);
        if (d.Field.empty())
            out.Null();
        else
            out.Text(d.Field);
        OptionalText(out, d.Old);
        OptionalText(out, d.New);
        // Fills path, gains, loses, reasons and deleted_group_only, which belong to the rights
        // records.
        for (int k = 0; k < 5; ++k)
            out.Null();
        out.EndRecord();
    }
    for (const TRightsChange& c : rights) {
        out.BeginRecord();
        out.Text("rights");
        out.Text(c.User ? "user" : "group");
        out.Int(c.Id);
        out.Text(c.Name);
        // The four nulls stand for group_id, user_id, change and field.
        out.Null();
        out.Null();
        out.Null();
        out.Null();
        out.Text(AccessToText(c.Old).View());
        out.Text(AccessToText(c.New).View());
        out.Text(c.Path);
        // Gains are the bits set in the new rights and not in the old, losses the reverse. From rw
        // to rx the gain is x and the loss is w; r is in neither.
        out.Text(AccessToText(static_cast<TShareAccess>(c.New & ~c.Old)).View());
        out.Text(AccessToText(static_cast<TShareAccess>(c.Old & ~c.New)).View());
        out.BeginItems();
        std::string reason;
        for (const TRightsReason& r : c.Reasons) {
            reason.clear();
            AppendReason(reason, r);
            out.Item(reason);
        }
        out.EndItems();
        out.Bool(c.DeletedGroupOnly);
        out.EndRecord();
    }
    out.End();
}

} // namespace

// The exit code is ExitCheckTrouble when either database cannot be read, ExitCheckFound when there
// is any difference and ExitCheckClean when there is none.
int DiffDatabases(std::string_view dir, TOutputFormat format) {
    if (const std::string fault = DirectoryFault(dir, "--diff"); !fault.empty()) {
        WriteErrorLine(fault);
        return ExitCheckTrouble;
    }
    TDatabaseFiles files;
    if (!DatabaseFilesIn(dir, files)) {
        WriteErrorLine("\"" + std::string(dir) +
                       "\" of --diff is too long for the names of the files in it");
        return ExitCheckTrouble;
    }
    // The user files are compared as they stream by: of the backup only what the snapshot
    // does not keep is held, and the files now are compared with it block by block.
    std::vector<TUserFacts> old;
    std::vector<TUserFactChange> facts;
    TRightsSnapshot before, after;
    TStatus read =
        before.ReadRecords(files, [&](const TUserRec* recs, std::int32_t count, std::int32_t) {
            // Asked for at the first block, since the snapshot holds nothing before the read
            // starts. It saves regrowth and is no limit.
            if (old.empty()) old.reserve(before.Users.capacity());
            for (std::int32_t k = 0; k < count; ++k)
                old.push_back(FactsOf(recs[k]));
        });
    if (read.Ok())
        read =
            after.ReadRecords(CurrentDatabaseFiles(), [&](const TUserRec* recs, std::int32_t count,
                                                          std::int32_t first) {
                for (std::int32_t k = 0; k < count; ++k) {
                    const auto id = first + k;
                    // Users past the end of the older file have nothing to be compared with. Ids
                    // rise within a block, so the rest of it can be left as well.
                    if (static_cast<std::size_t>(id) >= old.size()) return;
                    const TUserFacts& was = old[static_cast<std::size_t>(id)];
                    const TUserFacts is = FactsOf(recs[k]);
                    TUserFactChange c;
                    c.Id = id;
                    c.Password = was.Password.View() != is.Password.View();
                    const auto zero = [](const TUserFacts& f) {
                        return std::all_of(std::begin(f.Counts), std::end(f.Counts),
                                           [](std::int32_t n) { return n == 0; });
                    };
                    // All four counts have to be zero now and at least one not before: 5, 100, 0,
                    // 0 turning into zeros is a reset. Ordinary growth from 5 to 7 is not
                    // reported, nor is a user who had nothing before.
                    c.Reset = zero(is) && !zero(was);
                    if (was.RatioMode != is.RatioMode || was.RatioValue != is.RatioValue) {
                        c.OldRatio = RatioText(was);
                        c.NewRatio = RatioText(is);
                    }
                    // Users without a difference are not kept, so the list grows with the changes
                    // and not with the number of users.
                    if (c.Password || c.Reset || !c.OldRatio.empty()) facts.push_back(c);
                }
            });
    // Of the memberships, each side keeps only the pairs that the comparison of rights asks
    // about, those of the users whose pairs differ among them.
    if (read.Ok()) {
        // Needs the records of both sides, so it cannot run before the two reads above. Its users
        // and groups limit what the next call keeps.
        const TMembershipsCompared wanted = MembershipsCompared(before, after);
        read = ReadPairsToCompare(files, CurrentDatabaseFiles(), wanted.Users, wanted.Groups,
                                  before, after);
    }
    // One test serves all the reads: after a failure the later ones are skipped, and read still
    // holds the first error.
    if (!read.Ok()) {
        WriteFailureLine(read);
        return ExitCheckTrouble;
    }
    old = {};
    // Only live records on both sides have passwords and statistics worth a line: a record
    // taken over is a new account.
    std::erase_if(facts, [&](const TUserFactChange& c) {
        // erase_if keeps the order of what remains, so the facts stay sorted by id as
        // NamedDifferences needs. What remains also has a record on the newer side.
        return !before.UserLive(c.Id) || !after.UserLive(c.Id);
    });
    // Computed once and used twice, for the membership differences and for the comparison of
    // rights, so both work from the same pairs.
    const std::vector<TPairDifference> pairs = PairDifferences(before, after);
    const std::vector<TRecordDifference> records = RecordDifferences(before, after, facts, pairs);
    const std::vector<TRightsChange> rights = CompareRights(before, after, pairs);
    if (format != TOutputFormat::ofText) {
        WriteDifferenceRecords(format, records, rights);
    } else {
        // Every line into one text, written at once; room for lines of a usual length.
        std::string text;
        text.reserve(records.size() * 64 + rights.size() * 128);
        for (const TRecordDifference& d : records) {
            // Made here because the names come from the snapshots, for example: membership of bob
            // [1] in group staff [0] added.
            if (d.Kind == "membership") {
                text.append("membership of ");
                AppendNamed(text, before, after, true, d.UserId);
                text.append(" in ");
                AppendNamed(text, before, after, false, d.GroupId);
                Append(text, ' ', d.Change, '\n');
            } else if (!d.Line.empty()) {
                // A line is empty for the second and later fields of a share, whose first record
                // has already given the whole line.
                Append(text, d.Line, '\n');
            }
        }
        for (const TRightsChange& c : rights) {
            AppendRightsChangeLine(text, c);
            text.push_back('\n');
        }
        WriteChars(text);
    }
    // Taken from the lists and not from the output, so both forms give the same code. A changed
    // record counts as found even when nobody's rights changed with it.
    return records.empty() && rights.empty() ? ExitCheckClean : ExitCheckFound;
}
