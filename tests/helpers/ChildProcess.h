#pragma once
// Runs a program as a child process and collects what it printed and how it ended.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

struct TChildResult {
    std::string Out;
    std::string Err;
    int ExitCode = -1; // -1 when the child did not exit normally
    int Signal = 0;    // the signal that ended it, if any
};

struct TChildOptions {
    std::string WorkDir;         // empty: the current directory
    long FileSizeLimit = -1;     // RLIMIT_FSIZE in bytes for the child (SIGXFSZ ignored); -1 none
    long AddressSpaceLimit = -1; // RLIMIT_AS in bytes for the child; -1 none
    // With FileSizeLimit: SIGXFSZ keeps its default action (the process ends unless the
    // program ignores the signal itself) instead of being ignored from the start.
    bool DefaultFileSizeSignal = false;
    bool CloseStdOut = false; // start the child with descriptor 1 closed
    std::string StdOutFile;   // non-empty: standard output goes to this file, not to a pipe
    std::string StdErrFile;   // the same for standard error (for instance /dev/full)
    std::string Stdin;        // bytes fed to the child's standard input
    // Standard input stays open after Stdin until CloseStdin (or the end of the TChild), so
    // that a child reading it, such as cat, runs until the test lets it end.
    bool KeepStdinOpen = false;
    // A descriptor from which the child reads one byte before it starts the program: children
    // that share a gate start together when the parent writes one byte per child into it.
    int Gate = -1;
};

// A child that runs while the test goes on. What it writes collects in pipes (a pipe that is
// not read fills up and then holds the child in its write) until it is finished.
class TChild {
public:
    TChild(const std::string& program, const std::vector<std::string>& args,
           const TChildOptions& options = {});
    // A child that was not finished is killed and reaped.
    ~TChild();
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    pid_t Pid() const { return ChildPid; }
    // The read end of the child's standard output (-1 when it has none), for a test that
    // reads it itself.
    int OutFd() const { return OutPipe; }

    // Reads until what the child wrote to standard output (or error) holds Text, within
    // TimeoutMs; false when it did not come in time. What is read is kept for Finish.
    bool WaitForOut(const std::string& text, int timeoutMs);
    bool WaitForErr(const std::string& text, int timeoutMs);
    // Closes the child's standard input (with KeepStdinOpen).
    void CloseStdin();

    // Closes standard input, reads standard output and error until the child closes both,
    // then reaps it.
    TChildResult Finish();
    // The same within TimeoutMs: nullopt, with the child still running, when it did not end
    // in time. What it printed so far is kept for a later call.
    std::optional<TChildResult> FinishWithin(int timeoutMs);

private:
    // Reads until both pipes are closed, or until Sink holds Text when one is given; false
    // when the time ran out first.
    bool Collect(int timeoutMs, const std::string* sink = nullptr, const std::string& text = {});
    pid_t ChildPid = -1;
    int InPipe = -1, OutPipe = -1, ErrPipe = -1;
    bool Reaped = false;
    TChildResult Result;
};

TChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                      const TChildOptions& options = {});

} // namespace testing_support
