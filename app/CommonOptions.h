#pragma once
// What the two programs' command lines share: the long options both take and their
// handling, and the version both report.
//
//   --help          the usage, on standard output, exit 0
//   --version       the program's name and version, exit 0
//   --wait=SECONDS  give up an open after SECONDS (a whole number, 0 to 2147483) while
//                   another program holds the file; without it an open waits as long as
//                   it takes. Either way a wait of more than a second is said on standard
//                   error, once per file.
//   --dir=DIR       the database in directory DIR instead of the current one; without it,
//                   the directory that ZARN_DIR names in the environment (an empty value
//                   counts as none). Every file name of the database (db/FileNames.h) is set
//                   to its name in DIR, so the journals lie there too, and every line that
//                   names a file names it as opened ("srv/zarnd.usr").

#include "cli/LongOptions.h"

#include <string>
#include <string_view>

inline constexpr TLongOption HelpOption{"help", false};
inline constexpr TLongOption VersionOption{"version", false};
inline constexpr TLongOption WaitOption{"wait", true};
inline constexpr TLongOption DirOption{"dir", true};

// The environment's default for --dir.
inline constexpr const char* DirVariable = "ZARN_DIR";

// The version of both programs, as the banner names it.
inline constexpr const char* ProgramVersion = "0.25";

// Sets the process's lock wait (io/LockWait.h) from the options: the notice line always,
// the limit when --wait is given. False, with Error ready to follow "<program>: ", when the
// value of --wait is no whole number of seconds in range.
bool ApplyWaitOption(const TLongOptions& options, std::string& error);

// Empty when Dir names a directory (a symbolic link to one included); else the reason,
// ready to follow "<program>: ", naming Dir and What it came from ("--dir", "ZARN_DIR"):
// it does not exist, it is no directory, or it cannot be looked at (the system's reason).
std::string DirectoryFault(std::string_view dir, std::string_view what);

// Points the database's file names into the directory of --dir or ZARN_DIR, when either is
// given; without both the names stay as they are. False, with Error ready to follow
// "<program>: " and the names unchanged, when that directory does not exist, is no
// directory, or is too long a name to hold the files' names.
bool ApplyDirOption(const TLongOptions& options, std::string& error);
