#pragma once
// The header of a GIF picture: signature, logical screen size and colour count.

#include "text/ShortStr.h"

#include <cstdint>

struct TGifInfo {
    ShortStr<6> GifSig;          // "GIF87a" or "GIF89a"
    std::uint16_t GifWidth = 0;  // logical screen width
    std::uint16_t GifHeight = 0; // logical screen height
    // Entries of the global colour table, 2 to the power N+1 for N the low three bits of
    // the header's packed-fields byte (taken whether or not the table-present bit is set).
    std::uint16_t GifColors = 0;
};

// Filled by ReadGifHeader; a process-wide record.
extern TGifInfo GifInfo;

// False when Name is no plain file (PlainFileExists), when it is shorter than the 11
// header bytes, or when it does not begin with "GIF"; GifInfo is then unchanged. A short
// file is simply no picture: what a file holds never ends the program. A file that exists
// but cannot be opened or read ends the program with an input/output error
// (server/IoError.h).
bool ReadGifHeader(const ShortStr<255>& name);
