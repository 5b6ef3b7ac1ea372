#pragma once
// "Is there a directory entry of this name?" A plain name is one stat(2); a name with
// '*' or '?' in its last component is matched (fnmatch) against the entries of its
// directory, dot files included, as the system's hidden files.

namespace platform {

enum class TEntryKind { ekFile, ekDirectory };

// True when an entry of the wanted kind matches Name. Anything that is not a directory
// counts as a file. Any error of the search gives false.
bool FindFirst(const char* name, TEntryKind kind);

} // namespace platform
