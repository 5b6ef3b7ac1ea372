#pragma once
// The lines that the tool adds on standard error. They are not part of the console output:
// standard output stays exactly as it would be without them, and what it holds so far is
// written out first, so the two streams read in order. Each line starts with the program's
// name and ends in CR LF, like every line zarnacct writes, unless a program chooses
// another form.

#include "platform/Status.h"

#include <string_view>

// The program named at the start of each line and the line end ("zarnacct" and CR LF by
// default); the texts are kept, so they must outlive the program's last error line.
void SetErrorLineForm(std::string_view program, std::string_view lineEnd);

// "<program>: <text>"
void WriteErrorLine(std::string_view text);
// Text exactly as it is (for the few lines of the system's own form).
void WriteErrorText(std::string_view text);

// "line N: " is put between the program's name and the text of every line from now on
// (while batch line N runs); 0 for none.
void SetErrorLineNumber(int line);
// While Into is set, lines collect in *Into instead of going out, and standard output is not
// flushed for them; null lets them go out again.
void DeferErrorLines(std::string* into);
// True once a write to standard error has failed: the program's end turns that into its
// exit code for lost output, since nothing else can tell of it.
bool ErrorOutputLost();

// "zarnacct: cannot read <file>: <reason>", or "cannot write" for a failed change.
void WriteFailureLine(const TStatus& status);

// A failure of an open that gave up waiting for a file another program holds (--wait) reads
// "zarnacct: zarnd.usr is held by another program".

// "zarnacct: waiting for zarnd.usr, which another program holds": said once per open that
// has waited a second.
void WriteLockWaitLine(std::string_view file);

// "zarnacct: cannot write standard output: <reason>"
void WriteStdOutFailureLine(int error);

// "zarnacct: "12O" is not an id"
void WriteNotAnIdLine(std::string_view text);

// Tells that an argument was read as an option (or ignored as one) and not as a parameter,
// and that such parameters go after "--". A path such as "/srv/ftp" is named as a path.
void WriteOptionHintLine(std::string_view argument);
void WriteIgnoredHintLine(std::string_view argument);
