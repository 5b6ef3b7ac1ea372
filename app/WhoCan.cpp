/*
 * Answers who holds given rights on a path, either the users or the groups, and through which
 * shares. ShowWhoCan drives it: FindHolders reads the database into a snapshot and fills a
 * listing, which is then written either as plain text lines or as records for programs. Both forms
 * work from the same snapshot and listing, so they agree on who is shown. Shares whose owner is
 * not a live user are gathered beside the holders of a user listing, as their owner access waits
 * for whoever gets that id. The holders point into the path answer, which must stay unchanged once
 * they are collected.
 */
#include "app/WhoCan.h"

#include "app/AccessText.h"
#include "cli/ErrorLines.h"
#include "cli/ExitCodes.h"
#include "cli/PlainLines.h"
#include "db/PathRights.h"
#include "db/RightsSnapshot.h"
#include "db/RightsWalk.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using std::to_string;

// The order is the encoding, used both ways by ParseRightsLetters and RightsLetters: r is 1, w is
// 2, x is 4, v is 8 and n is 16.
constexpr char Letters[] = "rwxvn"; // bit k of a TShareAccess is letter k

struct THolder {
    // Points at an element of the listing's Answer.Principals, so it is good only while that
    // answer lives and is not filled again.
    const TPrincipalRights* Rights;
    // A user: the letters are held only through deleted groups. A group: it is deleted.
    bool Marked = false;
};

// What the listing shows at one path.
struct TListing {
    TPathAnswer Answer;
    std::vector<THolder> Holders;     // by id
    std::vector<std::int32_t> Vacant; // users: applying shares whose owner has no live record
};

const TSnapshotShare& ShareOf(const TRightsSnapshot& snapshot, std::int32_t id) {
    return snapshot.Shares[static_cast<std::size_t>(id)];
}

// Whether user Id would hold Letters at the path if the deleted groups gave nothing: the walk
// again over the applying shares, as it may now go on past where it stopped.
bool HoldsWithoutDeletedGroups(const TRightsSnapshot& snapshot, const TPathAnswer& answer,
                               std::int32_t id, TShareAccess letters) {
    // Say r is asked for, and share 1 gave r, w and x through a deleted group, which ended the
    // first walk. Here share 1 gives nothing, the walk can go on to share 2, and r held there as
    // owner counts.
    TRightsWalk walk;
    for (const std::int32_t shareId : answer.Applying) {
        const TSnapshotShare& s = ShareOf(snapshot, shareId);
        // What a user has from one share, as owner and as member, is joined in one step: owner
        // access 1 and group access 6 go in as 7. Stopping is considered after both are in.
        TShareAccess granted = s.OwnerId == id ? s.OwnerAccess : 0;
        if (snapshot.GroupLive(s.GroupId) && snapshot.IsMember(s.GroupId, id))
            granted = static_cast<TShareAccess>(granted | s.GroupAccess);
        if (walk.Join(granted)) break;
    }
    return (walk.Rights & letters) == letters;
}

// An owner's part does not count here even when the share's group is deleted, since the owner
// holds it without the group.
bool ThroughDeletedGroup(const TRightsSnapshot& snapshot, const TRightsPart& part) {
    const TSnapshotShare& s = ShareOf(snapshot, part.ShareId);
    return !part.Owner && !snapshot.GroupLive(s.GroupId);
}

