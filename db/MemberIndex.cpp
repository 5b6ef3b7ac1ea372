#include "db/MemberIndex.h"

#include "db/FileNames.h"
#include "db/PairSlices.h"
#include "db/RecordScan.h"
#include "db/Records.h"

#include <algorithm>

std::span<const std::int32_t> TMemberIndex::GroupsOf(std::int32_t userId) const {
    if (userId < 0 || static_cast<std::size_t>(userId) + 1 >= Start.size()) return {};
    const auto u = static_cast<std::size_t>(userId);
    return std::span<const std::int32_t>(Groups).subspan(
        static_cast<std::size_t>(Start[u]), static_cast<std::size_t>(Start[u + 1] - Start[u]));
}

// Two passes over the file, under one hold of it, instead of one held copy of its pairs
// (db/PairSlices.h); then each user's slice is sorted (a user belongs to few groups, so
// insertion sort) and its copies squeezed out, all in place. Memory is the index itself,
// one id per pair and one offset per user, however often a pair stands.
TStatus TMemberIndex::Read(std::int32_t userCount, std::int32_t groupCount) {
    userCount = std::max(userCount, 0);
    groupCount = std::max(groupCount, 0);
    Start.assign(1, 0);
    Groups.clear();
    TPairSlices slices(userCount);
    const TStatus status = ScanRecordsInPasses<TMemberRec>(
        MemberFileName, 2,
        [&](int pass, const TMemberRec* recs, std::int32_t n, std::int32_t first) {
            if (pass == 1 && first == 0) slices.Slices();
            for (std::int32_t i = 0; i < n; ++i) {
                const std::int32_t u = recs[i].UserId, g = recs[i].GroupId;
                if (u < 0 || u >= userCount || g < 0 || g >= groupCount) continue;
                if (pass == 0)
                    slices.Count(u, g);
                else
                    slices.Place(u, g);
            }
            return false;
        });
    if (!status.Ok()) return status;
    slices.Finish();
    Start = std::move(slices.Start);
    Groups = std::move(slices.Groups);
    std::size_t out = 0;
    for (std::size_t u = 0; u + 1 < Start.size(); ++u) {
        const auto first = static_cast<std::size_t>(Start[u]);
        const auto end = static_cast<std::size_t>(Start[u + 1]);
        Start[u] = static_cast<std::int32_t>(out);
        std::int32_t* g = Groups.data();
        SortSlice(g + first, g + end);
        for (std::size_t k = first; k < end; ++k) // copies squeezed out, moving down or staying
            if (out == static_cast<std::size_t>(Start[u]) || g[out - 1] != g[k]) g[out++] = g[k];
    }
    Start.back() = static_cast<std::int32_t>(out);
    Groups.resize(out);
    return status;
}
