#include "app/AccountManager.h"
#include "app/Banner.h"
#include "cli/ExitCodes.h"
#include "cli/ProgramFrame.h"

#include <memory>

namespace {

// The banner, then one TAccountManager for the one command of the run.
int RunAccountManager(std::span<const char* const> args) {
    WriteBanner();
    auto manager = std::make_unique<TAccountManager>();
    manager->Run(args);
    return manager->ExitCode;
}

} // namespace

int main(int argc, char** argv) {
    return RunProgramFrame(argc, argv, {"zarnacct", "\r\n", ExitFailed}, RunAccountManager);
}
