#include "io/RecordBlocks.h"

#include "platform/ErrorText.h"
#include "platform/FileMap.h"

#include <algorithm>

namespace {

// About this much of the file is mapped at a time: few maps to make, and few pages held
// at once (each window's pages leave the process with its unmap).
constexpr std::int64_t WindowBytes = std::int64_t(4) << 20;

} // namespace

bool ReadRecordBlocks(TRecFile& f, std::size_t recSize, std::int32_t from, std::int32_t records,
                      void* block, std::int32_t blockRecords, const TRecordsVisit& visit) {
    const auto size = static_cast<std::int64_t>(recSize);
    f.Seek(static_cast<std::int32_t>(from * size));
    if (f.Status() != 0) return false;
    // Straight reads: the record file's own reads would ask for the size and the position
    // before each block.
    for (std::int32_t first = from; first < records;) {
        const std::int32_t want = std::min(records - first, blockRecords);
        std::size_t got = 0;
        if (!f.ReadBytes(block, static_cast<std::size_t>(want * size), got)) return false;
        const auto whole = static_cast<std::int32_t>(static_cast<std::int64_t>(got) / size);
        if (whole > 0 && visit(block, whole, first)) return true;
        if (whole < want) return true; // the end came early
        first += whole;
    }
    return true;
}

int VisitRecordBlocks(TRecFile& f, std::size_t recSize, std::int32_t records, void* block,
                      std::int32_t blockRecords, const TRecordsVisit& visit, TBlockSource source) {
    const auto size = static_cast<std::int64_t>(recSize);
    std::int32_t first = 0;
    if (source != TBlockSource::bsReads &&
        static_cast<std::int64_t>(records) * size >= MapFromBytes) {
        platform::TMapWatch watch;
        // Windows of whole blocks that start on a page, so that each can be mapped.
        const std::int64_t blockBytes = blockRecords * size;
        std::int64_t blocks = std::max<std::int64_t>(1, WindowBytes / blockBytes);
        while (blocks * blockBytes % static_cast<std::int64_t>(platform::MapGranule()) != 0)
            ++blocks;
        const std::int64_t windowRecords = blocks * blockRecords;
        while (watch.Ok() && first < records) {
            const auto n =
                static_cast<std::int32_t>(std::min<std::int64_t>(records - first, windowRecords));
            const auto bytes = static_cast<std::size_t>(n * size);
            const void* data = nullptr;
            if (!platform::MapFileRange(f.Handle(), first * size, bytes, data,
                                        source == TBlockSource::bsMapsWhenLarge)
                     .Ok())
                break; // read from here on
            watch.Watch(data, bytes);
            bool stop = false;
            for (std::int32_t k = 0; k < n && !stop; k += blockRecords)
                stop = visit(static_cast<const char*>(data) + k * size,
                             std::min(blockRecords, n - k), first + k);
            const bool cut = watch.Cut();
            (void)platform::UnmapFileRange(data, bytes); // only a bad address fails
            if (cut) return platform::ErrFileCut;
            if (stop) return 0;
            first += n;
        }
        if (first >= records) return 0;
    }
    return ReadRecordBlocks(f, recSize, first, records, block, blockRecords, visit) ? 0
                                                                                    : f.Status();
}
