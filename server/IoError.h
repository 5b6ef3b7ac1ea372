#pragma once
// The end of the program after a failed input/output operation of a buffered byte file
// (SaveBuffer, WriteStrTo, ReadStrFrom, ReadGifHeader). Such a failure is not a result:
// the program writes one line to standard error,
//   "I/O error: cannot <action> <name>: <reason>"
// and ends with IoErrorExitCode.

#include "cli/ExitCodes.h"

#include <string_view>

[[noreturn]] void EndWithIoError(std::string_view action, std::string_view name, int error);
