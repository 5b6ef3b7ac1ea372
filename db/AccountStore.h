#pragma once
// TAccountStore: the record operations that the change commands are made of, behind one
// face, so that a command is written once and runs against the files directly (one command
// a run, TFileStore) or against a batch that holds the files and commits all its changes
// together (db/BatchStore.h).
//
// Each operation says what it found through its out-parameters and returns a failure only
// for a file that could not be read or changed; what a lookup or a change finds or does not
// find is never a failure. Ids follow the files: a user, group or share id is its record's
// index; a pair is (group id, user id).

#include "db/PasswordChange.h"
#include "db/RecordTies.h"
#include "db/RecordWrite.h"
#include "db/Records.h"
#include "platform/Status.h"

#include <cstdint>
#include <string_view>

// The record files that a delete marks in.
enum class TMarkedFile : std::uint8_t { mfUsers, mfGroups, mfShares };

class TAccountStore {
public:
    virtual ~TAccountStore() = default;

    // The first user (group) record of Name, deleted or not; Found false when there is none.
    // The batch store sets the name, the flags and the id and leaves the rest of Buf as it
    // was; the file store fills the whole record.
    virtual TStatus FindUser(const ShortStr<255>& name, TUserBuf& buf, bool& found) = 0;
    virtual TStatus FindGroup(const ShortStr<255>& name, TGroupBuf& buf, bool& found) = 0;
    // Record Id (as above); Found false when Id names no record.
    virtual TStatus ReadUser(std::int32_t id, TUserBuf& buf, bool& found) = 0;
    virtual TStatus ReadGroup(std::int32_t id, TGroupBuf& buf, bool& found) = 0;

    // Places a user (group) by name, by the rules of PutByName (db/RecordWrite.h); Ties is
    // what a record written over a deleted one takes over (left empty otherwise).
    virtual TStatus PutUser(const TUserRec& rec, std::int32_t& id, TPlacement& how,
                            TRecordTies& ties) = 0;
    virtual TStatus PutGroup(const TGroupRec& rec, std::int32_t& id, TPlacement& how,
                             TRecordTies& ties) = 0;
    // Appends a share; Id becomes its index.
    virtual TStatus AppendShare(const TShareRec& rec, std::int32_t& id) = 0;
    // Appends the pair unless it stands already (Added false then).
    virtual TStatus AddPair(std::int32_t groupId, std::int32_t userId, bool& added) = 0;
    // Sets the deleted flag of record Id; Found false when Id names no record, WasDeleted
    // true (and nothing changed) when the record was deleted already.
    virtual TStatus MarkDeleted(TMarkedFile file, std::int32_t id, bool& found,
                                bool& wasDeleted) = 0;
    // Removes every record of the pair; Found false (and nothing changed) when none stands.
    virtual TStatus RemovePair(std::int32_t groupId, std::int32_t userId, bool& found) = 0;
    // A new password for the first user record of Name, which keeps everything else, by the
    // rules of ChangePassword (db/PasswordChange.h).
    virtual TStatus ChangePassword(const ShortStr<255>& name, std::string_view password,
                                   std::int32_t& id, TPasswordChange& outcome) = 0;
};

// The store of a single command: each operation is one short episode on the files in the
// current database directory, as db/RecordAccess.h, db/RecordWrite.h and db/Membership.h do
// them.
class TFileStore final : public TAccountStore {
public:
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
};
