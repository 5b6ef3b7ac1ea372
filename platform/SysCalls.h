#pragma once
// The POSIX calls that the platform layer makes, gathered in one table of function
// pointers. Production code calls through Sys(); a test may swap single entries (for
// instance to make the third write fail with ENOSPC) and put the table back afterwards.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

struct TSysCalls {
    int (*Open)(const char* path, int flags, mode_t mode);
    int (*Close)(int fd);
    ssize_t (*Read)(int fd, void* buf, size_t count);
    ssize_t (*Write)(int fd, const void* buf, size_t count);
    off_t (*Lseek)(int fd, off_t offset, int whence);
    int (*Ftruncate)(int fd, off_t length);
    int (*Flock)(int fd, int operation);
    int (*Fstat)(int fd, struct stat* st);
    int (*Stat)(const char* path, struct stat* st);
    int (*Rename)(const char* from, const char* to);
    int (*Unlink)(const char* path);
    int (*Fdatasync)(int fd);
};

// The table in use; starts as the real calls.
TSysCalls& Sys();
// The real calls, for restoring the table or for a fake that passes most calls through.
const TSysCalls& RealSysCalls();

} // namespace platform
