#include "db/FileChange.h"

#include <cerrno>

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
        if (!IsMissing) WriteFailed(F.Status());
        return false;
    }
    OldSize = F.ByteSize();
    if (F.Status() != 0) return ReadFailed();
    OldRecords = WholeRecords(OldSize, RecSize);
    return true;
}

bool TFileChange::ReadBytes(std::int64_t offset, void* data, std::size_t size) {
    if (offset < 0 || offset + static_cast<std::int64_t>(size) > std::min(OldSize, MaxBytePos))
        return ReadFailed();
    F.Seek(static_cast<std::int32_t>(offset));
    auto count = static_cast<std::int32_t>(size);
    if (F.Status() != 0 || !F.ReadBlock(data, count)) return ReadFailed();
    if (count != static_cast<std::int32_t>(size)) { // the file shrank: someone ignored the lock
        return ReadFailed(EIO);
    }
    return true;
}

bool TFileChange::Kept(std::int64_t from, std::int64_t to) const {
    for (const TKept& k : KeptBytes)
        if (k.Offset <= from && to <= k.Offset + static_cast<std::int64_t>(k.Bytes.size()))
            return true;
    return false;
}

void TFileChange::Keep(std::int64_t offset, std::vector<std::uint8_t> old) {
    KeptBytes.push_back({offset, std::move(old)});
}

bool TFileChange::Write(std::int64_t offset, const void* data, std::size_t size) {
    const std::int64_t end = offset + static_cast<std::int64_t>(size);
    if (offset < 0 || end > MaxBytePos) return WriteFailed(EFBIG);
    // The old bytes that this write covers, unless they are kept already.
    const std::int64_t oldEnd = std::min(end, OldSize);
    if (offset < oldEnd && !Kept(offset, oldEnd)) {
        std::vector<std::uint8_t> old(static_cast<std::size_t>(oldEnd - offset));
        if (!ReadBytes(offset, old.data(), old.size())) return false;
        Keep(offset, std::move(old));
    }
    F.Seek(static_cast<std::int32_t>(offset));
    if (F.Status() != 0) return WriteFailed(F.Status());
    Changed = true;
    auto count = static_cast<std::int32_t>(size);
    if (!F.WriteBlock(data, count)) return WriteFailed(F.Status() != 0 ? F.Status() : ENOSPC);
    return true;
}

bool TFileChange::Cut(std::int64_t size) {
    if (size < 0 || size > OldSize) return WriteFailed(EINVAL);
    F.Seek(static_cast<std::int32_t>(size));
    if (F.Status() != 0) return WriteFailed(F.Status());
    Changed = true;
    F.Truncate();
    return F.Status() == 0 || WriteFailed(F.Status());
}

TStatus TFileChange::Commit() {
    if (Result.Ok() && Changed && !F.Sync()) WriteFailed(F.Status());
    if (Result.Ok()) Changed = false; // nothing left to undo
    Undo();
    Close();
    return Result;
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

// Puts the kept bytes back, newest first, and the old size. A failure here cannot be
// mended; the first error stays the one reported.
void TFileChange::Undo() {
    if (!Changed || !F.IsOpen()) return;
    Changed = false;
    for (auto k = KeptBytes.rbegin(); k != KeptBytes.rend(); ++k) {
        F.Seek(static_cast<std::int32_t>(k->Offset));
        auto count = static_cast<std::int32_t>(k->Bytes.size());
        if (F.Status() == 0) F.WriteBlock(k->Bytes.data(), count);
    }
    if (OldSize <= MaxBytePos) {
        F.Seek(static_cast<std::int32_t>(OldSize));
        if (F.Status() == 0) F.Truncate();
    }
    F.Sync();
}

// A close after a good sync loses nothing (the data is on the device), so its result does
// not change the outcome.
void TFileChange::Close() {
    if (F.IsOpen()) F.Close();
}
