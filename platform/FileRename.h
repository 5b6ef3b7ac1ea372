#pragma once
// Renaming or moving a file or directory without ever replacing an existing entry: a
// taken new name is refused with EEXIST, so no file is lost to a rename.

#include "platform/Status.h"

namespace platform {

// Success, or the errno said of From.
TStatus RenameNoReplace(const char* from, const char* to);

} // namespace platform
