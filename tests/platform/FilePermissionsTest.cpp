/*
 * Checks the permission bits that platform::FilePermissions gives for a name. Links are followed,
 * a name that leads to no file is an Ok answer with no bits, and a failing stat comes back as a
 * read error with the name.
 */
#include "platform/FilePermissions.h"

#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using testing_support::TSysCall;
using testing_support::TSysCallFault;

class FilePermissions : public testing_support::ScratchTest {};

TEST_F(FilePermissions, BitsOfTheFileALinkLeadsTo) {
    testing_support::WriteFileText("f", "x");
    // The mode is set explicitly because the one given at creation depends on the umask.
    std::filesystem::permissions("f", static_cast<std::filesystem::perms>(0640));
    std::filesystem::create_symlink("f", "link");
    for (const char* name : {"f", "link"}) {
        SCOPED_TRACE(name);
        bool exists = false;
        unsigned bits = 0;
        ASSERT_TRUE(platform::FilePermissions(name, exists, bits).Ok());
        EXPECT_TRUE(exists);
        EXPECT_EQ(bits, 0640u);
    }
}

TEST_F(FilePermissions, AMissingFileIsNoFailure) {
    std::filesystem::create_symlink("gone", "dangling");
    testing_support::WriteFileText("plain", "x");
    // No "dir" exists here, and "plain" is a file, so the last two names fail within the path
    // itself; that too counts as a missing file.
    for (const char* name : {"none", "dangling", "dir/none", "plain/none"}) {
        SCOPED_TRACE(name);
        bool exists = true;
        unsigned bits = 1;
        ASSERT_TRUE(platform::FilePermissions(name, exists, bits).Ok());
        EXPECT_FALSE(exists);
        EXPECT_EQ(bits, 0u);
    }
}

TEST_F(FilePermissions, AFailedLookIsAFailedReadOfTheName) {
    testing_support::WriteFileText("f", "x");
    const TSysCallFault fault(TSysCall::scStat, 1, EACCES);
    bool exists = true;
    unsigned bits = 0;
    const TStatus s = platform::FilePermissions("f", exists, bits);
    EXPECT_TRUE(fault.Struck());
    EXPECT_EQ(s.Error, EACCES);
    EXPECT_EQ(s.Op, TOp::opRead);
    EXPECT_EQ(s.Path, "f");
    EXPECT_FALSE(exists);
}

} // namespace
