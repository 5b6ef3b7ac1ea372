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

class TAlignedBlock {
public:
    static constexpr std::size_t Alignment = 4096;

    // Memory that cannot be had gives a block that is not Ok (and no exception: a failure
    // is a result here like everywhere else); its Data is null and its Size 0.
    explicit TAlignedBlock(std::size_t bytes)
        : Mem(static_cast<char*>(
              std::aligned_alloc(Alignment, (bytes + Alignment - 1) / Alignment * Alignment))) {
        Bytes = Mem ? bytes : 0;
    }

    bool Ok() const { return Mem != nullptr; }
    char* Data() { return Mem.get(); }
    std::size_t Size() const { return Bytes; }
    template <class T> T* As() { return reinterpret_cast<T*>(Mem.get()); }

private:
    struct TFree {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, TFree> Mem;
    std::size_t Bytes = 0;
};
