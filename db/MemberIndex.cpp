#include "db/MemberIndex.h"

#include "db/FileNames.h"
#include "db/RecordScan.h"
#include "db/Records.h"

#include <algorithm>

// Two passes over the file, under one hold of it, instead of one held copy of its pairs
// (db/PairSlices.h). Memory is one id per pair, however often a pair stands.
TStatus TMemberIndex::Read(std::int32_t userCount, std::int32_t groupCount) {
    Users = std::max(userCount, 0);
    groupCount = std::max(groupCount, 0);
    Slices.reset();
    std::int64_t bytes = 0;
    const std::int32_t users = Users;
    const TStatus status = ScanRecordsInPasses<TMemberRec>(
        MemberFileName, 2,
        [&](int pass, const TMemberRec* recs, std::int32_t n, std::int32_t first) {
            // Sized by the file, which the first block follows.
            if (pass == 0 && first == 0)
                Slices.emplace(users, groupCount, WholeRecords(bytes, sizeof(TMemberRec)));
            if (pass == 1 && first == 0) Slices->Slices();
            for (std::int32_t i = 0; i < n; ++i) {
                const std::int32_t u = recs[i].UserId, g = recs[i].GroupId;
                if (u < 0 || u >= users || g < 0 || g >= groupCount) continue;
                if (pass == 0)
                    Slices->Count(u);
                else
                    Slices->Place(u, g);
            }
            return false;
        },
        &bytes);
    if (!status.Ok()) Slices.reset();
    return status;
}
