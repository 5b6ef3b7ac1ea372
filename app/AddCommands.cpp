// The commands that put records into the database: -au, -ag, -as, -am. Only -au and -ag
// write a message, and only once their change is on the device; the notes of a cut or of
// a record that takes over a deleted one's ties follow on standard error.

#include "app/AccessText.h"
#include "app/AccountManager.h"
#include "app/FieldFit.h"
#include "cli/ConsoleOutput.h"
#include "cli/ErrorLines.h"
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
    TRecordTies ties;
    if (!Succeeded(Store->PutUser(UserBuf, UserBuf.Id, how, ties))) return;
    WriteLine(PlacedMessage("User", how, UserBuf.Id));
    SayCut(CutNote("user name", Arg(1), sizeof UserBuf.UserName - 1));
    SayCut(PasswordCutNote(Arg(2), sizeof UserBuf.Password - 1));
    if (how == TPlacement::plReused) SayTakeOver(true, UserBuf.UserName.View(), UserBuf.Id, ties);
}

void TAccountManager::AddGroup() {
    static_cast<TGroupRec&>(GroupBuf) = TGroupRec{};
    GroupBuf.GroupName = Param(1);
    TPlacement how{};
    TRecordTies ties;
    if (!Succeeded(Store->PutGroup(GroupBuf, GroupBuf.Id, how, ties))) return;
    WriteLine(PlacedMessage("Group", how, GroupBuf.Id));
    SayCut(CutNote("group name", Arg(1), sizeof GroupBuf.GroupName - 1));
    if (how == TPlacement::plReused)
        SayTakeOver(false, GroupBuf.GroupName.View(), GroupBuf.Id, ties);
}

void TAccountManager::AddShare() {
    std::int32_t owner = 0, group = 0;
    if (!UserIdParam(4, owner) || !GroupIdParam(5, group) || !LiveUser(owner) || !LiveGroup(group))
        return;
    static_cast<TShareRec&>(ShareBuf) = TShareRec{};
    const std::string_view access = Arg(3);
    ShareBuf.LocalPath = Arg(1);
    ShareBuf.FtpPath = Arg(2);
    ShareBuf.OwnerId = owner;
    ShareBuf.OwnerAccess = ParseAccess(AccessPiece(access, 0));
    ShareBuf.GroupId = group;
    ShareBuf.GroupAccess = ParseAccess(AccessPiece(access, 5));
    ShareBuf.OtherAccess = ParseAccess(AccessPiece(access, 10));
    if (!Succeeded(Store->AppendShare(ShareBuf, ShareBuf.Id))) return;
    SayCut(CutNote("access text", access, AccessTextRoom));
}

void TAccountManager::AddMembership() {
    std::int32_t group = 0, user = 0;
    if (!GroupIdParam(1, group) || !UserIdParam(2, user) || !LiveGroup(group) || !LiveUser(user))
        return;
    bool added = false;
    if (Succeeded(Store->AddPair(group, user, added)) && !added)
        WriteErrorLine("user " + std::to_string(user) + " is already in group " +
                       std::to_string(group) + ": nothing written");
}
