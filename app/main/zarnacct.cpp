#include "app/AccountManager.h"
#include "app/Banner.h"
#include "cli/ConsoleOutput.h"
#include "cli/ErrorLines.h"
#include "platform/Process.h"

#include <memory>

int main(int argc, char** argv) {
    platform::EnsureStdDescriptors();
    // Past a file size limit a write then fails with EFBIG, which the tool reports.
    platform::IgnoreFileSizeSignal();
    platform::SetArguments(argc, argv);
    // The support layer needs no start-up work: its clock is a stateless global.
    WriteBanner();
    auto manager = std::make_unique<TAccountManager>();
    manager->Run();
    int exitCode = manager->ExitCode;
    manager.reset();
    if (FlushOutput() != 0) {
        WriteStdOutFailureLine(OutputError());
        exitCode = ExitFailed;
    }
    return exitCode;
}
