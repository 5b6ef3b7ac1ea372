/*
 * Holds TLineReader to the behaviour of the record file's own ReadLine: both cut a text into
 * pieces of at most 255 characters and tell whether a line end followed each one. The same text
 * goes through both readers with many block sizes, and the lists of pieces must be equal. Further
 * tests spell out the expected pieces, or make a chosen read fail through an armed system-call
 * fault. The tests share one file name and one record file F, so F is closed before the next text
 * is opened.
 */
#include "io/LineReader.h"

#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

using testing_support::TSysCall;
using testing_support::TSysCallFault;
using testing_support::WriteFileText;

namespace {

// Ended is false in two cases: the text ran out without a line end, or the piece is full and its
// line goes on in the next piece.
struct TPiece {
    std::string Text;
    bool Ended;
    bool operator==(const TPiece&) const = default;
};
using TPieces = std::vector<TPiece>;

// GoogleTest uses this when a comparison fails. It gives the length and not the text, which may be
// long and hold zero bytes.
std::ostream& operator<<(std::ostream& out, const TPiece& p) {
    return out << '{' << p.Text.size() << " chars, " << (p.Ended ? "ended" : "open") << '}';
}

class LineReader : public testing_support::ScratchTest {
protected:
    TRecFile F;
    void OpenText(const std::string& text, std::uint16_t options = 0, std::uint16_t recSize = 1) {
        WriteFileText("lines.txt", text);
        F.Init("lines.txt", ModeReadDenyWrite, recSize, options, NoTimeout);
        ASSERT_TRUE(F.Open());
    }
    // Closes F for a test that leaves it open, as OnlyRecordSizeOneHasLines does, or that an
    // assertion ends early.
    void TearDown() override { F.Close(); }

    // What the record file's own ReadLine gives, one call per piece.
    TPieces ByReadLine(const std::string& text, std::uint16_t options) {
        OpenText(text, options);
        TPieces out;
        ShortStr<255> s;
        while (F.ReadLine(s))
            out.push_back({s.Str(), F.LineEnded()});
        // The loop stops on a plain false, so the status has to show that no error ended it.
        EXPECT_EQ(F.Status(), 0);
        F.Close();
        return out;
    }

    TPieces ByReader(const std::string& text, std::uint16_t options, std::size_t blockSize) {
        OpenText(text, options);
        TLineReader reader(F, blockSize);
        TPieces out;
        std::string_view line;
        TLineRead r;
        // The line is only a view, so each piece is copied into a string before the next call.
        while ((r = reader.ReadLine(line)) == TLineRead::lrLine)
            out.push_back({std::string(line), reader.LineEnded()});
        EXPECT_EQ(r, TLineRead::lrEnd);
        EXPECT_EQ(reader.ReadLine(line), TLineRead::lrEnd) << "the end stays the end";
        F.Close();
        return out;
    }

