#pragma once
// TLineReader: the text lines of an open TRecFile (RecSize 1), read in large blocks instead
// of a few system calls per line. It hands out exactly the lines and pieces that the file's
// own ReadLine would give from the same position:
//   - a line ends at LF; a CR just before the LF is dropped unless the file is LfOnly;
//   - a line longer than 255 characters comes in pieces of 255, each one a line with
//     LineEnded false, except that a line end right after a full piece belongs to that
//     piece: an LF (dropping a CR that ends the piece, unless LfOnly), or a CR LF unless
//     LfOnly;
//   - a last line without a line end comes with LineEnded false.
//
// The reader takes over the file's position: while it reads, the file is used for nothing
// else, and afterwards its position lies somewhere past the last line handed out.

#include "io/AlignedBlock.h"
#include "io/RecFile.h"

#include <cstddef>
#include <memory>
#include <string_view>

enum class TLineRead {
    lrLine,  // a line (or a piece of one) was handed out
    lrEnd,   // the file has no more lines
    lrError, // a read failed; Error() says why
};

class TLineReader {
public:
    static constexpr std::size_t DefaultBlockSize = 64 * 1024;

    // File must be open and stay open while the reader is used. A BlockSize of 0 counts as 1.
    explicit TLineReader(TRecFile& file, std::size_t blockSize = DefaultBlockSize);

    // The next line into Line, which points into the reader's buffer and stays valid until
    // the next call. A file whose RecSize is not 1 has no lines, as for ReadLine.
    //
    // A line is handed out only once every byte that decides it has been read. When a read
    // fails before that, the result is lrError, the unfinished line is not handed out, and
    // every later call gives lrError again without reading.
    TLineRead ReadLine(std::string_view& line);

    // Whether the last line handed out stopped at a line end.
    bool LineEnded() const { return Ended; }
    // The error number of the failed read after lrError; 0 otherwise.
    int Error() const { return Failure; }

private:
    bool Refill();

    TRecFile& File;
    std::size_t BlockSize;
    TAlignedBlock Buf; // the bytes left over from the block before, then one block
    std::size_t Pos;   // first byte not yet handed out
    std::size_t Len;   // end of the bytes read so far
    bool AtEnd = false;
    bool Ended = false;
    int Failure = 0;
};
