#pragma once
// Memberships by user, built without holding the file's pairs: each user's group ids, in
// ascending order and each once, user after user. The caller reads the membership file in
// two passes under one hold (db/RecordScan.h, ScanRecordsInPasses) and hands every pair
// whose ids it counts (user below Users, group below Groups) to Count in the first pass and
// to Place in the second; Slices goes in between. Afterwards ForEachUser walks the users
// with their groups, or ForRepeated tells of every pair that stood more than once instead:
// the listing and the consistency check build on the same pass.
// Memory: one id per pair, and for the walk the room of one range (1 MiB at most; for
// ForRepeated a table of four times that).
//
// How, and why so: the users are cut into ranges of 2^Shift ids, so that a range holds a
// few thousand pairs and there are at most 512 ranges (more only when the group ids take so
// many bits that a place in a larger range would not fit beside them). The first pass only
// counts the pairs of each range; the second puts each pair, packed into 32 bits as its
// user's place in the range and its group, at the next place of its range. So the second
// pass writes into one cache line (and one page) per range, which stay cached, where
// placing each pair at its user's own place would touch a line that is no longer cached for
// nearly every pair. Afterwards each range is handled while it is in the cache. For the
// listing it is sorted by its packed numbers (a radix sort in two steps, no comparisons),
// which orders it by user and each user's groups ascending and sets copies of a pair side by
// side, so that they are squeezed out as the groups are unpacked. For the check it is not
// sorted at all: each pair is looked up in a table of the range's pairs (open addressing,
// in the cache beside the range), and a pair that finds itself there is a copy; only the
// copies, which are few, are sorted. A range with more pairs than RangeRoom, which only a
// user in a great many groups makes, is sorted in place instead.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// Ranges up to this many pairs are sorted through a second array of their size (or, for
// ForRepeated, looked up in a table of twice as many slots of 8 bytes); a larger one is
// sorted in place.
inline constexpr std::uint32_t RangeRoom = 1u << 18;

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
        Keys[At[u >> Shift]++] = (u & RangeMask) << GroupBits | static_cast<std::uint32_t>(group);
    }
    // After the second pass: Visit(user, groups) for each user from 0 to Users - 1 in turn,
    // with its group ids ascending and each once (a span that lasts until the next visit).
    // Once: the pairs' memory is let go.
    template <class TVisit> void ForEachUser(TVisit visit);
    // After the second pass instead of ForEachUser, for a caller that wants only the pairs
    // that were placed more than once: Repeated(user, group, times) sees each of them,
    // ascending by user and then by group. Once: the pairs' memory is let go.
    using TRepeated =
        std::function<void(std::int32_t user, std::int32_t group, std::int32_t times)>;
    void ForRepeated(const TRepeated& repeated);

private:
    // Each user that has pairs, range after range: Visit(user, keys, n) with the user's n
    // packed pairs, ascending (each range sorted by SortRange); then the pairs' memory is
    // let go.
    template <class TVisit> void ForEachUserKeys(TVisit visit);
    // The range's packed pairs ascending, in place or in Room (the result says where).
    const std::uint32_t* SortRange(std::uint32_t* first, std::uint32_t n,
                                   std::vector<std::uint32_t>& room);

    std::int32_t Users = 0;
    unsigned GroupBits = 0, Shift = 0;
    std::uint32_t RangeMask = 0, GroupMask = 0;
    // The packed pairs, range after range, in huge pages where the system has them (tens of
    // megabytes for millions of pairs; small pages would cost a fault each, and the second
    // pass, which writes into up to 512 ranges at once, a miss of the address cache). Not
    // zeroed first: a range is read only as far as the second pass filled it.
    std::unique_ptr<std::uint32_t[]> Keys;
    std::vector<std::uint32_t> From; // per range: the place of its first pair
    // Per range: its count (first pass), then the place of its next pair (second pass), which
    // leaves the end of its pairs.
    std::vector<std::uint32_t> At;
    std::uint32_t Largest = 0;         // pairs in the largest range
    std::vector<std::uint32_t> Counts; // the radix sort's, kept from range to range
};

template <class TVisit> void TPairSlices::ForEachUserKeys(TVisit visit) {
    std::vector<std::uint32_t> room(std::min(Largest, RangeRoom));
    for (std::size_t r = 0; r < At.size(); ++r) {
        const std::uint32_t n = At[r] - From[r];
        const auto base = static_cast<std::uint32_t>(r) << Shift;
        const std::uint32_t* sorted = SortRange(Keys.get() + From[r], n, room);
        for (std::uint32_t k = 0; k < n;) {
            const std::uint32_t place = sorted[k] >> GroupBits;
            std::uint32_t next = k + 1;
            while (next < n && sorted[next] >> GroupBits == place)
                ++next;
            visit(static_cast<std::int32_t>(base + place), sorted + k, next - k);
            k = next;
        }
    }
    Keys.reset();
    At = std::vector<std::uint32_t>(); // not {}, which would empty it and keep its memory
    From = std::vector<std::uint32_t>();
}

template <class TVisit> void TPairSlices::ForEachUser(TVisit visit) {
    std::vector<std::int32_t> groups; // one user's
    std::int32_t next = 0;            // the next user to visit
    ForEachUserKeys([&](std::int32_t user, const std::uint32_t* keys, std::uint32_t n) {
        for (; next < user; ++next)
            visit(next, std::span<const std::int32_t>());
        groups.clear();
        for (std::uint32_t k = 0, last = ~keys[0]; k < n; ++k)
            if (keys[k] != last) {
                last = keys[k];
                groups.push_back(static_cast<std::int32_t>(last & GroupMask));
            }
        visit(next++, std::span<const std::int32_t>(groups));
    });
    for (; next < Users; ++next)
        visit(next, std::span<const std::int32_t>());
}
