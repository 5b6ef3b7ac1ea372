#include "platform/ConsoleWrite.h"

#include "platform/File.h"

#include <unistd.h>

namespace platform {

void WriteConsole(const void* data, std::size_t size) {
    std::size_t put = 0;
    WriteFile(STDIN_FILENO, data, size, put);
}

} // namespace platform
