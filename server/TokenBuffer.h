#pragma once
// TTokenBuffer: one NUL-terminated text in a heap buffer of a size chosen at creation -
// longer than a 255-character text can be - taken apart word by word. The owner writes
// the text into Buf directly (it must stay shorter than BufSize, to leave room for its
// NUL) and then calls NextWord until the text is empty. No operation makes the text
// longer. A text that fills the whole buffer without a NUL is taken as its first
// BufSize - 1 characters.

#include "text/CharSet.h"
#include "text/ShortStr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TTokenBuffer {
public:
    std::unique_ptr<char[]> Buf;
    // Words are separated by these; blank, "," and ";" after construction.
    TCharSet Delims;
    std::uint16_t BufSize;

    // A buffer of Size bytes holding the empty text. Size 0 is taken as 1.
    explicit TTokenBuffer(std::uint16_t size);
    TTokenBuffer(const TTokenBuffer&) = delete;
    TTokenBuffer& operator=(const TTokenBuffer&) = delete;

    // The first 255 characters of the text.
    ShortStr<255> GetText() const;
    // Removes Count characters from position Index (counted from 1), at most up to the end
    // of the text; an Index of 0 or past the end removes nothing.
    void DeleteChars(std::uint16_t index, std::uint16_t count);
    // Turns every character that is not in Keep into a blank; the length stays.
    void BlankOut(const TCharSet& keep);
    // Removes characters of the set from the front, then from the end.
    void TrimDelims(const TCharSet& delims);
    // Takes the next word off the front: leading and trailing Delims are trimmed, the word
    // runs to the next delimiter, and the word and that one delimiter leave the text.
    // Dest receives the word and a NUL, cut to Room - 1 characters when longer (the whole
    // word still leaves the text); nothing is written when Room is 0. An empty text gives
    // an empty word.
    void NextWord(char* dest, std::size_t room);
    std::string NextWord();

private:
    std::size_t TextLength();
    void Remove(std::size_t from, std::size_t n, std::size_t len);
};
