#include "platform/SysCalls.h"

#include <cstdio>
#include <cstdlib>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

int RealOpen(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

int RealFcntl(int fd, int cmd, int arg) {
    return ::fcntl(fd, cmd, arg);
}

const TSysCalls Real = {
    .Open = RealOpen,
    .Close = ::close,
    .Read = ::read,
    .Write = ::write,
    .Lseek = ::lseek,
    .Ftruncate = ::ftruncate,
    .Flock = ::flock,
    .Fstat = ::fstat,
    .Stat = ::stat,
    .Rename = ::rename,
    .Unlink = ::unlink,
    .Fdatasync = ::fdatasync,
    .Fcntl = RealFcntl,
    .Lstat = ::lstat,
    .Chmod = ::chmod,
    .Fchmod = ::fchmod,
    .Futimens = ::futimens,
    .Mkostemp = ::mkostemp,
    .Renameat2 = ::renameat2,
    .Mkdir = ::mkdir,
    .Chdir = ::chdir,
    .Opendir = ::opendir,
    .Readdir = ::readdir,
    .Closedir = ::closedir,
    .Spawn = ::posix_spawn,
    .SpawnAttrInit = ::posix_spawnattr_init,
    .SpawnAttrDestroy = ::posix_spawnattr_destroy,
    .SpawnAttrSetFlags = ::posix_spawnattr_setflags,
    .SpawnAttrSetSigMask = ::posix_spawnattr_setsigmask,
    .SpawnAttrSetPgroup = ::posix_spawnattr_setpgroup,
    .SpawnActionsInit = ::posix_spawn_file_actions_init,
    .SpawnActionsDestroy = ::posix_spawn_file_actions_destroy,
    .SpawnActionsAddOpen = ::posix_spawn_file_actions_addopen,
    .Waitpid = ::waitpid,
    .Kill = ::kill,
    .Isatty = ::isatty,
    .Tcgetattr = ::tcgetattr,
    .Tcsetattr = ::tcsetattr,
    .Poll = ::poll,
    .ClockGettime = ::clock_gettime,
    .Nanosleep = ::nanosleep,
    .LocaltimeR = ::localtime_r,
    .Sigaction = ::sigaction,
    .Raise = ::raise,
};

TSysCalls Current = Real;

} // namespace

TSysCalls& Sys() {
    return Current;
}
const TSysCalls& RealSysCalls() {
    return Real;
}

} // namespace platform
