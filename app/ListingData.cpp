/*
 * Loads the data that three listings show. Each Read stops at the first status that isn't Ok and
 * hands it back. For the shares, the first scan fills the list and one string of path characters,
 * then the owner ids it gathered decide which user names the second scan keeps, and the two name
 * lookups answer from memory. That Read appends to its members without clearing them, so it needs
 * a new object.
 */
#include "app/ListingData.h"

#include "db/FileNames.h"
#include "db/Membership.h"
#include "db/RecordAccess.h"
#include "db/RecordKinds.h"
#include "db/RecordScan.h"

#include <algorithm>

TStatus TUserListingData::Read() {
    TStatus status = ReadNames<TUserRec>(Users);
    if (status.Ok()) status = ReadNames<TGroupRec>(Groups);
    // The memberships come last because their Read takes the numbers of users and groups, known
    // only once both name lists are in.
    if (status.Ok())
        status = Members.Read(static_cast<std::int32_t>(Users.size()),
                              static_cast<std::int32_t>(Groups.size()));
    return status;
}

TStatus TUserViewData::Read(const ShortStr<255>& name) {
    TStatus status = FindUser(name, User, Found);
    // A missing or deleted user also returns Ok here, so the caller has to look at Found and the
    // flags before using the groups.
    if (!status.Ok() || !Found || IsDeleted(User.Flags)) return status;
    status = ReadNames<TGroupRec>(Groups);
    if (status.Ok())
        status = ReadGroupsOf(User.Id, static_cast<std::int32_t>(Groups.size()), MemberOf);
    return status;
}

TStatus TShareListingData::Read() {
    // The paths go into one table of characters; the shares point into it once it is whole.
    struct TPlace {
        std::size_t LocalAt, FtpAt;
    };
    std::vector<TPlace> places;
    const TStatus read = ScanRecords<TShareRec>(
        ShareFileName, [&](const TShareRec* recs, std::int32_t count, std::int32_t first) {
            for (std::int32_t i = 0; i < count; ++i) {
                const TShareRec& s = recs[i];
                if (IsDeleted(s.Flags)) continue;
                List.push_back({first + i,
                                s.OwnerId,
                                s.GroupId,
                                s.OwnerAccess,
                                s.GroupAccess,
                                s.OtherAccess,
                                {},
                                {}});
                // Noted before the append, while Paths.size() is still this share's start. With
                // paths of 4 and 6 characters the first share gets 0 and 4, and the next one
                // starts at 10.
                places.push_back({Paths.size(), Paths.size() + s.LocalPath.Length()});
                Paths.append(s.LocalPath.View()).append(s.FtpPath.View());
            }
            return false;
        });
    if (!read.Ok()) return read;
    // Views are taken only now, since an append may move the characters and leave earlier views
    // dangling.
    const std::string_view all = Paths;
    for (std::size_t k = 0; k < List.size(); ++k) {
        const std::size_t end = k + 1 < List.size() ? places[k + 1].LocalAt : all.size();
        List[k].LocalPath = all.substr(places[k].LocalAt, places[k].FtpAt - places[k].LocalAt);
        List[k].FtpPath = all.substr(places[k].FtpAt, end - places[k].FtpAt);
    }
    if (List.empty()) return read;

    // The names of the users that the shares name as owners, and nothing of the others: one
    // pass over the user file keeps just these.
    for (const TShare& s : List)
        OwnerIds.push_back(s.OwnerId);
    // Sorted and without duplicates, so that binary search works and one index serves OwnerIds,
    // OwnerNames and OwnerFound.
    std::sort(OwnerIds.begin(), OwnerIds.end());
    OwnerIds.erase(std::unique(OwnerIds.begin(), OwnerIds.end()), OwnerIds.end());
    OwnerNames.resize(OwnerIds.size());
    OwnerFound.assign(OwnerIds.size(), false);
    TStatus status = ScanRecords<TUserRec>(
        UserFileName, [&](const TUserRec* recs, std::int32_t count, std::int32_t first) {
            // Starts at the first owner in this batch. With owners -1, 3 and 700 and a batch of
            // 256 records from 512, k is 2 and the name comes from recs[188]. An id that no batch
            // holds, such as -1, keeps OwnerFound false.
            auto k = static_cast<std::size_t>(
                std::lower_bound(OwnerIds.begin(), OwnerIds.end(), first) - OwnerIds.begin());
            for (; k < OwnerIds.size() && OwnerIds[k] < first + count; ++k) {
                OwnerNames[k] = recs[OwnerIds[k] - first].UserName;
                OwnerFound[k] = true;
            }
            return k == OwnerIds.size(); // every owner found: the rest is not needed
        });
    if (status.Ok()) status = ReadNames<TGroupRec>(Groups);
    return status;
}

const ShortStr<8>* TShareListingData::OwnerName(std::int32_t id) const {
    const auto at = std::lower_bound(OwnerIds.begin(), OwnerIds.end(), id);
    const auto k = static_cast<std::size_t>(at - OwnerIds.begin());
    return at != OwnerIds.end() && *at == id && OwnerFound[k] ? &OwnerNames[k] : nullptr;
}

const ShortStr<8>* TShareListingData::GroupName(std::int32_t id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= Groups.size()) return nullptr;
    return &Groups[static_cast<std::size_t>(id)].Name;
}
