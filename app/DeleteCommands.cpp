// The commands that take things out of the database: -du, -dg and -ds set the deleted bit
// of one record and write it back in place; -dm removes a membership. None prints; what
// is not there is said on standard error with exit code 3. A share id must be a number, a
// user or group id a number or a name: a slip such as "12O" would otherwise read as 0 and
// delete record 0.

#include "app/AccountManager.h"

#include <string>

namespace {

// What is not there to delete: "no user with id 9", "user 9 is already deleted"; What
// names the kind.
std::string Absent(const char* what, std::int32_t id, bool found) {
    return found ? std::string(what) + " " + std::to_string(id) + " is already deleted"
                 : std::string("no ") + what + " with id " + std::to_string(id);
}

} // namespace

void TAccountManager::DeleteRecord(TMarkedFile file, const char* what, std::int32_t id) {
    bool found = false, was = false;
    if (Succeeded(Store->MarkDeleted(file, id, found, was)) && (!found || was))
        NothingThere(Absent(what, id, found));
}

void TAccountManager::DeleteUser() {
    std::int32_t id = 0;
    if (UserIdParam(1, id)) DeleteRecord(TMarkedFile::mfUsers, "user", id);
}

void TAccountManager::DeleteGroup() {
    std::int32_t id = 0;
    if (GroupIdParam(1, id)) DeleteRecord(TMarkedFile::mfGroups, "group", id);
}

void TAccountManager::DeleteShare() {
    std::int32_t id = 0;
    if (IdParam(1, id)) DeleteRecord(TMarkedFile::mfShares, "share", id);
}

// The pair goes whatever the user and group records say: a pair whose group has no record,
// or a deleted one, is removed like any other.
void TAccountManager::DeleteMembership() {
    std::int32_t groupId = 0, userId = 0;
    if (!GroupIdParam(1, groupId) || !UserIdParam(2, userId)) return;
    bool found = false;
    if (Succeeded(Store->RemovePair(groupId, userId, found)) && !found)
        NothingThere("user " + std::to_string(userId) + " is not in group " +
                     std::to_string(groupId));
}
