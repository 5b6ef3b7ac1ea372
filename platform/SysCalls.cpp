#include "platform/SysCalls.h"

#include <cstdio>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

int RealOpen(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

const TSysCalls Real = {
    RealOpen, ::close, ::read,   ::write,  ::lseek,     ::ftruncate,
    ::flock,  ::fstat, ::stat,   ::rename, ::unlink,    ::fdatasync,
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
