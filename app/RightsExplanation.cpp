/*
 * Explains, step by step, which shares give a user or group its rights on a path. Both entry
 * points run the same template: it finds the record by name, evaluates the path with a trace
 * attached, and passes the principal and trace to Explain. Explain first turns away traces it
 * can't explain, then reads the group table and writes either worded lines or records. Everything
 * about rights is taken from the trace; the group table only supplies names and deleted flags.
 * Nothing but error lines is written until all the checks have passed.
 */
#include "app/RightsExplanation.h"

#include "app/AccessText.h"
#include "cli/ErrorLines.h"
#include "cli/ExitCodes.h"
#include "cli/PlainLines.h"
#include "db/NameTable.h"
#include "db/PathAccess.h"
#include "db/RecordAccess.h"
#include "db/RecordKinds.h"

#include <string>
#include <type_traits>
#include <vector>

namespace {

using std::to_string;

// The user or group whose rights are explained.
struct TPrincipal {
    // Selects the wording of the owner and group parts, and whether the trace's Group and Member
    // are looked at.
    bool IsUser;
    ShortStr<8> Name;
    std::int32_t Id;
    // Only reported here; it changes none of the rights shown.
    bool Deleted;
};

// "alice [0]", the form of the listings.
std::string NameWithId(std::string_view name, std::int32_t id) {
    // Shown writes control characters as \xNN, so a name can't break up a text line;
    // WriteRightsRecords passes names on unescaped instead.
    return Shown(name) + " [" + to_string(id) + "]";
}

// A share's group as the explanation names it: "staff [0]", "upload [1], which is deleted",
// "7, which has no record".
std::string GroupText(const std::vector<TNameEntry>& groups, std::int32_t id) {
    // The id is the index into the table. With 5 groups, ids 0 to 4 have an entry, while 5 or -1
    // is worded as having no record.
    if (id < 0 || static_cast<std::size_t>(id) >= groups.size())
        return to_string(id) + ", which has no record";
    const TNameEntry& g = groups[static_cast<std::size_t>(id)];
    return NameWithId(g.Name.View(), id) + (g.Deleted ? ", which is deleted" : "");
}

// "owner rwx-- counted (alice is the owner)"
std::string Part(const char* text, TShareAccess access, bool counted, const std::string& why) {
    return std::string(text) + " " + AccessToText(access).Str() +
           (counted ? " counted (" : " not counted (") + why + ")";
}

// Each share's line ends in three parts, and each part says why its access counted or not. A group
// principal gets fixed wording for the owner, and its group part needs no membership.
std::string ShareLine(const TPrincipal& who, const TPathTraceStep& s,
                      const std::vector<TNameEntry>& groups) {
    const std::string me = Shown(who.Name.View());
    std::string owner, group;
    if (who.IsUser) {
        // Another owner appears by id alone, since only group names are read here.
        owner = s.OwnerCounted ? me + " is the owner" : "the owner is user " + to_string(s.OwnerId);
        // For a user, the lookup recorded during the evaluation decides, not the table read
        // afterwards, so the reason matches what the evaluation met.
        if (s.Group != TGroupLookup::glRecord)
            group = "group " + to_string(s.GroupId) + " has no record";
        else
            group = me + (s.Member ? " is a member of " : " is not a member of ") +
                    GroupText(groups, s.GroupId);
    } else {
        owner = "a group gets no owner access";
        group = "the share's group is " + GroupText(groups, s.GroupId);
    }
    return "share " + to_string(s.ShareId) + " " + InQuotes(s.LocalPath) + " gives " +
           AccessToText(s.Granted).Str() + ": " +
           Part("owner", s.OwnerAccess, s.OwnerCounted, owner) + ", " +
           Part("group", s.GroupAccess, s.GroupCounted, group) + ", " +
           Part("everybody", s.OtherAccess, false, "the evaluation never grants it");
}

// With unseen shares 4 and 7 the line lists "4, 7" and warns about v and n: r, w and x are already
// held at the stop, so those two are all that a later share could still add.
std::string StopLine(const TPathTraceStep& s, const std::vector<std::int32_t>& unseen) {
    std::string line = "stopped after share " + to_string(s.ShareId) + " with r, w and x held; ";
    if (unseen.empty()) return line + "no later share applies";
    line += "applying shares not looked at: ";
    for (std::size_t k = 0; k < unseen.size(); ++k)
        line += (k > 0 ? ", " : "") + to_string(unseen[k]);
    return line + " (a v or n that only they give is missing)";
}

// Values in WriteRightsRecords are written without names, so their order there must match these
// two lists; a column added here needs its value at the same place there.
constexpr std::string_view WhoColumns[] = {"who", "id", "name", "deleted", "path", "rights"};
constexpr std::string_view StepColumns[] = {"share",
                                            "local_path",
                                            "gives",
                                            "owner_id",
                                            "owner_access",
                                            "owner_counted",
                                            "group_id",
                                            "group_name",
                                            "group_deleted",
                                            "group_access",
                                            "group_counted",
                                            "member",
                                            "everybody_access",
                                            "stopped",
                                            "unseen"};

// The share's group as the line names it: its record, or none.
const TNameEntry* GroupRecord(const TPrincipal& who, const TPathTraceStep& s,
                              const std::vector<TNameEntry>& groups) {
    // A group principal skips the lookup test and relies on the table bounds alone. The pointer
    // returned points into groups and lasts only as long as that vector is unchanged.
    if (who.IsUser && s.Group != TGroupLookup::glRecord) return nullptr;
    if (s.GroupId < 0 || static_cast<std::size_t>(s.GroupId) >= groups.size()) return nullptr;
    return &groups[static_cast<std::size_t>(s.GroupId)];
}

void WriteRightsRecords(TOutputFormat format, const TPrincipal& who, const TPathTrace& trace,
                        const std::vector<TNameEntry>& groups) {
    TRecordOutput out(format);
    const char* kind = who.IsUser ? "user" : "group";
    const std::string rights = AccessToText(trace.Rights).Str();
    out.TopText("who", kind);
    out.TopInt("id", who.Id);
    out.TopText("name", who.Name.View());
    out.TopBool("deleted", who.Deleted);
    out.TopText("path", trace.Path);
    out.TopText("rights", rights);
    std::vector<std::string_view> columns;
    if (!out.Json()) columns.assign(std::begin(WhoColumns), std::end(WhoColumns));
    // Outside JSON a line has 6 + 15 = 21 columns, in JSON a record has the 15 of the share; the
    // same test on out.Json() below must keep the values in step.
    columns.insert(columns.end(), std::begin(StepColumns), std::end(StepColumns));
    out.BeginList("shares", columns);
    for (const TPathTraceStep& s : trace.Steps) {
        out.BeginRecord();
        if (!out.Json()) {
            out.Text(kind);
            out.Int(who.Id);
            out.Text(who.Name.View());
            out.Bool(who.Deleted);
            out.Text(trace.Path);
            out.Text(rights);
        }
        out.Int(s.ShareId);
        out.Text(s.LocalPath);
        out.Text(AccessToText(s.Granted).View());
        out.Int(s.OwnerId);
        out.Text(AccessToText(s.OwnerAccess).View());
        out.Bool(s.OwnerCounted);
        out.Int(s.GroupId);
        if (const TNameEntry* group = GroupRecord(who, s, groups)) {
            out.Text(group->Name.View());
            out.Bool(group->Deleted);
        } else {
            // Two nulls, one for the name and one for the deleted flag, keep the later values
            // under their columns.
            out.Null();
            out.Null();
        }
        out.Text(AccessToText(s.GroupAccess).View());
        out.Bool(s.GroupCounted);
        if (who.IsUser)
            out.Bool(s.Member);
        else
            out.Null();
        out.Text(AccessToText(s.OtherAccess).View());
        out.Bool(s.Stopped);
        // Unseen belongs to the whole trace, so it is attached to the share where the walk
        // stopped, and the others get an empty list.
        out.IntList(s.Stopped ? std::span<const std::int32_t>(trace.Unseen)
                              : std::span<const std::int32_t>());
        out.EndRecord();
    }
    out.End();
}

// The path as given is quoted in error lines, while the explanation itself shows trace.Path.
int Explain(const TPrincipal& who, const TPathTrace& trace, std::string_view path,
            TOutputFormat format) {
    if (trace.PathClimbs) {
        WriteErrorLine("path " + InQuotes(path) + " climbs above its root");
        return ExitCheckFound;
    }
    // Must come before the test for empty steps: an evaluation that failed before its first share
    // would otherwise be reported as a path that no share covers.
    if (trace.Incomplete) {
        WriteFailureLine(trace.Failure);
        return ExitCheckTrouble;
    }
    if (trace.Steps.empty()) {
        WriteErrorLine("no live share covers " + InQuotes(path));
        return ExitCheckFound;
    }
    std::vector<TNameEntry> groups;
    // Read before any output in either format, so a failure here leaves no half-written
    // explanation.
    const TStatus read = ReadNames<TGroupRec>(groups);
    if (!read.Ok()) {
        WriteFailureLine(read);
        return ExitCheckTrouble;
    }
    if (format != TOutputFormat::ofText) {
        WriteRightsRecords(format, who, trace, groups);
        return ExitCheckClean;
    }
    const char* kind = who.IsUser ? "user " : "group ";
    const std::string named = kind + NameWithId(who.Name.View(), who.Id);
    WritePlainLine(named + " on " + InQuotes(trace.Path) + ": " + AccessToText(trace.Rights).Str());
    // Text output only; the records carry the flag in their "deleted" column.
    if (who.Deleted)
        WritePlainLine("note: " + named +
                       " is marked deleted; the path evaluation does not look at that flag, so "
                       "these rights also go to whoever takes over id " +
                       to_string(who.Id));
    for (const TPathTraceStep& s : trace.Steps) {
        WritePlainLine(ShareLine(who, s, groups));
        if (s.Stopped) WritePlainLine(StopLine(s, trace.Unseen));
    }
    return ExitCheckClean;
}

// Finds the record by name with Find, then explains the rights that Evaluate gives it.
template <class TRec, class TBuf, class TFind, class TEvaluate>
int ExplainRights(const ShortStr<255>& name, std::string_view path, TOutputFormat format,
                  TFind find, TEvaluate evaluate) {
    // The record type alone decides between user and group, here and in everything Explain writes.
    constexpr bool isUser = std::is_same_v<TRec, TUserRec>;
    TBuf buf;
    bool found = false;
    const TStatus read = find(name, buf, found);
    if (!read.Ok()) {
        WriteFailureLine(read);
        return ExitCheckTrouble;
    }
    if (!found) {
        WriteErrorLine(std::string(isUser ? "no user" : "no group") + " named " +
                       InQuotes(name.View()));
        return ExitCheckFound;
    }
    TPathTrace trace;
    // The returned rights are dropped, because the trace holds them in Rights together with the
    // steps that led to them.
    evaluate(buf, ShortStr<255>(path), &trace);
    return Explain({isUser, TRecordKind<TRec>::Name(buf), buf.Id, IsDeleted(buf.Flags)}, trace,
                   path, format);
}

} // namespace

// Record type, buffer, finder and evaluation must all be the user's, since the template takes each
// of them separately.
int ExplainUserRights(const ShortStr<255>& name, std::string_view path, TOutputFormat format) {
    return ExplainRights<TUserRec, TUserBuf>(
        name, path, format, FindUser,
        [](const TUserBuf& user, const ShortStr<255>& p, TPathTrace* trace) {
            return UserPathAccess(user, p, trace);
        });
}

// With TGroupRec the principal is marked as a group, which makes the "member" column null and the
// owner part "a group gets no owner access".
int ExplainGroupRights(const ShortStr<255>& name, std::string_view path, TOutputFormat format) {
    return ExplainRights<TGroupRec, TGroupBuf>(
        name, path, format, FindGroup,
        [](const TGroupBuf& group, const ShortStr<255>& p, TPathTrace* trace) {
            return GroupPathAccess(group, p, trace);
        });
}
