#pragma once
// zarncheck: a read-only look at the account database in the current directory.
//
//   zarncheck                   the consistency report (app/CheckReport.h)
//   zarncheck -p NAME -- PATH   why user NAME holds its rights on local path PATH
//   zarncheck -g NAME -- PATH   the same for group NAME (app/RightsExplanation.h)
//   zarncheck -h                the usage text
//
// The options follow zarnacct's conventions (cli/Params.h): "-" or "/" and a letter in
// either case, and a bare "--" ends them, so a path, which begins with "/", goes after it.
// Anything else is a usage error: the usage text on standard error, and exit code 2.

#include "cli/ExitCodes.h"

#include <span>

// Runs zarncheck on its arguments (argument 0 not included) and gives its exit code. The
// output is left in the console output's buffer for the caller to flush.
int RunCheckTool(std::span<const char* const> args);
