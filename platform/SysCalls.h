#pragma once
// The POSIX calls that the platform layer makes, gathered in one table of function
// pointers. Production code calls through Sys(); a test may swap single entries (for
// instance to make the third write fail with ENOSPC) and put the table back afterwards.
//
// Every call of platform/ that enters the kernel or can fail with an errno is in the table.
// Direct, as they touch no kernel state and set no errno: strerror, fnmatch, the string
// functions, sigemptyset (a local set), std::atexit (no errno) and std::exit. Direct as well:
// the calls of FileMap's SIGBUS handler (mmap, signal, raise), which a test's fault must not
// reach inside a signal.
//
// Each entry has the real call's signature; fcntl and open, which are variadic, take
// their third argument always.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

// The calls, one X(Name, result, (parameters), real) each, in the table's order: Name is the
// member of TSysCalls, result and parameters its signature, and real the C function it
// stands for (the tests' faults name the call after it: "open", "posix_spawn"). The
// table's members, its real entries and the tests' fault kinds are all made from this
// list, so a call is added or changed here alone. Kept at one call a line, which the
// formatter would not do.
// clang-format off
#define ZARN_SYSCALLS(X)                                                                           \
    /* Files */                                                                                    \
    X(Open, int, (const char* path, int flags, mode_t mode), open)                                 \
    X(Close, int, (int fd), close)                                                                 \
    X(Read, ssize_t, (int fd, void* buf, size_t count), read)                                      \
    X(Write, ssize_t, (int fd, const void* buf, size_t count), write)                              \
    X(Lseek, off_t, (int fd, off_t offset, int whence), lseek)                                     \
    X(Ftruncate, int, (int fd, off_t length), ftruncate)                                           \
    X(Flock, int, (int fd, int operation), flock)                                                  \
    X(Fstat, int, (int fd, struct stat* st), fstat)                                                \
    X(Stat, int, (const char* path, struct stat* st), stat)                                        \
    X(Rename, int, (const char* from, const char* to), rename)                                     \
    X(Unlink, int, (const char* path), unlink)                                                     \
    X(Fdatasync, int, (int fd), fdatasync)                                                         \
    X(Fsync, int, (int fd), fsync)                                                                 \
    X(Realpath, char*, (const char* path, char* resolved), realpath)                               \
    X(Fcntl, int, (int fd, int cmd, int arg), fcntl)                                               \
    X(Lstat, int, (const char* path, struct stat* st), lstat)                                      \
    X(Chmod, int, (const char* path, mode_t mode), chmod)                                          \
    X(Fchmod, int, (int fd, mode_t mode), fchmod)                                                  \
    X(Futimens, int, (int fd, const timespec times[2]), futimens)                                  \
    X(Mkostemp, int, (char* pattern, int flags), mkostemp)                                         \
    X(Renameat2, int, (int fromDir, const char* from, int toDir, const char* to, unsigned flags),  \
      renameat2)                                                                                   \
    X(Mmap, void*, (void* addr, size_t length, int prot, int flags, int fd, off_t offset), mmap)   \
    X(Munmap, int, (void* addr, size_t length), munmap)                                            \
    X(Madvise, int, (void* addr, size_t length, int advice), madvise)                              \
    /* Directories */                                                                              \
    X(Mkdir, int, (const char* path, mode_t mode), mkdir)                                          \
    X(Chdir, int, (const char* path), chdir)                                                       \
    X(Opendir, DIR*, (const char* path), opendir)                                                  \
    X(Readdir, dirent*, (DIR* dir), readdir)                                                       \
    X(Closedir, int, (DIR* dir), closedir)                                                         \
    /* Processes; the posix_spawn family returns its error instead of setting errno */             \
    X(Spawn, int,                                                                                  \
      (pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,                    \
       const posix_spawnattr_t* attr, char* const argv[], char* const envp[]),                     \
      posix_spawn)                                                                                 \
    X(SpawnAttrInit, int, (posix_spawnattr_t* attr), posix_spawnattr_init)                         \
    X(SpawnAttrDestroy, int, (posix_spawnattr_t* attr), posix_spawnattr_destroy)                   \
    X(SpawnAttrSetFlags, int, (posix_spawnattr_t* attr, short flags), posix_spawnattr_setflags)    \
    X(SpawnAttrSetSigMask, int, (posix_spawnattr_t* attr, const sigset_t* mask),                   \
      posix_spawnattr_setsigmask)                                                                  \
    X(SpawnAttrSetPgroup, int, (posix_spawnattr_t* attr, pid_t group), posix_spawnattr_setpgroup)  \
    X(SpawnActionsInit, int, (posix_spawn_file_actions_t* actions),                                \
      posix_spawn_file_actions_init)                                                               \
    X(SpawnActionsDestroy, int, (posix_spawn_file_actions_t* actions),                             \
      posix_spawn_file_actions_destroy)                                                            \
    X(SpawnActionsAddOpen, int,                                                                    \
      (posix_spawn_file_actions_t* actions, int fd, const char* path, int flags, mode_t mode),     \
      posix_spawn_file_actions_addopen)                                                            \
    X(Waitpid, pid_t, (pid_t pid, int* status, int options), waitpid)                              \
    X(Kill, int, (pid_t pid, int sig), kill)                                                       \
    /* Terminal */                                                                                 \
    X(Isatty, int, (int fd), isatty)                                                               \
    X(Tcgetattr, int, (int fd, termios* mode), tcgetattr)                                          \
    X(Tcsetattr, int, (int fd, int when, const termios* mode), tcsetattr)                          \
    X(Poll, int, (pollfd* fds, nfds_t count, int timeoutMs), poll)                                 \
    /* Time */                                                                                     \
    X(ClockGettime, int, (clockid_t clock, timespec* now), clock_gettime)                          \
    X(Nanosleep, int, (const timespec* want, timespec* left), nanosleep)                           \
    X(LocaltimeR, tm*, (const time_t* time, tm* local), localtime_r)                               \
    /* Signals */                                                                                  \
    X(Sigaction, int, (int sig, const struct sigaction* act, struct sigaction* old), sigaction)    \
    X(Raise, int, (int sig), raise)
// clang-format on

namespace platform {

struct TSysCalls {
#define ZARN_SYSCALL_MEMBER(name, result, params, real) result(*name) params;
    ZARN_SYSCALLS(ZARN_SYSCALL_MEMBER)
#undef ZARN_SYSCALL_MEMBER
};

// The table in use; starts as the real calls.
TSysCalls& Sys();
// The real calls, for restoring the table or for a fake that passes most calls through.
const TSysCalls& RealSysCalls();

} // namespace platform
