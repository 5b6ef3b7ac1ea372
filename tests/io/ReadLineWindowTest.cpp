/*
 * Reads small text files line by line through TRecFile::ReadLine and compares every piece, with
 * what LineEnded said of it, against a full expected list. ReadLine fills a ShortStr<255>, so the
 * contents are 254, 255 or 256 characters long to put the line end inside, across or just past a
 * full piece.
 */
#include "io/RecFile.h"

#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TPiece {
    std::string Text;
    bool Ended;
    bool operator==(const TPiece&) const = default;
};

class ReadLineWindow : public testing_support::ScratchTest {
protected:
    std::vector<TPiece> Pieces(const std::string& content, std::uint16_t options = 0) {
        testing_support::WriteFileText("lines.txt", content);
        TRecFile file;
        file.Init("lines.txt", ModeReadDenyWrite, 1, options, NoTimeout);
        EXPECT_TRUE(file.Open());
        std::vector<TPiece> out;
        ShortStr<255> s;
        // LineEnded speaks of the latest ReadLine, so it is asked before the next one.
        while (file.ReadLine(s))
            out.push_back({s.Str(), file.LineEnded()});
        file.Close();
        return out;
    }
};

TEST_F(ReadLineWindow, LineEndsRightAfterAFullWindowStayWithTheirLine) {
    const std::string a254(254, 'a'), a255(255, 'a'), a256(256, 'a');
    using V = std::vector<TPiece>;
    EXPECT_EQ(Pieces("abc\r\ndef"), (V{{"abc", true}, {"def", false}}));
    EXPECT_EQ(Pieces(a254 + "\r\nx\r\n"), (V{{a254, true}, {"x", true}}));
    EXPECT_EQ(Pieces(a255 + "\r\nx"), (V{{a255, true}, {"x", false}}));
    EXPECT_EQ(Pieces(a255 + "\nx"), (V{{a255, true}, {"x", false}}));
    // The first 255 characters fill a piece with no line end behind them; the 256th comes alone
    // and carries it.
    EXPECT_EQ(Pieces(a256 + "\r\n"), (V{{a255, false}, {"a", true}}));
    EXPECT_EQ(Pieces(a255), (V{{a255, false}}));
    EXPECT_EQ(Pieces(a254 + "\r"), (V{{a254 + "\r", false}}));
    EXPECT_EQ(Pieces(a254 + "\rx"), (V{{a254 + "\r", false}, {"x", false}}));
    // With LF alone ending lines, a CR is text wherever it stands.
    EXPECT_EQ(Pieces(a254 + "\r\nx", OptLfOnly), (V{{a254 + "\r", true}, {"x", false}}));
    EXPECT_EQ(Pieces(a255 + "\r\n", OptLfOnly), (V{{a255, false}, {"\r", true}}));
}

} // namespace
