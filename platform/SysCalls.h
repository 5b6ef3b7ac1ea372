#pragma once
// The POSIX calls that the platform layer makes, gathered in one table of function
// pointers. Production code calls through Sys(); a test may swap single entries (for
// instance to make the third write fail with ENOSPC) and put the table back afterwards.
//
// Every call of platform/ that enters the kernel or can fail with an errno is in the table.
// Direct, as they touch no kernel state and set no errno: strerror, fnmatch, the string
// functions, sigemptyset (a local set), std::atexit (no errno) and std::exit.
//
// Each entry has the real call's signature; fcntl and open, which are variadic, take
// their third argument always.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

namespace platform {

struct TSysCalls {
    // Files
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
    int (*Fcntl)(int fd, int cmd, int arg);
    int (*Lstat)(const char* path, struct stat* st);
    int (*Chmod)(const char* path, mode_t mode);
    int (*Fchmod)(int fd, mode_t mode);
    int (*Futimens)(int fd, const timespec times[2]);
    int (*Mkostemp)(char* pattern, int flags);
    int (*Renameat2)(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
    // Directories
    int (*Mkdir)(const char* path, mode_t mode);
    int (*Chdir)(const char* path);
    DIR* (*Opendir)(const char* path);
    dirent* (*Readdir)(DIR* dir);
    int (*Closedir)(DIR* dir);
    // Processes; the posix_spawn family returns its error instead of setting errno
    int (*Spawn)(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attr, char* const argv[], char* const envp[]);
    int (*SpawnAttrInit)(posix_spawnattr_t* attr);
    int (*SpawnAttrDestroy)(posix_spawnattr_t* attr);
    int (*SpawnAttrSetFlags)(posix_spawnattr_t* attr, short flags);
    int (*SpawnAttrSetSigMask)(posix_spawnattr_t* attr, const sigset_t* mask);
    int (*SpawnAttrSetPgroup)(posix_spawnattr_t* attr, pid_t group);
    int (*SpawnActionsInit)(posix_spawn_file_actions_t* actions);
    int (*SpawnActionsDestroy)(posix_spawn_file_actions_t* actions);
    int (*SpawnActionsAddOpen)(posix_spawn_file_actions_t* actions, int fd, const char* path,
                               int flags, mode_t mode);
    pid_t (*Waitpid)(pid_t pid, int* status, int options);
    int (*Kill)(pid_t pid, int sig);
    // Terminal
    int (*Isatty)(int fd);
    int (*Tcgetattr)(int fd, termios* mode);
    int (*Tcsetattr)(int fd, int when, const termios* mode);
    int (*Poll)(pollfd* fds, nfds_t count, int timeoutMs);
    // Time
    int (*ClockGettime)(clockid_t clock, timespec* now);
    int (*Nanosleep)(const timespec* want, timespec* left);
    tm* (*LocaltimeR)(const time_t* time, tm* local);
    // Signals
    int (*Sigaction)(int sig, const struct sigaction* act, struct sigaction* old);
    int (*Raise)(int sig);
};

// The table in use; starts as the real calls.
TSysCalls& Sys();
// The real calls, for restoring the table or for a fake that passes most calls through.
const TSysCalls& RealSysCalls();

} // namespace platform
