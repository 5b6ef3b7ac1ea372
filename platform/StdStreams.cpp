#include "platform/StdStreams.h"

#include "platform/File.h"

#include <unistd.h>

namespace platform {

void WriteStdOut(const void* data, std::size_t size) {
    std::size_t put = 0;
    WriteFile(STDOUT_FILENO, data, size, put);
}

void WriteStdErr(const void* data, std::size_t size) {
    std::size_t put = 0;
    WriteFile(STDERR_FILENO, data, size, put);
}

} // namespace platform
