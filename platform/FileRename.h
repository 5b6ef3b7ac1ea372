#pragma once
// Renaming or moving a file or directory without ever replacing an existing entry: a
// taken new name is refused with EEXIST, so no file is lost to a rename.

namespace platform {

// 0 or the errno.
int RenameNoReplace(const char* from, const char* to);

} // namespace platform
