#include "cli/ConsoleOutput.h"

#include "platform/StdStreams.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Large enough that a listing goes out in a few dozen writes, small enough to stay in cache.
constexpr std::size_t BufferSize = 64 * 1024;

alignas(4096) char Buffer[BufferSize]; // aligned: the kernel copies from it faster
std::size_t Used = 0;
int Error = 0;
std::string* Captured = nullptr; // set: output collects here instead of going out

// Room for Size more bytes in the buffer (written out first when it is too full), or null
// once a write has failed.
char* Room(std::size_t size) {
    if (Error != 0) return nullptr;
    if (Used + size > BufferSize) FlushOutput();
    return Error != 0 ? nullptr : Buffer + Used;
}

void Put(const char* data, std::size_t size) {
    if (size > BufferSize) { // too large to collect: straight out
        if (FlushOutput() == 0) {
            if (Captured != nullptr)
                Captured->append(data, size);
            else
                Error = platform::WriteStdOut(data, size).Error;
        }
        return;
    }
    if (char* at = Room(size)) {
        std::memcpy(at, data, size);
        Used += size;
    }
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

std::size_t ComposeLine(std::initializer_list<std::string_view> pieces, char* out) {
    std::size_t size = 0;
    for (std::string_view p : pieces) {
        const std::size_t n = std::min(p.size(), 255 - size);
        std::memcpy(out + size, p.data(), n);
        size += n;
    }
    out[size++] = '\r';
    out[size++] = '\n';
    return size;
}

void WriteLineOf(std::initializer_list<std::string_view> pieces) {
    // Composed right in the buffer: listings write one such line for every record.
    if (char* line = Room(257)) Used += ComposeLine(pieces, line);
}

char* OutputRoom(std::size_t size) {
    return size > BufferSize ? nullptr : Room(size);
}

void OutputUsed(std::size_t size) {
    Used += size;
}

void WriteChars(std::string_view s) {
    Put(s.data(), s.size());
}

int FlushOutput() {
    if (Error == 0 && Used > 0) {
        if (Captured != nullptr)
            Captured->append(Buffer, Used);
        else
            Error = platform::WriteStdOut(Buffer, Used).Error;
    }
    Used = 0;
    return Error;
}

void CaptureOutput(std::string* into) {
    FlushOutput(); // what was written before goes where it was meant to
    Captured = into;
}

int OutputError() {
    return Error;
}
