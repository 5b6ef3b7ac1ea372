// The read-only commands: -lu (listing and user view), -lg, -ls. Each reads the files it
// needs once, one after the other, keeping only what it shows; then, with no file held,
// it prints. They change no file and create none.

#include "app/AccessText.h"
#include "app/AccountManager.h"
#include "cli/ConsoleOutput.h"
#include "db/FileNames.h"
#include "db/MemberIndex.h"
#include "db/Membership.h"
#include "db/NameTable.h"
#include "db/RecordAccess.h"
#include "db/RecordKinds.h"
#include "db/RecordScan.h"
#include "text/NumberText.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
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

// What the share listing shows of a share: its numbers, and its two paths as places in one
// table of characters that all the shares' paths share.
struct TShareLine {
    std::int32_t Id;
    std::int32_t OwnerId, GroupId;
    TShareAccess Owner, Group, Other;
    std::uint8_t LocalLength, FtpLength;
    std::uint32_t LocalAt, FtpAt;
};

// The names of the users that the shares name as owners, and nothing of the others: one
// pass over the user file keeps just these. An id that names no record is not there.
class TOwnerNames {
public:
    explicit TOwnerNames(std::vector<std::int32_t> ids) : Ids(std::move(ids)) {
        std::sort(Ids.begin(), Ids.end());
        Ids.erase(std::unique(Ids.begin(), Ids.end()), Ids.end());
        Names.resize(Ids.size());
        Found.assign(Ids.size(), false);
    }
    TStatus Read() {
        return ScanRecords<TUserRec>(
            UserFileName, [&](const TUserRec* recs, std::int32_t count, std::int32_t first) {
                auto k = static_cast<std::size_t>(std::lower_bound(Ids.begin(), Ids.end(), first) -
                                                  Ids.begin());
                for (; k < Ids.size() && Ids[k] < first + count; ++k) {
                    Names[k] = recs[Ids[k] - first].UserName;
                    Found[k] = true;
                }
                return k == Ids.size(); // every owner found: the rest is not needed
            });
    }
    // The owner's name, or "?" and the id when Id names no record.
    ShortStr<255> NameOrId(std::int32_t id) const {
        const auto at = std::lower_bound(Ids.begin(), Ids.end(), id);
        const auto k = static_cast<std::size_t>(at - Ids.begin());
        if (at != Ids.end() && *at == id && Found[k]) return ShortStr<255>(Names[k]);
        return "?" + Number(id);
    }

private:
    std::vector<std::int32_t> Ids;
    std::vector<ShortStr<8>> Names;
    std::vector<bool> Found;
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
    // Each group's line is composed once, into one table of slots of one size: a group
    // stands under many users, the lines of a listing lie side by side in memory, and a
    // slot is copied whole (one fixed-size copy, no call) and counted by its line's length,
    // its last byte.
    constexpr std::size_t Slot = 32; // "  -> " name " [" id "]" CR LF: at most 28 bytes
    std::vector<char> lines(groups.size() * Slot);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        char composed[257];
        const std::size_t length = ComposeLine({"  -> ", groups[g].Name.View(), " [",
                                                Decimal(static_cast<std::int32_t>(g)).View(), "]"},
                                               composed);
        std::memcpy(&lines[g * Slot], composed, length);
        lines[g * Slot + Slot - 1] = static_cast<char>(length);
    }
    const auto slotOf = [&lines](std::int32_t g) {
        return &lines[static_cast<std::size_t>(g) * Slot];
    };
    members.ForEachUser([&](std::int32_t id, std::span<const std::int32_t> groupsOf) {
        const TNameEntry& user = users[static_cast<std::size_t>(id)];
        if (user.Deleted) return;
        // Deleted groups take part: a membership in one is listed under its stored name.
        // A user's lines go into the output buffer in one piece: listings write millions.
        // The room is a slot per line, as each is copied whole.
        if (char* room = OutputRoom(257 + groupsOf.size() * Slot)) {
            char* at = room + ComposeLine({user.Name.View(), " [", Decimal(id).View(), "]"}, room);
            for (const std::int32_t g : groupsOf) {
                const char* slot = slotOf(g);
                std::memcpy(at, slot, Slot);
                at += static_cast<std::uint8_t>(slot[Slot - 1]);
            }
            OutputUsed(static_cast<std::size_t>(at - room));
            return;
        }
        WriteNameWithId("", user.Name, id);
        for (const std::int32_t g : groupsOf)
            WriteChars(std::string_view(slotOf(g), static_cast<std::uint8_t>(slotOf(g)[Slot - 1])));
    });
}

void TAccountManager::ShowUser(const ShortStr<255>& name) {
    bool found = false;
    if (!Succeeded(FindUser(name, UserBuf, found))) return;
    if (!found) {
        NothingThere("no user named \"" + std::string(name.View()) + "\"");
        return;
    }
    std::vector<TNameEntry> groups;
    std::vector<std::int32_t> memberOf;
    if (!IsDeleted(UserBuf.Flags) &&
        (!Succeeded(ReadNames<TGroupRec>(groups)) ||
         !Succeeded(ReadGroupsOf(UserBuf.Id, static_cast<std::int32_t>(groups.size()), memberOf))))
        return;
    WriteLine("User record:");
    NewLine();
    if (IsDeleted(UserBuf.Flags)) {
        NothingThere("user " + std::to_string(UserBuf.Id) + " \"" +
                     std::string(UserBuf.UserName.View()) + "\" is deleted");
        return;
    }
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
    std::string paths;
    const auto keep = [&paths](const ShortStr<255>& path, std::uint32_t& at, std::uint8_t& length) {
        at = static_cast<std::uint32_t>(paths.size());
        length = static_cast<std::uint8_t>(path.Length());
        paths.append(path.View());
    };
    const TStatus read = ScanRecords<TShareRec>(ShareFileName, [&](const TShareRec* recs,
                                                                   std::int32_t count,
                                                                   std::int32_t first) {
        for (std::int32_t i = 0; i < count; ++i) {
            const TShareRec& s = recs[i];
            if (IsDeleted(s.Flags)) continue;
            TShareLine& line = shares.emplace_back();
            line = {first + i, s.OwnerId, s.GroupId, s.OwnerAccess, s.GroupAccess, s.OtherAccess, 0,
                    0,         0,         0};
            keep(s.LocalPath, line.LocalAt, line.LocalLength);
            keep(s.FtpPath, line.FtpAt, line.FtpLength);
        }
        return false;
    });
    if (!Succeeded(read)) return;
    std::vector<std::int32_t> owners;
    owners.reserve(shares.size());
    for (const TShareLine& s : shares)
        owners.push_back(s.OwnerId);
    TOwnerNames users(std::move(owners));
    std::vector<TNameEntry> groups;
    if (!shares.empty() && (!Succeeded(users.Read()) || !Succeeded(ReadNames<TGroupRec>(groups))))
        return;
    const std::string_view all = paths;
    WriteLine("Share listing:");
    for (const TShareLine& s : shares) {
        NewLine();
        WriteLine("shareid..: " + Number(s.Id));
        WriteLineOf({"localpath: ", all.substr(s.LocalAt, s.LocalLength)});
        WriteLineOf({"ftppath..: ", all.substr(s.FtpAt, s.FtpLength)});
        // Owner and group records marked deleted still give their names.
        WriteLine("access...: " + AccessToText(s.Owner) + AccessToText(s.Group) +
                  AccessToText(s.Other) + " " + users.NameOrId(s.OwnerId) + " " +
                  NameOrId(groups, s.GroupId));
    }
}
