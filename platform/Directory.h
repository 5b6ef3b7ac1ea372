#pragma once
// Directories: creating one, changing the current one, and asking what a name is. Each
// returns success or the errno with the directory's name.

#include "platform/Status.h"

namespace platform {

// A new directory with permissions 0777 less the umask; EEXIST when the name is taken.
TStatus MakeDirectory(const char* name);
TStatus ChangeDirectory(const char* name);

// What Name is, a symbolic link followed: Exists is false for a name that is not there (a
// missing directory on the way, or a link to nothing, included), Directory whether it is a
// directory. Any other failure of the look, such as a search permission denied on the way,
// is reported as a failed read.
TStatus QueryDirectory(const char* name, bool& exists, bool& directory);

// Whether the two names lead to the same file (links followed): false when either is not
// there. Failures are reported as for QueryDirectory.
TStatus SameFile(const char* a, const char* b, bool& same);

} // namespace platform
