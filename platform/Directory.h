#pragma once
// Directories: creating one, and changing the current one. Each returns success or the
// errno with the directory's name.

#include "platform/Status.h"

namespace platform {

// A new directory with permissions 0777 less the umask; EEXIST when the name is taken.
TStatus MakeDirectory(const char* name);
TStatus ChangeDirectory(const char* name);

} // namespace platform
