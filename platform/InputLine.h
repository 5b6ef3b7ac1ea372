#pragma once
// One line of text from a descriptor that the program was handed (standard input, a stream
// of passwords), read one byte at a time: nothing after the line end is taken, so whatever
// follows stays for the next reader of the same pipe.

#include "platform/Status.h"

#include <cstddef>
#include <string>

namespace platform {

struct TInputLine {
    std::string Text;     // the line without its end: the LF, and a CR right before it
    bool Ended = false;   // the input ended before a line began: Text is empty
    bool TooLong = false; // more than Room bytes came before the line end; the reading
                          // stopped there, and what follows may still be there to read
};

// Reads the next line from Fd. A last line without an LF is a line all the same; an input
// that ends before its first byte gives Ended. Reading stops as soon as more than Room bytes
// came without a line end (TooLong), so that an endless input
// without one, such as /dev/zero, cannot hold the program.
// A failed read is reported, said of Name ("standard input").
TStatus ReadInputLine(int fd, const char* name, std::size_t room, TInputLine& line);

} // namespace platform
