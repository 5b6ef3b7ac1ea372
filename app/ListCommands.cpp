// The read-only commands: -lu (listing and user view), -lg, -ls. Each reads the files it
// needs once, one after the other, keeping only what it shows; then, with no file held,
// it prints. They change no file and create none.

#include "app/AccessText.h"
#include "app/AccountManager.h"
#include "cli/ConsoleOutput.h"
#include "db/MemberIndex.h"
#include "db/Membership.h"
#include "db/NameTable.h"
#include "db/RecordAccess.h"
#include "db/RecordKinds.h"
#include "db/RecordScan.h"
#include "text/NumberText.h"

#include <vector>

namespace {

ShortStr<255> Number(std::int32_t value) {
    return IntToStr(value, 0);
}

// "name [id]", the form in which the listings show users and groups.
void WriteNameWithId(std::string_view lead, const ShortStr<8>& name, std::int32_t id) {
    WriteLineOf({lead, name.View(), " [", Decimal(id).View(), "]"});
}

// The name of record Id, or "?" and the id when Id names no record.
ShortStr<255> NameOrId(const std::vector<TNameEntry>& names, std::int32_t id) {
    if (id >= 0 && static_cast<std::size_t>(id) < names.size())
        return ShortStr<255>(names[static_cast<std::size_t>(id)].Name);
    return "?" + Number(id);
}

// What the share listing shows of a share.
struct TShareLine {
    std::int32_t Id;
    std::int32_t OwnerId, GroupId;
    TShareAccess Owner, Group, Other;
    ShortStr<255> LocalPath, FtpPath;
};

} // namespace

void TAccountManager::ListUsers() {
    if (Param(1).Empty())
        ListAllUsers();
    else
        ShowUser(Param(1));
}

void TAccountManager::ListAllUsers() {
    std::vector<TNameEntry> users, groups;
    TMemberIndex members;
    if (!Succeeded(ReadNames<TUserRec>(users)) || !Succeeded(ReadNames<TGroupRec>(groups)) ||
        !Succeeded(members.Read(static_cast<std::int32_t>(users.size()),
                                static_cast<std::int32_t>(groups.size()))))
        return;
    WriteLine("User listing:");
    NewLine();
    WriteLine("username [id]");
    WriteLine("  in groups");
    WriteLine("-------------");
    // Each group's line is composed once, into one table: a group stands under many users,
    // and the lines of a listing lie side by side in memory.
    std::string lines;
    lines.reserve(groups.size() * 24); // "  -> " name " [" id "]" CR LF, most of them
    std::vector<std::uint32_t> lineAt(groups.size() + 1, 0);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        char composed[257];
        lines.append(composed, ComposeLine({"  -> ", groups[g].Name.View(), " [",
                                            Decimal(static_cast<std::int32_t>(g)).View(), "]"},
                                           composed));
        lineAt[g + 1] = static_cast<std::uint32_t>(lines.size());
    }
    for (std::size_t u = 0; u < users.size(); ++u) {
        if (users[u].Deleted) continue;
        const auto id = static_cast<std::int32_t>(u);
        WriteNameWithId("", users[u].Name, id);
        // Deleted groups take part: a membership in one is listed under its stored name.
        for (const std::int32_t g : members.GroupsOf(id)) {
            const auto k = static_cast<std::size_t>(g);
            WriteChars(std::string_view(lines).substr(lineAt[k], lineAt[k + 1] - lineAt[k]));
        }
    }
}

void TAccountManager::ShowUser(const ShortStr<255>& name) {
    bool found = false;
    if (!Succeeded(FindUser(name, UserBuf, found)) || !found) return;
    std::vector<TNameEntry> groups;
    std::vector<std::int32_t> memberOf;
    if (!IsDeleted(UserBuf.Flags) &&
        (!Succeeded(ReadNames<TGroupRec>(groups)) ||
         !Succeeded(ReadGroupsOf(UserBuf.Id, static_cast<std::int32_t>(groups.size()), memberOf))))
        return;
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
    for (const std::int32_t g : memberOf)
        WriteText(groups[static_cast<std::size_t>(g)].Name + " ");
    NewLine();
}

void TAccountManager::ListGroups() {
    std::vector<TNameEntry> groups;
    if (!Succeeded(ReadNames<TGroupRec>(groups))) return;
    WriteLine("Group listing:");
    NewLine();
    WriteLine("groupname [id]");
    WriteLine("--------------");
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (!groups[g].Deleted) WriteNameWithId("", groups[g].Name, static_cast<std::int32_t>(g));
}

void TAccountManager::ListShares() {
    std::vector<TShareLine> shares;
    const TStatus read = ScanRecords<TShareRec>(
        ShareFileName, [&](const TShareRec* recs, std::int32_t count, std::int32_t first) {
            for (std::int32_t i = 0; i < count; ++i) {
                const TShareRec& s = recs[i];
                if (!IsDeleted(s.Flags))
                    shares.push_back({first + i, s.OwnerId, s.GroupId, s.OwnerAccess, s.GroupAccess,
                                      s.OtherAccess, s.LocalPath, s.FtpPath});
            }
            return false;
        });
    if (!Succeeded(read)) return;
    std::vector<TNameEntry> users, groups;
    if (!shares.empty() &&
        (!Succeeded(ReadNames<TUserRec>(users)) || !Succeeded(ReadNames<TGroupRec>(groups))))
        return;
    WriteLine("Share listing:");
    for (const TShareLine& s : shares) {
        NewLine();
        WriteLine("shareid..: " + Number(s.Id));
        WriteLine("localpath: " + s.LocalPath);
        WriteLine("ftppath..: " + s.FtpPath);
        // Owner and group records marked deleted still give their names.
        WriteLine("access...: " + AccessToText(s.Owner) + AccessToText(s.Group) +
                  AccessToText(s.Other) + " " + NameOrId(users, s.OwnerId) + " " +
                  NameOrId(groups, s.GroupId));
    }
}
