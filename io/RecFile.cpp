#include "io/RecFile.h"

#include "io/Journal.h"
#include "io/LockWait.h"
#include "io/OsName.h"
#include "platform/File.h"
#include "time/Clock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

void TRecFile::Init(const ShortStr<255>& fileName, std::uint8_t mode, std::uint16_t recSize,
                    std::uint16_t options, std::int32_t timeout) {
    FHandle = 0;
    FFileName = fileName;
    FFileName.Append('\0');
    FMode = mode;
    FRecSize = recSize;
    FIsOpen = false;
    FLfOnly = (options & OptLfOnly) != 0;
    FTimeout = timeout;
}

bool TRecFile::OpenWith(int action) {
    const std::string name = OsName(FFileName);
    // The clock is read only once an open is refused: a granted open, nearly every one,
    // needs no time of day (reading it loads the time-zone rules).
    bool refused = false;
    bool noticed = false;
    const TLockWait& wait = LockWait();
    const std::int32_t limit = std::min(FTimeout, wait.LimitMs);
    FUndid = false;
    for (;;) {
        platform::TFileHandle h = -1;
        Keep(platform::OpenFile(name.c_str(), FMode, static_cast<platform::TOpenAction>(action),
                                FCreateMode, h, &FViaLink));
        if (FLast.Ok()) {
            FHandle = h;
            FIsOpen = true;
            bool reopen = false;
            const bool replaced = action == static_cast<int>(platform::TOpenAction::oaReplace);
            if (FLooksForJournal && !UndoInterruptedChange(replaced, reopen)) return false;
            if (reopen) continue;
            return true;
        }
        if (!platform::IsPassingRefusal(FLast.Error)) return false;
        if (!refused) {
            refused = true;
            FStartTime = Clock.Now();
        }
        Clock.Sleep(10);
        const std::int32_t waited = Clock.Elapsed(FStartTime);
        if (limit != NoTimeout && waited > limit) return false;
        if (!noticed && waited > LockWaitNoticeMs && wait.Notice != nullptr) {
            noticed = true;
            wait.Notice(name);
        }
    }
}

// Called with the file open and its lock held: a journal now is one whose writer is gone
// (a writer holds the file alone for as long as its journal stands). The journal is played
// back under an exclusive hold of the file: right here when this open has one (read/write,
// others shut out, records of one byte), else by an open of that kind of its own, after
// which this open starts again (Reopen).
bool TRecFile::UndoInterruptedChange(bool replaced, bool& reopen) {
    reopen = false;
    std::string journal;
    bool there = false;
    TStatus s = JournalPathOf(FFileName, FViaLink, journal);
    if (s.Ok()) s = platform::EntryExists(journal.c_str(), there);
    if (!s.Ok()) { // not known whether a change was cut short: the file is not to be used
        Close();
        Keep(TStatus::ReadFailed(OsName(FFileName), s.Error));
        return false;
    }
    if (!there) return true;
    if (replaced) {
        // The file was emptied to be written anew: what the journal would put back is
        // gone by the caller's wish, and so is the journal.
        s = platform::RemoveFile(journal.c_str());
        if (s.Ok()) {
            // As at a commit, the sync's own failure changes nothing the caller can mend.
            platform::SyncDirectoryOf(journal.c_str());
            return true;
        }
    } else if (FMode == ModeReadWriteDenyAll && FRecSize == 1) {
        bool undone = false;
        s = PlayBackJournal(*this, journal, undone);
        FUndid = undone;
        if (s.Ok()) {
            Seek(0);
            if (FLast.Ok()) return true;
            s = FLast;
        }
    } else {
        Close();
        TRecFile undo;
        undo.Init(FFileName, ModeReadWriteDenyAll, 1, 0, FTimeout);
        if (undo.Open()) {
            const bool undone = undo.UndidChange();
            undo.Close();
            reopen = true;
            FUndid = undone; // set again by the open that follows; kept by the caller below
            return true;
        }
        s = undo.Result();
        if (s.Op == TOp::opRecover) {
            Keep(std::move(s));
            return false;
        }
    }
    if (FIsOpen) Close();
    // Said of the record file, whichever file the failing call was about.
    Keep(TStatus{s.Error, TOp::opRecover, OsName(FFileName)});
    return false;
}

TStatus TRecFile::Result() const {
    TStatus r = FLast;
    return std::move(r).Named(OsName(FFileName));
}

bool TRecFile::Open() {
    return OpenWith(static_cast<int>(platform::TOpenAction::oaOpenExisting));
}
bool TRecFile::OpenOrCreate() {
    return OpenWith(static_cast<int>(platform::TOpenAction::oaOpenOrCreate));
}
bool TRecFile::Rewrite() {
    return OpenWith(static_cast<int>(platform::TOpenAction::oaReplace));
}

