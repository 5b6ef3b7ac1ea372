#include "db/MemberIndex.h"

#include "db/FileNames.h"
#include "db/RecordScan.h"
#include "db/Records.h"

#include <algorithm>

std::span<const std::int32_t> TMemberIndex::GroupsOf(std::int32_t userId) const {
    if (userId < 0 || static_cast<std::size_t>(userId) + 1 >= Start.size()) return {};
    const auto u = static_cast<std::size_t>(userId);
    return std::span<const std::int32_t>(Groups).subspan(
        static_cast<std::size_t>(Start[u]), static_cast<std::size_t>(Start[u + 1] - Start[u]));
}

TDbStatus TMemberIndex::Read(std::int32_t userCount, std::int32_t groupCount) {
    Start.assign(static_cast<std::size_t>(std::max(userCount, 0)) + 1, 0);
    Groups.clear();
    struct TPair {
        std::int32_t User, Group;
    };
    std::vector<TPair> pairs;
    // Pairs may stand many times over: past this many, the copies go, so that memory
    // follows the distinct pairs rather than the file.
    std::size_t compactAt = std::size_t(1) << 22;
    const auto compact = [&] {
        std::sort(pairs.begin(), pairs.end(), [](const TPair& a, const TPair& b) {
            return a.User != b.User ? a.User < b.User : a.Group < b.Group;
        });
        pairs.erase(std::unique(pairs.begin(), pairs.end(),
                                [](const TPair& a, const TPair& b) {
                                    return a.User == b.User && a.Group == b.Group;
                                }),
                    pairs.end());
        compactAt = std::max(compactAt, 2 * pairs.size());
    };
    const TDbStatus status = ScanRecords<TMemberRec>(
        MemberFileName, [&](const TMemberRec* recs, std::int32_t count, std::int32_t) {
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int32_t u = recs[i].UserId, g = recs[i].GroupId;
                if (u >= 0 && u < userCount && g >= 0 && g < groupCount) pairs.push_back({u, g});
            }
            if (pairs.size() >= compactAt) compact();
            return false;
        });
    if (!status.Ok()) {
        Start.assign(1, 0);
        return status;
    }
    // A counting sort by user, then each user's few groups sorted and made unique.
    std::vector<std::int32_t> next(Start.size(), 0);
    for (const TPair& p : pairs)
        ++next[static_cast<std::size_t>(p.User) + 1];
    for (std::size_t u = 1; u < next.size(); ++u)
        next[u] += next[u - 1];
    Groups.resize(pairs.size());
    std::vector<std::int32_t> at(next.begin(), next.end() - 1);
    for (const TPair& p : pairs)
        Groups[static_cast<std::size_t>(at[static_cast<std::size_t>(p.User)]++)] = p.Group;
    std::int32_t out = 0;
    for (std::size_t u = 0; u + 1 < next.size(); ++u) {
        const auto first = Groups.begin() + next[u], last = Groups.begin() + next[u + 1];
        std::sort(first, last);
        const auto end = std::unique(first, last);
        Start[u] = out;
        for (auto g = first; g != end; ++g) // moves down, or stays: never past what it reads
            Groups[static_cast<std::size_t>(out++)] = *g;
    }
    Start.back() = out;
    Groups.resize(static_cast<std::size_t>(out));
    return status;
}
