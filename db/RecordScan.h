#pragma once
// Reading database files whole. A scan is one open with a shared lock (other readers go on,
// writers wait until it is done), large block reads that hand the records to a visitor,
// and the close. Only whole records that end within the largest position are seen; a
// partial record at the end of a file is not. A missing file reads as an empty one and is
// not created; every other failure to open or read is an error, never a shorter file.
//
// Reading a large file one record per call spends nearly all its time in the calls; the
// blocks cut that to one read per block.

#include "db/DbStatus.h"
#include "support/RecFile.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

// Records per block: about 256 KiB.
template <class TRec>
constexpr std::int32_t BlockRecords = std::max<std::int32_t>(1, 262144 / sizeof(TRec));

// Memory for blocks that starts on a page boundary. Some processors copy from the page
// cache many times slower into a buffer that starts a few bytes past a page boundary, which
// is where a large allocation from the heap usually starts: a 10 MB file read in blocks of
// 256 KiB took 6.5 ms so, against 0.5 ms into a buffer on the boundary.
template <class T> struct TPageAligned {
    using value_type = T;
    static constexpr std::align_val_t Page{4096};
    TPageAligned() = default;
    template <class U> TPageAligned(const TPageAligned<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), Page)); }
    void deallocate(T* p, std::size_t n) { ::operator delete(p, n * sizeof(T), Page); }
    template <class U> bool operator==(const TPageAligned<U>&) const { return true; }
};
template <class TRec> using TRecordBlock = std::vector<TRec, TPageAligned<TRec>>;

// The number of whole records of RecSize bytes in a file of Bytes bytes, counting only those
// that end within the largest position.
std::int32_t WholeRecords(std::int64_t bytes, std::size_t recSize);

// Visit(count, first) is called for each block of records read into Block (room for
// BlockRecords records); it returns true to stop. F is open with record size 1. False when
// a read failed (F.Status says why); a file that ends early ends the scan.
using TBlockVisit = std::function<bool(std::int32_t count, std::int32_t first)>;
bool ReadBlocks(TRecFile& f, std::size_t recSize, std::int32_t records, void* block,
                std::int32_t blockRecords, const TBlockVisit& visit);

// Opens the file for reading: false with Missing set (and no error) when there is no file,
// false with Status set on any other failure.
bool OpenForReading(TRecFile& f, const ShortStr<255>& fileName, bool& missing);

// Scans FileName from record 0: Visit(recs, count, first) sees each block and returns true
// to stop. Bytes gets the file's size in bytes as the same open saw it (0 without the
// file), stray bytes after the last whole record included; it is set before the first visit.
template <class TRec, class TVisit>
TDbStatus ScanRecords(const ShortStr<255>& fileName, TVisit visit, std::int64_t& bytes) {
    TRecFile f;
    bool missing = false;
    bytes = 0;
    if (!OpenForReading(f, fileName, missing))
        return missing ? TDbStatus{} : TDbStatus::ReadFailed(fileName, f.Status);
    bytes = f.ByteSize();
    const std::int32_t records = WholeRecords(bytes, sizeof(TRec));
    bool ok = f.Status == 0;
    if (ok && records > 0) {
        TRecordBlock<TRec> block(static_cast<std::size_t>(std::min(records, BlockRecords<TRec>)));
        ok = ReadBlocks(f, sizeof(TRec), records, block.data(),
                        static_cast<std::int32_t>(block.size()),
                        [&](std::int32_t count, std::int32_t first) {
                            return visit(static_cast<const TRec*>(block.data()), count, first);
                        });
    }
    const int error = f.Status;
    f.Close();
    return ok ? TDbStatus{} : TDbStatus::ReadFailed(fileName, error);
}

template <class TRec, class TVisit>
TDbStatus ScanRecords(const ShortStr<255>& fileName, TVisit visit) {
    std::int64_t bytes = 0;
    return ScanRecords<TRec>(fileName, visit, bytes);
}

// The number of whole records of FileName (0 without the file).
TDbStatus CountRecords(const ShortStr<255>& fileName, std::size_t recSize, std::int32_t& count);

// Reads record Id: Found is false, with Rec untouched, when the file is missing or Id names
// no record (negative, or not below the number of records).
TDbStatus ReadRecordAt(const ShortStr<255>& fileName, std::size_t recSize, std::int32_t id,
                       void* rec, bool& found);
