#pragma once
// Memberships by user, built without holding the file's pairs: each user's group ids, in
// ascending order and each once, in one slice of one array. The caller reads the membership
// file in two passes under one hold (db/RecordScan.h, ScanRecordsInPasses) and hands every
// pair whose ids it counts (user below Users, group below Groups) to Count in the first pass
// and to Place in the second; Slices goes in between and Finish after them. Afterwards
// Start[u] .. Start[u + 1] are user u's group ids. ForRepeated, in Finish's place, tells of
// every pair that stood more than once instead: the consistency check and the listings build
// on the same pass.
// Memory: one id per pair, one offset per user, and up to 1.2 MiB for the sorting.
//
// How, and why so: the users are cut into ranges of 2^Shift ids, so that a range holds a
// few thousand pairs and there are at most 512 ranges (more only when the group ids take so
// many bits that a place in a larger range would not fit beside them). The first pass only
// counts the pairs of each range; the second puts each pair, packed into 32 bits as its
// user's place in the range and its group, at the next place of its range. So the second
// pass writes into one cache line (and one page) per range, which stay cached, where
// placing each pair at its user's own place would touch a line that is no longer cached for
// nearly every pair. Finish then sorts each range by its packed numbers in the cache (a
// radix sort in two steps, no comparisons): that orders the range by user and each user's
// groups ascending, and sets copies of a pair side by side, so they are squeezed out while
// the groups are unpacked into their final places.

#include <cstdint>
#include <functional>
#include <vector>

class TPairSlices {
public:
    // Users and Groups: the ids counted are 0 to Users - 1 and 0 to Groups - 1 (a count below
    // 0 counts as 0). Pairs: about how many pairs there will be (the file's records), which
    // sizes the ranges; any number is correct, a far wrong one only slower.
    TPairSlices(std::int32_t users, std::int32_t groups, std::int64_t pairs);

    void Count(std::int32_t user) { ++At[static_cast<std::uint32_t>(user) >> Shift]; }
    void Slices();
    void Place(std::int32_t user, std::int32_t group) {
        const auto u = static_cast<std::uint32_t>(user);
        Keys()[At[u >> Shift]++] = (u & RangeMask) << GroupBits | static_cast<std::uint32_t>(group);
    }
    // After the second pass: builds the slices.
    void Finish();
    // After the second pass instead of Finish, for a caller that wants only the pairs that
    // were placed more than once: Repeated(user, group, times) sees each of them, ascending
    // by user and then by group. No slices are built, and the pairs' memory is let go.
    using TRepeated =
        std::function<void(std::int32_t user, std::int32_t group, std::int32_t times)>;
    void ForRepeated(const TRepeated& repeated);

    std::vector<std::int32_t> Start; // Users + 1 offsets into Groups, after Finish
    std::vector<std::int32_t> Groups;

private:
    // The packed pairs live in Groups until Finish unpacks them.
    std::uint32_t* Keys() { return reinterpret_cast<std::uint32_t*>(Groups.data()); }
    const std::uint32_t* SortRange(std::uint32_t* first, std::uint32_t n,
                                   std::vector<std::uint32_t>& room);
    template <bool Build> void SortRanges(const TRepeated* repeated);

    unsigned GroupBits = 0, Shift = 0;
    std::uint32_t RangeMask = 0;
    // Per range: its count (first pass), then the place of its next pair (second pass), which
    // leaves the end of its pairs.
    std::vector<std::uint32_t> At;
    std::uint32_t Largest = 0;         // pairs in the largest range
    std::vector<std::uint32_t> Counts; // the radix sort's, kept from range to range
};
