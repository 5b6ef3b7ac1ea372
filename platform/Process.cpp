#include "platform/Process.h"

#include "platform/SysCalls.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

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

void ReturnLargeBlocks() {
    // Setting the bound by hand also keeps the library from moving it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

std::uint64_t UniqueNumber() {
    static std::uint64_t Calls = 0;
    timespec now{};
    Sys().ClockGettime(CLOCK_REALTIME, &now); // a failed reading leaves zeros, still a tag
    const auto ns = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
                    static_cast<std::uint64_t>(now.tv_nsec);
    return ns ^ (static_cast<std::uint64_t>(::getpid()) << 40) ^ (++Calls * 0x9E3779B97F4A7C15u);
}

void ExitProcess(int code) {
    std::exit(code);
}

} // namespace platform
