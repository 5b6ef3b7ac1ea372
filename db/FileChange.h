#pragma once
// TFileChange: one change of a database file that is whole or absent, also after a kill, a
// crash or a power cut.
//
//   TFileChange c(fileName, sizeof(TRec));
//   if (!c.Open(true, mode)) return c.Status();   // held alone from here on
//   ... c.Scan / c.ReadBytes, c.Protect, then c.Write / c.WriteOnly / c.Cut ...
//   return c.Commit();                            // on the device, then let go
//
// Open takes the file alone (read/write, others shut out; waiting while another program
// holds it) for the whole change, so what is read and what is written belong together.
//
// Before the first write touches the file, a rollback journal (io/Journal.h) holding the
// file's old size and the old bytes of every range the change overwrites is on the device.
// Commit syncs the file, then removes the journal. If a read, write, cut or sync fails, or
// the object goes away without Commit, the journal is played back at once; if the program
// dies first, the next open of the file plays it back. Either way the file is left byte
// for byte as it was. (A file that Open created stays, empty: removing it could pull it
// away from a program already waiting to open it.) Which changes take which path:
//   - an append (a new record at the end): a journal of the old size alone, since a power
//     cut can keep the new size without the new bytes, or half of a record that spans two
//     sectors; playing back cuts the file back;
//   - an overwrite: the journal keeps the bytes it covers; Protect declares them ahead
//     (the whole tail that a compaction rewrites), else each write keeps its own;
//   - WriteOnly, a change of one write whose bytes all lie in one 512-byte sector of the
//     file as it was (a delete's flag byte, a group record): no journal, as the device
//     writes a sector whole; the old bytes are kept in memory for a failed call.
//
// Writes never place a byte beyond the largest position: a write that would fails with
// EFBIG and changes nothing. A journal that cannot be written (a full disk, a read-only
// directory) fails the change before the file is touched.

#include "db/RecordScan.h"
#include "io/AlignedBlock.h"
#include "io/Journal.h"
#include "io/RecFile.h"
#include "platform/Status.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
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
    // Reads Size bytes at Offset (within the file as it was at the open; bytes that this
    // change already wrote read as written).
    bool ReadBytes(std::int64_t offset, void* data, std::size_t size);

    // The change will overwrite Length bytes at Offset of the file as it was: the journal
    // keeps them, before any write.
    bool Protect(std::int64_t offset, std::int64_t length);
    // Writes Size bytes at Offset, the journal on the device first.
    bool Write(std::int64_t offset, const void* data, std::size_t size);
    // The change's one and only write (see above for when it needs no journal).
    bool WriteOnly(std::int64_t offset, const void* data, std::size_t size);
    // Cuts the file to Size bytes (not above its size at the open).
    bool Cut(std::int64_t size);

    // Ends the change with a write error of the caller's (EFBIG: no room within the
    // positions); what was written is undone.
    bool Refuse(int error) { return WriteFailed(error); }

    // Syncs what was written, removes the journal, then closes. A failed sync or removal
    // undoes the change.
    TStatus Commit();

    // One file of a change that spans several (a batch, io/SuperJournal.h). Its journal names
    // the super-journal; every range is protected and the journal sealed before any file of
    // the batch is written (SealJournal); each file is synced (SyncChange), then the
    // super-journal removed by the caller, then each change finished: its journal goes, and
    // a failure to remove it is harmless, as the super-journal it names is gone. Without
    // Finish, the object going away plays the journal back (while the super-journal stands).
    void SetSuperJournal(const TSuperJournal* super) { Super = super; }
    bool SealJournal() { return Seal(); }
    bool SyncChange();
    void Finish();
    const TStatus& Status() const { return Result; }

private:
    bool ReadFailed(int error = 0);
    bool WriteFailed(int error);
    bool Covered(std::int64_t from, std::int64_t to) const;
    bool Journal(std::int64_t from, std::int64_t to);
    bool Seal();
    bool Put(std::int64_t offset, const void* data, std::size_t size);
    void Undo();
    void Close();

    std::string Name; // for the failure
    TRecFile F;
    std::unique_ptr<TJournal> Log;
    const TSuperJournal* Super = nullptr;
    std::size_t RecSize;
    std::int64_t OldSize = 0;
    std::int32_t OldRecords = 0;
    bool IsMissing = false;
    bool Changed = false;    // a byte of the file may differ from the open
    bool Unsealed = false;   // the journal holds what is not on the device yet
    bool WroteAlone = false; // WriteOnly took the path without a journal
    std::vector<std::pair<std::int64_t, std::int64_t>> Kept; // ranges in the journal
    std::int64_t AloneOffset = 0;
    std::vector<std::uint8_t> AloneOld; // the bytes that WriteOnly overwrote
    TStatus Result;
};
