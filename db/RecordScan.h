#pragma once
// Reading database files whole. A scan is one open with a shared lock (other readers go on,
// writers wait until it is done), large block reads or, for a large file, maps of it
// (io/RecordBlocks.h) that hand the records to a visitor, and the close. Only whole records that
// end within the largest position are seen; a partial record at the end of a file is not. A missing
// file reads as an empty one and is not created; every other failure to open or read is an error,
// never a shorter file.
//
// Reading a large file one record per call spends nearly all its time in the calls; the
// blocks cut that to one read per block, and the maps of a large file the copy of its bytes.
// A program that ignores the locks and cuts a file short while it is mapped makes the scan
// fail (platform::ErrFileCut) rather than the process.

#include "io/AlignedBlock.h"
#include "io/RecFile.h"
#include "io/RecordBlocks.h"
#include "platform/Status.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>

// Records per block: about 64 KiB, which stays in the cache while it is read and used.
template <class TRec>
constexpr std::int32_t BlockRecords = std::max<std::int32_t>(1, 65536 / sizeof(TRec));

// The number of whole records of RecSize bytes in a file of Bytes bytes, counting only those
// that end within the largest position.
std::int32_t WholeRecords(std::int64_t bytes, std::size_t recSize);

// Visit(count, first) is called for each block of records read into Block (room for
// BlockRecords records); it returns true to stop. F is open with record size 1. False when
// a read failed (F.Status() says why); a file that ends early ends the scan.
using TBlockVisit = std::function<bool(std::int32_t count, std::int32_t first)>;
bool ReadBlocks(TRecFile& f, std::size_t recSize, std::int32_t records, void* block,
                std::int32_t blockRecords, const TBlockVisit& visit);

// Opens the file for reading: false with Missing set (and no error) when there is no file,
// false with Status set on any other failure.
bool OpenForReading(TRecFile& f, const ShortStr<255>& fileName, bool& missing);

// Reads FileName from record 0 as often as Passes says, under one open and one shared
// hold, so that every pass sees the same records: Visit(pass, recs, count, first) sees each
// block of each pass (passes count from 0) and returns true to end that pass. Wanted(pass),
// asked before each pass after the first, may end the scan early (false: no more passes).
// Source says how the blocks are got (io/RecordBlocks.h).
template <class TRec, class TVisit, class TWanted>
TStatus ScanRecordsInPasses(const ShortStr<255>& fileName, int passes, TVisit visit, TWanted wanted,
                            std::int64_t* bytes = nullptr,
                            TBlockSource source = TBlockSource::bsMapsWhenLarge) {
    TRecFile f;
    bool missing = false;
    if (bytes != nullptr) *bytes = 0;
    if (!OpenForReading(f, fileName, missing))
        return missing ? TStatus{} : TStatus::ReadFailed(fileName.View(), f.Status());
    const std::int64_t size = f.ByteSize();
    if (bytes != nullptr) *bytes = size;
    const std::int32_t count = WholeRecords(size, sizeof(TRec));
    bool ok = f.Status() == 0;
    if (ok && count > 0) {
        const std::int32_t room = std::min(count, BlockRecords<TRec>);
        TAlignedBlock block(static_cast<std::size_t>(room) * sizeof(TRec));
        if (!block.Ok()) {
            f.Close();
            return TStatus::ReadFailed(fileName.View(), ENOMEM);
        }
        int failed = 0;
        for (int pass = 0; failed == 0 && pass < passes && (pass == 0 || wanted(pass)); ++pass)
            failed = VisitRecordBlocks(
                f, sizeof(TRec), count, block.Data(), room,
                [&](const void* recs, std::int32_t n, std::int32_t first) {
                    return visit(pass, static_cast<const TRec*>(recs), n, first);
                },
                source);
        if (failed != 0) {
            f.Close();
            return TStatus::ReadFailed(fileName.View(), failed);
        }
    }
    const int error = f.Status();
    f.Close();
    return ok ? TStatus{} : TStatus::ReadFailed(fileName.View(), error);
}

// Scans FileName from record 0: Visit(recs, count, first) sees each block and returns true
// to stop. Bytes, when given, gets the file's size in bytes as the same open saw it (0
// without the file), stray bytes after the last whole record included; it is set before
// the first visit.
template <class TRec, class TVisit>
TStatus ScanRecordsInPasses(const ShortStr<255>& fileName, int passes, TVisit visit,
                            std::int64_t* bytes = nullptr) {
    return ScanRecordsInPasses<TRec>(
        fileName, passes, visit, [](int) { return true; }, bytes);
}

template <class TRec, class TVisit>
TStatus ScanRecords(const ShortStr<255>& fileName, TVisit visit, std::int64_t* bytes = nullptr,
                    TBlockSource source = TBlockSource::bsMapsWhenLarge) {
    return ScanRecordsInPasses<TRec>(
        fileName, 1,
        [&](int, const TRec* recs, std::int32_t count, std::int32_t first) {
            return visit(recs, count, first);
        },
        [](int) { return true; }, bytes, source);
}

// The same by reads into one block of about 64 KiB only, never maps: for a scan that often
// stops early, or whose memory must stay flat whatever the file's size, as the server's
// evaluation of a path at every command of a connection.
template <class TRec, class TVisit>
TStatus ScanRecordsByReads(const ShortStr<255>& fileName, TVisit visit) {
    return ScanRecordsInPasses<TRec>(
        fileName, 1,
        [&](int, const TRec* recs, std::int32_t count, std::int32_t first) {
            return visit(recs, count, first);
        },
        [](int) { return true; }, nullptr, TBlockSource::bsReads);
}

// The number of whole records of FileName (0 without the file), from its size as one look
// at its entry gives it: the file is neither opened nor locked, nor is the journal of an
// interrupted change played back, so a change under way or cut short may or may not be
// counted, as a change made while the caller works may or may not be seen.
TStatus CountRecords(const ShortStr<255>& fileName, std::size_t recSize, std::int32_t& count);

// Reads record Id: Found is false, with Rec untouched, when the file is missing or Id names
// no record (negative, or not below the number of records).
TStatus ReadRecordAt(const ShortStr<255>& fileName, std::size_t recSize, std::int32_t id, void* rec,
                     bool& found);
