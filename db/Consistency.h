#pragma once
// What is inconsistent or dangerous in the account database, from one reading of each of its
// four files, one after the other (users, groups, memberships, shares): no two files are held
// at once and nothing is written. What is kept is a name and a flag per user and group, 4
// bytes per membership record (to find the pairs that stand twice), a few bytes for each
// membership and share finding and the other findings themselves; the time is linear in the
// records. The findings are data, handed over one by one once every file is read; the front
// end words them.
//
// What is found:
// - the directory: none of the four files is there (most likely not the server's directory);
// - every file: a partial record at its end (its size is not a multiple of the record size);
//   permission bits that let others (not the owner, not the group) write it; for the user
//   file, which holds the passwords in the clear, bits that let the group or others read it;
// - users and groups: two or more records of one name, deleted ones included, since adding
//   that name replaces only the first; a name (or a user's password) whose length byte is
//   above the field's capacity, or that holds control characters (bytes below 32, and 127);
//   a deleted record that memberships or live shares still name: a record added now takes
//   over its id together with that access; a live record with an empty name, which no command
//   can name; a live user with an empty password, a login anyone may guess (a deleted record
//   is no login, and adding its name again gives it a new password);
// - memberships: a user or group id that names no record, or a deleted one; a pair that
//   stands more than once;
// - live shares (deleted ones grant nothing and are not looked at): an owner or group id that
//   names no record, or a deleted one, whose access a record taking over the id inherits; an
//   empty local path (the share covers every path), one that is not absolute (its root is not
//   "/" or a drive with a separator, "C:\"), one that climbs above its root (it covers
//   nothing; see text/NormalPath.h); an empty FTP path, or one that does not begin with "/" or
//   "\"; access for everybody, which the path evaluation never grants.
// A missing file is no finding of its own: it reads as an empty one.

#include "db/ShareAccess.h"
#include "platform/Status.h"
#include "text/ShortStr.h"

#include <cstdint>
#include <string>
#include <vector>

// cfDirectory: the directory that holds the four files (the current one).
enum class TCheckFile : std::uint8_t { cfUsers, cfGroups, cfMembers, cfShares, cfDirectory };

// What each kind fills besides File and Id, the record the finding is about (for a
// membership, the record's index in its file; -1 for a finding about the whole file).
enum class TFindingKind : std::uint8_t {
    fkPartialRecord, // Id: the index the partial record would have; Number: its bytes
    fkSameName,      // users, groups: Id the first record of Name; Ids the later ones
    fkNameLength,    // users, groups: Number the length byte
    fkNameControl,   // users, groups: Name
    // Users: Name and FirstOfName; for the length, Number the length byte. Both are found in
    // deleted records too.
    fkPasswordLength,
    fkPasswordControl,
    // Users: Name; Ids the groups the user belongs to, Shares the live shares it owns.
    // Groups: Name; Ids the group's members, Shares the live shares of the group.
    fkDeletedInUse,
    // Memberships: UserId and GroupId, the pair. Shares: UserId the owner, GroupId the group,
    // Access the owner's (user kinds) or the group's (group kinds) access. The deleted kinds
    // also give Name, the user's or the group's.
    fkNoUser,
    fkDeletedUser,
    fkNoGroup,
    fkDeletedGroup,
    // Memberships: Id the pair's first record, Number how often it stands, PairLive.
    fkRepeatedPair,
    fkLocalPathEmpty,    // shares
    fkLocalPathRelative, // shares: Path
    fkLocalPathClimbs,   // shares: Path
    fkFtpPathEmpty,      // shares
    fkFtpPathRelative,   // shares: Path
    fkOtherAccess,       // shares: Access, the access for everybody
    fkUndoneChange,      // any file: a change cut short was undone before the check
    fkNameEmpty,         // users, groups: a live record
    fkPasswordEmpty,     // users: a live record; Name, FirstOfName
    fkReadableByOthers,  // users: Id -1; Number the permission bits (the group or others read)
    fkWritableByOthers,  // any file: Id -1; Number the permission bits
    fkNoDatabaseFiles,   // the directory: Id -1
};

struct TFinding {
    TCheckFile File = TCheckFile::cfUsers;
    TFindingKind Kind = TFindingKind::fkPartialRecord;
    std::int32_t Id = 0;
    std::int32_t UserId = 0;
    std::int32_t GroupId = 0;
    std::int64_t Number = 0;
    TShareAccess Access = 0;
    ShortStr<8> Name;
    std::string Path;
    std::vector<std::int32_t> Ids;    // ascending
    std::vector<std::int32_t> Shares; // ascending
    // The record is live and the first of its name, so that adding the name replaces it.
    bool FirstOfName = false;
    // The pair's user and group both have live records, so that the pair can be added.
    bool PairLive = false;
};

// Whole records read from each file.
struct TCheckCounts {
    std::int32_t Users = 0, Groups = 0, Members = 0, Shares = 0;
};

struct TCheckResult : TCheckCounts {
    // By file (users, groups, memberships, shares), then by Id.
    std::vector<TFinding> Findings;
};

// What takes the findings as the check makes them: Checked once, when every file is read,
// then Found for each finding in the order of TCheckResult::Findings; the sink may take the
// finding over. A membership file can hold a finding for nearly every record, so a report
// that writes each where it comes keeps none of them.
class TFindingSink {
public:
    virtual void Checked(const TCheckCounts& counts) = 0;
    virtual void Found(TFinding&& finding) = 0;

protected:
    ~TFindingSink() = default;
};

// Reads the four files and looks at their permission bits, then hands the counts and the
// findings to Sink. A finding fkUndoneChange comes for each file named in Undone (by its
// file name: the changes that the run's start undid, db/Recovery.h), ahead of the file's
// other findings. On a failed read, or a file whose bits cannot be looked at, the status
// says which file and why, and Sink has been handed nothing.
TStatus CheckDatabase(TFindingSink& sink, const std::vector<std::string>& undone = {});

// The same, the counts and the findings gathered in Result (which is not to be used after a
// failure).
TStatus CheckDatabase(TCheckResult& result);

// The name setting of the file (db/FileNames.h), "." for the directory; the size of its
// records, 0 for the directory.
const ShortStr<255>& CheckFileName(TCheckFile file);
std::size_t CheckRecordSize(TCheckFile file);
