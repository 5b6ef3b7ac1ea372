#include "platform/Directory.h"

#include "platform/SysCalls.h"

#include <cerrno>

namespace platform {

TStatus MakeDirectory(const char* name) {
    return TStatus::Of(TOp::opWrite, Sys().Mkdir(name, 0777) == 0 ? 0 : errno).Named(name);
}

TStatus ChangeDirectory(const char* name) {
    return TStatus::Of(TOp::opRead, Sys().Chdir(name) == 0 ? 0 : errno).Named(name);
}

} // namespace platform
