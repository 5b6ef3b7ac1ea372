#pragma once
// Read-only maps of a part of an open file: a large file read through them costs no copy
// into a buffer, only the mapping of its pages.
//
// A map shows the file as it is, not as it was when mapped: a page of the map that lies
// wholly past the file's end, because a program that ignores the locks cut the file short
// after the map was made, raises SIGBUS when read. While a TMapWatch watches a map, such a
// read does not end the process: the map's pages from the one read to the map's end are
// replaced by pages of zeros, the read goes on with zeros, and Cut() tells of it, so that
// the caller throws away what it read and reports the cut (ErrFileCut). A SIGBUS from
// anywhere else is left to the handler there was before the watch (the default ends the
// process). For a process of one thread; a watch made while another lives (a scan within a
// scan) watches its own map until it ends, and the outer one's again after that.

#include "platform/File.h"
#include "platform/Status.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// The unit of a map's offset (the page size).
std::size_t MapGranule();

// Maps Length bytes (above 0) of the file from Offset (a multiple of MapGranule()) for
// reading, its pages entered at once, or with Populate false as they are first read (the
// system then enters a few neighbouring pages at each). Fails with mmap's errno (ENODEV for
// a file that cannot be mapped, ENOMEM when the address space is full); the caller then
// reads instead.
TStatus MapFileRange(TFileHandle handle, std::int64_t offset, std::size_t length, const void*& data,
                     bool populate = true);
TStatus UnmapFileRange(const void* data, std::size_t length);

class TMapWatch {
public:
    // Takes over SIGBUS; Ok() is false (and nothing watched) when that fails.
    TMapWatch();
    // Gives SIGBUS back to the handler it had.
    ~TMapWatch();
    TMapWatch(const TMapWatch&) = delete;
    TMapWatch& operator=(const TMapWatch&) = delete;

    bool Ok() const { return Installed; }
    // Watches Length bytes from Data, a map of MapFileRange, and no longer the map before;
    // Cut() starts false again.
    void Watch(const void* data, std::size_t length);
    // Whether a read of the watched map found it cut short.
    bool Cut() const;

private:
    bool Installed = false;
    bool Nested = false; // made while another watch lives
    std::uintptr_t OuterFrom = 0, OuterTo = 0;
    bool OuterCut = false;
};

} // namespace platform
