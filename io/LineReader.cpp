#include "io/LineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr std::size_t MaxPiece = 255;
// A full piece without LF is decided by the two bytes after it.
constexpr std::size_t PieceAndLineEnd = MaxPiece + 2;
// Reads land at this offset of the buffer, aligned, with the bytes left over from the block
// before just in front of it.
constexpr std::size_t Lead = (PieceAndLineEnd + 63) / 64 * 64;
// One read asks for no more than a 32-bit record count can hold.
constexpr std::size_t LargestBlock = std::size_t(1) << 30;
} // namespace

TLineReader::TLineReader(TRecFile& file, std::size_t blockSize)
    : File(file), BlockSize(std::clamp<std::size_t>(blockSize, 1, LargestBlock)),
      Buf(Lead + BlockSize), Pos(Lead), Len(Lead) {}

// Reads one more block behind the bytes not yet handed out. Refills happen only while fewer
// than PieceAndLineEnd bytes are left, so moving them just in front of the aligned place
// where the block lands is cheap, and the buffer never needs more room than one block and
// those bytes. (Tiny blocks may take several refills to gather them; they are moved each
// time, still fewer than PieceAndLineEnd.)
bool TLineReader::Refill() {
    if (!Buf.Ok()) {
        Failure = ENOMEM;
        return false;
    }
    const std::size_t left = Len - Pos;
    if (Len > Lead) { // bytes of a block read before: put them in front of the next one
        std::memmove(Buf.Data() + Lead - left, Buf.Data() + Pos, left);
        Pos = Lead - left;
        Len = Lead;
    }
    // A plain read from where the file stands: asking for its size and position first, as a
    // record read does, would cost two more calls for every block.
    std::size_t got = 0;
    if (!File.ReadBytes(Buf.Data() + Len, BlockSize, got)) {
        Failure = File.Status();
        return false;
    }
    Len += got;
    // The platform's read stops short of a full block only at the end of the file.
    if (got < BlockSize) AtEnd = true;
    return true;
}

TLineRead TLineReader::ReadLine(std::string_view& line) {
    if (Failure != 0) return TLineRead::lrError;
    if (File.RecSize() != 1) return TLineRead::lrEnd;

    // A line end within the next 255 bytes, or the end of the file before them.
    for (;;) {
        const std::size_t window = std::min(Len - Pos, MaxPiece);
        const char* start = Buf.Data() + Pos;
        if (const void* lf = std::memchr(start, '\n', window)) {
            const auto k = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
            const bool crBefore = !File.LfOnly() && k > 0 && start[k - 1] == '\r';
            line = std::string_view(start, crBefore ? k - 1 : k);
            Pos += k + 1;
            Ended = true;
            return TLineRead::lrLine;
        }
        if (window == MaxPiece) break;
        if (AtEnd) {
            if (window == 0) return TLineRead::lrEnd;
            line = std::string_view(start, window);
            Pos += window;
            Ended = false;
            return TLineRead::lrLine;
        }
        if (!Refill()) return TLineRead::lrError;
    }

    // A full piece without LF: the bytes after it say whether the line ends right there.
    while (Len - Pos < PieceAndLineEnd && !AtEnd)
        if (!Refill()) return TLineRead::lrError;
    const char* start = Buf.Data() + Pos;
    const std::size_t after = Len - Pos - MaxPiece;
    std::size_t keep = MaxPiece, lineEnd = 0;
    if (after >= 1 && start[MaxPiece] == '\n') {
        lineEnd = 1;
        if (!File.LfOnly() && start[MaxPiece - 1] == '\r') --keep;
    } else if (after >= 2 && !File.LfOnly() && start[MaxPiece] == '\r' &&
               start[MaxPiece + 1] == '\n') {
        lineEnd = 2;
    }
    line = std::string_view(start, keep);
    Pos += MaxPiece + lineEnd;
    Ended = lineEnd > 0;
    return TLineRead::lrLine;
}
