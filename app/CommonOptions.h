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

#include "cli/LongOptions.h"

#include <string>

inline constexpr TLongOption HelpOption{"help", false};
inline constexpr TLongOption VersionOption{"version", false};
inline constexpr TLongOption WaitOption{"wait", true};

// The version of both programs, as the banner names it.
inline constexpr const char* ProgramVersion = "0.25";

// Sets the process's lock wait (io/LockWait.h) from the options: the notice line always,
// the limit when --wait is given. False, with Error ready to follow "<program>: ", when the
// value of --wait is no whole number of seconds in range.
bool ApplyWaitOption(const TLongOptions& options, std::string& error);
