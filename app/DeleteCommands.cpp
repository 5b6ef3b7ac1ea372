// The commands that take things out of the database: -du, -dg and -ds set the deleted bit
// of one record and write it back in place; -dm removes a membership. None prints; what
// is not there is said on standard error with exit code 3. A share id must be a number, a
// user or group id a number or a name: a slip such as "12O" would otherwise read as 0 and
// delete record 0.

#include "app/AccountManager.h"
#include "db/Membership.h"
#include "db/RecordWrite.h"

#include <string>

namespace {

// Marks record Id of TRec deleted. Absent says why nothing was done ("no user with id 9",
// "user 9 is already deleted"); What names the kind in it.
template <class TRec> TStatus Delete(std::int32_t id, const char* what, std::string& absent) {
    bool found = false, was = false;
    TStatus status = MarkDeleted<TRec>(id, found, &was);
    if (status.Ok() && !found)
        absent = std::string("no ") + what + " with id " + std::to_string(id);
    if (status.Ok() && was)
        absent = std::string(what) + " " + std::to_string(id) + " is already deleted";
    return status;
}

} // namespace

void TAccountManager::DeleteUser() {
    std::int32_t id = 0;
    std::string absent;
    if (UserIdParam(1, id) && Succeeded(Delete<TUserRec>(id, "user", absent)) && !absent.empty())
        NothingThere(absent);
}

void TAccountManager::DeleteGroup() {
    std::int32_t id = 0;
    std::string absent;
    if (GroupIdParam(1, id) && Succeeded(Delete<TGroupRec>(id, "group", absent)) && !absent.empty())
        NothingThere(absent);
}

void TAccountManager::DeleteShare() {
    std::int32_t id = 0;
    std::string absent;
    if (IdParam(1, id) && Succeeded(Delete<TShareRec>(id, "share", absent)) && !absent.empty())
        NothingThere(absent);
}
// The pair goes whatever the user and group records say: a pair whose group has no record,
// or a deleted one, is removed like any other.
void TAccountManager::DeleteMembership() {
    std::int32_t groupId = 0, userId = 0;
    if (!GroupIdParam(1, groupId) || !UserIdParam(2, userId)) return;
    bool missing = false, found = false;
    if (Succeeded(RemovePair(groupId, userId, missing, found)) && !found)
        NothingThere("user " + std::to_string(userId) + " is not in group " +
                     std::to_string(groupId));
}