bool TRecFile::ReadBlock(void* buf, std::int32_t& count) {
    if (Eof() || count < 0) {
        count = 0;
        return false;
    }
    if (count == 0) return true;
    std::size_t got = 0;
    Keep(platform::ReadFile(FHandle, buf, std::size_t(Unit()) * std::size_t(count), got));
    count = FLast.Error == 0 ? static_cast<std::int32_t>(got / Unit()) : 0;
    return FLast.Error == 0;
}

bool TRecFile::Read(void* buf) {
    std::int32_t count = 1;
    return ReadBlock(buf, count);
}

bool TRecFile::ReadAt(std::int32_t n, void* buf) {
    Seek(n);
    return FLast.Ok() && Read(buf);
}

bool TRecFile::ReadBytes(void* buf, std::size_t count, std::size_t& got) {
    got = 0;
    Keep(platform::ReadFile(FHandle, buf, count, got));
    return FLast.Ok();
}

bool TRecFile::WriteBlock(const void* buf, std::int32_t& count) {
    const std::size_t want = count > 0 ? std::size_t(Unit()) * std::size_t(count) : 0;
    std::size_t put = 0;
    Keep(platform::WriteFile(FHandle, buf, want, put));
    count = static_cast<std::int32_t>(put / Unit());
    return FLast.Error == 0 && put == want;
}

bool TRecFile::Write(const void* buf) {
    std::int32_t count = 1;
    return WriteBlock(buf, count);
}

bool TRecFile::WriteAt(std::int32_t n, const void* buf) {
    // A refused position must not send the record to wherever the file stands.
    Seek(n);
    return FLast.Ok() && Write(buf);
}

void TRecFile::Seek(std::int32_t n) {
    const std::int64_t pos = std::int64_t(n) * Unit();
    if (pos < 0 || pos > MaxBytePos) {
        KeepError(TOp::opRead, EINVAL);
        return;
    }
    std::int64_t at = 0;
    Keep(platform::SeekFile(FHandle, pos, platform::TSeekOrigin::soStart, at));
}

void TRecFile::SeekEnd() {
    // A size that could not be learnt must not send the next write to record 0.
    const std::int32_t n = FileSize();
    if (FLast.Error == 0) Seek(n);
}

std::int32_t TRecFile::FilePos() {
    std::int64_t at = 0;
    Keep(platform::SeekFile(FHandle, 0, platform::TSeekOrigin::soCurrent, at));
    return static_cast<std::int32_t>(std::min(at, MaxBytePos) / Unit());
}

std::int32_t TRecFile::FileSize() {
    std::int64_t size = 0;
    PosAndSize(size);
    return static_cast<std::int32_t>(size / Unit());
}

bool TRecFile::Eof() {
    std::int64_t size = 0;
    const std::int64_t pos = PosAndSize(size);
    return pos / Unit() >= size / Unit();
}

// The byte position and the size (both capped at the largest position), asked with one
// seek and one stat instead of a seek to the end and back. Like a seek back to the record
// read first, a position inside a record moves to that record's start.
std::int64_t TRecFile::PosAndSize(std::int64_t& size) {
    std::int64_t pos = 0;
    size = 0;
    Keep(platform::SeekFile(FHandle, 0, platform::TSeekOrigin::soCurrent, pos));
    if (FLast.Error == 0) Keep(platform::QueryFileSize(FHandle, size));
    pos = std::min(pos, MaxBytePos);
    size = std::min(size, MaxBytePos);
    if (FLast.Error == 0 && pos % Unit() != 0) Seek(static_cast<std::int32_t>(pos / Unit()));
    return pos;
}

std::int64_t TRecFile::ByteSize() {
    std::int64_t size = 0;
    Keep(platform::QueryFileSize(FHandle, size));
    return FLast.Error == 0 ? size : 0;
}

bool TRecFile::Sync() {
    Keep(platform::SyncFile(FHandle));
    return FLast.Error == 0;
}

void TRecFile::Truncate() {
    const std::int64_t bytes = std::int64_t(FilePos()) * Unit();
    if (FLast.Error != 0) return; // an unknown position must not cut the file to nothing
    Keep(platform::SetFileSize(FHandle, bytes));
}

void TRecFile::Close() {
    if (!FIsOpen) {
        FLast = {};
        return;
    }
    // POSIX close releases the descriptor even when it reports an error, so the object is
    // closed either way; retrying could close a descriptor that someone else has by now.
    Keep(platform::CloseFile(FHandle));
    FIsOpen = false;
}

