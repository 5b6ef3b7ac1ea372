#include "db/PairSlices.h"

#include <algorithm>

TPairSlices::TPairSlices(std::int32_t users)
    : Start(static_cast<std::size_t>(std::max(users, 0)) + 1, 0), Direct(users < 65536) {
    if (!Direct) Pairs.resize(Buckets * Room);
    while ((static_cast<std::int64_t>(std::max(users, 0)) >> Shift) >
           static_cast<std::int64_t>(Buckets))
        ++Shift;
}

void TPairSlices::Empty(std::size_t b, bool place) {
    const TPair* p = Pairs.data() + b * Room;
    if (place) {
        for (std::size_t k = 0; k < Used[b]; ++k)
            Groups[static_cast<std::size_t>(--Start[static_cast<std::size_t>(p[k].User)])] =
                p[k].Group;
    } else {
        for (std::size_t k = 0; k < Used[b]; ++k)
            ++Start[static_cast<std::size_t>(p[k].User) + 1];
    }
    Used[b] = 0;
}

void TPairSlices::EmptyAll(bool place) {
    if (Direct) return;
    for (std::size_t b = 0; b < Buckets; ++b)
        Empty(b, place);
}

// Start[u + 1] counts user u's pairs, then becomes the end of its slice; the second pass
// fills each slice from its end down, which leaves Start[u] its first place.
void TPairSlices::Slices() {
    EmptyAll(false);
    for (std::size_t u = 1; u < Start.size(); ++u)
        Start[u] += Start[u - 1];
    Groups.resize(static_cast<std::size_t>(Start.back()));
    for (std::size_t u = 0; u + 1 < Start.size(); ++u)
        Start[u] = Start[u + 1];
}

void TPairSlices::Finish() {
    EmptyAll(true);
    Pairs = std::vector<TPair>(); // not {}, which would empty it and keep its memory
}
