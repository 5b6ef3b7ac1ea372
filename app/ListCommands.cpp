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
#include "text/SlotTable.h"

#include <array>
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

// The name, or "?" and the id when Id names no record, as the two pieces of a line that
// show it (Id's text must outlast them).
std::array<std::string_view, 2> NameOrId(const ShortStr<8>* name, const TDecimal& id) {
    if (name != nullptr) return {name->View(), ""}; // not {}: a piece is copied from its data
    return {"?", id.View()};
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
    TMemberIndex& members = data.Members; // let go as it is walked
    WriteLine("User listing:");
    NewLine();
    WriteLine("username [id]");
    WriteLine("  in groups");
    WriteLine("-------------");
    // Each group's line is composed once, into one table of slots: a group stands under many
    // users, the lines of a listing lie side by side in memory, and a slot is copied whole.
    TSlotTable<32> lines; // "  -> " name " [" id "]" CR LF: at most 28 bytes
    lines.Reserve(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        char composed[257];
        const std::size_t length = ComposeLine({"  -> ", groups[g].Name.View(), " [",
                                                Decimal(static_cast<std::int32_t>(g)).View(), "]"},
                                               composed);
        lines.Add({composed, length});
    }
    TDecimalCounter idText; // the visits come in id order, from 0
    members.ForEachUser([&](std::int32_t id, std::span<const std::int32_t> groupsOf) {
        if (id > 0) idText.Next();
        const TNameEntry& user = users[static_cast<std::size_t>(id)];
        if (user.Deleted) return;
        // Deleted groups take part: a membership in one is listed under its stored name.
        // A user's lines go into the output buffer in one piece: listings write millions.
        // The room is a slot per line, as each is copied whole.
        if (char* room = OutputRoom(257 + groupsOf.size() * lines.SlotSize)) {
            char* at = room + ComposeLine({user.Name.View(), " [", idText.View(), "]"}, room);
            for (const std::int32_t g : groupsOf)
                at = lines.CopyWhole(static_cast<std::size_t>(g), at);
            OutputUsed(static_cast<std::size_t>(at - room));
            return;
        }
        WriteNameWithId("", user.Name, id);
        for (const std::int32_t g : groupsOf)
            WriteChars(lines.View(static_cast<std::size_t>(g)));
    });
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
        WriteLineOf({"shareid..: ", Decimal(s.Id).View()});
        WriteLineOf({"localpath: ", s.LocalPath});
        WriteLineOf({"ftppath..: ", s.FtpPath});
        // Owner and group records marked deleted still give their names.
        const ShortStr<5> owner = AccessToText(s.Owner), group = AccessToText(s.Group),
                          other = AccessToText(s.Other);
        const TDecimal ownerId = Decimal(s.OwnerId), groupId = Decimal(s.GroupId);
        const auto ownerName = NameOrId(data.OwnerName(s.OwnerId), ownerId);
        const auto groupName = NameOrId(data.GroupName(s.GroupId), groupId);
        WriteLineOf({"access...: ", owner.View(), group.View(), other.View(), " ", ownerName[0],
                     ownerName[1], " ", groupName[0], groupName[1]});
    }
}
