#pragma once
// Directory entries found by name, with what the system's attribute-based searches need
// to know of them. The attributes are read from the POSIX entry:
//   read-only  the owner has no write permission;
//   hidden     the name starts with a dot ("." and ".." themselves are not hidden);
//   system     the entry is neither a regular file nor a directory (a device, a pipe, a
//              socket);
//   directory  the entry is a directory.
// Symbolic links are followed; a dangling one is not found.

#include "platform/LocalTime.h"
#include "platform/Status.h"

#include <cstdint>

namespace platform {

struct TEntryInfo {
    std::int64_t Size = 0;
    TDateTime Modified; // local time of the last modification
    bool Directory = false;
    bool ReadOnly = false;
    bool Hidden = false;
    bool System = false;
};

// Which entries a search admits. Files are regular files, read-only ones included.
struct TEntryFilter {
    bool Hidden = false;
    bool System = false;
    bool Directories = false;
    bool Files = true;
};

// The first entry that matches Name and that the filter admits. Name is a plain name, or
// has '*' or '?' in its last component, which then matches the entries of its directory;
// those two are the only wildcards ("[" and the backslash stand for themselves). Any error
// of the search gives false. A modification time outside the years 1 to 9999 is taken as the
// nearest end of that range.
bool FindEntry(const char* name, const TEntryFilter& admit, TEntryInfo& info);

// Gives the owner write permission, so the entry is no longer read-only; a symbolic link
// is left as it is, and so is the file it points to. Success or the error with the name.
TStatus ClearReadOnly(const char* name);

} // namespace platform
