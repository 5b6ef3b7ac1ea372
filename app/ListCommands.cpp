// The read-only commands: -lu (listing and user view), -lg, -ls. Each reads the files it
// needs once, one after the other, keeping only what it shows (app/ListingData.h); then,
// with no file held, it prints, as text or, with --format, as records
// (app/FormattedListings.h). They change no file and create none.

#include "app/AccessText.h"
#include "app/AccountManager.h"
#include "app/FormattedListings.h"
#include "app/ListingData.h"
#include "cli/ConsoleOutput.h"
#include "db/RecordKinds.h"
#include "text/NumberText.h"

#include <cstring>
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

// The name, or "?" and the id when Id names no record.
ShortStr<255> NameOrId(const ShortStr<8>* name, std::int32_t id) {
    return name != nullptr ? ShortStr<255>(*name) : "?" + Number(id);
}

// The user view of a record found: its heading, and for a live user its statistics, ratio
// and groups.
void WriteUserRecord(const TUserViewData& data) {
    const TUserBuf& user = data.User;
    WriteLine("User record:");
    NewLine();
    if (IsDeleted(user.Flags)) return;
    WriteLine("UserID   : " + Number(user.Id));
    WriteLine("Username : " + user.UserName);
    WriteLine("Uploads  : " + Number(user.UpFiles) + "/" + Number(user.UpKB) + "KB");
    WriteLine("Downloads: " + Number(user.DownFiles) + "/" + Number(user.DownKB) + "KB");
    if (user.RatioValue == 0)
        WriteLine("Ratio    : Disabled");
    else if (user.RatioMode == RatioFiles)
        WriteLine("Ratio    : File Count/1:" + Number(user.RatioValue));
    else if (user.RatioMode == RatioBytes)
        WriteLine("Ratio    : Byte Count/1:" + Number(user.RatioValue));
    // Any other ratio mode names no ratio kind: no ratio line.
    WriteText("Groups   : ");
    for (const std::int32_t g : data.MemberOf)
        WriteText(data.Groups[static_cast<std::size_t>(g)].Name + " ");
    NewLine();
}

} // namespace

void TAccountManager::ListUsers() {
    if (Param(1).Empty())
        ListAllUsers();
    else
        ShowUser(Param(1));
}

void TAccountManager::ListAllUsers() {
    TUserListingData data;
    if (!Succeeded(data.Read())) return;
    if (Format != TOutputFormat::ofText) {
        WriteUserListing(Format, data);
        return;
    }
    const std::vector<TNameEntry>& users = data.Users;
    const std::vector<TNameEntry>& groups = data.Groups;
    const TMemberIndex& members = data.Members;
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
        // Deleted groups take part: a membership in one is listed under its stored name.
        const auto groupsOf = members.GroupsOf(id);
        std::size_t size = 257; // the user's own line at most
        for (const std::int32_t g : groupsOf)
            size += lineAt[static_cast<std::size_t>(g) + 1] - lineAt[static_cast<std::size_t>(g)];
        // A user's lines go into the output buffer in one piece: listings write millions.
        if (char* room = OutputRoom(size)) {
            char* at =
                room + ComposeLine({users[u].Name.View(), " [", Decimal(id).View(), "]"}, room);
            for (const std::int32_t g : groupsOf) {
                const auto k = static_cast<std::size_t>(g);
                std::memcpy(at, lines.data() + lineAt[k], lineAt[k + 1] - lineAt[k]);
                at += lineAt[k + 1] - lineAt[k];
            }
            OutputUsed(static_cast<std::size_t>(at - room));
            continue;
        }
        WriteNameWithId("", users[u].Name, id);
        for (const std::int32_t g : groupsOf) {
            const auto k = static_cast<std::size_t>(g);
            WriteChars(std::string_view(lines).substr(lineAt[k], lineAt[k + 1] - lineAt[k]));
        }
    }
}

void TAccountManager::ShowUser(const ShortStr<255>& name) {
    TUserViewData data;
    if (!Succeeded(data.Read(name))) return;
    if (Format != TOutputFormat::ofText)
        WriteUserView(Format, data);
    else if (data.Found)
        WriteUserRecord(data);
    if (!data.Found)
        NothingThere("no user named \"" + std::string(name.View()) + "\"");
    else if (IsDeleted(data.User.Flags))
        NothingThere("user " + std::to_string(data.User.Id) + " \"" +
                     std::string(data.User.UserName.View()) + "\" is deleted");
}

void TAccountManager::ListGroups() {
    std::vector<TNameEntry> groups;
    if (!Succeeded(ReadNames<TGroupRec>(groups))) return;
    if (Format != TOutputFormat::ofText) {
        WriteGroupListing(Format, groups);
        return;
    }
    WriteLine("Group listing:");
    NewLine();
    WriteLine("groupname [id]");
    WriteLine("--------------");
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (!groups[g].Deleted) WriteNameWithId("", groups[g].Name, static_cast<std::int32_t>(g));
}

void TAccountManager::ListShares() {
    TShareListingData data;
    if (!Succeeded(data.Read())) return;
    if (Format != TOutputFormat::ofText) {
        WriteShareListing(Format, data);
        return;
    }
    WriteLine("Share listing:");
    for (const TShareListingData::TShare& s : data.Shares()) {
        NewLine();
        WriteLine("shareid..: " + Number(s.Id));
        WriteLineOf({"localpath: ", s.LocalPath});
        WriteLineOf({"ftppath..: ", s.FtpPath});
        // Owner and group records marked deleted still give their names.
        WriteLine("access...: " + AccessToText(s.Owner) + AccessToText(s.Group) +
                  AccessToText(s.Other) + " " + NameOrId(data.OwnerName(s.OwnerId), s.OwnerId) +
                  " " + NameOrId(data.GroupName(s.GroupId), s.GroupId));
    }
}
