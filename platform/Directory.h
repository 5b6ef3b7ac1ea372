#pragma once
// Directories: creating one, and changing the current one. Each returns 0 or the errno.

namespace platform {

// A new directory with permissions 0777 less the umask; EEXIST when the name is taken.
int MakeDirectory(const char* name);
int ChangeDirectory(const char* name);

} // namespace platform
