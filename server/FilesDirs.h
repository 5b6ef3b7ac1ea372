#pragma once
// Whole-file and directory operations. Each answers with a result (true: the system
// reported success) and prints nothing.
//
// Names go to the system as they are (at most 254 characters; "\" is an ordinary
// character in them, only MakePath splits at it as well as at "/"); the existence tests and
// FileSizeOf accept '*' and '?' in the last component, and then concern the first entry
// that matches. Attributes are those of platform/DirEntry.h: read-only = no write
// permission for the owner, hidden = a name starting with a dot, system = neither a
// regular file nor a directory.
//
// The system has one root, "/", which counts as drive C: the only usable drive letter.

#include "text/ShortStr.h"

#include <cstdint>

// A normal (or read-only) file: no directory, no hidden or system entry.
bool PlainFileExists(const ShortStr<255>& name);
// A normal file or a directory; hidden and system entries do not count.
bool PathExists(const ShortStr<255>& name);
// Size in bytes of the first file found, hidden and system ones included; -1 when none
// is; a size beyond 2147483647 is given as 2147483647.
std::int32_t FileSizeOf(const ShortStr<255>& name);

// Creates the file, or empties an existing one (once no other program holds it).
bool CreateEmptyFile(const ShortStr<255>& name);
// True when a file of that name exists (a hidden or system one too, which is left as it
// is); otherwise CreateEmptyFile.
bool EnsureFile(const ShortStr<255>& name);

bool MakeDir(const ShortStr<255>& path);
bool ChangeCurrentDir(const ShortStr<255>& path);
// Creates every missing directory of Path, component by component; components are
// separated by "/" or "\". A path that starts with a separator is taken from the root, any
// other from the current directory: "a/b" makes "./a/b", "/a/b" makes "/a/b". A drive
// prefix ("C:") changes neither ("C:\a" is "/a", "C:a" is "./a"); empty components add
// nothing. False when a directory cannot be created (for instance because a file is in the
// way).
bool MakePath(const ShortStr<255>& path);
// True when a directory (a hidden one too) or a file of that name exists; otherwise
// MakePath.
bool EnsureDir(const ShortStr<255>& path);

// Clears the read-only attribute and deletes the file; false for a missing file or a
// directory.
bool ForceDelete(const ShortStr<255>& name);
// Renames or moves a file or directory. An existing entry of the new name is never
// replaced: the rename then fails.
bool RenameFile(const ShortStr<255>& oldName, const ShortStr<255>& newName);
// Copies a file, replacing an existing target (see platform/FileCopy.h).
bool CopyFile(const ShortStr<255>& source, const ShortStr<255>& target);
// True when file A was last written in a later minute than file B, or when A exists
// (PlainFileExists) and B does not. Seconds are not looked at.
bool IsNewer(const ShortStr<255>& a, const ShortStr<255>& b);

// The next usable drive letter after Letter (taken in upper case): from any character
// before C that is C, and true; from C on there is none: false, and Letter holds Z (or,
// for a character after Z, its upper-case form). The current drive never changes.
bool NextDrive(char& letter);
