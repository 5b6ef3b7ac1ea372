#pragma once
// Reading a record file in blocks. A scan over a large file with one system read per
// record spends nearly all its time in the calls; whole blocks of records cut that to one
// read per block. The file is held open (and locked) for the whole scan, so a block shows
// the same records that single reads would.

#include "support/RecFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Records per block: about 64 KiB.
template <class TRec>
constexpr std::int32_t BlockRecords = std::max<std::int32_t>(1, 65536 / sizeof(TRec));

// Hands the whole records of the open file F, from record 0 to the last whole one, to
// Visit(recs, count, firstIndex) block by block. Visit may change the records of its block;
// it returns true to stop the scan. The result is false when the size could not be learnt
// or a read failed (F.Status holds why), true otherwise.
template <class TRec, class TVisit> bool ScanBlocks(TRecFile& f, TVisit visit) {
    const std::int32_t n = f.FileSize();
    if (f.Status != 0) return false;
    std::vector<TRec> block(static_cast<std::size_t>(std::min(n, BlockRecords<TRec>)));
    for (std::int32_t first = 0; first < n;) {
        std::int32_t count = std::min(n - first, BlockRecords<TRec>);
        f.Seek(first);
        if (!f.ReadBlock(block.data(), count) || count == 0) return false;
        if (visit(block.data(), count, first)) return true;
        first += count;
    }
    return true;
}