// Reads the database and finds the holders. For users only the memberships of the groups
// that the applying shares name are read in: the others cannot matter at this path.
TStatus FindHolders(TRightsSnapshot& snapshot, std::string_view path, TShareAccess letters,
                    bool groups, TListing& listing) {
    const TDatabaseFiles files = CurrentDatabaseFiles();
    TStatus read = snapshot.ReadRecords(files);
    if (!read.Ok()) return read;
    const TPathRights rights(snapshot);
    TPathAnswer& answer = listing.Answer;
    rights.Groups(path, answer); // every group that an applying share names
    // A group listing needs no memberships, and a path that climbs above its root has no answer to
    // refine: ShowWhoCan reports it before it looks at the holders.
    if (!groups && !answer.Climbs) {
        std::vector<std::int32_t> named;
        for (const TPrincipalRights& p : answer.Principals)
            named.push_back(p.Id);
        read = snapshot.ReadPairs(files, named);
        if (!read.Ok()) return read;
        // This replaces the groups in the answer with users. It must follow ReadPairs, which
        // brings in the memberships, and come before the loop below takes pointers into the
        // answer.
        rights.Users(path, answer);
    }
    for (const TPrincipalRights& p : answer.Principals) {
        // All the letters asked for must be held, not just some. With r and x asked for (5),
        // rights of 7 pass, as 7 & 5 is 5, while rights of 3 do not, as 3 & 5 is 1.
        if ((p.Rights & letters) != letters) continue;
        if (groups) {
            // A deleted group stays in the listing, marked, because its shares still count for its
            // members. An id without a record is passed over, as there is no name to show for it.
            if (snapshot.GroupHasRecord(p.Id))
                listing.Holders.push_back({&p, !snapshot.GroupLive(p.Id)});
            continue;
        }
        if (!snapshot.UserLive(p.Id)) continue;
        const std::span<const TRightsPart> parts = answer.PartsOf(p);
        // The second walk is made just for users with a part through a deleted group; for the
        // others it would give the same rights again.
        const bool deletedTie = std::any_of(parts.begin(), parts.end(), [&](const TRightsPart& t) {
            return ThroughDeletedGroup(snapshot, t);
        });
        listing.Holders.push_back(
            {&p, deletedTie && !HoldsWithoutDeletedGroups(snapshot, answer, p.Id, letters)});
    }
    // Vacant stays empty for a group listing, and the writers count on that: they go through it
    // without asking which kind of listing it is.
    if (groups) return read;
    for (const std::int32_t shareId : answer.Applying) {
        const std::int32_t owner = ShareOf(snapshot, shareId).OwnerId;
        // The letters asked for play no part here, so a share is listed whatever its owner access
        // gives. Negative owner ids are passed over.
        if (owner >= 0 && !snapshot.UserLive(owner)) listing.Vacant.push_back(shareId);
    }
    return read;
}

// The id is not checked against the size, so callers must know that it has a record.
const TSnapshotNamed& Named(const std::vector<TSnapshotNamed>& records, std::int32_t id) {
    return records[static_cast<std::size_t>(id)];
}

// "alice [0]", the form of the listings.
std::string NameWithId(std::string_view name, std::int32_t id) {
    return Shown(name) + " [" + to_string(id) + "]";
}

// The part's text; Same: it follows a part of the same share, whose text named the share.
std::string PartText(const TRightsSnapshot& snapshot, const TRightsPart& part, bool groups,
                     bool same) {
    const TSnapshotShare& s = ShareOf(snapshot, part.ShareId);
    std::string text =
        same ? " and" : "share " + to_string(part.ShareId) + " " + InQuotes(s.LocalPath);
    if (part.Owner)
        text += " as owner ";
    else if (groups)
        text += " as its group ";
    else {
        const TSnapshotNamed& g = Named(snapshot.Groups, s.GroupId);
        text += " through group " + NameWithId(g.Name.View(), s.GroupId) +
                (g.Deleted ? " (deleted) " : " ");
    }
    return text + AccessToText(part.Access).Str();
}

// Gives a line such as: alice [0] rw---: share 1 "/srv/ftp" as owner r---- and through group staff
// [0] -w---, share 4 and so on.
std::string HolderLine(const TRightsSnapshot& snapshot, const TListing& listing, const THolder& h,
                       bool groups) {
    const TSnapshotNamed& named = Named(groups ? snapshot.Groups : snapshot.Users, h.Rights->Id);
    std::string line =
        NameWithId(named.Name.View(), h.Rights->Id) + " " + AccessToText(h.Rights->Rights).Str();
    if (h.Marked)
        line += groups ? " (deleted, its members still hold it)" : " only through deleted groups";
    line += ":";
    std::int32_t last = -1; // the share of the part before
    for (const TRightsPart& part : listing.Answer.PartsOf(*h.Rights)) {
        // Skipped before last is set, so that an empty owner part does not make the group part
        // after it begin with "and" when the share has not been named yet.
        if (part.Access == 0) continue;
        const bool same = part.ShareId == last;
        // The first part follows the colon after a blank, a part of another share follows a comma,
        // and a part of the same share brings its own " and". This needs the parts of one share to
        // stand next to each other.
        line += (same ? "" : last < 0 ? " " : ", ") + PartText(snapshot, part, groups, same);
        last = part.ShareId;
    }
    return line;
}

