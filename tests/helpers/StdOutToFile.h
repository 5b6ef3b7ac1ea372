#pragma once
// Sends standard output (descriptor 1) into a file for as long as the object lives, so a
// test can read back exactly the bytes that were written. The console output collected
// before and during that time is written out at the start and at the end.

#include "cli/ConsoleOutput.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace testing_support {

class TStdOutToFile {
public:
    explicit TStdOutToFile(const char* name) : Saved(::dup(1)) {
        std::fflush(stdout);
        FlushOutput();
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::close(fd);
    }
    ~TStdOutToFile() {
        FlushOutput();
        ::dup2(Saved, 1);
        ::close(Saved);
    }
    TStdOutToFile(const TStdOutToFile&) = delete;
    TStdOutToFile& operator=(const TStdOutToFile&) = delete;

private:
    int Saved;
};

} // namespace testing_support
