/*
 * Checks length-prefixed texts written to and read from a byte file, the saving of a whole buffer,
 * and the way a failed file operation ends the program. Round trips are compared with the raw
 * bytes on disk, so the stored format is fixed as well as the reading of it. Failures exit the
 * process, so those cases run as death tests in a child, which shares only the scratch files with
 * the parent.
 */
#include "server/ByteFile.h"

#include "cli/ConsoleOutput.h"
#include "helpers/StdOutToFile.h"
#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"
#include "server/IoError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

using testing_support::Bytes;
using testing_support::ReadFileBytes;
using testing_support::TSysCall;
using testing_support::TSysCallFault;
using testing_support::WriteFileBytes;

namespace {

class ByteFileTest : public testing_support::ScratchTest {
protected:
    // A byte file of the caller, open read/write at its start.
    TRecFile Open(const char* name, std::uint8_t mode = ModeReadWriteDenyAll) {
        TRecFile f;
        f.Init(name, mode, 1, 0, NoTimeout);
        // An ASSERT would not compile here, because it returns without a value; a failed open is
        // recorded and the file is still returned.
        EXPECT_TRUE(f.OpenOrCreate());
        return f;
    }
};

} // namespace

TEST_F(ByteFileTest, LengthPrefixedTextsRoundTrip) {
    TRecFile f = Open("t.bin");
    // A text is one length byte and then its characters, so these three calls give 3 a b c, then
    // 0, then 255 and the z's: 6 bytes of head and 255 more.
    WriteStrTo(f, "abc");
    WriteStrTo(f, "");
    WriteStrTo(f, ShortStr<255>(std::string(255, 'z')));
    f.Close();
    // Sized once, then the head written in: GCC 12 takes an insert at the end of a full
    // six-byte vector for a move past its end (a false -Warray-bounds report when optimising).
    Bytes want(6 + 255, 'z');
    const std::uint8_t head[] = {3, 'a', 'b', 'c', 0, 255};
    std::copy(std::begin(head), std::end(head), want.begin());
    EXPECT_EQ(ReadFileBytes("t.bin"), want);

    f = Open("t.bin");
    // The last string starts non-empty, to show that a read at the end of the file clears it.
    ShortStr<255> a, b, c, d("old");
    ReadStrFrom(f, a);
    ReadStrFrom(f, b);
    ReadStrFrom(f, c);
    ReadStrFrom(f, d); // at the end of the file: no error, no characters
    f.Close();
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "");
    EXPECT_EQ(c.Str(), std::string(255, 'z'));
    EXPECT_EQ(d, "");
}

TEST_F(ByteFileTest, TextCutShortByTheEndOfTheFile) {
    // The length byte promises five characters and two follow; the text must shrink to those two.
    WriteFileBytes("short.bin", {5, 'h', 'i'});
    TRecFile f = Open("short.bin");
    ShortStr<255> t;
    ReadStrFrom(f, t);
    f.Close();
    EXPECT_EQ(t, "hi");
}

TEST_F(ByteFileTest, SaveBufferHoldsExactlyTheBytes) {
    // The longer old contents would show behind the six new bytes if saving did not cut the file.
    WriteFileBytes("buf.bin", Bytes(500, 'x'));
    const unsigned char data[] = {0, 1, 2, 255, '\r', '\n'};
    SaveBuffer("buf.bin", data, sizeof data);
    EXPECT_EQ(ReadFileBytes("buf.bin"), Bytes(std::begin(data), std::end(data)));
    SaveBuffer("empty.bin", data, 0);
    EXPECT_TRUE(ReadFileBytes("empty.bin").empty());
}

TEST_F(ByteFileTest, TheOutputWrittenBeforeAnIoErrorIsNotLost) {
    const unsigned char data[] = {1, 2, 3};
    // The child writes out.txt and exits inside SaveBuffer; the parent then reads the file to see
    // that the line got there before the exit.
    EXPECT_EXIT(
        {
            testing_support::TStdOutToFile out("out.txt");
            WriteLine("before the failure");
            SaveBuffer("nodir/x", data, 3);
        },
        testing::ExitedWithCode(IoErrorExitCode), "cannot create nodir/x");
    EXPECT_EQ(testing_support::ReadFileText("out.txt"), "before the failure\r\n");
}

TEST_F(ByteFileTest, FailuresEndTheProgramWithAnIoError) {
    const auto ioError = testing::ExitedWithCode(IoErrorExitCode);
    const unsigned char data[] = {1, 2, 3};
    // The anchors pin the whole error output here, while the later patterns need only occur in it.
    EXPECT_EXIT(SaveBuffer("nodir/x", data, 3), ioError,
                "^I/O error: cannot create nodir/x: No such file or directory\n$");
    EXPECT_EXIT(
        {
            const TSysCallFault fault(TSysCall::scWrite, 1, ENOSPC);
            SaveBuffer("full.bin", data, 3);
        },
        ioError, "cannot write full.bin: No space left on device");
    EXPECT_EXIT(
        {
            const TSysCallFault fault(TSysCall::scClose, 1, EIO);
            SaveBuffer("close.bin", data, 3);
        },
        ioError, "cannot close close.bin: Input/output error");

    WriteFileBytes("ro.bin", {3, 'a', 'b', 'c'});
    EXPECT_EXIT(
        {
            TRecFile f = Open("ro.bin", ModeReadDenyWrite);
            WriteStrTo(f, "x");
        },
        ioError, "cannot write ro.bin");
    EXPECT_EXIT(
        {
            TRecFile f = Open("ro.bin");
            ShortStr<255> t;
            const TSysCallFault fault(TSysCall::scRead, 1, EIO);
            ReadStrFrom(f, t);
        },
        ioError, "cannot read ro.bin: Input/output error");
    // Init without an open leaves no valid descriptor, so the write itself fails.
    EXPECT_EXIT(
        {
            TRecFile closed;
            closed.Init("ro.bin", ModeReadWriteDenyAll, 1, 0, NoTimeout);
            WriteStrTo(closed, "x");
        },
        ioError, "cannot write ro.bin: Bad file descriptor");
}
