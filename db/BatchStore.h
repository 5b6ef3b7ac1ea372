#pragma once
// TBatchStore: the store of a batch (db/AccountStore.h). Open holds every file the batch
// needs at once, in the one order (users, groups, memberships, shares): alone where the
// batch may change it (a missing one is created, empty), shared where it only reads it.
// It reads what the commands look up (the names, flags and ids of users and groups, every
// pair, every share's owner, group and flags) into memory, and every change goes into
// memory too, so that each line sees the lines before it. Commit then writes all changes
// under the same holds, each file synced once, and commits them together through a
// super-journal (io/SuperJournal.h): after a kill or a power cut every file is old or every
// file new. A store that is not committed changes no file.
//
// Memory grows with the files it holds: about 40 bytes a user or group, 9 a pair (17 while
// the pairs are grouped, once) and 16 a share, plus the records a batch writes and the pairs
// it touches.

#include "db/AccountStore.h"
#include "db/FileChange.h"
#include "io/RecFile.h"
#include "io/SuperJournal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// How a batch needs each file.
enum class TBatchHold : std::uint8_t {
    bhNone,   // not opened
    bhRead,   // held shared
    bhChange, // held alone, created when missing
};

struct TBatchHolds {
    TBatchHold Users = TBatchHold::bhNone;
    TBatchHold Groups = TBatchHold::bhNone;
    TBatchHold Members = TBatchHold::bhNone;
    TBatchHold Shares = TBatchHold::bhNone;
};

// One change that a commit would write, in the order the lines made them: for --dry-run.
struct TBatchChange {
    enum class TKind : std::uint8_t { ckRecord, ckPairAdded, ckPairRemoved };
    TKind Kind = TKind::ckRecord;
    TMarkedFile File = TMarkedFile::mfUsers; // the record's file (ckRecord)
    std::int32_t Id = 0;                     // the record (ckRecord)
    bool Appended = false;                   // a new record at the end
    std::vector<std::uint8_t> Old, New;      // the record's image before and after
    std::int32_t GroupId = 0, UserId = 0;    // the pair
    std::int32_t Records = 0;                // how many records of the pair go
};

class TBatchStore final : public TAccountStore {
public:
    TBatchStore();
    ~TBatchStore() override;
    TBatchStore(const TBatchStore&) = delete;
    TBatchStore& operator=(const TBatchStore&) = delete;

    // Takes the holds and reads the files; a failure lets go of everything. For a dry run
    // every file is held shared and none is created: such a store is never committed.
    TStatus Open(TBatchHolds holds, bool dryRun = false);
    // Before Open: makes room for as many changes of each file as Lines, so that a large
    // batch does not copy its records and tables as they pile up.
    void Expect(std::size_t lines);

    TStatus FindUser(const ShortStr<255>& name, TUserBuf& buf, bool& found) override;
    TStatus FindGroup(const ShortStr<255>& name, TGroupBuf& buf, bool& found) override;
    TStatus ReadUser(std::int32_t id, TUserBuf& buf, bool& found) override;
    TStatus ReadGroup(std::int32_t id, TGroupBuf& buf, bool& found) override;
    TStatus PutUser(const TUserRec& rec, std::int32_t& id, TPlacement& how,
                    TRecordTies& ties) override;
    TStatus PutGroup(const TGroupRec& rec, std::int32_t& id, TPlacement& how,
                     TRecordTies& ties) override;
    TStatus AppendShare(const TShareRec& rec, std::int32_t& id) override;
    TStatus AddPair(std::int32_t groupId, std::int32_t userId, bool& added) override;
    TStatus MarkDeleted(TMarkedFile file, std::int32_t id, bool& found, bool& wasDeleted) override;
    TStatus RemovePair(std::int32_t groupId, std::int32_t userId, bool& found) override;
    TStatus ChangePassword(const ShortStr<255>& name, std::string_view password, std::int32_t& id,
                           TPasswordChange& outcome) override;

    // The changes in order; kept only by a store opened for a dry run.
    const std::vector<TBatchChange>& Changes() const { return Log; }

    // Writes every change and commits them all at once, then lets go of the files. On a
    // failure every file is put back as it was (also one already synced).
    TStatus Commit();

    struct TNamed; // the users or the groups in memory
    struct TPairs; // the memberships in memory
    struct TShares;

private:
    template <class TRec>
    TStatus PutNamed(TNamed& named, const TRec& rec, std::int32_t& id, TPlacement& how,
                     TRecordTies& ties, bool user);
    TRecordTies TiesOf(bool user, std::int32_t id) const;
    TStatus ReadOld(TMarkedFile file, std::int32_t id, void* rec, std::size_t size);
    TStatus BeginSuperJournal(const std::string& path);

    // Declared first, so that it goes last: the files' journals are played back while it
    // stands.
    TSuperJournal Super;
    std::unique_ptr<TNamed> Users, Groups;
    std::unique_ptr<TPairs> Pairs;
    std::unique_ptr<TShares> Shares;
    std::vector<TBatchChange> Log;
    bool KeepLog = false;  // a dry run: the changes are told, so they are kept
    std::size_t Lines = 0; // the lines of the batch (Expect)
};
