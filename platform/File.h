#pragma once
// Files opened with an access and a sharing mode, over POSIX descriptors.
//
// The mode byte has the layout the record file uses: bits 0-2 access (0 read, 1 write,
// 2 read/write), bits 4-6 the sharing allowed to others (1 deny all, 2 deny write,
// 3 deny read, 4 deny none). Sharing is emulated with flock(2), taken without blocking:
// exclusive when this open may write or denies others reading, shared otherwise. A lock
// held elsewhere is reported as EWOULDBLOCK; the caller decides whether to retry.
//
// Every function returns a TStatus: success, or the errno of the failing call (saved before
// any clean-up call could change it) with opRead or opWrite for what the call did. OpenFile,
// MoveFile and RemoveFile name the file in it; the calls on a handle name none.

#include "platform/Status.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using TFileHandle = int;

enum class TOpenAction {
    oaOpenExisting, // a missing file is an error (ENOENT)
    oaOpenOrCreate, // a missing file is created empty
    oaReplace,      // an existing file is emptied once the lock is held; a missing one created
    oaCreateNew,    // a new file only: any entry of the name (a link too) is refused, EEXIST
};

enum class TSeekOrigin { soStart, soCurrent, soEnd };

// The mode bytes in use, each declared here once: access in bits 0-2, the sharing allowed to
// others in bits 4-6.
enum TOpenMode : std::uint8_t {
    omReadDenyAll = 0x10,      // read only, others shut out
    omReadWriteDenyAll = 0x12, // read/write, others shut out: every change of a record file
    omReadDenyWrite = 0x20,    // read only, others may read: every reading job
    omReadDenyNone = 0x40,     // read only, others may do anything
    omReadWriteDenyNone = 0x42 // read/write, others may do anything
};

// Permission bits for files this layer creates (before the umask).
constexpr unsigned CreateModeShared = 0666;
constexpr unsigned CreateModePrivate = 0600;

// ViaLink, when given, tells whether the name's last part is a symbolic link (the open goes
// through it all the same): the open then costs one call more, and only for a link.
TStatus OpenFile(const char* name, std::uint8_t mode, TOpenAction action, unsigned createMode,
                 TFileHandle& handle, bool* viaLink = nullptr);
TStatus CloseFile(TFileHandle handle);
// Reads until Count bytes are in, end of file, or an error; Got counts the bytes read.
TStatus ReadFile(TFileHandle handle, void* buf, std::size_t count, std::size_t& got);
// Writes until all Count bytes are out or an error occurs; Put counts the bytes written.
// A write that makes no progress is reported as ENOSPC.
TStatus WriteFile(TFileHandle handle, const void* buf, std::size_t count, std::size_t& put);
TStatus SeekFile(TFileHandle handle, std::int64_t offset, TSeekOrigin origin, std::int64_t& newPos);
TStatus QueryFileSize(TFileHandle handle, std::int64_t& size);
// The size of the file that Name names (a symbolic link followed), from one stat: no open,
// no lock, and no wait for a program that holds the file. ENOENT when there is no entry of
// that name; as an open does, EISDIR for a directory and ErrNotRegularFile for any other
// entry that is no regular file (a FIFO, a device, a socket).
TStatus QueryFileSizeByName(const char* name, std::int64_t& size);
TStatus SetFileSize(TFileHandle handle, std::int64_t size);
// Waits until the file's data (and the size that reaching it needs) is on the device.
TStatus SyncFile(TFileHandle handle);
TStatus MoveFile(const char* from, const char* to);
TStatus RemoveFile(const char* name);

// Whether Name is there (any kind of entry, a link to nothing included); an error other than
// "no such entry" (or a name too long to be there) is reported.
TStatus EntryExists(const char* name, bool& exists);
// Where Name really is: the path a symbolic link leads to (every link on the way resolved),
// or Name itself when it is no link.
TStatus ResolvedPath(const char* name, std::string& path);
// Whether Name still leads to the file open as Handle (not removed or replaced since the
// open): what a program that creates a file and then locks it checks before trusting it.
TStatus StillNamed(TFileHandle handle, const char* name, bool& same);
// The current directory as an absolute path, every link on the way resolved.
TStatus CurrentDirectory(std::string& path);
// Waits until the entries of the directory that holds Name (its creations, removals) are on
// the device.
TStatus SyncDirectoryOf(const char* name);

// True for an open refusal that may pass when another program lets go of the file (a
// held lock, an interrupted or busy call); false for one that waiting cannot cure.
bool IsPassingRefusal(int error);
// True for the refusal of a lock that another program holds: what an open that gave up
// waiting reports.
bool IsHeldElsewhere(int error);

} // namespace platform
