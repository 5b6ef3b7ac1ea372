#include "platform/Directory.h"

#include "platform/SysCalls.h"

#include <cerrno>

namespace platform {

int MakeDirectory(const char* name) {
    return Sys().Mkdir(name, 0777) == 0 ? 0 : errno;
}

int ChangeDirectory(const char* name) {
    return Sys().Chdir(name) == 0 ? 0 : errno;
}

} // namespace platform
