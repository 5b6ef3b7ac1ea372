#pragma once
// Small builders for database fixture files.

#include "db/Records.h"
#include "helpers/TestFiles.h"

#include <string>
#include <vector>

namespace db_fixtures {

inline TUserRec User(const char* name, bool deleted = false) {
    TUserRec u;
    u.UserName = name;
    u.Password = "pw";
    u.Flags = deleted ? FlagDeleted : 0;
    return u;
}

inline TGroupRec Group(const char* name, bool deleted = false) {
    TGroupRec g;
    g.GroupName = name;
    g.Flags = deleted ? FlagDeleted : 0;
    return g;
}

inline TMemberRec Member(std::int32_t user, std::int32_t group) {
    TMemberRec m;
    m.UserId = user;
    m.GroupId = group;
    return m;
}

// A file of the given records, optionally followed by stray bytes.
template <class T>
void WriteRecords(const std::string& name, const std::vector<T>& recs, std::size_t stray = 0) {
    testing_support::Bytes image = testing_support::ImagesOf(recs);
    image.insert(image.end(), stray, 0xAB);
    testing_support::WriteFileBytes(name, image);
}

} // namespace db_fixtures
