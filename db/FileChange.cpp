#include "db/FileChange.h"

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::int64_t SectorSize = 512;

} // namespace

TFileChange::TFileChange(const ShortStr<255>& fileName, std::size_t recSize)
    : Name(fileName.Str()), RecSize(recSize) {
    F.Init(fileName, ModeReadWriteDenyAll, 1, 0, NoTimeout);
}

TFileChange::~TFileChange() {
    Undo();
    Close();
}

bool TFileChange::Open(bool create, unsigned createMode) {
    F.SetCreateMode(createMode);
    if (!(create ? F.OpenOrCreate() : F.Open())) {
        IsMissing = !create && F.Status() == ENOENT;
        if (!IsMissing) {
            // An interrupted change that could not be undone is said as such.
            if (F.Result().Op == TOp::opRecover) {
                Result = F.Result();
                return false;
            }
            WriteFailed(F.Status());
        }
        return false;
    }
    OldSize = F.ByteSize();
    if (F.Status() != 0) return ReadFailed();
    OldRecords = WholeRecords(OldSize, RecSize);
    std::string journal;
    if (TStatus s = JournalPathOf(F.FileName(), F.ViaLink(), journal); !s.Ok())
        return ReadFailed(s.Error);
    Log = std::make_unique<TJournal>(F, std::move(journal));
    return true;
}

bool TFileChange::ReadBytes(std::int64_t offset, void* data, std::size_t size) {
    if (offset < 0 || offset + static_cast<std::int64_t>(size) > std::min(OldSize, MaxBytePos))
        return ReadFailed(EIO);
    F.Seek(static_cast<std::int32_t>(offset));
    auto count = static_cast<std::int32_t>(size);
    if (F.Status() != 0 || !F.ReadBlock(data, count)) return ReadFailed();
    // The file shrank: someone ignored the lock.
    if (count != static_cast<std::int32_t>(size)) return ReadFailed(EIO);
    return true;
}

bool TFileChange::Covered(std::int64_t from, std::int64_t to) const {
    for (const auto& [offset, length] : Kept)
        if (offset <= from && to <= offset + length) return true;
    return false;
}

// The journal begun (with the old size), and the old bytes From to To in it.
bool TFileChange::Journal(std::int64_t from, std::int64_t to) {
    if (!Log->Begun()) {
        if (TStatus s = Log->Begin(OldSize, Super); !s.Ok()) {
            // A journal made before the failure would only be removed by the next open.
            if (s.Error != EEXIST) Log->Discard();
            return WriteFailed(s.Error);
        }
        Unsealed = true;
    }
    to = std::min(to, OldSize);
    if (from >= to || Covered(from, to)) return true;
    if (TStatus s = Log->Keep(from, to - from); !s.Ok())
        return s.Op == TOp::opRead ? ReadFailed(s.Error) : WriteFailed(s.Error);
    Kept.emplace_back(from, to - from);
    Unsealed = true;
    return true;
}

bool TFileChange::Seal() {
    if (!Unsealed) return true;
    if (TStatus s = Log->Seal(); !s.Ok()) return WriteFailed(s.Error);
    Unsealed = false;
    return true;
}

bool TFileChange::Protect(std::int64_t offset, std::int64_t length) {
    if (!Result.Ok() || WroteAlone) return WriteFailed(EINVAL);
    return Journal(offset, offset + length);
}

// Writes what the journal covers already.
bool TFileChange::Put(std::int64_t offset, const void* data, std::size_t size) {
    F.Seek(static_cast<std::int32_t>(offset));
    if (F.Status() != 0) return WriteFailed(F.Status());
    Changed = true;
    auto count = static_cast<std::int32_t>(size);
    if (!F.WriteBlock(data, count)) return WriteFailed(F.Status() != 0 ? F.Status() : ENOSPC);
    return true;
}

bool TFileChange::Write(std::int64_t offset, const void* data, std::size_t size) {
    const std::int64_t end = offset + static_cast<std::int64_t>(size);
    if (offset < 0 || end > MaxBytePos) return WriteFailed(EFBIG);
    if (!Result.Ok() || WroteAlone) return WriteFailed(EINVAL);
    if (!Journal(offset, end) || !Seal()) return false;
    return Put(offset, data, size);
}

bool TFileChange::WriteOnly(std::int64_t offset, const void* data, std::size_t size) {
    const std::int64_t end = offset + static_cast<std::int64_t>(size);
    const bool oneSector =
        offset >= 0 && size > 0 && end <= OldSize && offset / SectorSize == (end - 1) / SectorSize;
    if (!oneSector || Changed || (Log && Log->Begun())) return Write(offset, data, size);
    AloneOld.resize(size);
    if (!ReadBytes(offset, AloneOld.data(), size)) return false;
    AloneOffset = offset;
    WroteAlone = true;
    return Put(offset, data, size);
}

bool TFileChange::Cut(std::int64_t size) {
    if (size < 0 || size > OldSize || WroteAlone) return WriteFailed(EINVAL);
    // The bytes cut off go into the journal too: playing back restores them.
    if (!Journal(size, OldSize) || !Seal()) return false;
    F.Seek(static_cast<std::int32_t>(size));
    if (F.Status() != 0) return WriteFailed(F.Status());
    Changed = true;
    F.Truncate();
    return F.Status() == 0 || WriteFailed(F.Status());
}

TStatus TFileChange::Commit() {
    if (Result.Ok() && Changed && !F.Sync()) WriteFailed(F.Status());
    // The journal's removal commits the change: while it stands, a crash undoes the change.
    if (Result.Ok() && Log && Log->Begun()) {
        if (TStatus s = Log->Remove(); !s.Ok()) WriteFailed(s.Error);
    }
    if (Result.Ok()) Changed = false; // nothing left to undo
    Undo();
    Close();
    return Result;
}

bool TFileChange::SyncChange() {
    if (Result.Ok() && Changed && !F.Sync()) return WriteFailed(F.Status());
    return Result.Ok();
}

void TFileChange::Finish() {
    Changed = false; // committed by the super-journal's removal: nothing left to undo
    if (Log && Log->Begun()) Log->Remove();
    Close();
}

// A failure inside a change is said of the file, as reading or as writing it; the first one
// is the one reported.
bool TFileChange::ReadFailed(int error) {
    const int e = error != 0 ? error : F.Status() != 0 ? F.Status() : EIO;
    if (Result.Ok()) Result = TStatus::ReadFailed(Name, e);
    return false;
}

bool TFileChange::WriteFailed(int error) {
    if (Result.Ok()) Result = TStatus::WriteFailed(Name, error);
    return false;
}

// Puts the file back as it was at the open. A failure here cannot be mended now; the first
// error stays the one reported, and a journal that could not be played back stays for the
// next open of the file.
void TFileChange::Undo() {
    if (!Log) return;
    if (!Changed) {
        if (Log->Begun()) Log->Discard(); // the file was not touched
        return;
    }
    Changed = false;
    if (WroteAlone) {
        F.Seek(static_cast<std::int32_t>(AloneOffset));
        auto count = static_cast<std::int32_t>(AloneOld.size());
        if (F.Status() == 0) F.WriteBlock(AloneOld.data(), count);
        F.Sync();
        return;
    }
    Log->Close();
    bool undone = false;
    PlayBackJournal(F, Log->Path(), undone);
}

// A close after a good sync loses nothing (the data is on the device), so its result does
// not change the outcome.
void TFileChange::Close() {
    if (F.IsOpen()) F.Close();
}
