#include "platform/FilePermissions.h"

#include "platform/SysCalls.h"

#include <cerrno>

namespace platform {

TStatus FilePermissions(const char* name, bool& exists, unsigned& bits) {
    struct stat st {};
    exists = false;
    bits = 0;
    if (Sys().Stat(name, &st) != 0) {
        // A missing part of the path means the file is not there either.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return TStatus::ReadFailed(name, errno);
    }
    exists = true;
    bits = static_cast<unsigned>(st.st_mode) & 07777u;
    return {};
}

} // namespace platform
