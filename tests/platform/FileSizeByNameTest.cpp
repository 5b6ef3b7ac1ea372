// The size of a file by its name: what each kind of entry gives, and a failing stat.
#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"
#include "platform/ErrorText.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

class FileSizeByName : public testing_support::ScratchTest {};

TEST_F(FileSizeByName, EachKindOfEntry) {
    testing_support::WriteFileText("file", std::string(300, 'x'));
    std::filesystem::create_symlink("file", "link");
    std::filesystem::create_symlink("gone", "dangling");
    std::filesystem::create_directory("dir");
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a query
    // that opened it could hang the test.
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    const struct {
        const char* Name;
        int Error;
        std::int64_t Size;
    } cases[] = {
        {"file", 0, 300},
        {"link", 0, 300}, // a link is followed
        {"missing", ENOENT, -1},
        {"dangling", ENOENT, -1},
        {"dir", EISDIR, -1},
        {"fifo", platform::ErrNotRegularFile, -1},
        {"/dev/null", platform::ErrNotRegularFile, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The failing cases expect the -1 set here, so a failed query must not put a size in its
        // place.
        std::int64_t size = -1;
        const TStatus s = platform::QueryFileSizeByName(c.Name, size);
        EXPECT_EQ(s.Error, c.Error);
        EXPECT_EQ(size, c.Size);
        // The status carries the name only when there is an error to report.
        EXPECT_EQ(s.Path, c.Error != 0 ? c.Name : "");
    }
    {
        // The file exists and gave 300 above, so EIO can only come from the injected fault; Struck
        // confirms that the query really went through stat.
        const testing_support::TSysCallFault fault(testing_support::TSysCall::scStat, 1, EIO);
        std::int64_t size = -1;
        EXPECT_EQ(platform::QueryFileSizeByName("file", size).Error, EIO);
        EXPECT_TRUE(fault.Struck());
    }
}

} // namespace
