#pragma once
// Standard output and standard error as raw descriptors: one write per call, no
// buffering, no translation.

#include <cstddef>

namespace platform {

// Writes every byte (retrying short and interrupted writes); errors are ignored.
void WriteStdOut(const void* data, std::size_t size);
void WriteStdErr(const void* data, std::size_t size);

} // namespace platform
