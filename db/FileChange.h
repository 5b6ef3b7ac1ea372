#pragma once
// TFileChange: one change of a database file that is whole or absent.
//
//   TFileChange c(fileName, sizeof(TRec));
//   if (!c.Open(true, mode)) return c.Status();   // held alone from here on
//   ... c.Scan / c.Read, then c.Write / c.Cut ...
//   return c.Commit();                            // on the device, then let go
//
// Open takes the file alone (read/write, others shut out; waiting while another program
// holds it) for the whole change, so what is read and what is written belong together.
// Before a write overwrites bytes of the file as it was at the open, they are kept. If a
// read, write, cut or sync fails, or the object goes away without Commit, the kept bytes go
// back and the file is cut to its old size, so it is left byte for byte as it was. (A file
// that Open created stays, empty: removing it could pull it away from a program already
// waiting to open it.)
//
// Writes never place a byte beyond the largest position: a write that would fails with
// EFBIG and changes nothing.

#include "db/RecordScan.h"
#include "io/AlignedBlock.h"
#include "io/RecFile.h"
#include "platform/Status.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

class TFileChange {
public:
    TFileChange(const ShortStr<255>& fileName, std::size_t recSize);
    ~TFileChange();
    TFileChange(const TFileChange&) = delete;
    TFileChange& operator=(const TFileChange&) = delete;

    // Create: a missing file is created empty with CreateMode (less the umask). Without
    // Create a missing file gives false with Missing() and an Ok() status.
    bool Open(bool create, unsigned createMode);
    bool Missing() const { return IsMissing; }

    std::int64_t Bytes() const { return OldSize; } // the size at the open
    std::int32_t Records() const { return OldRecords; }
    // The file reaches past the largest position: its end cannot be written to.
    bool PastPositions() const { return OldSize > MaxBytePos; }

    // Hands the records from 0 on to Visit(recs, count, first), which returns true to stop.
    template <class TRec, class TVisit> bool Scan(TVisit visit) {
        const std::int32_t room = std::max(1, std::min(OldRecords, BlockRecords<TRec>));
        TAlignedBlock block(static_cast<std::size_t>(room) * sizeof(TRec));
        if (!block.Ok()) return ReadFailed(ENOMEM);
        const bool ok = ReadBlocks(F, sizeof(TRec), OldRecords, block.Data(), room,
                                   [&](std::int32_t count, std::int32_t first) {
                                       return visit(block.As<TRec>(), count, first);
                                   });
        return ok || ReadFailed();
    }
    // Reads Size bytes at Offset (within the file as it was at the open).
    bool ReadBytes(std::int64_t offset, void* data, std::size_t size);

    // Writes Size bytes at Offset, keeping first the old bytes it overwrites.
    bool Write(std::int64_t offset, const void* data, std::size_t size);
    // Notes bytes of the old file that the caller read already, so that writes over them
    // need not read them again.
    void Keep(std::int64_t offset, std::vector<std::uint8_t> old);
    // Cuts the file to Size bytes (not above its size at the open).
    bool Cut(std::int64_t size);

    // Ends the change with a write error of the caller's (EFBIG: no room within the
    // positions); what was written is undone.
    bool Refuse(int error) { return WriteFailed(error); }

    // Syncs what was written, then closes. A failed sync undoes the change.
    TStatus Commit();
    const TStatus& Status() const { return Result; }

private:
    struct TKept {
        std::int64_t Offset;
        std::vector<std::uint8_t> Bytes;
    };
    bool ReadFailed(int error = 0);
    bool WriteFailed(int error);
    bool Kept(std::int64_t from, std::int64_t to) const;
    void Undo();
    void Close();

    std::string Name; // for the failure
    TRecFile F;
    std::size_t RecSize;
    std::int64_t OldSize = 0;
    std::int32_t OldRecords = 0;
    bool IsMissing = false;
    bool Changed = false;
    std::vector<TKept> KeptBytes;
    TStatus Result;
};
