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

TStatus TMemberIndex::Read(std::int32_t userCount, std::int32_t groupCount) {
    userCount = std::max(userCount, 0);
    groupCount = std::max(groupCount, 0);
    Start.assign(static_cast<std::size_t>(userCount) + 1, 0);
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
    std::int64_t bytes = 0;
    const TStatus status = ScanRecords<TMemberRec>(
        MemberFileName,
        [&](const TMemberRec* recs, std::int32_t count, std::int32_t first) {
            if (first == 0)
                pairs.reserve(std::min(
                    static_cast<std::size_t>(WholeRecords(bytes, sizeof(TMemberRec))), compactAt));
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int32_t u = recs[i].UserId, g = recs[i].GroupId;
                if (u >= 0 && u < userCount && g >= 0 && g < groupCount) pairs.push_back({u, g});
            }
            if (pairs.size() >= compactAt) compact();
            return false;
        },
        &bytes);
    if (!status.Ok()) {
        Start.assign(1, 0);
        return status;
    }
    // Two counting sorts, no comparisons: the users bucketed by group, then the groups dealt
    // out to their users in group order, so each user's groups arrive ascending and a copy
    // of a pair lands right after the first.
    std::vector<std::int32_t> groupStart(static_cast<std::size_t>(groupCount) + 1, 0);
    for (const TPair& p : pairs) {
        ++groupStart[static_cast<std::size_t>(p.Group) + 1];
        ++Start[static_cast<std::size_t>(p.User) + 1];
    }
    for (std::size_t g = 1; g < groupStart.size(); ++g)
        groupStart[g] += groupStart[g - 1];
    for (std::size_t u = 1; u < Start.size(); ++u)
        Start[u] += Start[u - 1];
    std::vector<std::int32_t> usersByGroup(pairs.size());
    {
        std::vector<std::int32_t> at(groupStart.begin(), groupStart.end() - 1);
        for (const TPair& p : pairs)
            usersByGroup[static_cast<std::size_t>(at[static_cast<std::size_t>(p.Group)]++)] =
                p.User;
    }
    pairs = {};
    Groups.resize(usersByGroup.size());
    std::vector<std::int32_t> end(Start.begin(), Start.end() - 1);
    for (std::size_t g = 0; g + 1 < groupStart.size(); ++g) {
        for (auto k = groupStart[g]; k < groupStart[g + 1]; ++k) {
            const auto u = static_cast<std::size_t>(usersByGroup[static_cast<std::size_t>(k)]);
            const auto at = static_cast<std::size_t>(end[u]);
            if (at > static_cast<std::size_t>(Start[u]) && Groups[at - 1] == std::int32_t(g))
                continue; // the pair once more
            Groups[at] = static_cast<std::int32_t>(g);
            ++end[u];
        }
    }
    // Close the gaps that the copies left.
    std::int32_t out = 0;
    for (std::size_t u = 0; u < end.size(); ++u) {
        const std::int32_t first = Start[u];
        Start[u] = out;
        for (std::int32_t k = first; k < end[u]; ++k) // moves down or stays
            Groups[static_cast<std::size_t>(out++)] = Groups[static_cast<std::size_t>(k)];
    }
    Start.back() = out;
    Groups.resize(static_cast<std::size_t>(out));
    return status;
}