std::string VacantLine(const TRightsSnapshot& snapshot, std::int32_t shareId) {
    const TSnapshotShare& s = ShareOf(snapshot, shareId);
    const std::string id = to_string(s.OwnerId);
    std::string line = "share " + to_string(shareId) + " " + InQuotes(s.LocalPath);
    // A deleted owner's record still has a name to show; an id without a record has just its
    // number.
    if (snapshot.UserHasRecord(s.OwnerId))
        line += " is owned by deleted user " + id + " " +
                InQuotes(Named(snapshot.Users, s.OwnerId).Name.View()) +
                ": whoever takes over id " + id;
    else
        line += " is owned by user " + id + ", which has no record: whoever gets id " + id;
    return line + " gets its owner access " + AccessToText(s.OwnerAccess).Str();
}

// The column names here and below must stand in the order in which WriteRecords writes the values,
// as nothing ties a value to its name but its place.
constexpr std::string_view UserColumns[] = {"id", "name", "rights", "only_deleted_groups"};
constexpr std::string_view UserPartColumns[] = {"share",      "local_path",    "as",    "group_id",
                                                "group_name", "group_deleted", "access"};
constexpr std::string_view GroupColumns[] = {"id", "name", "deleted", "rights"};
constexpr std::string_view GroupPartColumns[] = {"share", "local_path", "access"};
constexpr std::string_view VacantColumns[] = {"share", "local_path", "owner_id", "owner_name",
                                              "access"};

// The records of the listing. TSV has one table: a line per part with the holder's columns
// first, and for users a column "kind" that tells the vacant owners' lines from them.
void WriteRecords(const TRightsSnapshot& snapshot, const TListing& listing, TShareAccess letters,
                  bool groups, TOutputFormat format) {
    // JSON nests the parts of a holder in its own "shares" list, while TSV repeats the holder on
    // the line of each part. A user line in TSV thus has 12 columns: the kind, 4 for the holder
    // and 7 for the part.
    TRecordOutput out(format);
    out.TopText("letters", AccessToText(letters).View());
    out.TopText("path", listing.Answer.Path);
    using TColumns = std::span<const std::string_view>;
    const TColumns holderColumns = groups ? TColumns(GroupColumns) : TColumns(UserColumns);
    const TColumns partColumns = groups ? TColumns(GroupPartColumns) : TColumns(UserPartColumns);
    std::vector<std::string_view> columns;
    if (!out.Json() && !groups) columns.push_back("kind");
    for (const std::string_view c : holderColumns)
        columns.push_back(c);
    if (out.Json())
        columns.push_back("shares");
    else
        for (const std::string_view c : partColumns)
            columns.push_back(c);
    out.BeginList(groups ? "groups" : "users", columns);
    for (const THolder& h : listing.Holders) {
        const TPrincipalRights& p = *h.Rights;
        const TSnapshotNamed& named = Named(groups ? snapshot.Groups : snapshot.Users, p.Id);
        const auto holder = [&] {
            out.Int(p.Id);
            out.Text(named.Name.View());
            // The mark is written at one of two places because "deleted" stands before the rights
            // in the group columns, and "only_deleted_groups" after them in the user columns.
            if (groups) out.Bool(h.Marked);
            out.Text(AccessToText(p.Rights).View());
            if (!groups) out.Bool(h.Marked);
        };
        const auto part = [&](const TRightsPart& t) {
            const TSnapshotShare& s = ShareOf(snapshot, t.ShareId);
            out.Int(t.ShareId);
            out.Text(s.LocalPath);
            if (!groups) {
                out.Text(t.Owner ? "owner" : "group");
                if (t.Owner) {
                    // Three nulls hold the places of group_id, group_name and group_deleted, so
                    // that the access still falls in the last column.
                    out.Null();
                    out.Null();
                    out.Null();
                } else {
                    const TSnapshotNamed& g = Named(snapshot.Groups, s.GroupId);
                    out.Int(s.GroupId);
                    out.Text(g.Name.View());
                    out.Bool(g.Deleted);
                }
            }
            out.Text(AccessToText(t.Access).View());
        };
        if (out.Json()) {
            out.BeginRecord();
            holder();
            out.BeginRecords(partColumns);
        }
        for (const TRightsPart& t : listing.Answer.PartsOf(p)) {
            if (t.Access == 0) continue;
            out.BeginRecord();
            if (!out.Json()) {
                if (!groups) out.Text("user");
                holder();
            }
            part(t);
            out.EndRecord();
        }
        if (out.Json()) {
            out.EndRecords();
            out.EndRecord();
        }
    }
    // In JSON the vacant owners form a list of their own, begun even when there are none. In TSV
    // they go on in the table of the users.
    if (out.Json() && !groups) out.BeginList("vacant_owners", VacantColumns);
    for (const std::int32_t shareId : listing.Vacant) {
        const TSnapshotShare& s = ShareOf(snapshot, shareId);
        // Null tells an id without a record from a deleted user, whose name is still there.
        const auto ownerName = [&] {
            if (snapshot.UserHasRecord(s.OwnerId))
                out.Text(Named(snapshot.Users, s.OwnerId).Name.View());
            else
                out.Null();
        };
        out.BeginRecord();
        if (out.Json()) {
            out.Int(shareId);
            out.Text(s.LocalPath);
            out.Int(s.OwnerId);
            ownerName();
        } else {
            // These values must fill the same 12 columns as a user's line. The owner stands in the
            // holder's columns, without rights of its own, and the three nulls after "owner" are
            // the group columns.
            out.Text("vacant_owner");
            out.Int(s.OwnerId);
            ownerName();
            out.Null(); // rights
            out.Null(); // only_deleted_groups
            out.Int(shareId);
            out.Text(s.LocalPath);
            out.Text("owner");
            out.Null();
            out.Null();
            out.Null();
        }
        out.Text(AccessToText(s.OwnerAccess).View());
        out.EndRecord();
    }
    out.End();
}

} // namespace

