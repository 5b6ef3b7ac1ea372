#include "helpers/StdStreamsCapture.h"

#include "cli/ConsoleOutput.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZARN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARN_SANITIZED 1
#endif
#endif
#ifdef ZARN_SANITIZED
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace testing_support {
namespace {

int MemoryFile(const char* name) {
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error("memfd_create failed");
    return fd;
}

// Everything written to Fd; the file is emptied again.
std::string Drain(int fd) {
    std::string text;
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot empty a capture file");
    return text;
}

} // namespace

// A sanitizer's report goes to the real standard error, so that a run that it ends inside
// Body does not end without a word. GCC links the undefined-behaviour runtime beside the
// address one, each with its own report descriptor: both are set.
void KeepSanitizerReportsOnStdErr() {
#ifdef ZARN_SANITIZED
    static const bool done = [] {
        const auto stdErr = [] {
            return reinterpret_cast<void*>(
                static_cast<std::intptr_t>(::fcntl(2, F_DUPFD_CLOEXEC, 100)));
        };
        __sanitizer_set_report_fd(stdErr());
        if (void* ubsan = ::dlopen("libubsan.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
            using TSetFd = void (*)(void*);
            if (auto set = reinterpret_cast<TSetFd>(::dlsym(ubsan, "__sanitizer_set_report_fd")))
                set(stdErr());
            ::dlclose(ubsan);
        }
        return true;
    }();
    (void)done;
#endif
}

TStdStreams CaptureStdStreams(const std::function<void()>& body) {
    static const int OutFile = MemoryFile("stdout"), ErrFile = MemoryFile("stderr");
    KeepSanitizerReportsOnStdErr();
    std::fflush(stdout);
    std::fflush(stderr);
    FlushOutput();
    const int savedOut = ::dup(1), savedErr = ::dup(2);
    ::dup2(OutFile, 1);
    ::dup2(ErrFile, 2);
    body();
    FlushOutput();
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    return {Drain(OutFile), Drain(ErrFile)};
}

} // namespace testing_support
