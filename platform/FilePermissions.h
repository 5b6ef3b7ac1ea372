#pragma once
// Who may read and write a file, from its permission bits: for a check that a file holding
// secrets, or one that others could change, is not open to the machine's other users.

#include "platform/Status.h"

namespace platform {

// The permission bits in the form chmod(1) takes them, each declared here once.
constexpr unsigned PermGroupRead = 0040;
constexpr unsigned PermOthersRead = 0004;
constexpr unsigned PermOthersWrite = 0002;

// The permission bits (set-id and sticky bits included, 07777 at most) of the file that Name
// names, a symbolic link followed to its file. A missing file, a link to nothing included, is
// success with Exists false and Bits 0. Any other failure (a search permission denied on the
// way, a loop of links) is reported with the name, as a failed read.
TStatus FilePermissions(const char* name, bool& exists, unsigned& bits);

} // namespace platform
