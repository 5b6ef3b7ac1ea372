/*
 * Turns system calls into statuses that carry the name; the two queries share Look, for which a
 * missing name is an answer, not an error.
 */
#include "platform/Directory.h"

#include "platform/SysCalls.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform {

TStatus MakeDirectory(const char* name) {
    return TStatus::Of(TOp::opWrite, Sys().Mkdir(name, 0777) == 0 ? 0 : errno).Named(name);
}

TStatus ChangeDirectory(const char* name) {
    return TStatus::Of(TOp::opRead, Sys().Chdir(name) == 0 ? 0 : errno).Named(name);
}

namespace {

// Stat of Name: false with Status Ok for a name that is not there.
bool Look(const char* name, struct stat& st, TStatus& status) {
    if (Sys().Stat(name, &st) == 0) return true;
    // ENOTDIR: the path runs through something that is no directory, so the name cannot exist.
    if (errno != ENOENT && errno != ENOTDIR) status = TStatus::ReadFailed(name, errno);
    return false;
}

} // namespace

TStatus QueryDirectory(const char* name, bool& exists, bool& directory) {
    struct stat st {};
    TStatus status;
    exists = Look(name, st, status);
    directory = exists && S_ISDIR(st.st_mode);
    return status;
}

TStatus SameFile(const char* a, const char* b, bool& same) {
    struct stat sa {};
    struct stat sb {};
    TStatus status;
    // A failed look at the first name skips the second, so status keeps its error. Inode numbers
    // are unique only within a device, hence both are compared.
    same = Look(a, sa, status) && Look(b, sb, status) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
    return status;
}

} // namespace platform
