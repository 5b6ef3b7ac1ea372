/*
 * Checks, byte for byte, what the console writers send to standard output, captured in a scratch
 * file.
 */
#include "cli/ConsoleOutput.h"

#include "helpers/StdOutToFile.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What an action wrote to standard output.
template <class F> std::string CaptureStdOut(F action) {
    {
        const testing_support::TStdOutToFile out("stdout.bin");
        action();
    }
    // Read only after the block above has ended and destroyed the redirecting object.
    return testing_support::ReadFileText("stdout.bin");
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
        // The length 2 keeps the zero byte: built from the literal alone, the string would be
        // empty.
        WriteText(std::string("\0\xff", 2));
    });
    EXPECT_EQ(out, "ab\r\n" + full + "\r\n\r\n" + std::string("\0\xff", 2));
}
