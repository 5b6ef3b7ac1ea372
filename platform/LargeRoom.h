#pragma once
// Room for a large array that is filled once and then read: anonymous memory straight from
// the kernel, which is asked to back it with huge pages where the system allows them, so that
// filling tens of megabytes costs a few dozen page faults instead of one per 4 KiB page (each
// of which also clears its page). A system without huge pages gives ordinary pages, which
// work the same, only slower. Room smaller than a huge page comes from the heap, which keeps
// freed memory for the next request where a map would be made and faulted in anew.

#include <cstddef>

namespace platform {

class TLargeRoom {
public:
    TLargeRoom() = default;
    ~TLargeRoom() { Release(); }
    TLargeRoom(TLargeRoom&& other) noexcept;
    TLargeRoom& operator=(TLargeRoom&& other) noexcept;
    TLargeRoom(const TLargeRoom&) = delete;
    TLargeRoom& operator=(const TLargeRoom&) = delete;

    // Takes Bytes of room that reads as zeros, in place of the room held before (none for
    // 0). Returns 0, or mmap's error number (ENOMEM when the address space or the memory is
    // full), and then holds no room.
    int Make(std::size_t bytes);
    // Gives the room back.
    void Release();

    void* Data() const { return At; }
    std::size_t Size() const { return Bytes; }

private:
    void* At = nullptr;
    std::size_t Bytes = 0;
    bool Mapped = false; // or from the heap
};

} // namespace platform
