#pragma once
// Runs a program as a child process and collects what it printed and how it ended.

#include <string>
#include <vector>

namespace testing_support {

struct TChildResult {
    std::string Out;
    std::string Err;
    int ExitCode = -1; // -1 when the child did not exit normally
    int Signal = 0;    // the signal that ended it, if any
};

struct TChildOptions {
    std::string WorkDir;      // empty: the current directory
    long FileSizeLimit = -1;  // RLIMIT_FSIZE in bytes for the child (SIGXFSZ ignored); -1 none
    bool CloseStdOut = false; // start the child with descriptor 1 closed
    std::string StdOutFile;   // non-empty: the child's descriptor 1 is this file, opened to write
    std::string Stdin;        // bytes fed to the child's standard input
};

TChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                      const TChildOptions& options = {});

} // namespace testing_support
