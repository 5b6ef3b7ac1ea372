#include "io/RecFile.h"

#include "io/OsName.h"
#include "platform/File.h"
#include "time/Clock.h"

#include <cerrno>
#include <cstring>
#include <vector>

void TRecFile::Init(const ShortStr<255>& fileName, std::uint8_t mode, std::uint16_t recSize,
                    std::uint16_t options, std::int32_t timeout) {
    Handle = 0;
    FileName = fileName;
    FileName.Append('\0');
    Mode = mode;
    RecSize = recSize;
    IsOpen = false;
    LfOnly = (options & OptLfOnly) != 0;
    Timeout = timeout;
}

bool TRecFile::OpenWith(int action) {
    const std::string name = OsName(FileName);
    StartTime = Clock.Now();
    for (;;) {
        platform::TFileHandle h = -1;
        const int err = platform::OpenFile(
            name.c_str(), Mode, static_cast<platform::TOpenAction>(action), CreateMode, h);
        Status = static_cast<std::uint16_t>(err);
        if (err == 0) {
            Handle = h;
            IsOpen = true;
            return true;
        }
        if (!platform::IsPassingRefusal(err)) return false;
        Clock.Sleep(10);
        if (Clock.Elapsed(StartTime) > Timeout) return false;
    }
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
    Status = static_cast<std::uint16_t>(
        platform::ReadFile(Handle, buf, std::size_t(Unit()) * std::size_t(count), got));
    count = Status == 0 ? static_cast<std::int32_t>(got / Unit()) : 0;
    return Status == 0;
}

bool TRecFile::Read(void* buf) {
    std::int32_t count = 1;
    return ReadBlock(buf, count);
}

bool TRecFile::ReadAt(std::int32_t n, void* buf) {
    Seek(n);
    return Read(buf);
}

bool TRecFile::WriteBlock(const void* buf, std::int32_t& count) {
    const std::size_t want = count > 0 ? std::size_t(Unit()) * std::size_t(count) : 0;
    std::size_t put = 0;
    Status = static_cast<std::uint16_t>(platform::WriteFile(Handle, buf, want, put));
    count = static_cast<std::int32_t>(put / Unit());
    return Status == 0 && put == want;
}

bool TRecFile::Write(const void* buf) {
    std::int32_t count = 1;
    return WriteBlock(buf, count);
}

bool TRecFile::WriteAt(std::int32_t n, const void* buf) {
    Seek(n);
    return Write(buf);
}

void TRecFile::Seek(std::int32_t n) {
    const std::int64_t pos = std::int64_t(n) * Unit();
    if (pos < 0 || pos > MaxBytePos) {
        Status = EINVAL;
        return;
    }
    std::int64_t at = 0;
    Status = static_cast<std::uint16_t>(
        platform::SeekFile(Handle, pos, platform::TSeekOrigin::soStart, at));
}

void TRecFile::SeekEnd() {
    // A size that could not be learnt must not send the next write to record 0.
    const std::int32_t n = FileSize();
    if (Status == 0) Seek(n);
}

std::int32_t TRecFile::FilePos() {
    std::int64_t at = 0;
    Status = static_cast<std::uint16_t>(
        platform::SeekFile(Handle, 0, platform::TSeekOrigin::soCurrent, at));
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
    Status = static_cast<std::uint16_t>(
        platform::SeekFile(Handle, 0, platform::TSeekOrigin::soCurrent, pos));
    if (Status == 0) Status = static_cast<std::uint16_t>(platform::QueryFileSize(Handle, size));
    pos = std::min(pos, MaxBytePos);
    size = std::min(size, MaxBytePos);
    if (Status == 0 && pos % Unit() != 0) Seek(static_cast<std::int32_t>(pos / Unit()));
    return pos;
}

std::int64_t TRecFile::ByteSize() {
    std::int64_t size = 0;
    Status = static_cast<std::uint16_t>(platform::QueryFileSize(Handle, size));
    return Status == 0 ? size : 0;
}

bool TRecFile::Sync() {
    Status = static_cast<std::uint16_t>(platform::SyncFile(Handle));
    return Status == 0;
}

void TRecFile::Truncate() {
    const std::int64_t bytes = std::int64_t(FilePos()) * Unit();
    if (Status != 0) return; // an unknown position must not cut the file to nothing
    Status = static_cast<std::uint16_t>(platform::SetFileSize(Handle, bytes));
}

void TRecFile::Close() {
    if (!IsOpen) {
        Status = 0;
        return;
    }
    // POSIX close releases the descriptor even when it reports an error, so the object is
    // closed either way; retrying could close a descriptor that someone else has by now.
    Status = static_cast<std::uint16_t>(platform::CloseFile(Handle));
    IsOpen = false;
}

void TRecFile::Rename(const ShortStr<255>& newName) {
    std::int32_t p = -1;
    if (IsOpen) {
        p = FilePos();
        Close();
    }
    ShortStr<255> target = newName;
    target.Append('\0');
    const std::string from = OsName(FileName);
    FileName = target;
    platform::MoveFile(from.c_str(), OsName(FileName).c_str());
    if (p > -1 && Open()) Seek(p);
}

void TRecFile::Erase() {
    Close();
    platform::RemoveFile(OsName(FileName).c_str());
}

// Moves back over N bytes read past a line end. The move is relative, so no position is
// summed in 32 bits: a line read just below the largest position cannot overflow.
void TRecFile::Unread(std::int32_t n) {
    if (n == 0) return;
    std::int64_t at = 0;
    Status = static_cast<std::uint16_t>(
        platform::SeekFile(Handle, -std::int64_t(n), platform::TSeekOrigin::soCurrent, at));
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
        if (crLast && !LfOnly) s.SetLength(s.Length() - 1);
    } else if (got == 2 && next[0] == '\r' && next[1] == '\n' && !LfOnly) {
        lineEnd = 2;
    }
    Unread(got - lineEnd);
    LineEnded = lineEnd > 0;
}

bool TRecFile::ReadLine(ShortStr<255>& s) {
    if (RecSize != 1) return false;
    std::int32_t count = 255;
    if (!ReadBlock(s.Chars, count)) return false;
    s.SetLength(static_cast<std::size_t>(count));
    const void* lf = std::memchr(s.Chars, '\n', s.Length());
    if (lf == nullptr) {
        LineEnded = false;
        if (count == 255) TakeLineEndAfterWindow(s);
        return true;
    }
    const auto l = static_cast<std::size_t>(static_cast<const char*>(lf) - s.Chars) + 1;
    Unread(count - static_cast<std::int32_t>(l)); // to just after the LF
    std::size_t keep = l - 1;
    if (!LfOnly && keep > 0 && s[keep - 1] == '\r') --keep;
    s.SetLength(keep);
    LineEnded = true;
    return true;
}

bool TRecFile::ReadLongLine(std::string& text) {
    text.clear();
    ShortStr<255> part;
    if (!ReadLine(part)) return false;
    text.append(part.View());
    while (!LineEnded && ReadLine(part))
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
    if (RecSize != 1) return false;
    std::vector<char> out(data, data + size);
    if (lineEnd) {
        if (!LfOnly) out.push_back('\r');
        out.push_back('\n');
    }
    SeekEnd();
    if (Status != 0) return false;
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
    const int err = platform::ReadFile(Handle, window, static_cast<std::size_t>(len), got);
    if (err != 0) { // stay on the line, and say why
        Seek(n);
        Status = static_cast<std::uint16_t>(err);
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
