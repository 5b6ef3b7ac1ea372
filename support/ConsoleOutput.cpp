#include "support/ConsoleOutput.h"

#include "platform/StdStreams.h"

#include <algorithm>
#include <cstring>

namespace {

// Large enough that a listing goes out in a few dozen writes, small enough to stay in cache.
constexpr std::size_t BufferSize = 64 * 1024;

char Buffer[BufferSize];
std::size_t Used = 0;
int Error = 0;

void Put(const char* data, std::size_t size) {
    if (Error != 0) return;
    if (Used + size > BufferSize) {
        FlushOutput();
        if (Error != 0) return;
        if (size > BufferSize) { // too large to collect: straight out
            Error = platform::WriteStdOut(data, size);
            return;
        }
    }
    std::memcpy(Buffer + Used, data, size);
    Used += size;
}

} // namespace

void WriteText(const ShortStr<255>& s) {
    Put(s.Chars, s.Length());
}

void WriteLine(const ShortStr<255>& s) {
    Put(s.Chars, s.Length());
    NewLine();
}

void NewLine() {
    Put("\r\n", 2);
}

void WriteLineOf(std::initializer_list<std::string_view> pieces) {
    std::size_t room = 255;
    for (std::string_view p : pieces) {
        const std::size_t n = std::min(p.size(), room);
        Put(p.data(), n);
        room -= n;
    }
    NewLine();
}

int FlushOutput() {
    if (Error == 0 && Used > 0) Error = platform::WriteStdOut(Buffer, Used);
    Used = 0;
    return Error;
}

int OutputError() {
    return Error;
}
