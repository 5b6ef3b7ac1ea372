#pragma once
// zarncheck: a read-only look at the account database in the current directory.
//
//   zarncheck                   the consistency report (app/CheckReport.h)
//   zarncheck -p NAME PATH      why user NAME holds its rights on local path PATH
//   zarncheck -g NAME PATH      the same for group NAME (app/RightsExplanation.h)
//   zarncheck --who-can=LETTERS PATH
//                               every live user who holds all of LETTERS on local PATH;
//                               with --groups every group (app/WhoCan.h). LETTERS that are
//                               not r, w, x, v and n are refused like a bad value below
//   zarncheck -h, --help        the usage text, on standard output
//   zarncheck --version         "zarncheck 0.25"
//   --wait=SECONDS              beside any of the first four: how long an open waits for a
//                               file that another program holds (app/CommonOptions.h)
//   --format=tsv|json           beside any of the first four: the report, the
//                               explanation or the holders as records (app/CheckReport.h,
//                               app/RightsExplanation.h, app/WhoCan.h); standard error and the exit
//                               code stay those of the text
//   --charset=utf-8             beside any of the first four: NAME and PATH are UTF-8, and
//                               are converted to code page 865 first
//
// The long options are taken out first (cli/LongOptions.h): an unknown one, or a bad value
// of --wait, --format, --charset or --who-can (or an argument that does not convert), is refused
// with one line on standard error and exit code 2 before anything is read. --help and --version
// answer whatever else the line holds. The one-letter options are "-" and a letter in either case;
// zarncheck has no
// "/" options of old, so a path is a parameter wherever it stands (a bare "--" still ends the
// options). Any other command line is a usage error: a hint line for each argument read as an
// option that zarncheck does not take, the usage text on standard error, and exit code 2.

#include "cli/ExitCodes.h"

#include <span>

// Runs zarncheck on its arguments (argument 0 not included) and gives its exit code. The
// output is left in the console output's buffer for the caller to flush.
int RunCheckTool(std::span<const char* const> args);
