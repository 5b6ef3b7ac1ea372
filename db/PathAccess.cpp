#include "db/PathAccess.h"

#include "db/Membership.h"
#include "db/RecordAccess.h"
#include "util/CodePage.h"

namespace {

constexpr TShareAccess FullAccess = AccessRead | AccessWrite | AccessExecute;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool ShareApplies(const TShareRec& share, const ShortStr<255>& upperPath) {
    const ShortStr<255> local = UpperStr(share.LocalPath);
    const std::string_view path = upperPath.View();
    if (local.Empty()) return true;
    if (!path.starts_with(local.View())) return false;
    return path.size() == local.Length() || IsSeparator(local[local.Length() - 1]) ||
           IsSeparator(path[local.Length()]);
}

// Walks the shares in id order and joins what Grant gives for each live applying one.
template <class TGrant> TShareAccess GatherAccess(const ShortStr<255>& path, TGrant grant) {
    const ShortStr<255> upperPath = UpperStr(path);
    TShareAccess rights = 0;
    TShareBuf share;
    for (share.Id = 0; ReadShare(share, share.Id); ++share.Id) {
        if (IsDeleted(share.Flags) || !ShareApplies(share, upperPath)) continue;
        rights |= grant(share);
        if ((rights & FullAccess) == FullAccess) break;
    }
    return rights;
}

} // namespace

TShareAccess UserPathAccess(const TUserBuf& user, const ShortStr<255>& path) {
    return GatherAccess(path, [&](const TShareBuf& share) {
        TShareAccess r = 0;
        if (share.OwnerId == user.Id) r |= share.OwnerAccess;
        TGroupBuf group;
        if (ReadGroup(group, share.GroupId) && IsMember(group, user.Id)) r |= share.GroupAccess;
        return r;
    });
}

TShareAccess GroupPathAccess(const TGroupBuf& group, const ShortStr<255>& path) {
    return GatherAccess(path, [&](const TShareBuf& share) {
        return share.GroupId == group.Id ? share.GroupAccess : TShareAccess(0);
    });
}

bool UserMayR(const TUserBuf& user, const ShortStr<255>& path) {
    return (UserPathAccess(user, path) & AccessRead) != 0;
}
bool UserMayW(const TUserBuf& user, const ShortStr<255>& path) {
    return (UserPathAccess(user, path) & AccessWrite) != 0;
}
bool UserMayX(const TUserBuf& user, const ShortStr<255>& path) {
    return (UserPathAccess(user, path) & AccessExecute) != 0;
}
bool UserMayV(const TUserBuf& user, const ShortStr<255>& path) {
    return (UserPathAccess(user, path) & AccessView) != 0;
}
bool UserMayN(const TUserBuf& user, const ShortStr<255>& path) {
    return (UserPathAccess(user, path) & AccessNone) != 0;
}
bool GroupMayR(const TGroupBuf& group, const ShortStr<255>& path) {
    return (GroupPathAccess(group, path) & AccessRead) != 0;
}
bool GroupMayW(const TGroupBuf& group, const ShortStr<255>& path) {
    return (GroupPathAccess(group, path) & AccessWrite) != 0;
}
bool GroupMayX(const TGroupBuf& group, const ShortStr<255>& path) {
    return (GroupPathAccess(group, path) & AccessExecute) != 0;
}
