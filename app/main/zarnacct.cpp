#include "app/AccountManager.h"
#include "app/Banner.h"
#include "platform/Process.h"

#include <memory>

int main(int argc, char** argv) {
    platform::EnsureStdDescriptors();
    platform::SetArguments(argc, argv);
    // The support layer needs no start-up work: its clock is a stateless global.
    WriteBanner();
    auto manager = std::make_unique<TAccountManager>();
    manager->Run();
    const int exitCode = manager->ExitCode;
    manager.reset();
    return exitCode;
}
