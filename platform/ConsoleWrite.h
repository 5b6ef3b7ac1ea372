#pragma once
// Text written through the standard-input descriptor, which on a terminal is the console
// itself (a terminal's descriptor is open for reading and writing). One write per call,
// retried until every byte is out; errors are ignored, as when standard input is a file
// or a pipe and cannot be written.

#include <cstddef>

namespace platform {

void WriteConsole(const void* data, std::size_t size);

} // namespace platform
