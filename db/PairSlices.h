#pragma once
// Memberships by user, built without holding the file's pairs: each user's group ids in one
// slice of one array. The caller reads the membership file in two passes under one hold
// (db/RecordScan.h, ScanRecordsInPasses) and hands every pair whose ids it counts to Count
// in the first pass and to Place in the second; Slices in between turns the counts into
// slices. Afterwards Start[u] .. Start[u + 1] are user u's group ids, in no particular order.
// Memory: one id per pair, one offset per user, and 2 MiB of buckets when there are many
// users (below 65,536 users the pairs go straight to their places).
//
// The pairs go through buckets by user range before they are counted or placed: the users
// of a bucket own one stretch of the array, so emptying a bucket touches memory that stays
// in the cache, where pairs taken in file order would jump all over it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Sorts a user's slice ascending: insertion sort, as a slice mostly holds few ids, and the
// library's sort for a long one (a user in thousands of groups).
inline void SortSlice(std::int32_t* first, std::int32_t* end) {
    if (end - first > 32) {
        std::sort(first, end);
        return;
    }
    for (std::int32_t* k = first + (first < end ? 1 : 0); k < end; ++k) {
        const std::int32_t v = *k;
        std::int32_t* j = k;
        for (; j > first && j[-1] > v; --j)
            *j = j[-1];
        *j = v;
    }
}

class TPairSlices {
public:
    // Users: ids 0 to Users - 1 (at least 0).
    explicit TPairSlices(std::int32_t users);

    void Count(std::int32_t user, std::int32_t group) { Add(user, group, false); }
    void Slices();
    void Place(std::int32_t user, std::int32_t group) { Add(user, group, true); }
    // After the second pass.
    void Finish();

    std::vector<std::int32_t> Start; // Users + 1 offsets into Groups
    std::vector<std::int32_t> Groups;

private:
    static constexpr std::size_t Buckets = 256;
    static constexpr std::size_t Room = 1024; // pairs per bucket
    struct TPair {
        std::int32_t User, Group;
    };
    void Add(std::int32_t user, std::int32_t group, bool place) {
        if (Direct) { // few users: their stretch of the index stays in the cache anyway
            if (place)
                Groups[static_cast<std::size_t>(--Start[static_cast<std::size_t>(user)])] = group;
            else
                ++Start[static_cast<std::size_t>(user) + 1];
            return;
        }
        const auto b = static_cast<std::size_t>(user) >> Shift;
        Pairs[b * Room + Used[b]++] = {user, group};
        if (Used[b] == Room) Empty(b, place);
    }
    void Empty(std::size_t b, bool place);
    void EmptyAll(bool place);

    bool Direct;
    unsigned Shift = 0;
    std::vector<TPair> Pairs;
    std::size_t Used[Buckets] = {};
};
