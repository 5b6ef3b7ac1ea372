#include "platform/ConsoleWrite.h"

#include "platform/File.h"

#include <unistd.h>

namespace platform {

void WriteConsole(const void* data, std::size_t size) {
    std::size_t put = 0;
    // The console object writes with errors ignored: there is nowhere left to tell of a
    // console that cannot be written.
    WriteFile(STDIN_FILENO, data, size, put);
}

} // namespace platform
