#pragma once
// What other records tie to a user or group id: the memberships and the live shares that
// name it. A record written over a deleted one takes over all of them, since every other
// record names a user or group by its id alone; the add commands say so.

#include "platform/Status.h"

#include <cstdint>

struct TRecordTies {
    std::int32_t Memberships = 0; // distinct groups of the user, or distinct users of the group
    std::int32_t Shares = 0;      // live shares that name it as owner (user) or group (group)
};

// Reads the membership and the share file (each under a shared hold of its own); a missing
// file ties nothing.
TStatus ReadUserTies(std::int32_t userId, TRecordTies& ties);
TStatus ReadGroupTies(std::int32_t groupId, TRecordTies& ties);
