// The read-only commands: -lu (listing and user view), -lg, -ls. They change no file and
// create none.

#include "app/AccessText.h"
#include "app/AccountManager.h"
#include "db/Membership.h"
#include "db/RecordAccess.h"
#include "support/ConsoleOutput.h"
#include "support/NumberText.h"

namespace {

ShortStr<255> Number(std::int32_t value) {
    return IntToStr(value, 0);
}

// "name [id]", the form in which the listings show users and groups.
ShortStr<255> NameWithId(const ShortStr<8>& name, std::int32_t id) {
    return name + " [" + Number(id) + "]";
}

} // namespace

void TAccountManager::ListUsers() {
    if (Param(1).Empty())
        ListAllUsers();
    else
        ShowUser(Param(1));
}

void TAccountManager::ListAllUsers() {
    WriteLine("User listing:");
    NewLine();
    WriteLine("username [id]");
    WriteLine("  in groups");
    WriteLine("-------------");
    for (std::int32_t u = 0; ReadUser(UserBuf, u); ++u) {
        if (IsDeleted(UserBuf.Flags)) continue;
        WriteLine(NameWithId(UserBuf.UserName, u));
        // Deleted groups take part: a membership in one is listed under its stored name.
        for (std::int32_t g = 0; ReadGroup(GroupBuf, g); ++g)
            if (IsMember(GroupBuf, u)) WriteLine("  -> " + NameWithId(GroupBuf.GroupName, g));
    }
}

void TAccountManager::ShowUser(const ShortStr<255>& name) {
    if (!FindUserByName(UserBuf, name)) return;
    WriteLine("User record:");
    NewLine();
    if (IsDeleted(UserBuf.Flags)) return;
    WriteLine("UserID   : " + Number(UserBuf.Id));
    WriteLine("Username : " + UserBuf.UserName);
    WriteLine("Uploads  : " + Number(UserBuf.UpFiles) + "/" + Number(UserBuf.UpKB) + "KB");
    WriteLine("Downloads: " + Number(UserBuf.DownFiles) + "/" + Number(UserBuf.DownKB) + "KB");
    if (UserBuf.RatioValue == 0)
        WriteLine("Ratio    : Disabled");
    else if (UserBuf.RatioMode == RatioFiles)
        WriteLine("Ratio    : File Count/1:" + Number(UserBuf.RatioValue));
    else if (UserBuf.RatioMode == RatioBytes)
        WriteLine("Ratio    : Byte Count/1:" + Number(UserBuf.RatioValue));
    // Any other ratio mode names no ratio kind: no ratio line.
    WriteText("Groups   : ");
    for (std::int32_t g = 0; ReadGroup(GroupBuf, g); ++g)
        if (IsMember(GroupBuf, UserBuf.Id)) WriteText(GroupBuf.GroupName + " ");
    NewLine();
}

void TAccountManager::ListGroups() {
    WriteLine("Group listing:");
    NewLine();
    WriteLine("groupname [id]");
    WriteLine("--------------");
    for (std::int32_t g = 0; ReadGroup(GroupBuf, g); ++g)
        if (!IsDeleted(GroupBuf.Flags)) WriteLine(NameWithId(GroupBuf.GroupName, g));
}

void TAccountManager::ListShares() {
    WriteLine("Share listing:");
    for (std::int32_t s = 0; ReadShare(ShareBuf, s); ++s) {
        if (IsDeleted(ShareBuf.Flags)) continue;
        NewLine();
        WriteLine("shareid..: " + Number(s));
        WriteLine("localpath: " + ShareBuf.LocalPath);
        WriteLine("ftppath..: " + ShareBuf.FtpPath);
        // An owner or group id that names no readable record shows as "?" and the id.
        const ShortStr<255> owner = ReadUser(UserBuf, ShareBuf.OwnerId)
                                        ? ShortStr<255>(UserBuf.UserName)
                                        : "?" + Number(ShareBuf.OwnerId);
        const ShortStr<255> group = ReadGroup(GroupBuf, ShareBuf.GroupId)
                                        ? ShortStr<255>(GroupBuf.GroupName)
                                        : "?" + Number(ShareBuf.GroupId);
        WriteLine("access...: " + AccessToText(ShareBuf.OwnerAccess) +
                  AccessToText(ShareBuf.GroupAccess) + AccessToText(ShareBuf.OtherAccess) + " " +
                  owner + " " + group);
    }
}
