#pragma once
// TAlignedBlock: room to read file data into, aligned to a page. The kernel copies file
// data into some unaligned addresses several times slower than into aligned ones (seen
// here: eight times slower 16 bytes past a 64-byte boundary), so every block that large
// reads land in comes from here.
//
// The memory comes from aligned_alloc, which creates the objects of trivially copyable
// record types that a read then fills: a block may be used as an array of records.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

class TAlignedBlock {
public:
    static constexpr std::size_t Alignment = 4096;

    explicit TAlignedBlock(std::size_t bytes)
        : Bytes(bytes), Mem(static_cast<char*>(std::aligned_alloc(
                            Alignment, (bytes + Alignment - 1) / Alignment * Alignment))) {
        if (!Mem) throw std::bad_alloc();
    }

    char* Data() { return Mem.get(); }
    std::size_t Size() const { return Bytes; }
    template <class T> T* As() { return reinterpret_cast<T*>(Mem.get()); }

private:
    struct TFree {
        void operator()(char* p) const { std::free(p); }
    };
    std::size_t Bytes;
    std::unique_ptr<char, TFree> Mem;
};
