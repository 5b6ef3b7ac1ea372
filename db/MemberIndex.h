#pragma once
// Who belongs to which group, from one read of the membership file: for each user id, the
// ids of the groups it belongs to, each once and in ascending order, user after user. Only
// pairs whose user and group have a record count (ids from 0 to the number of records less
// one); a group that is marked deleted still counts.

#include "db/PairSlices.h"
#include "platform/Status.h"

#include <cstdint>
#include <optional>
#include <span>

class TMemberIndex {
public:
    // Reads the membership file (missing: nobody belongs anywhere) for users below
    // UserCount and groups below GroupCount. A count below 0 counts as 0, as no id lies
    // below it: with no groups nobody belongs anywhere, and with no users there is nobody.
    TStatus Read(std::int32_t userCount, std::int32_t groupCount);

    // After a Read that succeeded, once: Visit(user, groups) for each user id from 0 to
    // UserCount - 1 in turn, with its group ids (a span that lasts until the next visit).
    // Each user's groups are sorted only now, while those of its neighbours are in the
    // cache, and the index is let go as it is walked.
    template <class TVisit> void ForEachUser(TVisit visit) {
        if (Slices) {
            Slices->ForEachUser(visit);
            Slices.reset();
            return;
        }
        for (std::int32_t u = 0; u < Users; ++u)
            visit(u, std::span<const std::int32_t>());
    }

private:
    std::int32_t Users = 0;
    std::optional<TPairSlices> Slices; // none without pairs to place
};
