#include "helpers/StdStreamsCapture.h"

#include "support/ConsoleOutput.h"

#include <cstdio>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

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

TStdStreams CaptureStdStreams(const std::function<void()>& body) {
    static const int OutFile = MemoryFile("stdout"), ErrFile = MemoryFile("stderr");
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
