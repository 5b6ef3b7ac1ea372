#include "db/MemberIndex.h"

#include "db/FileNames.h"
#include "db/PairSlices.h"
#include "db/RecordScan.h"
#include "db/Records.h"

#include <algorithm>
#include <optional>

std::span<const std::int32_t> TMemberIndex::GroupsOf(std::int32_t userId) const {
    if (userId < 0 || static_cast<std::size_t>(userId) + 1 >= Start.size()) return {};
    const auto u = static_cast<std::size_t>(userId);
    return std::span<const std::int32_t>(Groups).subspan(
        static_cast<std::size_t>(Start[u]), static_cast<std::size_t>(Start[u + 1] - Start[u]));
}

// Two passes over the file, under one hold of it, instead of one held copy of its pairs
// (db/PairSlices.h), which also sort each user's groups and squeeze out copies. Memory is
// the index itself, one id per pair and one offset per user, however often a pair stands.
TStatus TMemberIndex::Read(std::int32_t userCount, std::int32_t groupCount) {
    userCount = std::max(userCount, 0);
    groupCount = std::max(groupCount, 0);
    Start.assign(1, 0);
    Groups.clear();
    std::int64_t bytes = 0;
    std::optional<TPairSlices> slices; // sized by the file, which the first block follows
    const TStatus status = ScanRecordsInPasses<TMemberRec>(
        MemberFileName, 2,
        [&](int pass, const TMemberRec* recs, std::int32_t n, std::int32_t first) {
            if (pass == 0 && first == 0)
                slices.emplace(userCount, groupCount, WholeRecords(bytes, sizeof(TMemberRec)));
            if (pass == 1 && first == 0) slices->Slices();
            for (std::int32_t i = 0; i < n; ++i) {
                const std::int32_t u = recs[i].UserId, g = recs[i].GroupId;
                if (u < 0 || u >= userCount || g < 0 || g >= groupCount) continue;
                if (pass == 0)
                    slices->Count(u);
                else
                    slices->Place(u, g);
            }
            return false;
        },
        &bytes);
    if (!status.Ok() || !slices) return status;
    slices->Finish();
    Start = std::move(slices->Start);
    Groups = std::move(slices->Groups);
    return status;
}
