#include "platform/Directory.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int MakeDirectory(const char* name) {
    return ::mkdir(name, 0777) == 0 ? 0 : errno;
}

int ChangeDirectory(const char* name) {
    return ::chdir(name) == 0 ? 0 : errno;
}

} // namespace platform