    void ExpectSameAsReadLine(const std::string& text, const std::vector<std::size_t>& blocks) {
        // Without options CR LF ends a line; with OptLfOnly the CR stays in the text. Both ways
        // are compared for each block size.
        for (const std::uint16_t options : {std::uint16_t(0), OptLfOnly}) {
            const TPieces expected = ByReadLine(text, options);
            for (const std::size_t block : blocks) {
                SCOPED_TRACE("options " + std::to_string(options) + ", block " +
                             std::to_string(block));
                ASSERT_EQ(ByReader(text, options, block), expected);
            }
        }
    }
};

// Lines around the piece length and far beyond it, with every kind of line end, lone CRs,
// and a last line that may lack its end.
std::string RandomText(std::mt19937& random) {
    // Gives 0 to n - 1. The plain remainder keeps the texts the same with every standard library,
    // which the library's distributions do not promise.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // Lengths around one full piece (255) and two (510), where a line end falls just before, on or
    // after the cut.
    const std::size_t nearPiece[] = {0, 1, 253, 254, 255, 256, 257, 508, 509, 510, 511, 512};
    const char* ends[] = {"\n", "\r\n", "\r\n", "\r", "\r\r\n", "\n\r"};
    std::string text;
    for (std::size_t lines = 1 + pick(8); lines > 0; --lines) {
        const std::size_t length = pick(2) == 0 ? nearPiece[pick(12)] : pick(601);
        for (std::size_t k = 0; k < length; ++k) {
            // Of 40 values, one each gives a CR, a zero byte and 0xff; the other 37 give letters.
            const std::size_t c = pick(40);
            text.push_back(c == 0 ? '\r' : c == 1 ? '\0' : c == 2 ? '\xff' : char('a' + c % 26));
        }
        // Inner lines always get an end; the last one goes without in about one case of three.
        if (lines > 1 || pick(3) != 0) text += ends[pick(6)];
    }
    return text;
}

TEST_F(LineReader, GivesTheSamePiecesAsReadLine) {
    // The fixed seed makes a failing round come back on the next run.
    std::mt19937 random(255);
    // Blocks of 1 to 3 bytes put a block boundary at every position of a text at some
    // point; the others put one just before, inside and after a piece's CR LF.
    const std::vector<std::size_t> blocks = {
        1, 2, 3, 254, 255, 256, 257, 258, 511, 4096, TLineReader::DefaultBlockSize};
    for (int round = 0; round < 40; ++round) {
        const std::string text = RandomText(random);
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSameAsReadLine(text, blocks);
    }
    const std::string a254(254, 'a'), a255(255, 'a');
    for (const std::string& text :
         {std::string(), std::string("\n"), std::string("\r\n"), std::string("\r"),
          std::string("abc\r\ndef"), a254 + "\r\n" + a254 + "\r\n", a255 + "\r\n" + a255,
          a255 + "\r" + a255 + "\r\n", a254 + "\r\r\n", a255 + a255 + "\n\n", a254 + "\r"})
        ExpectSameAsReadLine(text, {1, 2, 253, 254, 255, 256, 257, 1000});
}

TEST_F(LineReader, PiecesAndLineEnds) {
    // The pieces themselves, so that a fault shared with ReadLine does not pass unseen.
    const std::string a254(254, 'a'), a255(255, 'a');
    EXPECT_EQ(ByReader("abc\r\ndef", 0, 4), (TPieces{{"abc", true}, {"def", false}}));
    // Only the LF ends the line here, so the CR is handed out as its last character.
    EXPECT_EQ(ByReader("abc\r\ndef", OptLfOnly, 4), (TPieces{{"abc\r", true}, {"def", false}}));
    EXPECT_EQ(ByReader("a\rb\n\n", 0, 2), (TPieces{{"a\rb", true}, {"", true}}));
    EXPECT_EQ(ByReader(a255 + "a\r\n", 0, 100), (TPieces{{a255, false}, {"a", true}}));
    // The first block holds exactly the full piece. Its CR LF comes with the next block and still
    // belongs to it, so no empty piece follows.
    EXPECT_EQ(ByReader(a255 + "\r\nx", 0, 255), (TPieces{{a255, true}, {"x", false}}));
    // The 254 letters and the CR fill the 255-byte block, so the CR LF is split between two blocks
    // and must still count as one line end.
    EXPECT_EQ(ByReader(a254 + "\r\nx", 0, 255), (TPieces{{a254, true}, {"x", false}}));
    // With OptLfOnly the CR is text: it no longer fits into the full piece and starts the next
    // one.
    EXPECT_EQ(ByReader(a255 + "\r\n", OptLfOnly, 256), (TPieces{{a255, false}, {"\r", true}}));
    // A CR that no LF follows is text, even as the last byte.
    EXPECT_EQ(ByReader(a254 + "\r", 0, 256), (TPieces{{a254 + "\r", false}}));
}

TEST_F(LineReader, OnlyRecordSizeOneHasLines) {
    // With two-byte records the reader reports the end at once, although the file holds a complete
    // line.
    OpenText("abc\n", 0, 2);
    TLineReader reader(F);
    std::string_view line;
    EXPECT_EQ(reader.ReadLine(line), TLineRead::lrEnd);
}

TEST_F(LineReader, ReadErrorIsNotTheEnd) {
    struct TCase {
        const char* What;
        std::string Text;
        std::size_t Block;
        int FailingRead;
        TPieces Before;
    };
    const std::string a255(255, 'a');
    // In the second case the first 10 bytes are "one", "two" with their ends and "th". Two pieces
    // come out, then read 2 fails and "th" is held back.
    const TCase cases[] = {
        {"first block", "one\ntwo\n", 64, 1, {}},
        // The second block would finish "three": it is not handed out cut.
        {"line across blocks", "one\ntwo\nthree\n", 10, 2, {{"one", true}, {"two", true}}},
        // A full piece waits for the bytes that tell whether its line ends right after it.
        {"after a full piece", a255 + "\r\nx\n", 255, 2, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        OpenText(c.Text);
        TLineReader reader(F, c.Block);
        TPieces got;
        std::string_view line;
        // Armed only after the file is open and the reader is built, so that FailingRead counts
        // from the first ReadLine.
        TSysCallFault fault(TSysCall::scRead, c.FailingRead, EIO);
        TLineRead r;
        while ((r = reader.ReadLine(line)) == TLineRead::lrLine)
            got.push_back({std::string(line), reader.LineEnded()});
        EXPECT_EQ(r, TLineRead::lrError);
        EXPECT_EQ(reader.Error(), EIO);
        EXPECT_EQ(got, c.Before);
        const int reads = fault.Calls();
        // The fault strikes once and later reads would pass, so a reader that tried again would
        // show up in the count. The error has to stay.
        EXPECT_EQ(reader.ReadLine(line), TLineRead::lrError);
        EXPECT_EQ(fault.Calls(), reads) << "no read after a failed one";
        F.Close();
    }
}

} // namespace
