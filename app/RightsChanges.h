#pragma once
// The rights that differ between two snapshots of the database (db/RightsSnapshot.h): a
// backup and the files now (zarncheck --diff), or the files and a dry run's change applied
// to them (zarnacct --dry-run). For every user and every group, on every share path of
// either side, the five letters before and after, where they differ, with the reasons read
// off the shares' parts on both sides (db/PathRights.h) and the records.
//
// A user holds rights only while its record is live: a user deleted holds nothing after,
// an id taken over holds, after, what its ties give. A group holds rights while it has a
// record, deleted or not, since the server applies a deleted group's shares to its members;
// rights that come only through deleted groups are marked. An id with no record is neither
// a user nor a group.
//
// Only the paths where something the rights depend on differs are walked, and there only
// the principals whose rights may differ: where a share that applies differs in its path,
// owner, group, access texts or deleted flag, its owners and its groups' members on both
// sides (and the groups); where the group of such a share differs in having a record,
// its members (and the group); where it differs in some pairs, or some of its members or
// a share's owner are live on one side only, those users alone. Elsewhere every letter is
// the same on both sides, and nobody is looked at; the work is the shares and pairs that
// differ, the users they touch and the size of the answer, never every user on every path.
//
// A change worded as a line (RightsChangeLine):
//
//   alice [0] loses w on "/srv/ftp/upload": -w--- -> ----- (membership in group upload [3] removed)
//   group staff [0] gains r, loses w on "/srv/ftp/pub": -w--- -> r---- (access text of share 0
//   changed)
//
// Names and paths show control characters as \xNN (cli/PlainLines.h); paths are normalised.

#include "db/PathRights.h"
#include "db/RightsSnapshot.h"
#include "text/ShortStr.h"

#include <cstdint>
#include <string>
#include <vector>

// Why a principal's rights at a path differ, as a code and what its words name; the words
// (beside each kind) come when the change is written (AppendReason).
struct TRightsReason {
    enum class TKind : std::uint8_t {
        rkUserDeleted,          // "user deleted"
        rkUserRecordGone,       // "user record gone"
        rkUserAdded,            // "user added"
        rkReusedIdOwnsShare,    // "a reused id now owns share 3"
        rkReusedIdInherits,     // "a reused id inherits the membership in group staff [0]"
        rkUserRestored,         // "user restored"
        rkNewUserReusesId,      // "a new user reuses the id"
        rkGroupRecordGone,      // "group record gone"
        rkGroupAdded,           // "group added"
        rkAccessTextChanged,    // "access text of share 3 changed"
        rkShareAdded,           // "share 3 added"
        rkShareDeleted,         // "share 3 deleted"
        rkShareGone,            // "share 3 gone"
        rkNoLongerCovers,       // "share 3 no longer covers the path"
        rkNowCovers,            // "share 3 now covers the path"
        rkOwnerChanged,         // "owner of share 3 changed"
        rkGroupChanged,         // "group of share 3 changed"
        rkSharesGroupGone,      // "group staff [0] record gone"
        rkSharesGroupHasRecord, // "group staff [0] now has a record"
        rkMembershipRemoved,    // "membership in group staff [0] removed"
        rkMembershipAdded,      // "membership in group staff [0] added"
        rkNoLongerLookedAt,     // "share 3 no longer looked at: an earlier share now gives ..."
        rkLookedAtAgain,        // "share 3 looked at again: the shares before it no longer ..."
    };
    TKind Kind = TKind::rkUserDeleted;
    std::int32_t Id = 0;     // the share's, or the group's
    bool GroupNamed = false; // the group has a record, whose name is Name
    ShortStr<8> Name;

    // Of one kind, the same id gives the same words.
    bool operator==(const TRightsReason& o) const { return Kind == o.Kind && Id == o.Id; }
};

// The words of Reason appended to Out.
void AppendReason(std::string& out, const TRightsReason& reason);

// The reasons of one change, in order: the first few in place (a change has one or two as a
// rule), all of them on the heap once there are more.
class TReasonList {
public:
    const TRightsReason* begin() const { return More.empty() ? Few : More.data(); }
    const TRightsReason* end() const { return begin() + Count; }
    std::size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    const TRightsReason& operator[](std::size_t k) const { return begin()[k]; }
    TRightsReason& back() { return (More.empty() ? Few : More.data())[Count - 1]; }
    void clear() {
        Count = 0;
        More.clear();
    }
    void push_back(const TRightsReason& reason) {
        if (More.empty() && Count < InPlace) {
            Few[Count++] = reason;
            return;
        }
        if (More.empty()) More.assign(Few, Few + Count);
        More.push_back(reason);
        ++Count;
    }

private:
    static constexpr std::size_t InPlace = 3;
    TRightsReason Few[InPlace];
    std::vector<TRightsReason> More;
    std::size_t Count = 0;
};

struct TRightsChange {
    bool User = true; // else a group
    std::int32_t Id = 0;
    std::string Name; // the record's name after, or before where it has none after
    std::string Path; // normalised
    TShareAccess Old = 0, New = 0;
    TReasonList Reasons;
    bool DeletedGroupOnly = false; // what is held after comes only through deleted groups
};

// A distinct membership that stands on one side only.
struct TPairDifference {
    std::int32_t GroupId = 0, UserId = 0;
    bool Added = false; // stands after, not before; else removed
};

// Sorted by group, then user.
std::vector<TPairDifference> PairDifferences(const TRightsSnapshot& before,
                                             const TRightsSnapshot& after);

// Sorted by path, then the users before the groups, each by id.
std::vector<TRightsChange> CompareRights(const TRightsSnapshot& before,
                                         const TRightsSnapshot& after);
// The same, for a caller that has the memberships' differences of the two snapshots
// already (PairDifferences of the same two).
std::vector<TRightsChange> CompareRights(const TRightsSnapshot& before,
                                         const TRightsSnapshot& after,
                                         const std::vector<TPairDifference>& pairs);
// The same with the share indexes of both snapshots made already (Old of Before, Now of
// After), for a caller that asks them more.
std::vector<TRightsChange> CompareRights(const TRightsSnapshot& before,
                                         const TRightsSnapshot& after,
                                         const std::vector<TPairDifference>& pairs,
                                         const TPathRights& old, const TPathRights& now);

// What of the memberships the comparison looks at beside the pairs that differ: the pairs of
// the users flagged in Users and of every member (on either side) of a group flagged in
// Groups, both by id, from 0 up to the larger side's record count plus 1024; an id beyond
// them counts as flagged. The users are those live on one side only and the owners of the
// shares that differ for rights; the groups those of such shares and those with a record on
// one side only. Snapshots whose Pairs hold just the pairs of those users (the members of
// those groups among them) and of every user with a pair that stands on one side only
// (ReadPairsToCompare) give CompareRights the answer that the whole membership files give.
// The snapshots' records must be read; their pairs are not looked at.
struct TMembershipsCompared {
    std::vector<bool> Users, Groups;
};
TMembershipsCompared MembershipsCompared(const TRightsSnapshot& before,
                                         const TRightsSnapshot& after);

// The line of a change, without its line end.
std::string RightsChangeLine(const TRightsChange& change);
// The same line appended to Out, for a caller that writes many through one buffer.
void AppendRightsChangeLine(std::string& out, const TRightsChange& change);