// The letters may come in any order and be repeated: "xrx" gives 5. An empty text or an unknown
// letter gives false, and after an unknown letter the output keeps the bits found before it, so it
// should be used only on true.
bool ParseRightsLetters(std::string_view text, TShareAccess& letters) {
    letters = 0;
    for (const char c : text) {
        // strchr also finds the terminator of Letters, which would pass a zero character off as
        // bit 5; hence the test before it.
        const char* at = c == '\0' ? nullptr : std::strchr(Letters, c);
        if (at == nullptr) return false;
        letters = static_cast<TShareAccess>(letters | (1u << (at - Letters)));
    }
    return letters != 0;
}

// The reverse of ParseRightsLetters, in the fixed order of Letters: 5 gives "rx". Bits above the
// fifth are ignored.
std::string RightsLetters(TShareAccess rights) {
    std::string text;
    for (unsigned k = 0; k < 5; ++k)
        if ((rights & (1u << k)) != 0) text += Letters[k];
    return text;
}

// Finding nobody is not a failure: the result is ExitCheckTrouble when the database cannot be read
// or the path climbs above its root, and ExitCheckClean otherwise. Letters should not be 0, which
// every entry of the answer would satisfy; ParseRightsLetters does not accept such a text.
int ShowWhoCan(TShareAccess letters, std::string_view path, bool groups, TOutputFormat format) {
    TRightsSnapshot snapshot;
    TListing listing;
    const TStatus read = FindHolders(snapshot, path, letters, groups, listing);
    if (!read.Ok()) {
        WriteFailureLine(read);
        return ExitCheckTrouble;
    }
    if (listing.Answer.Climbs) {
        WriteErrorLine("path " + InQuotes(path) + " climbs above its root");
        return ExitCheckTrouble;
    }
    if (format != TOutputFormat::ofText)
        WriteRecords(snapshot, listing, letters, groups, format);
    else {
        for (const THolder& h : listing.Holders)
            WritePlainLine(HolderLine(snapshot, listing, h, groups));
        for (const std::int32_t shareId : listing.Vacant)
            WritePlainLine(VacantLine(snapshot, shareId));
    }
    const std::string where = InQuotes(listing.Answer.Path);
    // Asked first because it explains more: without an applying share there can be no holder
    // either. These notes follow the listing, so the record formats have by then written their
    // complete, if empty, output.
    if (listing.Answer.Applying.empty())
        WriteErrorLine("no live share covers " + where);
    else if (listing.Holders.empty())
        WriteErrorLine(std::string(groups ? "no group holds " : "no live user holds ") +
                       RightsLetters(letters) + " on " + where);
    return ExitCheckClean;
}
