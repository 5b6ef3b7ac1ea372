// The commands that put records into the database: -au, -ag, -as, -am. Only -au and -ag
// write a message, and only once their write has succeeded.

#include "app/AccessText.h"
#include "app/AccountManager.h"
#include "db/FileNames.h"
#include "db/Membership.h"
#include "db/RecordAccess.h"
#include "support/ConsoleOutput.h"
#include "support/NumberText.h"

namespace {

const ShortStr<8>& UserNameOf(const TUserBuf& b) {
    return b.UserName;
}
const ShortStr<8>& GroupNameOf(const TGroupBuf& b) {
    return b.GroupName;
}

// What AddUser and AddGroup do not share: the file operations, the name field and the
// word that starts their messages.
template <class TBuf> struct TNamedKind {
    bool (*Read)(TBuf&, std::int32_t);
    bool (*Write)(TBuf&);
    const ShortStr<8>& (*NameOf)(const TBuf&);
    const char* Kind; // "User" or "Group"
};

// Places Buf by name: over the record of the same name (deleted ones included), else over
// the first deleted record, else at the end; then writes it. The two searches are separate
// walks from id 0, so a record of that name wins over a deleted record before it. On
// success Message holds what to print.
template <class TBuf>
bool PlaceAndWrite(TBuf& buf, TBuf& scan, const TNamedKind<TBuf>& kind, ShortStr<255>& message) {
    const ShortStr<255> what = kind.Kind;
    for (std::int32_t i = 0; kind.Read(scan, i); ++i) {
        if (kind.NameOf(scan) == kind.NameOf(buf)) {
            buf.Id = i;
            message = what + " updated";
            return kind.Write(buf);
        }
    }
    for (std::int32_t i = 0; kind.Read(scan, i); ++i) {
        if (IsDeleted(scan.Flags)) {
            buf.Id = i;
            message =
                what + " written with free userid: " + IntToStr(i, 0) + " (check for old access)";
            return kind.Write(buf);
        }
    }
    buf.Id = AppendId;
    if (!kind.Write(buf)) return false;
    // The same text for users and groups, "User" and "userid" included.
    message = "User written in with new userid: " + IntToStr(buf.Id, 0);
    return true;
}

// Five characters of the access text from position From on; fewer where the text ends.
std::string_view AccessPiece(std::string_view text, std::size_t from) {
    return from < text.size() ? text.substr(from, 5) : std::string_view();
}

} // namespace

void TAccountManager::AddUser() {
    static_cast<TUserRec&>(UserBuf) = TUserRec{};
    UserBuf.UserName = Param(1);
    UserBuf.Password = Param(2);
    ShortStr<255> message;
    if (PlaceAndWrite(UserBuf, UserScanBuf, {ReadUser, WriteUser, UserNameOf, "User"}, message))
        WriteLine(message);
    else
        WriteFailed(UserFileName);
}

void TAccountManager::AddGroup() {
    static_cast<TGroupRec&>(GroupBuf) = TGroupRec{};
    GroupBuf.GroupName = Param(1);
    ShortStr<255> message;
    if (PlaceAndWrite(GroupBuf, GroupScanBuf, {ReadGroup, WriteGroup, GroupNameOf, "Group"},
                      message))
        WriteLine(message);
    else
        WriteFailed(GroupFileName);
}

void TAccountManager::AddShare() {
    static_cast<TShareRec&>(ShareBuf) = TShareRec{};
    const std::string_view access = Param(3).View();
    ShareBuf.LocalPath = Param(1);
    ShareBuf.FtpPath = Param(2);
    ShareBuf.OwnerId = NumberParam(4);
    ShareBuf.OwnerAccess = ParseAccess(AccessPiece(access, 0));
    ShareBuf.GroupId = NumberParam(5);
    ShareBuf.GroupAccess = ParseAccess(AccessPiece(access, 5));
    ShareBuf.OtherAccess = ParseAccess(AccessPiece(access, 10));
    ShareBuf.Id = AppendId;
    if (!WriteShare(ShareBuf)) WriteFailed(ShareFileName);
}

void TAccountManager::AddMembership() {
    if (!ReadGroup(GroupBuf, NumberParam(1))) return;
    if (!AddMember(GroupBuf, NumberParam(2))) WriteFailed(MemberFileName);
}
