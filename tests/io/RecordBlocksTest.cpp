// Whole-file scans through maps and through reads see the same blocks; a map that cannot be
// made falls back to reads, and a file cut short beneath a map fails the scan, not the
// process.
#include "io/RecordBlocks.h"

#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"
#include "platform/ErrorText.h"
#include "platform/FileMap.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::TSysCall;
using testing_support::TSysCallFault;

constexpr std::size_t RecSize = 16;
constexpr std::int32_t BlockRecs = 4096; // 64 KiB

// A file of Records records, record i holding i in its first four bytes, and Stray bytes
// after them.
void WriteNumbered(std::int32_t records, std::size_t stray = 0) {
    testing_support::Bytes bytes(static_cast<std::size_t>(records) * RecSize + stray, 0xAB);
    for (std::int32_t i = 0; i < records; ++i)
        std::memcpy(bytes.data() + static_cast<std::size_t>(i) * RecSize, &i, sizeof i);
    testing_support::WriteFileBytes("recs.dat", bytes);
}

struct TSeen {
    std::int32_t Records = 0; // in order, each holding its number
    bool InOrder = true;
    std::int32_t Blocks = 0;
};

int Scan(std::int32_t records, TSeen& seen, std::int32_t stopAfter = -1,
         TBlockSource source = TBlockSource::bsMapsWhenLarge) {
    TRecFile f;
    f.Init("recs.dat", ModeReadDenyWrite, 1, 0, NoTimeout);
    EXPECT_TRUE(f.Open());
    std::vector<char> block(BlockRecs * RecSize);
    const int error = VisitRecordBlocks(
        f, RecSize, records, block.data(), BlockRecs,
        [&](const void* recs, std::int32_t count, std::int32_t first) {
            ++seen.Blocks;
            seen.InOrder = seen.InOrder && first == seen.Records && count <= BlockRecs;
            for (std::int32_t k = 0; k < count; ++k) {
                std::int32_t v = 0;
                std::memcpy(&v,
                            static_cast<const char*>(recs) + static_cast<std::size_t>(k) * RecSize,
                            sizeof v);
                seen.InOrder = seen.InOrder && v == first + k;
            }
            seen.Records += count;
            return seen.Blocks == stopAfter;
        },
        source);
    f.Close();
    return error;
}

class RecordBlocksTest : public testing_support::ScratchTest {};

// Below and above the size from which files are mapped, with a partial record after the
// last and windows that end inside the last block: every record once, in order.
TEST_F(RecordBlocksTest, MapsAndReadsSeeEveryRecordInOrder) {
    const std::int32_t mapped = static_cast<std::int32_t>(MapFromBytes / RecSize);
    for (const std::int32_t records : {1, BlockRecs + 1, mapped - 1, mapped, 5 * mapped + 7}) {
        WriteNumbered(records, 5);
        for (const TBlockSource source :
             {TBlockSource::bsMapsWhenLarge, TBlockSource::bsMapsAsRead, TBlockSource::bsReads}) {
            SCOPED_TRACE(std::to_string(records) + " records, source " +
                         std::to_string(static_cast<int>(source)));
            TSeen seen;
            EXPECT_EQ(Scan(records, seen, -1, source), 0);
            EXPECT_TRUE(seen.InOrder);
            EXPECT_EQ(seen.Records, records);
            EXPECT_EQ(seen.Blocks, (records + BlockRecs - 1) / BlockRecs);
        }
    }
    // A visit that returns true ends the scan, mapped or read.
    WriteNumbered(5 * mapped);
    TSeen stopped;
    EXPECT_EQ(Scan(5 * mapped, stopped, 3), 0);
    EXPECT_EQ(stopped.Blocks, 3);
}

