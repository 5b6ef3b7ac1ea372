/*
 * Passes the caller's bytes to WriteFile on the matching descriptor; the count in put is dropped,
 * so callers see only the status.
 */
#include "platform/StdStreams.h"

#include "platform/File.h"

#include <unistd.h>

namespace platform {

TStatus WriteStdOut(const void* data, std::size_t size) {
    std::size_t put = 0;
    return WriteFile(STDOUT_FILENO, data, size, put).Named("standard output");
}

TStatus WriteStdErr(const void* data, std::size_t size) {
    std::size_t put = 0;
    return WriteFile(STDERR_FILENO, data, size, put).Named("standard error");
}

} // namespace platform
