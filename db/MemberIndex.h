#pragma once
// Who belongs to which group, from one read of the membership file: for each user id, the
// ids of the groups it belongs to, each once and in ascending order. Only pairs whose user
// and group have a record count (ids from 0 to the number of records less one); a group
// that is marked deleted still counts.

#include "platform/Status.h"

#include <cstdint>
#include <span>
#include <vector>

class TMemberIndex {
public:
    // Empty for a user id outside the index.
    std::span<const std::int32_t> GroupsOf(std::int32_t userId) const;

    // Reads the membership file (missing: nobody belongs anywhere) for users below
    // UserCount and groups below GroupCount. A count below 0 counts as 0, as no id lies
    // below it: with no groups nobody belongs anywhere, and with no users the index is
    // empty.
    TStatus Read(std::int32_t userCount, std::int32_t groupCount);

private:
    std::vector<std::int32_t> Start; // user u's groups are Groups[Start[u]..Start[u+1])
    std::vector<std::int32_t> Groups;
};
