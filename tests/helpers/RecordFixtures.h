#pragma once
// Builders for database records and fixture files, so that a test reads as its data:
// WriteRecords("zarnd.usr", {User("ann"), Deleted(User("bob"))}).

#include "db/Records.h"
#include "helpers/TestFiles.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace record_fixtures {

inline TUserRec User(std::string_view name, std::string_view password = "") {
    TUserRec u;
    u.UserName = name;
    u.Password = password;
    return u;
}

inline TGroupRec Group(std::string_view name) {
    TGroupRec g;
    g.GroupName = name;
    return g;
}

inline TShareRec Share(std::string_view local, std::string_view ftp, std::int32_t owner,
                       std::int32_t group, TShareAccess ownerAccess = 0,
                       TShareAccess groupAccess = 0, TShareAccess otherAccess = 0) {
    TShareRec s;
    s.LocalPath = local;
    s.FtpPath = ftp;
    s.OwnerId = owner;
    s.GroupId = group;
    s.OwnerAccess = ownerAccess;
    s.GroupAccess = groupAccess;
    s.OtherAccess = otherAccess;
    return s;
}

inline TMemberRec Member(std::int32_t user, std::int32_t group) {
    TMemberRec m;
    m.UserId = user;
    m.GroupId = group;
    return m;
}

// A copy of the record marked deleted.
template <class TRec> TRec Deleted(TRec rec) {
    rec.Flags = static_cast<std::uint8_t>(rec.Flags | FlagDeleted);
    return rec;
}

// A file of the given records, optionally followed by stray bytes (a partial record). A file
// of users is made readable by its owner alone, as the tool creates it.
template <class TRec>
void WriteRecords(const std::string& file, const std::vector<TRec>& recs, std::size_t stray = 0) {
    testing_support::Bytes image = testing_support::ImagesOf(recs);
    image.insert(image.end(), stray, 0xAB);
    testing_support::WriteFileBytes(file, image);
    if constexpr (std::is_same_v<TRec, TUserRec>)
        std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_write);
}

} // namespace record_fixtures
