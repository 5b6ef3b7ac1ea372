#include "platform/FileRename.h"

#include "platform/SysCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

int RenameError(const char* from, const char* to) {
    if (Sys().Renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: test first, then rename (a narrow race remains).
    struct stat st {};
    if (Sys().Stat(to, &st) == 0) return EEXIST;
    return Sys().Rename(from, to) == 0 ? 0 : errno;
}

} // namespace

TStatus RenameNoReplace(const char* from, const char* to) {
    return TStatus::Of(TOp::opWrite, RenameError(from, to)).Named(from);
}

} // namespace platform
