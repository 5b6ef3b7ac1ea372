#include "platform/LargeRoom.h"

#include "platform/SysCalls.h"

#include <cerrno>
#include <cstdlib>
#include <sys/mman.h>
#include <utility>

namespace platform {
namespace {

// The size of a huge page on the machines the tool runs on.
constexpr std::size_t HugePage = std::size_t(2) << 20;

} // namespace

TLargeRoom::TLargeRoom(TLargeRoom&& other) noexcept
    : At(std::exchange(other.At, nullptr)), Bytes(std::exchange(other.Bytes, 0)),
      Mapped(std::exchange(other.Mapped, false)) {}

TLargeRoom& TLargeRoom::operator=(TLargeRoom&& other) noexcept {
    if (this != &other) {
        Release();
        At = std::exchange(other.At, nullptr);
        Bytes = std::exchange(other.Bytes, 0);
        Mapped = std::exchange(other.Mapped, false);
    }
    return *this;
}

int TLargeRoom::Make(std::size_t bytes) {
    Release();
    if (bytes == 0) return 0;
    if (bytes < HugePage) {
        At = std::calloc(bytes, 1);
        if (At == nullptr) return ENOMEM;
        Bytes = bytes;
        return 0;
    }
    void* at =
        Sys().Mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return errno;
    // Only advice: where huge pages are not to be had, the room has small ones.
    Sys().Madvise(at, bytes, MADV_HUGEPAGE);
    At = at;
    Bytes = bytes;
    Mapped = true;
    return 0;
}

void TLargeRoom::Release() {
    if (Mapped)
        Sys().Munmap(At, Bytes); // fails only for a range that is no map
    else
        std::free(At);
    At = nullptr;
    Bytes = 0;
    Mapped = false;
}

} // namespace platform
