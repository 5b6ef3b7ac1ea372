#pragma once
// Files opened with an access and a sharing mode, over POSIX descriptors.
//
// The mode byte has the layout the record file uses: bits 0-2 access (0 read, 1 write,
// 2 read/write), bits 4-6 the sharing allowed to others (1 deny all, 2 deny write,
// 3 deny read, 4 deny none). Sharing is emulated with flock(2), taken without blocking:
// exclusive when this open may write or denies others reading, shared otherwise. A lock
// held elsewhere is reported as EWOULDBLOCK; the caller decides whether to retry.
//
// Every function returns 0 on success or the errno of the failing call, saved before
// any clean-up call could change it.

#include <cstddef>
#include <cstdint>

namespace platform {

using TFileHandle = int;

enum class TOpenAction {
    oaOpenExisting, // a missing file is an error (ENOENT)
    oaOpenOrCreate, // a missing file is created empty
    oaReplace,      // an existing file is emptied once the lock is held; a missing one created
};

enum class TSeekOrigin { soStart, soCurrent, soEnd };

// Permission bits for files this layer creates (before the umask).
constexpr unsigned CreateModeShared = 0666;
constexpr unsigned CreateModePrivate = 0600;

int OpenFile(const char* name, std::uint8_t mode, TOpenAction action, unsigned createMode,
             TFileHandle& handle);
int CloseFile(TFileHandle handle);
// Reads until Count bytes are in, end of file, or an error; Got counts the bytes read.
int ReadFile(TFileHandle handle, void* buf, std::size_t count, std::size_t& got);
// Writes until all Count bytes are out or an error occurs; Put counts the bytes written.
// A write that makes no progress is reported as ENOSPC.
int WriteFile(TFileHandle handle, const void* buf, std::size_t count, std::size_t& put);
int SeekFile(TFileHandle handle, std::int64_t offset, TSeekOrigin origin, std::int64_t& newPos);
int QueryFileSize(TFileHandle handle, std::int64_t& size);
int SetFileSize(TFileHandle handle, std::int64_t size);
// Waits until the file's data (and the size that reaching it needs) is on the device.
int SyncFile(TFileHandle handle);
int MoveFile(const char* from, const char* to);
int RemoveFile(const char* name);

// True for an open refusal that may pass when another program lets go of the file (a
// held lock, an interrupted or busy call); false for one that waiting cannot cure.
bool IsPassingRefusal(int error);

} // namespace platform
