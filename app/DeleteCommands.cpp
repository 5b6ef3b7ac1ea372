// The commands that take things out of the database: -du, -dg and -ds set the deleted bit
// of one record and write it back in place; -dm removes a membership. None prints. An id
// must be a number: a slip such as "12O" would otherwise read as 0 and delete record 0.

#include "app/AccountManager.h"
#include "db/Membership.h"
#include "db/RecordAccess.h"
#include "db/RecordWrite.h"

void TAccountManager::DeleteUser() {
    std::int32_t id = 0;
    bool found = false;
    if (IdParam(1, id)) Succeeded(MarkDeleted<TUserRec>(id, found));
}

void TAccountManager::DeleteGroup() {
    std::int32_t id = 0;
    bool found = false;
    if (IdParam(1, id)) Succeeded(MarkDeleted<TGroupRec>(id, found));
}

void TAccountManager::DeleteShare() {
    std::int32_t id = 0;
    bool found = false;
    if (IdParam(1, id)) Succeeded(MarkDeleted<TShareRec>(id, found));
}

void TAccountManager::DeleteMembership() {
    std::int32_t groupId = 0, userId = 0;
    if (!IdParam(1, groupId) || !IdParam(2, userId)) return;
    bool found = false;
    if (!Succeeded(ReadGroupAt(groupId, GroupBuf, found)) || !found) return;
    bool missing = false; // no membership file: nothing to remove
    Succeeded(RemovePair(GroupBuf.Id, userId, missing));
}
