/*
 * Checks that the start of a GIF file is read into the global GifInfo. Gif builds the bytes of a
 * picture, the tests write them to a scratch file, and ReadGifHeader reports whether it accepted
 * the file. A file it turns down must leave GifInfo as the last accepted one set it, while a
 * failing open or read ends the program.
 */
#include "server/GifHeader.h"

#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"
#include "server/IoError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using testing_support::Bytes;
using testing_support::TSysCall;
using testing_support::TSysCallFault;
using testing_support::WriteFileBytes;

namespace {

using GifHeaderTest = testing_support::ScratchTest;

Bytes Gif(const char* sig, std::uint16_t w, std::uint16_t h, std::uint8_t packed,
          std::size_t size) {
    // The signature must have at least six characters, as exactly six are copied.
    Bytes b(sig, sig + 6);
    for (const std::uint16_t v : {w, h}) {
        // Low byte first: 320 is 0x0140 and is stored as 0x40, 0x01.
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    b.push_back(packed);
    // Pads with zeros after the 11 header bytes, and would cut them for a smaller size.
    b.resize(size, 0);
    return b;
}

} // namespace

TEST_F(GifHeaderTest, HeaderFillsGifInfo) {
    // The low three bits of Packed give the colours as 2 << bits: 0xF7 has 7, so 256; 0x80 has 0,
    // so 2; 0x03 gives 16.
    const struct {
        const char* Sig;
        std::uint16_t W, H;
        std::uint8_t Packed;
        std::size_t Size;
        std::uint16_t Colors;
    } cases[] = {
        {"GIF89a", 320, 200, 0xF7, 100, 256},
        {"GIF87a", 65535, 1, 0x80, 11, 2},
        {"GIF89a", 640, 480, 0x03, 800, 16}, // no table-present bit: the size bits still count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.W);
        WriteFileBytes("p.gif", Gif(c.Sig, c.W, c.H, c.Packed, c.Size));
        ::chmod("p.gif", 0444);
        ASSERT_TRUE(ReadGifHeader("p.gif"));
        EXPECT_EQ(GifInfo.GifSig, c.Sig);
        EXPECT_EQ(GifInfo.GifWidth, c.W);
        EXPECT_EQ(GifInfo.GifHeight, c.H);
        EXPECT_EQ(GifInfo.GifColors, c.Colors);
        ::chmod("p.gif", 0644);
    }
}

TEST_F(GifHeaderTest, OtherFilesLeaveGifInfoAlone) {
    WriteFileBytes("p.gif", Gif("GIF89a", 320, 200, 0xF7, 100));
    ASSERT_TRUE(ReadGifHeader("p.gif"));
    testing_support::WriteFileText("text.gif", "Hello, world: not a picture");
    testing_support::WriteFileText("short.gif", "GIF89a");
    // A complete 11-byte header, so only the hidden name can be the reason for turning it down.
    testing_support::WriteFileText(".hidden.gif", "GIF89a\x01\x02\x03\x04\x05");
    for (const char* name : {"text.gif", "short.gif", "missing.gif", ".hidden.gif"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadGifHeader(name));
        EXPECT_EQ(GifInfo.GifSig, "GIF89a");
        EXPECT_EQ(GifInfo.GifWidth, 320);
    }
}

TEST_F(GifHeaderTest, FileThatCannotBeOpenedOrReadEndsTheProgram) {
    WriteFileBytes("p.gif", Gif("GIF89a", 1, 1, 0, 20));
    const auto ioError = testing::ExitedWithCode(IoErrorExitCode);
    EXPECT_EXIT(
        {
            const TSysCallFault fault(TSysCall::scOpen, 1, EACCES);
            ReadGifHeader("p.gif");
        },
        ioError, "cannot open p.gif: Permission denied");
    EXPECT_EXIT(
        {
            const TSysCallFault fault(TSysCall::scRead, 1, EIO);
            ReadGifHeader("p.gif");
        },
        ioError, "cannot read p.gif: Input/output error");
}
