/*
 * Looks at database files by name, from a count based on size alone to the read of one record.
 * WholeRecords turns a byte size into the count that CountRecords reports and ReadRecordAt checks
 * an id against. OpenForReading tells a missing file from a failed open, so that ReadRecordAt
 * answers the first with success and nothing found.
 */
#include "db/RecordScan.h"

#include "io/OsName.h"
#include "platform/File.h"

#include <cerrno>

std::int32_t WholeRecords(std::int64_t bytes, std::size_t recSize) {
    // The division drops a partial record: 2500 bytes of 1024-byte records count as 2.
    return static_cast<std::int32_t>(std::min(bytes, MaxBytePos) /
                                     static_cast<std::int64_t>(recSize));
}

bool ReadBlocks(TRecFile& f, std::size_t recSize, std::int32_t records, void* block,
                std::int32_t blockRecords, const TBlockVisit& visit) {
    return ReadRecordBlocks(
        f, recSize, 0, records, block, blockRecords,
        [&](const void*, std::int32_t count, std::int32_t first) { return visit(count, first); });
}

bool OpenForReading(TRecFile& f, const ShortStr<255>& fileName, bool& missing) {
    f.Init(fileName, ModeReadDenyWrite, 1, 0, NoTimeout);
    missing = false;
    if (f.Open()) return true;
    missing = f.Status() == ENOENT;
    return false;
}

TStatus CountRecords(const ShortStr<255>& fileName, std::size_t recSize, std::int32_t& count) {
    count = 0;
    std::int64_t bytes = 0;
    const TStatus size = platform::QueryFileSizeByName(OsName(fileName).c_str(), bytes);
    if (size.Error == ENOENT) return {};
    if (!size.Ok()) return TStatus::ReadFailed(fileName.View(), size.Error);
    count = WholeRecords(bytes, recSize);
    return {};
}

TStatus ReadRecordAt(const ShortStr<255>& fileName, std::size_t recSize, std::int32_t id, void* rec,
                     bool& found) {
    found = false;
    TRecFile f;
    bool missing = false;
    if (!OpenForReading(f, fileName, missing))
        return missing ? TStatus{} : TStatus::ReadFailed(fileName.View(), f.Status());
    const std::int32_t records = WholeRecords(f.ByteSize(), recSize);
    int error = f.Status();
    if (error == 0 && id >= 0 && id < records) {
        // The record lands in scratch first, so a failed or short read leaves Rec as the caller
        // had it.
        std::vector<char> scratch(recSize);
        // An id below records keeps this offset under MaxBytePos.
        f.Seek(static_cast<std::int32_t>(static_cast<std::int64_t>(id) *
                                         static_cast<std::int64_t>(recSize)));
        auto bytes = static_cast<std::int32_t>(recSize);
        if (f.Status() == 0 && f.ReadBlock(scratch.data(), bytes) &&
            bytes == static_cast<std::int32_t>(recSize)) {
            std::copy(scratch.begin(), scratch.end(), static_cast<char*>(rec));
            found = true;
        }
        // A short read that sets no error status ends as success with Found false.
        error = f.Status();
    }
    f.Close();
    return error == 0 ? TStatus{} : TStatus::ReadFailed(fileName.View(), error);
}
