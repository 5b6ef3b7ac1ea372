// The test fault helper: any call of the table can be struck, by kind or by its place
// among all calls, with an errno or as a short write on a full disk.
#include "helpers/SysCallFaults.h"

#include "helpers/TestFiles.h"
#include "platform/File.h"
#include "platform/FileCopy.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::ReadFileText;
using testing_support::ShortWrite;
using testing_support::SysCallName;
using testing_support::TSysCall;
using testing_support::TSysCallFault;
using testing_support::WriteFileText;

class SysCallFault : public testing_support::ScratchTest {};

platform::TFileHandle OpenForWriting(const char* name) {
    platform::TFileHandle h = -1;
    EXPECT_EQ(platform::OpenFile(name, 0x12, platform::TOpenAction::oaReplace,
                                 platform::CreateModeShared, h)
                  .Error,
              0);
    return h;
}

// Copies "source" over a fresh "target" holding "old".
int Copy() {
    WriteFileText("target", "old");
    return platform::CopyFile("source", "target").Error;
}

TEST_F(SysCallFault, AnyStrikesTheNthCallWhateverItsKind) {
    WriteFileText("source", "new");
    int total = 0;
    {
        const TSysCallFault count(TSysCall::scAny, 0, EIO);
        EXPECT_EQ(Copy(), 0);
        EXPECT_FALSE(count.Struck());
        EXPECT_EQ(count.StruckCall(), TSysCall::scAny);
        total = count.Calls();
    }
    EXPECT_EQ(ReadFileText("target"), "new");
    ASSERT_GT(total, 5);

    std::map<TSysCall, int> struck;
    for (int n = 1; n <= total; ++n) {
        int rc;
        TSysCall call;
        {
            const TSysCallFault fault(TSysCall::scAny, n, EIO);
            rc = Copy();
            ASSERT_TRUE(fault.Struck()) << n;
            call = fault.StruckCall();
        }
        SCOPED_TRACE(std::to_string(n) + ": " + SysCallName(call));
        ++struck[call];
        // The copy is whole or absent, whichever call fails.
        EXPECT_EQ(ReadFileText("target"), rc == 0 ? "new" : "old");
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator("."))
            names.insert(e.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"source", "target"}));
    }
    // Call by call, the kinds struck are those of the undisturbed copy.
    for (const auto& [call, n] : struck) {
        SCOPED_TRACE(SysCallName(call));
        const TSysCallFault count(call, 0, EIO);
        Copy();
        EXPECT_EQ(count.Calls(), n);
    }
    for (const TSysCall call :
         {TSysCall::scMkostemp, TSysCall::scFchmod, TSysCall::scFutimens, TSysCall::scRename})
        EXPECT_TRUE(struck.contains(call)) << SysCallName(call);
}

TEST_F(SysCallFault, ShortWriteIsAFullDiskSeenPartWay) {
    const std::string ten = "0123456789";
    const platform::TFileHandle h = OpenForWriting("f");
    std::size_t put = 0;
    {
        const TSysCallFault fault(TSysCall::scWrite, 1, ShortWrite);
        EXPECT_EQ(platform::WriteFile(h, ten.data(), ten.size(), put).Error, ENOSPC);
        EXPECT_EQ(fault.Calls(), 2); // half of it, then no room for the rest
        EXPECT_EQ(put, 5u);
        // The disk has room again.
        EXPECT_EQ(platform::WriteFile(h, "ab", 2, put).Error, 0);
    }
    {
        const TSysCallFault fault(TSysCall::scWrite, 1, ShortWrite);
        EXPECT_EQ(platform::WriteFile(h, "x", 1, put).Error, ENOSPC);
        EXPECT_EQ(put, 0u);
    }
    {
        // By place among all calls too; the struck call is the write.
        const TSysCallFault fault(TSysCall::scAny, 1, ShortWrite);
        EXPECT_EQ(platform::WriteFile(h, "wxyz", 4, put).Error, ENOSPC);
        EXPECT_EQ(fault.StruckCall(), TSysCall::scWrite);
        EXPECT_EQ(put, 2u);
    }
    {
        // Any other call fails with EIO.
        const TSysCallFault fault(TSysCall::scFstat, 1, ShortWrite);
        std::int64_t size = 0;
        EXPECT_EQ(platform::QueryFileSize(h, size).Error, EIO);
    }
    EXPECT_EQ(platform::CloseFile(h).Error, 0);
    EXPECT_EQ(ReadFileText("f"), "01234abwx");
}

TEST_F(SysCallFault, FailingCloseStillReleasesTheDescriptor) {
    const platform::TFileHandle h = OpenForWriting("f");
    {
        const TSysCallFault fault(TSysCall::scClose, 1, EIO);
        EXPECT_EQ(platform::CloseFile(h).Error, EIO);
    }
    EXPECT_EQ(::fcntl(h, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

} // namespace
