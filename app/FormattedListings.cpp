/*
 * Writes the data already read for a listing as structured records. Each writer opens its document
 * with a column table, sends the values of each record in that table's order and closes the
 * document with End. Values carry no column name, so a table and the calls that fill it must
 * change together. Names of groups are found by using the group id as an index.
 */
#include "app/FormattedListings.h"

#include "app/AccessText.h"
#include "db/RecordKinds.h"
#include "text/NumberText.h"

namespace {

constexpr std::string_view UserColumns[] = {"id", "name", "groups", "group_ids"};
// A deleted user's nulls are counted from this table, so "deleted" must stay the third column and
// the live branch must write one value for each column after it.
constexpr std::string_view UserViewColumns[] = {
    "id",      "name",  "deleted",    "up_files",    "up_kb",  "down_files",
    "down_kb", "ratio", "ratio_mode", "ratio_value", "groups", "group_ids"};
constexpr std::string_view GroupColumns[] = {"id", "name"};
constexpr std::string_view ShareColumns[] = {
    "id",       "local_path", "ftp_path", "owner_access", "group_access", "everybody_access",
    "owner_id", "owner_name", "group_id", "group_name"};

// The groups and group_ids columns of a user in these groups.
void GroupColumnsOf(TRecordOutput& out, std::span<const std::int32_t> groupIds,
                    const std::vector<TNameEntry>& groups) {
    // The names go out between BeginItems and EndItems as one column, the ids as the next. The ids
    // index groups unchecked, so each must be below its size.
    out.BeginItems();
    for (const std::int32_t g : groupIds)
        out.Item(groups[static_cast<std::size_t>(g)].Name.View());
    out.EndItems();
    out.IntList(groupIds);
}

// What the text's ratio line says: null where it has none.
void RatioColumn(TRecordOutput& out, const TUserRec& user) {
    // The value is tested before the mode, so a ratio value of 0 reads "disabled" even under a
    // mode that is otherwise unknown.
    if (user.RatioValue == 0)
        out.Text("disabled");
    else if (user.RatioMode == RatioFiles)
        out.Text("files");
    else if (user.RatioMode == RatioBytes)
        out.Text("bytes");
    else
        out.Null();
}

void NameOrNull(TRecordOutput& out, const ShortStr<8>* name) {
    if (name != nullptr)
        out.Text(name->View());
    else
        out.Null();
}

} // namespace

void WriteUserListing(TOutputFormat format, TUserListingData& data) {
    TRecordOutput out(format);
    // Each group's name and id are made into their item forms once, side by side: a group
    // stands under many users.
    TItemForms groups(format, 2);
    // Deleted groups are added too. Skipping one would shift the forms after it, and users would
    // be shown with the wrong groups.
    for (std::size_t g = 0; g < data.Groups.size(); ++g) {
        groups.AddText(data.Groups[g].Name.View());
        groups.AddInt(static_cast<std::int64_t>(g));
    }
    out.BeginList("users", UserColumns);
    TDecimalCounter idText; // the visits come in id order, from 0
    data.Members.ForEachUser([&](std::int32_t id, std::span<const std::int32_t> groupsOf) {
        // The counter must advance before the return for deleted users. If user 1 is deleted and
        // did not count, user 2 would be written with id 1.
        if (id > 0) idText.Next();
        const TNameEntry& user = data.Users[static_cast<std::size_t>(id)];
        if (user.Deleted) return;
        out.BeginRecord();
        out.Digits(idText.View());
        out.Text(user.Name.View());
        // The last argument picks the form in the order added above: 0 is the name, 1 the id.
        out.ItemList(groupsOf, groups, 0);
        out.ItemList(groupsOf, groups, 1);
        out.EndRecord();
    });
    out.End();
}

void WriteUserView(TOutputFormat format, const TUserViewData& data) {
    TRecordOutput out(format);
    out.BeginOne("user", UserViewColumns);
    if (data.Found) {
        const TUserBuf& user = data.User;
        const bool deleted = IsDeleted(user.Flags);
        out.BeginRecord();
        out.Int(user.Id);
        out.Text(user.UserName.View());
        out.Bool(deleted);
        if (deleted) {
            // Three columns are written by now, so of the twelve the nine from index 3 to 11
            // become null and the record keeps its full width.
            for (std::size_t k = 3; k < std::size(UserViewColumns); ++k)
                out.Null();
        } else {
            out.Int(user.UpFiles);
            out.Int(user.UpKB);
            out.Int(user.DownFiles);
            out.Int(user.DownKB);
            RatioColumn(out, user);
            out.Int(user.RatioMode);
            out.Int(user.RatioValue);
            GroupColumnsOf(out, data.MemberOf, data.Groups);
        }
        out.EndRecord();
    }
    out.End();
}

void WriteGroupListing(TOutputFormat format, const std::vector<TNameEntry>& groups) {
    TRecordOutput out(format);
    out.BeginList("groups", GroupColumns);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // The id is the position in the vector, so a skipped group leaves a gap: with group 1
        // deleted, the ids run 0, 2.
        if (groups[g].Deleted) continue;
        out.BeginRecord();
        out.Int(static_cast<std::int32_t>(g));
        out.Text(groups[g].Name.View());
        out.EndRecord();
    }
    out.End();
}

void WriteShareListing(TOutputFormat format, const TShareListingData& data) {
    TRecordOutput out(format);
    out.BeginList("shares", ShareColumns);
    for (const TShareListingData::TShare& s : data.Shares()) {
        out.BeginRecord();
        out.Int(s.Id);
        out.Text(s.LocalPath);
        out.Text(s.FtpPath);
        out.Text(AccessToText(s.Owner).View());
        out.Text(AccessToText(s.Group).View());
        out.Text(AccessToText(s.Other).View());
        out.Int(s.OwnerId);
        // The id before it is written even when no name is found, so a share pointing at a record
        // that does not exist still shows which id it holds.
        NameOrNull(out, data.OwnerName(s.OwnerId));
        out.Int(s.GroupId);
        NameOrNull(out, data.GroupName(s.GroupId));
        out.EndRecord();
    }
    out.End();
}
