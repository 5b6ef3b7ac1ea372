/*
 * Stores a memory block as a whole file and moves length-prefixed texts through a record file the
 * caller has opened. The text routines first check that the file is open with one-byte records,
 * then work at its current position. Failures end the program, so callers get no status to test.
 */
#include "server/ByteFile.h"

#include "io/OsName.h"
#include "platform/File.h"
#include "server/IoError.h"

#include <cerrno>
#include <cstring>

namespace {

// Block counts are in records, so only a record size of 1 makes them byte counts.
void NeedByteFile(const TRecFile& f, const char* action) {
    if (!f.IsOpen() || f.RecSize() != 1) EndWithIoError(action, OsName(f.FileName()), EBADF);
}

} // namespace

void SaveBuffer(const ShortStr<255>& name, const void* buffer, std::uint16_t size) {
    const std::string os = OsName(name);
    platform::TFileHandle fd = -1;
    if (const TStatus rc =
            platform::OpenFile(os.c_str(), platform::omReadWriteDenyNone,
                               platform::TOpenAction::oaReplace, platform::CreateModeShared, fd);
        !rc.Ok())
        EndWithIoError("create", os, rc.Error);
    std::size_t put = 0;
    if (const TStatus rc = platform::WriteFile(fd, buffer, size, put); !rc.Ok()) {
        platform::CloseFile(fd); // the write's error is the one to report
        EndWithIoError("write", os, rc.Error);
    }
    if (const TStatus rc = platform::CloseFile(fd); !rc.Ok()) EndWithIoError("close", os, rc.Error);
}

// Length byte and characters go out as one block, at most 1 + 255 bytes, which fills the buffer
// exactly.
void WriteStrTo(TRecFile& f, const ShortStr<255>& text) {
    NeedByteFile(f, "write");
    char bytes[256];
    bytes[0] = static_cast<char>(text.Length());
    std::memcpy(bytes + 1, text.Chars, text.Length());
    std::int32_t count = static_cast<std::int32_t>(text.Length()) + 1;
    if (!f.WriteBlock(bytes, count)) EndWithIoError("write", OsName(f.FileName()), f.Status());
}

void ReadStrFrom(TRecFile& f, ShortStr<255>& text) {
    NeedByteFile(f, "read");
    // ReadBlock answers false both at the end of the file (Status 0) and on an error.
    const auto read = [&f](void* buf, std::int32_t& count) {
        if (count == 0) return;
        if (!f.ReadBlock(buf, count) && f.Status() != 0)
            EndWithIoError("read", OsName(f.FileName()), f.Status());
    };
    std::uint8_t n = 0;
    std::int32_t got = 1;
    read(&n, got);
    if (got == 0) n = 0;
    // From here the count is what was asked for, then what arrived: a length byte of 5 with 3
    // characters left gives a text of length 3.
    got = n;
    read(text.Chars, got);
    text.SetLength(static_cast<std::size_t>(got));
}
