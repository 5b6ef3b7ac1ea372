#include "db/PairSlices.h"

#include <algorithm>
#include <bit>

namespace {

// Below this many pairs a range is sorted by insertion: the radix sort's counts would cost
// more than the comparisons.
constexpr std::uint32_t FewPairs = 48;
// The radix sort takes up to this many bits of a packed pair at a time, and no more than a
// range's pairs would make worth counting: fewer steps over the range, each of which costs
// more than its counts (2^14 of them at most, which the cache holds beside the range).
constexpr unsigned DigitBits = 14;
constexpr std::int64_t MaxRanges = 512;

} // namespace

TPairSlices::TPairSlices(std::int32_t users, std::int32_t groups, std::int64_t pairs)
    : Users(std::max(users, 0)) {
    users = Users;
    groups = std::max(groups, 0);
    GroupBits = groups > 1
                    ? static_cast<unsigned>(std::bit_width(static_cast<std::uint32_t>(groups - 1)))
                    : 0;
    // Ranges of at least 2,048 pairs when the pairs spread as the estimate says, and at
    // most MaxRanges of them, whose next places the second pass keeps in the cache.
    const std::int64_t density = std::max<std::int64_t>(pairs, 0);
    const std::int64_t users64 = std::max<std::int64_t>(users, 1);
    unsigned shift = 0;
    while (shift < 31 && ((std::int64_t(1) << shift) * density < 2048 * users64 ||
                          (static_cast<std::int64_t>(users) - 1) >> shift >= MaxRanges))
        ++shift;
    // The place in the range and the group share 32 bits.
    Shift = std::min({shift, 32 - GroupBits, 31u});
    RangeMask = (std::uint32_t(1) << Shift) - 1;
    GroupMask = GroupBits == 0 ? 0 : ~std::uint32_t(0) >> (32 - GroupBits);
    At.assign(users > 0 ? (static_cast<std::size_t>(users - 1) >> Shift) + 1 : 0, 0);
}

// At[r] counts range r's pairs, then becomes the place of its first (kept in From[r]); the
// second pass moves it on to the end of the pairs placed.
void TPairSlices::Slices() {
    std::uint32_t total = 0;
    From.resize(At.size());
    for (std::size_t r = 0; r < At.size(); ++r) {
        const std::uint32_t count = At[r];
        From[r] = At[r] = total;
        total += count;
        Largest = std::max(Largest, count);
    }
    Keys = std::make_unique_for_overwrite<std::uint32_t[]>(total);
}

// The range's packed pairs ascending, in place or in Room: an LSD radix sort in steps of up
// to DigitBits bits, all counted in one read of the range.
const std::uint32_t* TPairSlices::SortRange(std::uint32_t* first, std::uint32_t n,
                                            std::vector<std::uint32_t>& room) {
    const unsigned bits = Shift + GroupBits;
    if (n < 2 || bits == 0) return first;
    if (n < FewPairs) {
        for (std::uint32_t* k = first + 1; k < first + n; ++k) {
            const std::uint32_t v = *k;
            std::uint32_t* j = k;
            for (; j > first && j[-1] > v; --j)
                *j = j[-1];
            *j = v;
        }
        return first;
    }
    if (n > room.size()) {
        std::sort(first, first + n);
        return first;
    }
    const unsigned most = std::clamp(static_cast<unsigned>(std::bit_width(n)), 8u, DigitBits);
    const unsigned steps = (bits + most - 1) / most;
    const unsigned digit = (bits + steps - 1) / steps;
    const std::uint32_t bins = std::uint32_t(1) << digit, mask = bins - 1;
    Counts.assign(std::size_t(steps) * bins, 0);
    for (std::uint32_t k = 0; k < n; ++k)
        for (unsigned s = 0; s < steps; ++s)
            ++Counts[s * bins + ((first[k] >> (s * digit)) & mask)];
    std::uint32_t* from = first;
    std::uint32_t* to = room.data();
    for (unsigned s = 0; s < steps; ++s) {
        std::uint32_t* count = Counts.data() + std::size_t(s) * bins;
        const unsigned low = s * digit;
        if (count[(from[0] >> low) & mask] == n) continue; // one digit throughout: in order
        for (std::uint32_t b = 0, sum = 0; b < bins; ++b) {
            const std::uint32_t c = count[b];
            count[b] = sum;
            sum += c;
        }
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t v = from[k];
            to[count[(v >> low) & mask]++] = v;
        }
        std::swap(from, to);
    }
    return from;
}

bool TPairSlices::Bucket(std::uint32_t* keys, std::uint32_t n, std::vector<std::uint32_t>& room,
                         std::vector<std::uint32_t>& start) {
    const std::uint32_t places = std::uint32_t(1) << Shift;
    if (n > room.size() || places > 4 * n + 1024) {
        std::sort(keys, keys + n);
        return false;
    }
    start.assign(places + 1, 0);
    for (std::uint32_t k = 0; k < n; ++k)
        ++start[(keys[k] >> GroupBits) + 1];
    for (std::uint32_t p = 0; p < places; ++p)
        start[p + 1] += start[p];
    for (std::uint32_t k = 0; k < n; ++k)
        room[start[keys[k] >> GroupBits]++] = keys[k];
    start.pop_back(); // what is left: the end of each place's pairs
    return true;
}

void TPairSlices::ForRepeated(const TRepeated& repeated) {
    std::vector<std::uint64_t> marks;  // the groups seen of the user at hand
    std::vector<std::uint32_t> copies; // of one user: a group for each copy past its first
    ForEachUserKeys(
        false, [&](std::int32_t user, const std::uint32_t* keys, std::uint32_t n, bool sorted) {
            if (n < 2) return;
            if (sorted) {
                for (std::uint32_t k = 0; k < n;) {
                    std::uint32_t next = k + 1;
                    while (next < n && keys[next] == keys[k])
                        ++next;
                    if (next - k > 1)
                        repeated(user, static_cast<std::int32_t>(keys[k] & GroupMask),
                                 static_cast<std::int32_t>(next - k));
                    k = next;
                }
                return;
            }
            if (marks.empty()) marks.assign((std::size_t(GroupMask) >> 6) + 1, 0);
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::uint32_t g = keys[k] & GroupMask;
                std::uint64_t& word = marks[g >> 6];
                const std::uint64_t bit = std::uint64_t(1) << (g & 63);
                if ((word & bit) != 0) [[unlikely]]
                    copies.push_back(g);
                word |= bit;
            }
            for (std::uint32_t k = 0; k < n; ++k)
                marks[(keys[k] & GroupMask) >> 6] = 0;
            if (copies.empty()) return;
            std::sort(copies.begin(), copies.end());
            for (std::size_t c = 0; c < copies.size();) {
                std::size_t next = c + 1;
                while (next < copies.size() && copies[next] == copies[c])
                    ++next;
                repeated(user, static_cast<std::int32_t>(copies[c]),
                         static_cast<std::int32_t>(next - c + 1));
                c = next;
            }
            copies.clear();
        });
}