// A map refused at the first window or in the middle: the rest is read, nothing lost.
TEST_F(RecordBlocksTest, RefusedMapFallsBackToReads) {
    const std::int32_t records = static_cast<std::int32_t>(12 * MapFromBytes / RecSize);
    WriteNumbered(records);
    for (const int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        TSeen seen;
        int error = -1;
        {
            const TSysCallFault fault(TSysCall::scMmap, nth, ENODEV);
            error = Scan(records, seen);
            EXPECT_TRUE(fault.Struck());
        }
        EXPECT_EQ(error, 0);
        EXPECT_TRUE(seen.InOrder);
        EXPECT_EQ(seen.Records, records);
    }
}

// Another program, which ignores the locks, cuts the file short while a window of it is
// mapped: the read past the new end does not kill the process, and the scan says so, also
// after a whole scan of another mapped file within its visit.
TEST_F(RecordBlocksTest, FileCutBeneathTheMapFailsTheScan) {
    const std::int32_t records = static_cast<std::int32_t>(12 * MapFromBytes / RecSize);
    WriteNumbered(records);
    std::filesystem::copy_file("recs.dat", "other.dat");
    const int cutter = ::open("recs.dat", O_WRONLY);
    ASSERT_GE(cutter, 0);
    std::vector<char> block(BlockRecs * RecSize);
    const auto scanOther = [&] {
        TRecFile other;
        other.Init("other.dat", ModeReadDenyWrite, 1, 0, NoTimeout);
        EXPECT_TRUE(other.Open());
        const int error =
            VisitRecordBlocks(other, RecSize, records, block.data(), BlockRecs,
                              [](const void*, std::int32_t, std::int32_t) { return false; });
        other.Close();
        return error;
    };
    std::int64_t sum = 0;
    const auto visit = [&](const void* recs, std::int32_t count, std::int32_t first) {
        if (first == 0) {
            EXPECT_EQ(scanOther(), 0);
            EXPECT_EQ(::ftruncate(cutter, BlockRecs * RecSize), 0);
        }
        for (std::int32_t k = 0; k < count; ++k)
            sum += static_cast<const unsigned char*>(recs)[static_cast<std::size_t>(k) * RecSize];
        return false;
    };
    TRecFile f;
    f.Init("recs.dat", ModeReadDenyWrite, 1, 0, NoTimeout);
    ASSERT_TRUE(f.Open());
    const int error = VisitRecordBlocks(f, RecSize, records, block.data(), BlockRecs, visit);
    f.Close();
    ::close(cutter);
    EXPECT_EQ(error, platform::ErrFileCut);
    EXPECT_EQ(platform::ErrorText(error), "File cut short while it was read");
    EXPECT_GT(sum, 0);
}

// The watch takes only the faults of its own map: a read past the end of another map still
// ends the process with SIGBUS, and the handler before the watch is back after it.
TEST_F(RecordBlocksTest, OtherBusErrorsStillEndTheProcess) {
    WriteNumbered(BlockRecs);
    const int fd = ::open("recs.dat", O_RDWR);
    ASSERT_GE(fd, 0);
    const std::size_t page = platform::MapGranule();
    const void* other = nullptr;
    ASSERT_TRUE(platform::MapFileRange(fd, 0, 4 * page, other).Ok());
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(page)), 0);
    const auto touch = [&] { return static_cast<const volatile char*>(other)[3 * page]; };
    EXPECT_EXIT(
        {
            ::signal(SIGBUS, SIG_DFL); // what a sanitizer put there would end it otherwise
            platform::TMapWatch watch;
            const void* mine = nullptr;
            if (watch.Ok() && platform::MapFileRange(fd, 0, page, mine).Ok())
                watch.Watch(mine, page);
            (void)touch();
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGBUS), "");
    struct sigaction prior {};
    ASSERT_EQ(::sigaction(SIGBUS, nullptr, &prior), 0);
    struct sigaction after {};
    {
        const platform::TMapWatch watch;
        EXPECT_TRUE(watch.Ok());
    }
    ASSERT_EQ(::sigaction(SIGBUS, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, prior.sa_handler);
    EXPECT_TRUE(platform::UnmapFileRange(other, 4 * page).Ok());
    ::close(fd);
}

} // namespace
