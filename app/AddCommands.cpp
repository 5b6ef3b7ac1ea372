// The commands that put records into the database: -au, -ag, -as, -am. Only -au and -ag
// write a message, and only once their change is on the device.

#include "app/AccessText.h"
#include "app/AccountManager.h"
#include "cli/ConsoleOutput.h"
#include "db/Membership.h"
#include "db/RecordAccess.h"
#include "db/RecordWrite.h"
#include "text/NumberText.h"

namespace {

// The message of a placed user or group; Kind is "User" or "Group".
ShortStr<255> PlacedMessage(const char* kind, TPlacement how, std::int32_t id) {
    switch (how) {
    case TPlacement::plUpdated:
        return ShortStr<255>(kind) + " updated";
    case TPlacement::plReused:
        return ShortStr<255>(kind) + " written with free userid: " + IntToStr(id, 0) +
               " (check for old access)";
    case TPlacement::plAppended:
        break;
    }
    // The same text for users and groups, "User" and "userid" included.
    return "User written in with new userid: " + IntToStr(id, 0);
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
    TPlacement how{};
    if (Succeeded(PutByName(static_cast<const TUserRec&>(UserBuf), UserBuf.Id, how)))
        WriteLine(PlacedMessage("User", how, UserBuf.Id));
}

void TAccountManager::AddGroup() {
    static_cast<TGroupRec&>(GroupBuf) = TGroupRec{};
    GroupBuf.GroupName = Param(1);
    TPlacement how{};
    if (Succeeded(PutByName(static_cast<const TGroupRec&>(GroupBuf), GroupBuf.Id, how)))
        WriteLine(PlacedMessage("Group", how, GroupBuf.Id));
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
    Succeeded(PutRecord(static_cast<const TShareRec&>(ShareBuf), ShareBuf.Id));
}

void TAccountManager::AddMembership() {
    bool found = false;
    if (!Succeeded(ReadGroupAt(NumberParam(1), GroupBuf, found)) || !found) return;
    Succeeded(AppendMember(GroupBuf.Id, NumberParam(2)));
}
