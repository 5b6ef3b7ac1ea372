#include "platform/LargeRoom.h"

#include "helpers/SysCallFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace {

using testing_support::TSysCall;
using testing_support::TSysCallFault;

// Room larger than a huge page reads as zeros, takes writes to its last byte, and moves to
// its new owner whole.
TEST(LargeRoom, ZeroedWritableAndMovedWhole) {
    constexpr std::size_t Bytes = (std::size_t(5) << 20) + 3;
    platform::TLargeRoom room;
    ASSERT_EQ(room.Make(Bytes), 0);
    ASSERT_NE(room.Data(), nullptr);
    EXPECT_EQ(room.Size(), Bytes);
    auto* bytes = static_cast<std::uint8_t*>(room.Data());
    EXPECT_TRUE(std::all_of(bytes, bytes + Bytes, [](std::uint8_t b) { return b == 0; }));
    bytes[Bytes - 1] = 7;
    platform::TLargeRoom taken(std::move(room));
    EXPECT_EQ(room.Data(), nullptr);
    EXPECT_EQ(room.Size(), 0u);
    EXPECT_EQ(static_cast<std::uint8_t*>(taken.Data())[Bytes - 1], 7);
    // Made again, it is fresh room.
    ASSERT_EQ(taken.Make(64), 0);
    EXPECT_EQ(static_cast<std::uint8_t*>(taken.Data())[63], 0);
    taken.Release();
    EXPECT_EQ(taken.Data(), nullptr);
    EXPECT_EQ(taken.Make(0), 0);
    EXPECT_EQ(taken.Data(), nullptr);
}

// A failed map gives its error and leaves no room; refused advice leaves the room usable.
TEST(LargeRoom, FailedMapHoldsNothingRefusedAdviceIsNoFailure) {
    constexpr std::size_t Bytes = std::size_t(4) << 20;
    platform::TLargeRoom room;
    ASSERT_EQ(room.Make(Bytes), 0);
    {
        const TSysCallFault fault(TSysCall::scMmap, 1, ENOMEM);
        EXPECT_EQ(room.Make(Bytes), ENOMEM);
        EXPECT_TRUE(fault.Struck());
    }
    EXPECT_EQ(room.Data(), nullptr);
    EXPECT_EQ(room.Size(), 0u);
    const TSysCallFault fault(TSysCall::scMadvise, 1, EINVAL);
    ASSERT_EQ(room.Make(Bytes), 0);
    EXPECT_TRUE(fault.Struck());
    static_cast<char*>(room.Data())[Bytes - 1] = 1;
    EXPECT_EQ(static_cast<char*>(room.Data())[Bytes - 1], 1);
}

} // namespace
