/*
 * Runs TRecFile on real files: records are counted, read, written and sought as whole units, text
 * lines are handled on files with a record size of 1, and an open refused by another holder is
 * retried. OpenAs points the fixture's F at a name and opens it, and TearDown closes it again,
 * which is harmless where the test has already done so. Failures come from replaced entries in
 * platform::Sys(), which must be put back, or from a scoped TSysCallFault. The retry tests at the
 * end run on a fake clock, so their waits take no real time.
 */
#include "io/RecFile.h"

#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

using testing_support::Bytes;
using testing_support::ReadFileText;
using testing_support::WriteFileBytes;
using testing_support::WriteFileText;

namespace {

class RecFile : public testing_support::ScratchTest {
protected:
    TRecFile F;
    // A failed ASSERT in this helper returns from the helper only, so the calling test goes on
    // with the failure recorded.
    void OpenAs(const char* name, std::uint16_t recSize, std::uint8_t mode = ModeReadWriteDenyAll,
                std::uint16_t options = 0) {
        F.Init(name, mode, recSize, options, NoTimeout);
        ASSERT_TRUE(F.Open());
    }
    void TearDown() override { F.Close(); }
};

} // namespace

TEST_F(RecFile, EmptyFileHasNoRecords) {
    WriteFileText("empty", "");
    OpenAs("empty", 16);
    char buf[16];
    EXPECT_EQ(F.FileSize(), 0);
    EXPECT_TRUE(F.Eof());
    EXPECT_FALSE(F.Read(buf));
}

TEST_F(RecFile, PartialRecordIsInvisibleAndOverwrittenByTheNextAppend) {
    // At 1024 bytes a record, 1030 bytes are one record and 6 stray bytes. FileSize therefore
    // gives 1, and SeekEnd goes to byte 1024, not 1030. The append covers the stray bytes, and the
    // file ends at 2048 bytes with its records still aligned.
    WriteFileBytes("f", Bytes(1024 + 6, 0x11));
    OpenAs("f", 1024);
    Bytes rec(1024, 0x22);
    EXPECT_EQ(F.FileSize(), 1);
    ASSERT_TRUE(F.Read(rec.data()));
    EXPECT_TRUE(F.Eof());
    F.SeekEnd();
    EXPECT_EQ(F.FilePos(), 1);
    ASSERT_TRUE(F.Write(rec.data()));
    F.Close();
    const Bytes image = testing_support::ReadFileBytes("f");
    ASSERT_EQ(image.size(), 2048u);
    EXPECT_EQ(image[1023], 0x11);
    EXPECT_EQ(image[1024], 0x11); // the record read back and written again
}

