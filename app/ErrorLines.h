#pragma once
// The lines that the tool adds on standard error. They are not part of the console output:
// standard output stays exactly as it would be without them. Each ends in CR LF, like every
// line the tool writes.

#include "support/ShortStr.h"

#include <string_view>

// "zarnacct: cannot write <file>: <the system's text for error>"
void WriteFailureLine(const ShortStr<255>& fileName, int error);

// Tells that an argument such as "/srv/ftp" was read as an option, not as a path, and that
// paths go after "--".
void WritePathHintLine(std::string_view argument);
