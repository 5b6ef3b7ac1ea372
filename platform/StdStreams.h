#pragma once
// Standard output and standard error as raw descriptors: one write per call (retried until
// every byte is out), no buffering, no translation.

#include "platform/Status.h"

#include <cstddef>

namespace platform {

// Success, or the failed write's error said of "standard output" / "standard error".
TStatus WriteStdOut(const void* data, std::size_t size);
TStatus WriteStdErr(const void* data, std::size_t size);

} // namespace platform
