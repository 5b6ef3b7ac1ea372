#include "platform/Process.h"

#include "platform/SysCalls.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>

namespace platform {
namespace {

std::span<char* const> Args;

} // namespace

void EnsureStdDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (Sys().Fcntl(fd, F_GETFD, 0) != -1 || errno != EBADF) continue;
        // open() returns the lowest free descriptor, which is fd itself.
        const int got = Sys().Open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        if (got >= 0 && got != fd) Sys().Close(got);
    }
}

void IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    Sys().Sigaction(SIGXFSZ, &ignore, nullptr);
}

void SetArguments(int argc, char** argv) {
    Args = std::span<char* const>(argv, static_cast<std::size_t>(argc));
}

std::span<char* const> Arguments() {
    return Args;
}

void ExitProcess(int code) {
    std::exit(code);
}

} // namespace platform
