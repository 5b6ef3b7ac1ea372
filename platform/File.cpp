#include "platform/File.h"

#include "platform/SysCalls.h"

#include <cerrno>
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

// Closes fd after a failed step and hands back the step's error.
int Abandon(int fd, int error) {
    Sys().Close(fd);
    return error;
}

} // namespace

int OpenFile(const char* name, std::uint8_t mode, TOpenAction action, unsigned createMode,
             TFileHandle& handle) {
    int flags = AccessFlags(mode) | O_CLOEXEC;
    if (action != TOpenAction::oaOpenExisting) flags |= O_CREAT;
    int fd;
    do {
        fd = Sys().Open(name, flags, static_cast<mode_t>(createMode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;

    struct stat st {};
    if (Sys().Fstat(fd, &st) != 0) return Abandon(fd, errno);
    if (S_ISDIR(st.st_mode)) return Abandon(fd, EISDIR);

    const int lock = (LockIsExclusive(mode) ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int rc;
    do {
        rc = Sys().Flock(fd, lock);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return Abandon(fd, errno);

    // Only now, with the lock held, may an existing file be emptied.
    if (action == TOpenAction::oaReplace && S_ISREG(st.st_mode) && st.st_size != 0 &&
        Sys().Ftruncate(fd, 0) != 0)
        return Abandon(fd, errno);
    handle = fd;
    return 0;
}

int CloseFile(TFileHandle handle) {
    return Sys().Close(handle) == 0 ? 0 : errno;
}

int ReadFile(TFileHandle handle, void* buf, std::size_t count, std::size_t& got) {
    got = 0;
    auto* p = static_cast<char*>(buf);
    while (got < count) {
        const ssize_t n = Sys().Read(handle, p + got, count - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int WriteFile(TFileHandle handle, const void* buf, std::size_t count, std::size_t& put) {
    put = 0;
    const auto* p = static_cast<const char*>(buf);
    while (put < count) {
        const ssize_t n = Sys().Write(handle, p + put, count - put);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        put += static_cast<std::size_t>(n);
    }
    return 0;
}

int SeekFile(TFileHandle handle, std::int64_t offset, TSeekOrigin origin, std::int64_t& newPos) {
    const int whence = origin == TSeekOrigin::soStart     ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    const off_t pos = Sys().Lseek(handle, static_cast<off_t>(offset), whence);
    if (pos < 0) return errno;
    newPos = pos;
    return 0;
}

int QueryFileSize(TFileHandle handle, std::int64_t& size) {
    struct stat st {};
    if (Sys().Fstat(handle, &st) != 0) return errno;
    size = st.st_size;
    return 0;
}

int SetFileSize(TFileHandle handle, std::int64_t size) {
    int rc;
    do {
        rc = Sys().Ftruncate(handle, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

int SyncFile(TFileHandle handle) {
    int rc;
    do {
        rc = Sys().Fdatasync(handle);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

int MoveFile(const char* from, const char* to) {
    return Sys().Rename(from, to) == 0 ? 0 : errno;
}

int RemoveFile(const char* name) {
    return Sys().Unlink(name) == 0 ? 0 : errno;
}

bool IsPassingRefusal(int error) {
    return error == EWOULDBLOCK || error == EAGAIN || error == EINTR || error == EBUSY ||
           error == ETXTBSY;
}

} // namespace platform
