#include "app/AccountManager.h"
#include "app/Banner.h"
#include "cli/ExitCodes.h"
#include "cli/ProgramFrame.h"

#include <memory>

namespace {

// One TAccountManager for the one command of the run, after the banner; --help, --version,
// a refused long option and a listing for programs (--format) come without it.
int RunAccountManager(std::span<const char* const> args) {
    auto manager = std::make_unique<TAccountManager>();
    if (manager->Begin(args)) {
        if (manager->Format == TOutputFormat::ofText) WriteBanner();
        manager->Carry();
    }
    return manager->ExitCode;
}

} // namespace

int main(int argc, char** argv) {
    return RunProgramFrame(argc, argv, {"zarnacct", "\r\n", ExitFailed}, RunAccountManager);
}
