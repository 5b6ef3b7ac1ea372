#include "platform/Process.h"

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

std::span<char* const> Args;

} // namespace

void EnsureStdDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() returns the lowest free descriptor, which is fd itself.
        const int got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (got >= 0 && got != fd) ::close(got);
    }
}

void IgnoreFileSizeSignal() {
    ::signal(SIGXFSZ, SIG_IGN);
}

void SetArguments(int argc, char** argv) {
    Args = std::span<char* const>(argv, argc);
}

std::span<char* const> Arguments() {
    return Args;
}

void ExitProcess(int code) {
    std::exit(code);
}

} // namespace platform
