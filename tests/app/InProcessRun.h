#pragma once
// One command of the tool run inside the test process: what it wrote to standard output and
// standard error (the banner is the main line's and does not come), and its exit code.

#include "app/AccountManager.h"
#include "helpers/StdStreamsCapture.h"

#include <functional>
#include <string>
#include <vector>

namespace app_test {

struct TRunResult {
    std::string Out;
    std::string Err;
    int ExitCode = -1;
};

// Wrap, when given, is called with the run and calls it once: the place to arm a fault on
// system calls, so that it covers the command and nothing else.
inline TRunResult
RunInProcess(const std::vector<std::string>& args,
             const std::function<void(const std::function<void()>& run)>& wrap = nullptr) {
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    TAccountManager manager;
    const auto run = [&] { manager.Run(argv); };
    const testing_support::TStdStreams streams = testing_support::CaptureStdStreams([&] {
        if (wrap)
            wrap(run);
        else
            run();
    });
    return {streams.Out, streams.Err, manager.ExitCode};
}

} // namespace app_test
