/*
 * Feeds exact bytes to ReadInputLine through a pipe and checks the text it gives, its too-long and
 * ended states, the bytes it leaves behind and the error of a failed read. Each pipe is filled and
 * its writing end closed before the first read, so a read past the last byte meets the end of the
 * input instead of waiting for more.
 */
#include "platform/InputLine.h"

#include "helpers/SysCallFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::TInputLine;

// A pipe holding Bytes, its writing end closed: the input ends after them.
class TFedPipe {
public:
    explicit TFedPipe(const std::string& bytes) {
        if (::pipe2(Fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        // Nobody reads yet while this writes, so the bytes must fit in the pipe's buffer; more
        // would block here.
        if (::write(Fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("pipe too small");
        ::close(Fds[1]);
    }
    ~TFedPipe() { ::close(Fds[0]); }
    // One owner per descriptor: a copy would close the same number twice.
    TFedPipe(const TFedPipe&) = delete;
    TFedPipe& operator=(const TFedPipe&) = delete;
    int Fd() const { return Fds[0]; }
    // What is left in the pipe.
    std::string Rest() const {
        std::string rest;
        char c;
        while (::read(Fds[0], &c, 1) == 1)
            rest += c;
        return rest;
    }

private:
    int Fds[2] = {-1, -1};
};

std::string Shown(const TInputLine& l) {
    // The brackets keep an empty line, "[]", apart from the two states that carry no text.
    return l.Ended ? "<ended>" : l.TooLong ? "<too long>" : "[" + l.Text + "]";
}

TEST(InputLine, LinesOneByOneEachWithoutItsEnd) {
    const struct {
        std::string Input;
        std::size_t Room;
        std::vector<std::string> Lines; // what the reads give until the input ends
    } cases[] = {
        {"alice\nbob\r\n\nlast", 16, {"[alice]", "[bob]", "[]", "[last]", "<ended>"}},
        {"", 16, {"<ended>"}},
        {"\r\n", 16, {"[]", "<ended>"}},
        {"a\rb\n", 16, {"[a\rb]", "<ended>"}}, // a CR inside the line is the line's
        {"x\r", 16, {"[x]", "<ended>"}},
        // Room bytes, then the line end, CR LF included, fit; one more does not.
        {"abcd\r\nabcd\nabcde\n", 4, {"[abcd]", "[abcd]", "<too long>"}},
        {"abcdefgh", 4, {"<too long>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Input));
        const TFedPipe pipe(c.Input);
        std::vector<std::string> got;
        TInputLine line;
        do {
            ASSERT_TRUE(platform::ReadInputLine(pipe.Fd(), "input", c.Room, line).Ok());
            // A too long line ends the reading too; the limit of 10 stops a reader that never
            // reports the end.
            got.push_back(Shown(line));
        } while (!line.Ended && !line.TooLong && got.size() < 10);
        EXPECT_EQ(got, c.Lines);
    }
}

TEST(InputLine, NothingAfterTheLineIsTaken) {
    const TFedPipe pipe("secret\nthe next reader's bytes");
    TInputLine line;
    ASSERT_TRUE(platform::ReadInputLine(pipe.Fd(), "input", 64, line).Ok());
    EXPECT_EQ(line.Text, "secret");
    // A reader that fetched ahead would leave fewer bytes than these.
    EXPECT_EQ(pipe.Rest(), "the next reader's bytes");
}

TEST(InputLine, AFailedReadIsSaidOfTheName) {
    const TFedPipe pipe("x\n");
    const testing_support::TSysCallFault fault(testing_support::TSysCall::scRead, 1, EIO);
    TInputLine line;
    const TStatus s = platform::ReadInputLine(pipe.Fd(), "standard input", 64, line);
    EXPECT_TRUE(fault.Struck());
    EXPECT_EQ(s.Error, EIO);
    EXPECT_EQ(s.Op, TOp::opRead);
    EXPECT_EQ(s.Path, "standard input");
}

} // namespace
