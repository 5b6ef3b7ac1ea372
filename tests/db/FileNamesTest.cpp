/*
 * Checks how PlaceFileNamesIn puts a directory before the global file names, how ResetFileNames
 * restores the defaults, and that a refused directory leaves the names as they were.
 */
#include "db/FileNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Restores the global names even when a failed ASSERT returns from the test early.
struct TDefaultNamesAfter {
    ~TDefaultNamesAfter() { ResetFileNames(); }
};

TEST(FileNames, PlacedInADirectoryAndBack) {
    const TDefaultNamesAfter reset;
    for (const char* dir : {"srv/db", "srv/db/", "/"}) {
        SCOPED_TRACE(dir);
        ASSERT_TRUE(PlaceFileNamesIn(dir));
        // A slash is added only where the directory does not already end in one.
        const std::string prefix = std::string(dir) == "srv/db" ? "srv/db/" : dir;
        EXPECT_EQ(UserFileName.View(), prefix + "zarnd.usr");
        EXPECT_EQ(GroupFileName.View(), prefix + "zarnd.grp");
        EXPECT_EQ(MemberFileName.View(), prefix + "zarnd.mem");
        EXPECT_EQ(ShareFileName.View(), prefix + "zarnd.sha");
        EXPECT_EQ(UsageLogName.View(), prefix + "zarnduse.log");
        EXPECT_EQ(FileNamesDirectory(), dir);
    }
    ResetFileNames();
    EXPECT_EQ(UserFileName.View(), "zarnd.usr");
    EXPECT_EQ(FileNamesDirectory(), "");
}

// Every name must fit a file name's 254 characters: the longest default is 12 characters, so
// a directory of 241 (with the "/" that follows) is the longest.
TEST(FileNames, ADirectoryTooLongOrEmptyChangesNothing) {
    const TDefaultNamesAfter reset;
    ASSERT_TRUE(PlaceFileNamesIn("d"));
    // With 242 characters the log name would need 242 + 1 + 12 = 255, while zarnd.usr would still
    // fit at 252; no name may change unless all fit.
    for (const std::string& dir :
         {std::string(), std::string(242, 'd'), std::string(241, 'd') + "/x"}) {
        SCOPED_TRACE(dir.size());
        EXPECT_FALSE(PlaceFileNamesIn(dir));
        EXPECT_EQ(UserFileName.View(), "d/zarnd.usr");
        EXPECT_EQ(FileNamesDirectory(), "d");
    }
    EXPECT_TRUE(PlaceFileNamesIn(std::string(241, 'd')));
    EXPECT_EQ(UsageLogName.Length(), 254u);
}

} // namespace
