#pragma once
// Buffered byte files: a memory block stored as a whole file, and length-prefixed texts
// (one length byte n, then n characters) in a file the caller holds open. A failing
// create, read, write or close here is not a result: it ends the program with an
// input/output error (server/IoError.h: a line on standard error, exit code 74).

#include "io/RecFile.h"
#include "text/ShortStr.h"

#include <cstdint>

// The file Name (created, or an existing one replaced) holds exactly the Size bytes of
// Buffer afterwards.
void SaveBuffer(const ShortStr<255>& name, const void* buffer, std::uint16_t size);

// F must be open with RecSize 1; anything else counts as a failing write or read.
// Writes the length byte and the characters of Text at F's position.
void WriteStrTo(TRecFile& f, const ShortStr<255>& text);
// Reads a length byte n and then n characters from F's position into Text. Meeting the
// end of the file is no error: Text then holds the characters that were there (none
// when even the length byte was missing).
void ReadStrFrom(TRecFile& f, ShortStr<255>& text);
