#pragma once
// The lines that the tool adds on standard error. They are not part of the console output:
// standard output stays exactly as it would be without them, and what it holds so far is
// written out first, so the two streams read in order. Each line ends in CR LF, like every
// line the tool writes.

#include "db/DbStatus.h"

#include <string_view>

// "zarnacct: cannot read <file>: <reason>", or "cannot write" for a failed change.
void WriteFailureLine(const TDbStatus& status);

// "zarnacct: cannot write standard output: <reason>"
void WriteStdOutFailureLine(int error);

// "zarnacct: "12O" is not an id"
void WriteNotAnIdLine(std::string_view text);

// Tells that an argument was read as an option (or ignored as one) and not as a parameter,
// and that such parameters go after "--". A path such as "/srv/ftp" is named as a path.
void WriteOptionHintLine(std::string_view argument);
void WriteIgnoredHintLine(std::string_view argument);
