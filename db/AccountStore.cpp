/*
 * Carries out each store operation by one call of a free function on the record files, fitting its
 * parameters and result to the interface. The store keeps no state between calls.
 */
#include "db/AccountStore.h"

#include "db/Membership.h"
#include "db/RecordAccess.h"

TStatus TFileStore::FindUser(const ShortStr<255>& name, TUserBuf& buf, bool& found) {
    // Without the :: the name would find this method itself, which would call itself without end.
    return ::FindUser(name, buf, found);
}

TStatus TFileStore::FindGroup(const ShortStr<255>& name, TGroupBuf& buf, bool& found) {
    return ::FindGroup(name, buf, found);
}

TStatus TFileStore::ReadUser(std::int32_t id, TUserBuf& buf, bool& found) {
    TStatus why;
    // The result says only whether the record was read; the reason for a failure comes apart from
    // it, through why.
    found = ::ReadUser(buf, id, &why);
    return why;
}

TStatus TFileStore::ReadGroup(std::int32_t id, TGroupBuf& buf, bool& found) {
    return ReadGroupAt(id, buf, found);
}

TStatus TFileStore::PutUser(const TUserRec& rec, std::int32_t& id, TPlacement& how,
                            TRecordTies& ties) {
    // Emptied first, because the callback fills ties only when a deleted record is written over;
    // otherwise the caller's old values would remain.
    ties = {};
    return PutByName(rec, id, how, [&ties](std::int32_t at) { return ReadUserTies(at, ties); });
}

TStatus TFileStore::PutGroup(const TGroupRec& rec, std::int32_t& id, TPlacement& how,
                             TRecordTies& ties) {
    ties = {};
    return PutByName(rec, id, how, [&ties](std::int32_t at) { return ReadGroupTies(at, ties); });
}

TStatus TFileStore::AppendShare(const TShareRec& rec, std::int32_t& id) {
    // The caller's value of id is not used: AppendId asks for a new record at the end.
    id = AppendId;
    return PutRecord(rec, id);
}

TStatus TFileStore::AddPair(std::int32_t groupId, std::int32_t userId, bool& added) {
    return AppendNewPair(groupId, userId, added);
}

TStatus TFileStore::MarkDeleted(TMarkedFile file, std::int32_t id, bool& found, bool& wasDeleted) {
    wasDeleted = false;
    switch (file) {
    case TMarkedFile::mfUsers:
        return ::MarkDeleted<TUserRec>(id, found, &wasDeleted);
    case TMarkedFile::mfGroups:
        return ::MarkDeleted<TGroupRec>(id, found, &wasDeleted);
    case TMarkedFile::mfShares:
        // Shares are handled after the switch, so that every path returns a status.
        break;
    }
    return ::MarkDeleted<TShareRec>(id, found, &wasDeleted);
}

TStatus TFileStore::ChangePassword(const ShortStr<255>& name, std::string_view password,
                                   std::int32_t& id, TPasswordChange& outcome) {
    return ::ChangePassword(name, password, id, outcome);
}

TStatus TFileStore::RemovePair(std::int32_t groupId, std::int32_t userId, bool& found) {
    // Needed for the call only: the interface has no place for it, and the caller learns the
    // outcome from found.
    bool missing = false;
    return ::RemovePair(groupId, userId, missing, found);
}
