#include "platform/File.h"

#include "platform/ErrorText.h"
#include "platform/SysCalls.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <sys/file.h>

namespace platform {
namespace {

bool LockIsExclusive(std::uint8_t mode) {
    const unsigned access = mode & 0x07;
    const unsigned sharing = (mode >> 4) & 0x07;
    const bool denyRead = sharing == 1 || sharing == 3;
    return access != 0 || denyRead;
}

int AccessFlags(std::uint8_t mode) {
    switch (mode & 0x07) {
    case 0:
        return O_RDONLY;
    case 1:
        return O_WRONLY;
    default:
        return O_RDWR;
    }
}

TOp OpOfAccess(std::uint8_t mode) {
    return (mode & 0x07) == 0 ? TOp::opRead : TOp::opWrite;
}

// Closes fd after a failed step and hands back the step's error. The close's own result is
// dropped on purpose: the step's error is what the caller must hear, and POSIX releases the
// descriptor whatever close reports.
int Abandon(int fd, int error) {
    Sys().Close(fd);
    return error;
}

int OpenRetrying(const char* name, int flags, unsigned createMode) {
    int fd;
    do {
        fd = Sys().Open(name, flags, static_cast<mode_t>(createMode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The descriptor, or -1 with the error in Error. O_NONBLOCK keeps a FIFO from holding the
// open until a writer or reader comes (regular files ignore the flag). A missing file is
// created only under its own name: O_EXCL refuses to follow a symbolic link, so a link to
// nothing is refused instead of creating a file wherever it points.
int OpenOrMake(const char* name, int flags, TOpenAction action, unsigned createMode, int& error,
               bool* viaLink) {
    if (action == TOpenAction::oaCreateNew) {
        const int fd = OpenRetrying(name, flags | O_CREAT | O_EXCL | O_NOFOLLOW, createMode);
        if (fd < 0) error = errno;
        return fd;
    }
    int fd = -1;
    if (viaLink != nullptr) {
        // Refused with ELOOP exactly when the last part is a link: then open through it.
        fd = OpenRetrying(name, flags | O_NOFOLLOW, createMode);
        *viaLink = fd < 0 && errno == ELOOP;
        if (*viaLink) fd = OpenRetrying(name, flags, createMode);
    } else {
        fd = OpenRetrying(name, flags, createMode);
    }
    if (fd < 0 && errno == ENOENT && action != TOpenAction::oaOpenExisting) {
        fd = OpenRetrying(name, flags | O_CREAT | O_EXCL, createMode);
        // EEXIST: made meanwhile by another program, or a symbolic link to nothing.
        if (fd < 0 && errno == EEXIST) {
            fd = OpenRetrying(name, flags, createMode);
            if (fd < 0 && errno == ENOENT) {
                error = ErrDanglingLink;
                return -1;
            }
        }
    }
    // ENXIO: a FIFO that nobody reads opened for writing, or a socket.
    if (fd < 0) error = errno == ENXIO ? ErrNotRegularFile : errno;
    return fd;
}

int OpenLocked(const char* name, std::uint8_t mode, TOpenAction action, unsigned createMode,
               TFileHandle& handle, bool* viaLink) {
    int error = 0;
    const int fd = OpenOrMake(name, AccessFlags(mode) | O_CLOEXEC | O_NONBLOCK, action, createMode,
                              error, viaLink);
    if (fd < 0) return error;

    struct stat st {};
    if (Sys().Fstat(fd, &st) != 0) return Abandon(fd, errno);
    if (S_ISDIR(st.st_mode)) return Abandon(fd, EISDIR);
    // A FIFO, a device or a socket: no file of records, and reading one may wait forever.
    if (!S_ISREG(st.st_mode)) return Abandon(fd, ErrNotRegularFile);

    // Sharing modes are flock(2) locks, and these are their pitfalls:
    //  - The lock belongs to the open file description: a dup'ed descriptor, or one that a
    //    fork hands to a child, holds the same lock, and the lock goes only when the last of
    //    them is closed. Every descriptor is opened O_CLOEXEC so that no child program keeps
    //    a database file locked; nothing here forks with one open.
    //  - Locks are advisory: a reader that takes no lock (cat, a backup without flock -s)
    //    can see a change half done. Scripts take part with flock(1).
    //  - On NFS, flock is emulated with byte-range locks of the whole file (Linux 2.6.12 and
    //    later): it then works between machines, but a lock taken through another path to
    //    the same file in the same process conflicts with this one. The database belongs on
    //    a local file system.
    const int lock = (LockIsExclusive(mode) ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int rc;
    do {
        rc = Sys().Flock(fd, lock);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return Abandon(fd, errno);

    // Only now, with the lock held, may an existing file be emptied.
    if (action == TOpenAction::oaReplace && st.st_size != 0 && Sys().Ftruncate(fd, 0) != 0)
        return Abandon(fd, errno);
    handle = fd;
    return 0;
}

} // namespace

TStatus OpenFile(const char* name, std::uint8_t mode, TOpenAction action, unsigned createMode,
                 TFileHandle& handle, bool* viaLink) {
    return TStatus::Of(OpOfAccess(mode),
                       OpenLocked(name, mode, action, createMode, handle, viaLink))
        .Named(name);
}

TStatus CloseFile(TFileHandle handle) {
    return TStatus::Of(TOp::opWrite, Sys().Close(handle) == 0 ? 0 : errno);
}

TStatus ReadFile(TFileHandle handle, void* buf, std::size_t count, std::size_t& got) {
    got = 0;
    auto* p = static_cast<char*>(buf);
    while (got < count) {
        const ssize_t n = Sys().Read(handle, p + got, count - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return TStatus::Of(TOp::opRead, errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return {};
}

TStatus WriteFile(TFileHandle handle, const void* buf, std::size_t count, std::size_t& put) {
    put = 0;
    const auto* p = static_cast<const char*>(buf);
    while (put < count) {
        const ssize_t n = Sys().Write(handle, p + put, count - put);
        if (n < 0) {
            if (errno == EINTR) continue;
            return TStatus::Of(TOp::opWrite, errno);
        }
        if (n == 0) return TStatus::Of(TOp::opWrite, ENOSPC);
        put += static_cast<std::size_t>(n);
    }
    return {};
}

TStatus SeekFile(TFileHandle handle, std::int64_t offset, TSeekOrigin origin,
                 std::int64_t& newPos) {
    const int whence = origin == TSeekOrigin::soStart     ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    const off_t pos = Sys().Lseek(handle, static_cast<off_t>(offset), whence);
    if (pos < 0) return TStatus::Of(TOp::opRead, errno);
    newPos = pos;
    return {};
}

TStatus QueryFileSize(TFileHandle handle, std::int64_t& size) {
    struct stat st {};
    if (Sys().Fstat(handle, &st) != 0) return TStatus::Of(TOp::opRead, errno);
    size = st.st_size;
    return {};
}

TStatus QueryFileSizeByName(const char* name, std::int64_t& size) {
    struct stat st {};
    if (Sys().Stat(name, &st) != 0) return TStatus::ReadFailed(name, errno);
    if (S_ISDIR(st.st_mode)) return TStatus::ReadFailed(name, EISDIR);
    if (!S_ISREG(st.st_mode)) return TStatus::ReadFailed(name, ErrNotRegularFile);
    size = st.st_size;
    return {};
}

TStatus SetFileSize(TFileHandle handle, std::int64_t size) {
    int rc;
    do {
        rc = Sys().Ftruncate(handle, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    return TStatus::Of(TOp::opWrite, rc == 0 ? 0 : errno);
}

TStatus SyncFile(TFileHandle handle) {
    int rc;
    do {
        rc = Sys().Fdatasync(handle);
    } while (rc != 0 && errno == EINTR);
    return TStatus::Of(TOp::opWrite, rc == 0 ? 0 : errno);
}

TStatus MoveFile(const char* from, const char* to) {
    return TStatus::Of(TOp::opWrite, Sys().Rename(from, to) == 0 ? 0 : errno).Named(from);
}

TStatus RemoveFile(const char* name) {
    return TStatus::Of(TOp::opWrite, Sys().Unlink(name) == 0 ? 0 : errno).Named(name);
}

TStatus EntryExists(const char* name, bool& exists) {
    struct stat st {};
    exists = Sys().Lstat(name, &st) == 0;
    // A name too long for the file system cannot be there either.
    if (exists || errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) return {};
    return TStatus::ReadFailed(name, errno);
}

TStatus ResolvedPath(const char* name, std::string& path) {
    path = name;
    struct stat st {};
    if (Sys().Lstat(name, &st) != 0)
        return errno == ENOENT ? TStatus{} : TStatus::ReadFailed(name, errno);
    if (!S_ISLNK(st.st_mode)) return {};
    char* resolved = Sys().Realpath(name, nullptr);
    // A link to nothing leads nowhere: Name is as far as it goes.
    if (resolved == nullptr) return errno == ENOENT ? TStatus{} : TStatus::ReadFailed(name, errno);
    path = resolved;
    std::free(resolved);
    return {};
}

TStatus StillNamed(TFileHandle handle, const char* name, bool& same) {
    same = false;
    struct stat open {
    }, named{};
    if (Sys().Fstat(handle, &open) != 0) return TStatus::ReadFailed(name, errno);
    if (Sys().Stat(name, &named) != 0)
        return errno == ENOENT ? TStatus{} : TStatus::ReadFailed(name, errno);
    same = open.st_dev == named.st_dev && open.st_ino == named.st_ino;
    return {};
}

TStatus CurrentDirectory(std::string& path) {
    char* resolved = Sys().Realpath(".", nullptr);
    if (resolved == nullptr) return TStatus::ReadFailed(".", errno);
    path = resolved;
    std::free(resolved);
    return {};
}

TStatus SyncDirectoryOf(const char* name) {
    const std::string_view n = name;
    const std::size_t slash = n.rfind('/');
    const std::string dir = slash == std::string_view::npos ? "."
                            : slash == 0                    ? "/"
                                                            : std::string(n.substr(0, slash));
    const int fd = OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return TStatus::WriteFailed(dir, errno);
    int rc;
    do {
        rc = Sys().Fsync(fd);
    } while (rc != 0 && errno == EINTR);
    const int error = rc == 0 ? 0 : errno;
    Sys().Close(fd); // a directory read only: its close loses nothing
    return TStatus::Of(TOp::opWrite, error).Named(dir);
}

bool IsPassingRefusal(int error) {
    return error == EWOULDBLOCK || error == EAGAIN || error == EINTR || error == EBUSY ||
           error == ETXTBSY;
}

bool IsHeldElsewhere(int error) {
    return error == EWOULDBLOCK || error == EAGAIN;
}

} // namespace platform
