// The commands that take things out of the database: -du, -dg and -ds set the deleted bit
// of one record and write it back in place; -dm removes a membership. None prints.

#include "app/AccountManager.h"
#include "db/FileNames.h"
#include "db/Membership.h"
#include "db/RecordAccess.h"
#include "db/WriteError.h"

namespace {

// Reads record Id and writes it back with the deleted bit set, every other byte as read.
// False only when the write failed; an id that names no record changes nothing.
template <class TBuf>
bool MarkDeleted(TBuf& buf, std::int32_t id, bool (*read)(TBuf&, std::int32_t),
                 bool (*write)(TBuf&)) {
    if (!read(buf, id)) return true;
    buf.Flags = static_cast<std::uint8_t>(buf.Flags | FlagDeleted);
    return write(buf);
}

} // namespace

void TAccountManager::DeleteUser() {
    if (!MarkDeleted(UserBuf, NumberParam(1), ReadUser, WriteUser)) WriteFailed(UserFileName);
}

void TAccountManager::DeleteGroup() {
    if (!MarkDeleted(GroupBuf, NumberParam(1), ReadGroup, WriteGroup)) WriteFailed(GroupFileName);
}

void TAccountManager::DeleteShare() {
    if (!MarkDeleted(ShareBuf, NumberParam(1), ReadShare, WriteShare)) WriteFailed(ShareFileName);
}

void TAccountManager::DeleteMembership() {
    if (!ReadGroup(GroupBuf, NumberParam(1))) return;
    // No membership file is no failure: there is nothing to remove.
    if (!RemoveMember(GroupBuf, NumberParam(2)) && LastWriteError() != 0)
        WriteFailed(MemberFileName);
}