void TRecFile::Rename(const ShortStr<255>& newName) {
    std::int32_t p = -1;
    if (FIsOpen) {
        p = FilePos();
        Close();
    }
    ShortStr<255> target = newName;
    target.Append('\0');
    const std::string from = OsName(FFileName);
    TStatus moved = platform::MoveFile(from.c_str(), OsName(target).c_str());
    if (moved.Ok()) FFileName = target;
    if (p > -1 && Open()) Seek(p);
    if (!moved.Ok()) Keep(std::move(moved));
}

void TRecFile::Erase() {
    Close();
    Keep(platform::RemoveFile(OsName(FFileName).c_str()));
}

// Moves back over N bytes read past a line end. The move is relative, so no position is
// summed in 32 bits: a line read just below the largest position cannot overflow.
void TRecFile::Unread(std::int32_t n) {
    if (n == 0) return;
    std::int64_t at = 0;
    Keep(platform::SeekFile(FHandle, -std::int64_t(n), platform::TSeekOrigin::soCurrent, at));
}

// A line end can fall just past a full window: a 254-character line would come back with
// the CR of its CR LF, a 255-character one followed by an empty line made of its line end.
// Such a line end belongs to the line read.
void TRecFile::TakeLineEndAfterWindow(ShortStr<255>& s) {
    char next[2];
    std::int32_t got = 2;
    if (!ReadBlock(next, got)) got = 0;
    std::int32_t lineEnd = 0;
    const bool crLast = s[s.Length() - 1] == '\r';
    if (got >= 1 && next[0] == '\n') {
        lineEnd = 1;
        if (crLast && !FLfOnly) s.SetLength(s.Length() - 1);
    } else if (got == 2 && next[0] == '\r' && next[1] == '\n' && !FLfOnly) {
        lineEnd = 2;
    }
    Unread(got - lineEnd);
    FLineEnded = lineEnd > 0;
}

bool TRecFile::ReadLine(ShortStr<255>& s) {
    if (FRecSize != 1) return false;
    std::int32_t count = 255;
    if (!ReadBlock(s.Chars, count)) return false;
    s.SetLength(static_cast<std::size_t>(count));
    const void* lf = std::memchr(s.Chars, '\n', s.Length());
    if (lf == nullptr) {
        FLineEnded = false;
        if (count == 255) TakeLineEndAfterWindow(s);
        return true;
    }
    const auto l = static_cast<std::size_t>(static_cast<const char*>(lf) - s.Chars) + 1;
    Unread(count - static_cast<std::int32_t>(l)); // to just after the LF
    std::size_t keep = l - 1;
    if (!FLfOnly && keep > 0 && s[keep - 1] == '\r') --keep;
    s.SetLength(keep);
    FLineEnded = true;
    return true;
}

bool TRecFile::ReadLongLine(std::string& text) {
    text.clear();
    ShortStr<255> part;
    if (!ReadLine(part)) return false;
    text.append(part.View());
    while (!FLineEnded && ReadLine(part))
        text.append(part.View());
    return true;
}

bool TRecFile::ReadLongLine(char* text, std::size_t room) {
    if (room > 0) text[0] = '\0';
    std::string line;
    if (!ReadLongLine(line)) return false;
    if (room == 0) return true;
    const std::size_t n = std::min(line.size(), room - 1);
    std::memcpy(text, line.data(), n);
    text[n] = '\0';
    return true;
}

bool TRecFile::AppendBytes(const char* data, std::size_t size, bool lineEnd) {
    if (FRecSize != 1) return false;
    std::vector<char> out(data, data + size);
    if (lineEnd) {
        if (!FLfOnly) out.push_back('\r');
        out.push_back('\n');
    }
    SeekEnd();
    if (FLast.Error != 0) return false;
    auto count = static_cast<std::int32_t>(out.size());
    return WriteBlock(out.data(), count);
}

bool TRecFile::AppendText(const ShortStr<255>& s) {
    return AppendBytes(s.Chars, s.Length(), false);
}

bool TRecFile::AppendLine(const ShortStr<255>& s) {
    return AppendBytes(s.Chars, s.Length(), true);
}

bool TRecFile::AppendLineZ(const char* text) {
    return AppendBytes(text, std::strlen(text), true);
}

void TRecFile::SeekPrevLine() {
    const std::int32_t n = FilePos();
    if (n <= 0) return;
    const std::int32_t start = std::max(0, n - 257);
    const std::int32_t len = std::max(0, n - 2 - start);
    char window[255];
    Seek(start);
    std::size_t got = 0;
    TStatus read = platform::ReadFile(FHandle, window, static_cast<std::size_t>(len), got);
    if (!read.Ok()) { // stay on the line, and say why
        Seek(n);
        Keep(std::move(read));
        return;
    }
    for (std::size_t i = got; i > 0; --i) {
        if (window[i - 1] == '\n') {
            Seek(start + static_cast<std::int32_t>(i));
            return;
        }
    }
    Seek(start);
}
