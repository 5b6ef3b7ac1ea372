/*
 * Sends files to standard output through TypeFile while it is redirected to a file, and compares
 * that file with the source byte for byte.
 */
#include "server/TypeFile.h"

#include "helpers/StdOutToFile.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::Bytes;
using testing_support::ReadFileBytes;
using testing_support::TStdOutToFile;
using testing_support::WriteFileBytes;

namespace {

using TypeFileTest = testing_support::ScratchTest;

} // namespace

TEST_F(TypeFileTest, WritesEveryByteUnchanged) {
    Bytes data(3000);
    // Since 256 * 7 is a multiple of 256, i * 7 alone would repeat every 256 bytes; adding i / 256
    // makes neighbouring blocks differ, so a repeated or swapped block shows.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    // These are bytes that text handling might stop at or convert.
    data[10] = 0;
    data[11] = '\r';
    data[12] = '\n';
    data[13] = 26;
    WriteFileBytes("in.bin", data);
    ::chmod("in.bin", 0444); // a read-only file types out too
    {
        // The inner block ends the redirection before the output file is read back.
        const TStdOutToFile out("out.bin");
        TypeFile("in.bin");
    }
    EXPECT_EQ(ReadFileBytes("out.bin"), data);
}

TEST_F(TypeFileTest, MissingFileOrDirectoryWritesNothing) {
    ::mkdir("dir", 0755);
    {
        const TStdOutToFile out("out.bin");
        TypeFile("missing.txt");
        TypeFile("dir");
    }
    EXPECT_TRUE(ReadFileBytes("out.bin").empty());
}
