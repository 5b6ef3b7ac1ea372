#pragma once
// The system's console output: characters go to standard output exactly as they are, every
// line ending in CR LF. They are collected in a buffer and go out in large writes: when the
// buffer is full, and at FlushOutput, which a program calls when its command ends, before
// it writes anything to standard error, and before it waits for a key.
//
// The first write that fails is kept: from then on output is dropped, and FlushOutput and
// OutputError report it, so that a program can tell its caller that its output was lost.

#include "text/ShortStr.h"

#include <initializer_list>
#include <string>
#include <string_view>

void WriteText(const ShortStr<255>& s);
void WriteLine(const ShortStr<255>& s); // S, then CR LF
void NewLine();                         // CR LF alone
// One line made of the pieces, cut at 255 characters like a composed ShortStr, then CR LF.
void WriteLineOf(std::initializer_list<std::string_view> pieces);
// The same line composed into Out (room for 257 bytes); the result is its size.
std::size_t ComposeLine(std::initializer_list<std::string_view> pieces, char* out);
// The characters of S exactly as they are, of any length (for instance composed lines).
void WriteChars(std::string_view s);

// For code that writes many small pieces: room for Size bytes right in the buffer (what it
// holds written out first when too full), to be filled and then counted with OutputUsed.
// Null when the output has failed already or Size is more than the buffer holds; the caller
// then writes its pieces one by one.
char* OutputRoom(std::size_t size);
void OutputUsed(std::size_t size);

// Writes out what the buffer holds. 0, or the error number of the first failed write
// (also of one that failed earlier).
int FlushOutput();
// The error number of the first failed write of standard output, 0 while none failed.
int OutputError();

// While Into is set, what the buffer holds collects in *Into instead of going out (at every
// flush, also the one before a line on standard error); null lets output go out again. What
// was written before the call goes out first.
void CaptureOutput(std::string* into);
