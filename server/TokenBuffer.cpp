/*
 * Takes a text apart inside one fixed heap buffer by shifting the remainder to the front. The
 * methods that change the text first call TextLength, which guarantees a NUL within BufSize, and
 * Remove relies on that NUL. NextWord combines these steps: trim, find the word's end, copy,
 * remove.
 */
#include "server/TokenBuffer.h"

#include <algorithm>
#include <cstring>

// At least one byte is allocated, so the NUL written below has room even for size 0.
TTokenBuffer::TTokenBuffer(std::uint16_t size)
    : Buf(new char[std::max<std::uint16_t>(size, 1)]), Delims(" ,;"),
      BufSize(std::max<std::uint16_t>(size, 1)) {
    Buf[0] = '\0';
}

namespace {

// Characters before the first NUL among the first Limit bytes, or Limit.
std::size_t BoundedLength(const char* text, std::size_t limit) {
    return static_cast<std::size_t>(std::find(text, text + limit, '\0') - text);
}

} // namespace

// The owner writes Buf directly, so the NUL is not taken on trust.
std::size_t TTokenBuffer::TextLength() {
    const std::size_t len = BoundedLength(Buf.get(), BufSize);
    if (len < BufSize) return len;
    Buf[BufSize - 1] = '\0';
    return BufSize - 1u;
}

// Removes N characters at From of a text of Len characters; its NUL moves with the rest.
void TTokenBuffer::Remove(std::size_t from, std::size_t n, std::size_t len) {
    // The extra 1 carries the NUL along: with Len 5, From 1 and N 2, three bytes move, two
    // characters and the NUL.
    std::memmove(Buf.get() + from, Buf.get() + from + n, len - from - n + 1);
}

ShortStr<255> TTokenBuffer::GetText() const {
    // TextLength may write a NUL and so cannot be called from this const method; the limit of
    // BufSize - 1 gives the same length for a text without one.
    const std::size_t limit = std::min<std::size_t>(BufSize - 1u, ShortStr<255>::Capacity);
    return ShortStr<255>(std::string_view(Buf.get(), BoundedLength(Buf.get(), limit)));
}

void TTokenBuffer::DeleteChars(std::uint16_t index, std::uint16_t count) {
    const std::size_t len = TextLength();
    if (index == 0 || index > len) return;
    const std::size_t from = index - 1u;
    Remove(from, std::min<std::size_t>(count, len - from), len);
}

void TTokenBuffer::BlankOut(const TCharSet& keep) {
    const std::size_t len = TextLength();
    for (std::size_t i = 0; i < len; ++i)
        if (!keep.Has(Buf[i])) Buf[i] = ' ';
}

void TTokenBuffer::TrimDelims(const TCharSet& delims) {
    std::size_t len = TextLength();
    std::size_t front = 0;
    while (front < len && delims.Has(Buf[front]))
        ++front;
    Remove(0, front, len);
    len -= front;
    while (len > 0 && delims.Has(Buf[len - 1]))
        --len;
    Buf[len] = '\0';
}

void TTokenBuffer::NextWord(char* dest, std::size_t room) {
    TrimDelims(Delims);
    const std::size_t len = TextLength();
    std::size_t i = 0;
    while (i < len && !Delims.Has(Buf[i]))
        ++i;
    if (room > 0) {
        const std::size_t n = std::min(i, room - 1);
        std::memcpy(dest, Buf.get(), n);
        dest[n] = '\0';
    }
    // "ab,cd" has I = 2, so three characters go and "cd" stays; a last word "ab" has no delimiter,
    // and min keeps the count at 2.
    Remove(0, std::min(i + 1, len), len);
}

std::string TTokenBuffer::NextWord() {
    // Sized from the text before trimming, so no word is ever cut; the resize below drops the
    // unused NULs.
    std::string word(TextLength() + 1, '\0');
    NextWord(word.data(), word.size());
    word.resize(std::strlen(word.c_str()));
    return word;
}
