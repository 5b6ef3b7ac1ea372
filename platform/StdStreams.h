#pragma once
// Standard output and standard error as raw descriptors: one write per call (retried until
// every byte is out), no buffering, no translation.

#include <cstddef>

namespace platform {

// 0, or the error number of the write that failed.
int WriteStdOut(const void* data, std::size_t size);
int WriteStdErr(const void* data, std::size_t size);

} // namespace platform
