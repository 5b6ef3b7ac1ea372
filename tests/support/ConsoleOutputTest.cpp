/*
 * Captures what WriteText, WriteLine and NewLine send to descriptor 1 and compares the raw bytes,
 * line ends included.
 */
#include "support/ConsoleOutput.h"

#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Sends descriptor 1 into a file while an action runs and returns what it wrote.
template <class F> std::string CaptureStdOut(F action) {
    const std::string name = "stdout.bin";
    // Text still buffered from earlier output would otherwise end up in the capture file.
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    ::close(fd);
    // No flush follows, so the action's output must have reached the descriptor by the time it
    // returns.
    action();
    ::dup2(saved, 1);
    ::close(saved);
    return testing_support::ReadFileText(name);
}

} // namespace

using ConsoleOutput = testing_support::ScratchTest;

TEST_F(ConsoleOutput, WritesTextAndCrLfLines) {
    const std::string full(255, 'x');
    const std::string out = CaptureStdOut([&] {
        WriteText("ab");
        WriteLine("");
        WriteLine(full);
        NewLine();
        // The explicit length is needed because a NUL would end the literal.
        WriteText(std::string("\0\xff", 2));
    });
    EXPECT_EQ(out, "ab\r\n" + full + "\r\n\r\n" + std::string("\0\xff", 2));
}
