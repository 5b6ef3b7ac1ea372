#pragma once
// TRightsSnapshot: what the rights on every path depend on, for a whole database at once,
// held in memory so that many paths and many principals can be answered from one reading
// of the files (db/PathRights.h), and two databases, or a database before and after a
// change, compared.
//
// Read takes the four files one after another, each under its own shared hold, as the
// listings do: a change committed while it reads may show in one file and not yet in
// another. A missing file reads as an empty one; any other failure to read is an error, and
// the snapshot is then empty. Memory grows with the files: about 24 bytes a user or group,
// 12 a distinct membership and 560 a share.
//
// Apply replays the changes of a batch (db/BatchStore.h, a dry run's log) on the snapshot,
// so that the rights after a change can be worked out without writing it.

#include "db/BatchStore.h"
#include "db/Records.h"
#include "platform/Status.h"
#include "text/ShortStr.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Where the four files of one database lie.
struct TDatabaseFiles {
    ShortStr<255> Users, Groups, Members, Shares;
};
// The files as the settings name them now (db/FileNames.h).
TDatabaseFiles CurrentDatabaseFiles();
// The files under their own names in directory Dir; false when a name would be too long or
// Dir is empty.
bool DatabaseFilesIn(std::string_view dir, TDatabaseFiles& files);

struct TSnapshotNamed { // a user or a group
    ShortStr<8> Name;
    bool Deleted = false;
};

struct TSnapshotShare {
    std::int32_t OwnerId = 0, GroupId = 0;
    TShareAccess OwnerAccess = 0, GroupAccess = 0, OtherAccess = 0;
    bool Deleted = false;
    std::string LocalPath, FtpPath; // as stored
};

// A share record's fields as the snapshot keeps them.
TSnapshotShare SnapshotShareOf(const TShareRec& rec);

// One distinct membership: the group, the user, and how many records say it.
struct TSnapshotPair {
    std::int32_t GroupId = 0, UserId = 0;
    std::int32_t Records = 1;
};

// Group and user side by side in one number that sorts as the pair does (by group, then
// user): the ids offset by 2^31 keep the order of signed ids in the unsigned key.
inline std::uint64_t PairKey(std::int32_t groupId, std::int32_t userId) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(groupId) ^ 0x80000000u) << 32) |
           (static_cast<std::uint32_t>(userId) ^ 0x80000000u);
}

class TRightsSnapshot {
public:
    // The records by id (the index), and the distinct pairs sorted by group, then user.
    std::vector<TSnapshotNamed> Users, Groups;
    std::vector<TSnapshotShare> Shares;
    std::vector<TSnapshotPair> Pairs;

    TStatus Read(const TDatabaseFiles& files);
    // Users, when given, sees each block of user records as it is read (recs, count, the
    // id of the first), so that a caller can look at fields the snapshot does not keep
    // without reading the file a second time.
    using TUserBlocks = std::function<void(const TUserRec*, std::int32_t, std::int32_t)>;
    // The same reading in two steps, for a question about a few groups (who holds rights on
    // one path): ReadRecords takes the users, groups and shares, and leaves Pairs empty;
    // ReadPairs then the memberships of the groups that Groups names (sorted), so that the
    // pairs of every other group are neither kept nor sorted. On a failure of either the
    // snapshot is empty.
    TStatus ReadRecords(const TDatabaseFiles& files, const TUserBlocks& users = {});
    TStatus ReadPairs(const TDatabaseFiles& files, std::span<const std::int32_t> groups);
    // Replays Changes in order: records replaced or appended by their new images, pairs
    // added (one record more) and removed (all their records).
    void Apply(std::span<const TBatchChange> changes);

    // The pairs of group Id, by user id (none for an id that no pair names).
    std::span<const TSnapshotPair> MembersOf(std::int32_t groupId) const;
    // Whether the pair of the group and the user stands.
    bool IsMember(std::int32_t groupId, std::int32_t userId) const {
        return HasUser(MembersOf(groupId), userId);
    }
    // Whether Members (one group's pairs, as MembersOf gives them) hold the user.
    static bool HasUser(std::span<const TSnapshotPair> members, std::int32_t userId);
    // Whether the id has a record, deleted or not, and whether that record is live.
    bool UserHasRecord(std::int32_t id) const { return Has(Users, id); }
    bool GroupHasRecord(std::int32_t id) const { return Has(Groups, id); }
    bool UserLive(std::int32_t id) const { return Has(Users, id) && !Users[Index(id)].Deleted; }
    bool GroupLive(std::int32_t id) const { return Has(Groups, id) && !Groups[Index(id)].Deleted; }

private:
    friend TStatus ReadPairsToCompare(const TDatabaseFiles&, const TDatabaseFiles&,
                                      const std::vector<bool>&, const std::vector<bool>&,
                                      TRightsSnapshot&, TRightsSnapshot&);
    // Where each group's pairs begin in Pairs, for the group ids from 0 up to a bound near
    // the number of pairs (Read and Apply make it): MembersOf is then two look-ups, not two
    // binary searches of the whole membership. Pairs of another count than the index was
    // made for (pairs added or removed by hand) are searched.
    void IndexPairs();
    std::vector<std::uint32_t> GroupStarts;
    std::size_t IndexedCount = 0;

    template <class T> static bool Has(const std::vector<T>& v, std::int32_t id) {
        return id >= 0 && static_cast<std::size_t>(id) < v.size();
    }
    static std::size_t Index(std::int32_t id) { return static_cast<std::size_t>(id); }
};

// The memberships of two databases (a backup and the files now) for a comparison of the two,
// on snapshots whose records are read: each snapshot gets, of its own membership file, every
// pair of the users flagged in Users, of the members (on either side) of the groups flagged in
// Groups, and of the users with a pair that stands on one side only (and perhaps of a few
// users more); ids outside the flags count as flagged. Whatever else stands on both sides is
// neither kept nor sorted. The file before is read once and held as its pairs; the file after
// is read twice under one hold, first walked along them in file order, which finds the users
// whose records differ at the cost of reading them when a few records are added and removed
// (a file written in another order makes every user one whose records differ: the answer is
// the same, only slower), then for the pairs it keeps. Each file has its own hold, one after
// the other. A failure to read is the result, and both snapshots are then empty.
TStatus ReadPairsToCompare(const TDatabaseFiles& beforeFiles, const TDatabaseFiles& afterFiles,
                           const std::vector<bool>& users, const std::vector<bool>& groups,
                           TRightsSnapshot& before, TRightsSnapshot& after);
