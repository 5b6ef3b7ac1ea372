#pragma once
// TMessageFile: numbered message texts, numbers 0 to 799, loaded from a text file and
// handed out by number. A message that the file does not define is answered with a
// placeholder that names its number, so a caller always has something to print.
//
// The file, one entry per line (CR LF or LF):
//   a line whose first character is a digit 0 to 7 defines a message: its first word (up
//   to the first blank) is the number - only its first three characters count, read as a
//   number, so a word that is not a number defines message 0 - and the rest of the line
//   without blanks at either end is the text. A later definition of a number replaces an
//   earlier one; an empty text leaves the message undefined.
//   every other line is ignored.
// A line longer than 255 characters is read in pieces of 255, each examined as a line of
// its own.
//
// The object is large (about 50 KB); the caller provides it, on the heap or statically.

#include "text/ShortStr.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct TMessageEntry {
    std::uint16_t Offset = 0; // where the text starts in Pool
    std::uint8_t Len = 0;     // 0: the message is not defined
};

class TMessageFile {
public:
    static constexpr std::uint16_t MaxNumber = 799;
    static constexpr std::size_t PoolSize = 49152;

    std::array<TMessageEntry, MaxNumber + 1> Entries{};
    // The texts of all messages, one after another in the order of the file.
    std::array<char, PoolSize> Pool{};

    // Replaces every message by those of the file. False, and the messages held so far
    // stay, when the file does not exist or cannot be opened. Pool holds 49152 characters
    // in all: a text that no longer fits whole is dropped, and its line defines nothing
    // (an earlier text of that number stays); shorter texts further on still go in. Texts
    // are therefore never cut.
    bool Load(const ShortStr<255>& fileName);

    // The text of message N, or "Message #005 is missing!" (the number in three digits,
    // "Err" for numbers above 999) when N is above 799 or not defined.
    ShortStr<255> MessageText(std::uint16_t n) const;
    // MessageText with every blank turned into "+".
    ShortStr<255> MessageTextPlus(std::uint16_t n) const;
};