TEST_F(RecFile, BlockReadCountsWholeRecordsOnly) {
    WriteFileBytes("f", Bytes(40, 7));
    OpenAs("f", 16);
    Bytes buf(64);
    // The count goes in as the records wanted and comes back as the whole records read. 40 bytes
    // hold two records of 16 and 8 bytes more, so 4 becomes 2, and the call still succeeds.
    std::int32_t count = 4;
    ASSERT_TRUE(F.ReadBlock(buf.data(), count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(buf[39], 7); // the partial record's bytes arrived but were not counted

    F.Seek(0);
    count = 0;
    EXPECT_TRUE(F.ReadBlock(buf.data(), count)); // nothing asked for, nothing read
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_FALSE(F.ReadBlock(buf.data(), count));
    EXPECT_EQ(count, 0);
}

TEST_F(RecFile, SeekBoundsAndPastTheEnd) {
    WriteFileBytes("f", Bytes(32, 1));
    OpenAs("f", 16);
    char buf[16];
    // Position 1 is taken first so that the two refused seeks can be seen to leave it as it was.
    F.Seek(1);
    F.Seek(-1);
    EXPECT_NE(F.Status(), 0);
    EXPECT_EQ(F.FilePos(), 1);
    F.Seek(268435456); // 2^32 bytes
    EXPECT_NE(F.Status(), 0);
    EXPECT_EQ(F.FilePos(), 1);

    // A seek past the end is accepted, though the file has only 2 records. Reading there fails
    // with a count of 0, while writing record 5 extends the file to 6 records.
    F.Seek(5);
    std::int32_t count = 1;
    EXPECT_FALSE(F.ReadBlock(buf, count));
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(F.Write(buf));
    EXPECT_EQ(F.FileSize(), 6);
}

TEST_F(RecFile, UnknownSizeOrPositionChangesNothing) {
    WriteFileText("t", "one\r\n");
    OpenAs("t", 1);
    F.Seek(2);
    // Without fstat the size is unknown, so the end cannot be found. SeekEnd and AppendLine must
    // then fail without moving from position 2 or writing a byte.
    platform::Sys().Fstat = [](int, struct stat*) {
        errno = EIO;
        return -1;
    };
    F.SeekEnd();
    // Taken before AppendLine runs, because a later call can replace the status.
    const std::uint16_t seekEndStatus = F.Status();
    const bool appended = F.AppendLine("two");
    platform::Sys() = platform::RealSysCalls();
    EXPECT_EQ(seekEndStatus, EIO);
    EXPECT_FALSE(appended);
    EXPECT_EQ(F.FilePos(), 2);

    // Now the position is what cannot be learned. A Truncate that went on regardless could cut the
    // file at a wrong place, so the content is compared at the end.
    platform::Sys().Lseek = [](int, off_t, int) -> off_t {
        errno = EIO;
        return -1;
    };
    F.Truncate();
    const std::uint16_t truncateStatus = F.Status();
    platform::Sys() = platform::RealSysCalls();
    EXPECT_EQ(truncateStatus, EIO);
    F.Close();
    EXPECT_EQ(ReadFileText("t"), "one\r\n");
}

TEST_F(RecFile, TruncateCutsAtThePosition) {
    WriteFileBytes("f", Bytes(50, 1));
    OpenAs("f", 16);
    // Record 2 starts at byte 32, so the cut removes the third record and the 2 stray bytes after
    // it.
    F.Seek(2);
    F.Truncate();
    EXPECT_EQ(F.Status(), 0);
    EXPECT_EQ(F.FilePos(), 2);
    F.Close();
    EXPECT_EQ(testing_support::ReadFileBytes("f").size(), 32u);
}

TEST_F(RecFile, ANegativeRecordIsRefusedAndNothingIsReadOrWrittenAtTheCurrentOne) {
    WriteFileText("f", "abcdefgh");
    OpenAs("f", 4);
    char rec[4] = {'w', 'x', 'y', 'z'};
    // At record 1 a call that ignored the bad number would read or overwrite "efgh". The zeros
    // left in got and the unchanged file show that neither happened.
    F.Seek(1);
    EXPECT_FALSE(F.WriteAt(-1, rec));
    EXPECT_EQ(F.Status(), EINVAL);
    char got[4] = {};
    EXPECT_FALSE(F.ReadAt(-1, got));
    EXPECT_EQ(F.Status(), EINVAL);
    EXPECT_EQ(std::string(got, 4), std::string(4, '\0'));
    EXPECT_EQ(F.FilePos(), 1);
    F.Close();
    EXPECT_EQ(testing_support::ReadFileText("f"), "abcdefgh");
}

TEST_F(RecFile, CloseTwiceIsHarmless) {
    WriteFileText("f", "x");
    OpenAs("f", 1);
    F.Close();
    EXPECT_FALSE(F.IsOpen());
    F.Seek(-1); // any failure
    ASSERT_NE(F.Status(), 0);
    // Closing a file that is not open still sets the status to 0, which wipes out the failure of
    // the seek.
    F.Close();
    EXPECT_EQ(F.Status(), 0);
}

TEST_F(RecFile, FailedCloseIsReportedAndReleasesTheFile) {
    WriteFileText("f", "x");
    OpenAs("f", 1);
    {
        // Only the first close within these braces fails. F must give up the file all the same:
        // the OpenAs below asks for ModeReadWriteDenyAll, which a lock left behind would refuse.
        testing_support::TSysCallFault fault(testing_support::TSysCall::scClose, 1, EIO);
        F.Close();
    }
    EXPECT_EQ(F.Status(), EIO);
    EXPECT_FALSE(F.IsOpen());
    OpenAs("f", 1); // no lock was left behind
}

TEST_F(RecFile, OpensCreateAndReplace) {
    F.Init("new", ModeReadWriteDenyAll, 1, 0, NoTimeout);
    EXPECT_FALSE(F.Open()); // a missing file fails at once instead of waiting forever
    EXPECT_EQ(F.Status(), ENOENT);
    ASSERT_TRUE(F.OpenOrCreate());
    ASSERT_TRUE(F.AppendLine("abc"));
    F.Close();
    EXPECT_EQ(ReadFileText("new"), "abc\r\n");
    // An existing file keeps its content here: "abc" with CR LF is 5 records of one byte. Rewrite,
    // by contrast, leaves it empty.
    ASSERT_TRUE(F.OpenOrCreate());
    EXPECT_EQ(F.FileSize(), 5);
    F.Close();
    ASSERT_TRUE(F.Rewrite());
    EXPECT_EQ(F.FileSize(), 0);
}

TEST_F(RecFile, RefusalsThatWaitingCannotCureEndAtOnce) {
    std::filesystem::create_directory("dir");
    WriteFileText("file", "x");
    // NoTimeout sets no limit on waiting, so the loop gets through only if each refusal is final
    // at once: a directory, a path in a missing directory and a path beneath a plain file.
    for (const char* name : {"dir", "missing/x", "file/x"}) {
        F.Init(name, ModeReadDenyWrite, 1, 0, NoTimeout);
        EXPECT_FALSE(F.OpenOrCreate()) << name;
        EXPECT_NE(F.Status(), 0) << name;
    }
}

TEST_F(RecFile, NameKeepsItsTerminatorAndHolds254Characters) {
    F.Init("abc", ModeReadDenyWrite, 1, 0, NoTimeout);
    // The stored name counts its NUL, so the expected view is given its length of 4; built from
    // the bare literal it would stop after three characters.
    EXPECT_EQ(F.FileName().View(), std::string_view("abc\0", 4));
    EXPECT_EQ(F.Handle(), 0);
    EXPECT_FALSE(F.IsOpen());

    // A 255-character name has no room for its terminator: the file opened is named by
    // its first 254 characters.
    const std::string n254(254, 'n');
    F.Init(n254 + "n", ModeReadWriteDenyAll, 1, 0, NoTimeout);
    EXPECT_EQ(F.FileName().View(), n254 + "n");
    ASSERT_TRUE(F.OpenOrCreate());
    F.Close();
    EXPECT_TRUE(testing_support::Exists(n254));
}

TEST_F(RecFile, RenameKeepsAnOpenFileAtItsRecord) {
    WriteFileBytes("old", Bytes(64, 3));
    OpenAs("old", 16);
    F.Seek(2);
    F.Rename("new");
    EXPECT_TRUE(F.IsOpen());
    EXPECT_EQ(F.FilePos(), 2);
    EXPECT_TRUE(testing_support::Exists("new"));
    EXPECT_FALSE(testing_support::Exists("old"));
    // Erase may be called on an open file: it closes the file and removes it under the name that
    // Rename gave it.
    F.Erase();
    EXPECT_FALSE(F.IsOpen());
    EXPECT_FALSE(testing_support::Exists("new"));
}

TEST_F(RecFile, ReadLineSplitsAtLineEnds) {
    WriteFileText("t", "abc\r\ndef");
    for (const bool lfOnly : {false, true}) {
        OpenAs("t", 1, ModeReadDenyWrite, lfOnly ? OptLfOnly : 0);
        ShortStr<255> s;
        ASSERT_TRUE(F.ReadLine(s));
        EXPECT_EQ(s.View(), lfOnly ? "abc\r" : "abc");
        EXPECT_TRUE(F.LineEnded());
        // The last line has no line end. It is still delivered, with LineEnded false, and only the
        // call after it fails.
        ASSERT_TRUE(F.ReadLine(s));
        EXPECT_EQ(s.View(), "def");
        EXPECT_FALSE(F.LineEnded());
        EXPECT_FALSE(F.ReadLine(s));
        F.Close();
    }
}

TEST_F(RecFile, LongLinesComeInPieces) {
    const std::string line(300, 'q');
    WriteFileText("t", line + "\r\nnext\n");
    OpenAs("t", 1, ModeReadDenyWrite);
    ShortStr<255> s;
    // The 300 characters come as 255 and then 45, and only the second piece meets the CR LF.
    // ReadLongLine, further down, joins such pieces into one line.
    ASSERT_TRUE(F.ReadLine(s));
    EXPECT_EQ(s.Length(), 255u);
    EXPECT_FALSE(F.LineEnded());
    ASSERT_TRUE(F.ReadLine(s));
    EXPECT_EQ(s.Length(), 45u);
    EXPECT_TRUE(F.LineEnded());

    F.Seek(0);
    std::string whole;
    ASSERT_TRUE(F.ReadLongLine(whole));
    EXPECT_EQ(whole, line);
    char small[10];
    ASSERT_TRUE(F.ReadLongLine(small, sizeof small));
    EXPECT_STREQ(small, "next");
    F.Seek(0);
    ASSERT_TRUE(F.ReadLongLine(small, sizeof small));
    EXPECT_STREQ(small, "qqqqqqqqq"); // cut to the room, the NUL included
    ASSERT_TRUE(F.ReadLongLine(small, sizeof small));
    EXPECT_STREQ(small, "next"); // the rest of the long line was consumed
    EXPECT_FALSE(F.ReadLongLine(whole));
}

TEST_F(RecFile, LinesEndingAtTheLargestPosition) {
    // A sparse file of 2 GiB: 255 characters, then a CR LF whose LF is the byte at the
    // largest position, so that the position after the line is one past it.
    constexpr std::int32_t at = 2147483647 - 256;
    {
        std::ofstream out("big", std::ios::binary);
        out.seekp(at);
        out << std::string(255, 'a') << "\r\n";
        ASSERT_TRUE(out.good());
    }
    OpenAs("big", 1, ModeReadDenyWrite);
    ShortStr<255> s;
    F.Seek(at);
    ASSERT_TRUE(F.ReadLine(s));
    EXPECT_EQ(s.View(), std::string(255, 'a'));
    EXPECT_TRUE(F.LineEnded());
    EXPECT_EQ(F.Status(), 0);
    // Bytes 2147483640 to 2147483645 are the last six letters; the CR and the LF take the two
    // positions left.
    F.Seek(2147483640);
    ASSERT_TRUE(F.ReadLine(s));
    EXPECT_EQ(s.View(), std::string(6, 'a'));
    EXPECT_TRUE(F.LineEnded());
    EXPECT_EQ(F.Status(), 0);
    EXPECT_FALSE(F.ReadLine(s)); // nothing is read past the largest position
}

TEST_F(RecFile, AppendsGoToTheEnd) {
    WriteFileText("t", "x\n");
    OpenAs("t", 1, ModeReadWriteDenyAll, OptLfOnly);
    // Appends ignore the current position: even from 0 the text lands after "x\n". AppendText adds
    // no line end, so "ab" and "cd" share a line.
    F.Seek(0);
    ASSERT_TRUE(F.AppendText("ab"));
    ASSERT_TRUE(F.AppendLine("cd"));
    ASSERT_TRUE(F.AppendLineZ("ef"));
    F.Close();
    EXPECT_EQ(ReadFileText("t"), "x\nabcd\nef\n");

    WriteFileText("r", std::string(1024, 'r'));
    // Line calls refuse a file with records of 1024 bytes, and the refused append must not change
    // its size.
    OpenAs("r", 1024);
    EXPECT_FALSE(F.AppendLine("no"));
    ShortStr<255> s;
    EXPECT_FALSE(F.ReadLine(s));
    F.Close();
    EXPECT_EQ(ReadFileText("r").size(), 1024u);
}

TEST_F(RecFile, AppendLineReportsALineEndThatWasNotWritten) {
    WriteFileText("t", "");
    OpenAs("t", 1);
    testing_support::TSysCallFault fault(testing_support::TSysCall::scWrite, 1, ENOSPC);
    EXPECT_FALSE(F.AppendLine("abc"));
}

TEST_F(RecFile, ShortWriteIsAFailure) {
    WriteFileText("t", "");
    OpenAs("t", 16);
    // The first write call puts some bytes out, the second meets a full disk.
    platform::Sys().Write = [](int fd, const void* b, size_t n) -> ssize_t {
        static int calls = 0;
        if (++calls == 1) return platform::RealSysCalls().Write(fd, b, n / 2);
        errno = ENOSPC;
        return -1;
    };
    char rec[32] = {};
    // Two records are 32 bytes. The first write puts out 16 and the next one fails, so the count
    // comes back as 1, the records wholly written, and the status is that of the second call.
    std::int32_t count = 2;
    EXPECT_FALSE(F.WriteBlock(rec, count));
    platform::Sys() = platform::RealSysCalls();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(F.Status(), ENOSPC);
}

TEST_F(RecFile, SeekPrevLineMovesToTheLineBefore) {
    WriteFileText("t", "one\r\ntwo\r\nthree\r\n");
    OpenAs("t", 1, ModeReadDenyWrite);
    F.Seek(10); // start of "three"
    // The first two lines take 5 bytes each, so the lines start at 0, 5 and 10. From the start of
    // the first line, or from inside it, the move ends at 0.
    F.SeekPrevLine();
    EXPECT_EQ(F.FilePos(), 5);
    F.SeekPrevLine();
    EXPECT_EQ(F.FilePos(), 0);
    F.SeekPrevLine();
    EXPECT_EQ(F.FilePos(), 0);
    F.Seek(1);
    F.SeekPrevLine();
    EXPECT_EQ(F.FilePos(), 0);

    F.Seek(10);
    {
        // The line before is found by reading the file; when that read fails, the position must
        // still be 10, where the search began.
        testing_support::TSysCallFault fault(testing_support::TSysCall::scRead, 1, EIO);
        F.SeekPrevLine();
    }
    EXPECT_EQ(F.Status(), EIO);
    EXPECT_EQ(F.FilePos(), 10);
}

namespace {

// A fake clock: each sleep moves it on by the time slept, and the attempts are counted.
std::int32_t FakeMs = 0;
int Sleeps = 0;
int Readings = 0;

platform::TDateTime FakeNow() {
    ++Readings;
    platform::TDateTime t;
    // The time of day wraps at midnight as a real clock does: 86399950 ms reads as 23:59:59.95,
    // and 60 ms later it is 00:00:00.01. Hundredths are the finest unit, so single milliseconds
    // are dropped.
    const std::int32_t ms = FakeMs % (24 * 3600 * 1000);
    t.Hours = ms / 3600000;
    t.Minutes = ms / 60000 % 60;
    t.Seconds = ms / 1000 % 60;
    t.Hundredths = ms % 1000 / 10;
    return t;
}

void FakeSleep(std::int32_t ms) {
    ++Sleeps;
    FakeMs += ms;
}

// Holder keeps "held" open with ModeReadWriteDenyAll, so an open of it through F is refused until
// Holder closes. TearDown puts the real clock back first, then closes Holder and, through the base
// class, F.
class RetryLoop : public RecFile {
protected:
    TRecFile Holder;
    void SetUp() override {
        WriteFileText("held", "data");
        Holder.Init("held", ModeReadWriteDenyAll, 1, 0, NoTimeout);
        ASSERT_TRUE(Holder.Open());
        // Only Sleeps starts afresh for each test; one that depends on FakeMs or Readings sets it
        // itself.
        Sleeps = 0;
        platform::SetClockHooks({FakeNow, FakeSleep});
    }
    void TearDown() override {
        platform::ResetClockHooks();
        Holder.Close();
        RecFile::TearDown();
    }
};

} // namespace

TEST_F(RetryLoop, AnOpenGrantedAtOnceReadsNoClock) {
    WriteFileText("free", "data");
    Readings = 0;
    F.Init("free", ModeReadDenyWrite, 1, 0, NoTimeout);
    EXPECT_TRUE(F.Open());
    F.Close();
    F.Init("free", ModeReadWriteDenyAll, 1, 0, 200);
    EXPECT_TRUE(F.OpenOrCreate());
    EXPECT_EQ(Readings, 0);
}

TEST_F(RetryLoop, NegativeTimeoutMakesOneAttempt) {
    FakeMs = 1000;
    F.Init("held", ModeReadDenyWrite, 1, 0, -1);
    EXPECT_FALSE(F.Open());
    // The pause comes after the failed attempt and before the time is checked, so even a single
    // attempt sleeps once.
    EXPECT_EQ(Sleeps, 1);
    EXPECT_EQ(F.Status(), EWOULDBLOCK);
    EXPECT_FALSE(F.IsOpen());
}

TEST_F(RetryLoop, WaitAcrossMidnightCountsFromItsStart) {
    // Five pauses of 10 ms reach midnight, where the clock falls back to zero; the time waited
    // must still be counted from the start. Twenty pauses make exactly 200 ms, which is not yet
    // over the limit, and the 21st makes 210.
    FakeMs = 24 * 3600 * 1000 - 50; // 23:59:59.95
    F.Init("held", ModeReadDenyWrite, 1, 0, 200);
    EXPECT_FALSE(F.Open());
    // Attempts every 10 ms until more than 200 ms have passed: 21 pauses.
    EXPECT_EQ(Sleeps, 21);
}

TEST_F(RetryLoop, ReplacingWaitsForTheHolderAndTruncatesNothing) {
    F.Init("held", ModeReadWriteDenyAll, 1, 0, 30);
    // The file may be emptied only once it has been granted. Truncating while opening would
    // destroy the holder's data even though Rewrite then fails.
    EXPECT_FALSE(F.Rewrite());
    Holder.Close();
    EXPECT_EQ(ReadFileText("held"), "data");
}
