#pragma once
// What the listings of zarnacct read before they print, in whichever form: each file once,
// one after the other, keeping only what is shown, so that no file is held while the
// output is written. A missing file reads as an empty one; a file that cannot be read gives
// the status that says which and why, and the data is then not to be used.

#include "db/MemberIndex.h"
#include "db/NameTable.h"
#include "db/Records.h"
#include "platform/Status.h"
#include "text/ShortStr.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// -lu: every user and every group by name and flag, and which groups each user belongs to
// (deleted groups included, as the listing shows them).
struct TUserListingData {
    std::vector<TNameEntry> Users, Groups;
    TMemberIndex Members;

    TStatus Read();
};

// -lu NAME: the first record of the name, deleted or not; for a live one also the names of
// the groups and the ids of those it belongs to (the group file and memberships are not read
// for a deleted or missing one).
struct TUserViewData {
    bool Found = false;
    TUserBuf User;
    std::vector<TNameEntry> Groups;
    std::vector<std::int32_t> MemberOf;

    TStatus Read(const ShortStr<255>& name);
};

// -ls: the live shares in id order, with the names of their owners and groups.
class TShareListingData {
public:
    struct TShare {
        std::int32_t Id;
        std::int32_t OwnerId, GroupId;
        TShareAccess Owner, Group, Other;
        std::string_view LocalPath, FtpPath; // into the data: valid while it lives
    };

    TStatus Read();
    const std::vector<TShare>& Shares() const { return List; }
    // The owner's or the group's name; null when the id names no record (an id below 0, at
    // or beyond the end of its file, or no file). Deleted records still give their names.
    const ShortStr<8>* OwnerName(std::int32_t id) const;
    const ShortStr<8>* GroupName(std::int32_t id) const;

private:
    std::vector<TShare> List;
    std::string Paths; // every share's two paths, one after the other
    // The owners named by the shares, ascending, and their names where a record was found.
    std::vector<std::int32_t> OwnerIds;
    std::vector<ShortStr<8>> OwnerNames;
    std::vector<bool> OwnerFound;
    std::vector<TNameEntry> Groups;
};
