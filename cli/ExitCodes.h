#pragma once
// Every exit code of the two programs, in one table each, and the two codes with which the
// libraries end a program. The numbers mean different things in the two programs; the
// man pages zarnacct(1) and zarncheck(1) list them for their users.

// Ends of a program that the libraries decide (through EndProgram, cli/ProgramFrame.h).
constexpr int TooManyParamsExitCode = 99; // a tenth positional parameter (cli/Params.h)
constexpr int IoErrorExitCode = 74;       // a buffered byte file failed (server/ByteFile.h)

// zarnacct
constexpr int ExitDone = 0;         // the command did what was asked; usage, help, version
constexpr int ExitFailed = 1;       // a file could not be read or changed, or output was lost
constexpr int ExitRefused = 2;      // a parameter or option refused: nothing was changed
constexpr int ExitNothingThere = 3; // no such record or pair to show or delete: nothing changed

// zarncheck
constexpr int ExitCheckClean = 0;   // nothing found, rights explained, usage shown
constexpr int ExitCheckFound = 1;   // findings; or a name or path that names nothing
constexpr int ExitCheckTrouble = 2; // could not check: a usage error, an unreadable or held file
