#pragma once
// The start and the end that both programs share. RunProgramFrame is the whole of a main:
//
//   int main(int argc, char** argv) {
//       return RunProgramFrame(argc, argv, {"zarnacct", "\r\n", ExitFailed}, RunAccountManager);
//   }
//
// Before the body runs: descriptors 0, 1 and 2 are open (onto /dev/null when they were not),
// SIGXFSZ is ignored (a write past the file size limit fails with EFBIG and is reported),
// large blocks of memory go back to the system when freed (platform/Process.h),
// the arguments are recorded and error lines take the program's form. After it, and at
// EndProgram: the console output is written out, and when it or a line on standard error
// could not be written, the exit code becomes the program's code for failure (standard
// output's failure is then reported on standard error, if that still works). Memory that
// runs out (std::bad_alloc) ends the body with "<program>: out of memory" and that code.
//
// EndProgram is the only way library code ends the process (a tenth parameter, a failed
// buffered byte file); it goes through the same end.

#include <span>
#include <string_view>

struct TProgramForm {
    std::string_view Name;    // at the start of every error line
    std::string_view LineEnd; // of every error line
    int FailedCode;           // the exit code when output was lost or memory ran out
};

using TProgramBody = int (*)(std::span<const char* const> args);

// Runs Body with the arguments after the program's name; the result is main's exit code.
int RunProgramFrame(int argc, char** argv, const TProgramForm& form, TProgramBody body);

// Ends the program with Code, through the same end as a return from the body.
[[noreturn]] void EndProgram(int code);
