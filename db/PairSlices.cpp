#include "db/PairSlices.h"

#include "platform/HugePages.h"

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
    platform::AdviseHugePages(Keys.get(), std::size_t(total) * sizeof(std::uint32_t));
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

// Each range's copies are found with a table of its packed pairs (open addressing, twice as
// many slots as pairs, so that it stays in the cache beside the range): a pair that finds
// itself in the table is a copy. A slot holds the pair beside the number of the range that
// filled it, so that a slot of an earlier range reads as free and the table is never
// cleared. Only the copies are sorted, which gives the repeated pairs in order with their
// counts.
void TPairSlices::ForRepeated(const TRepeated& repeated) {
    std::vector<std::uint64_t> table;  // range number + 1 above, the pair below; 0: never used
    std::vector<std::uint32_t> copies; // of one range: a pair for each copy past its first
    for (std::size_t r = 0; r < At.size(); ++r) {
        const std::uint32_t n = At[r] - From[r];
        std::uint32_t* keys = Keys.get() + From[r];
        const auto base = static_cast<std::uint32_t>(r) << Shift;
        if (n < 2) continue;
        if (n > RangeRoom) { // a user in a great many groups: in place
            std::sort(keys, keys + n);
            copies.clear();
            for (std::uint32_t k = 1; k < n; ++k)
                if (keys[k] == keys[k - 1]) copies.push_back(keys[k]);
        } else {
            const auto bits = static_cast<unsigned>(std::bit_width(2 * n - 1));
            const std::uint32_t mask = (std::uint32_t(1) << bits) - 1;
            if (table.size() <= mask) table.resize(std::size_t(mask) + 1, 0);
            const std::uint64_t range = std::uint64_t(r + 1) << 32;
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::uint32_t key = keys[k];
                const std::uint64_t mine = range | key;
                for (std::uint32_t at = (key * 0x9E3779B1u) >> (32 - bits);; at = (at + 1) & mask) {
                    const std::uint64_t slot = table[at];
                    if ((slot & ~std::uint64_t(0xFFFFFFFF)) != range) {
                        table[at] = mine;
                        break;
                    }
                    if (slot == mine) {
                        copies.push_back(key);
                        break;
                    }
                }
            }
            std::sort(copies.begin(), copies.end());
        }
        for (std::size_t c = 0; c < copies.size();) {
            std::size_t next = c + 1;
            while (next < copies.size() && copies[next] == copies[c])
                ++next;
            repeated(static_cast<std::int32_t>(base + (copies[c] >> GroupBits)),
                     static_cast<std::int32_t>(copies[c] & GroupMask),
                     static_cast<std::int32_t>(next - c + 1));
            c = next;
        }
        copies.clear();
    }
    Keys.reset();
    At = std::vector<std::uint32_t>();
    From = std::vector<std::uint32_t>();
}
