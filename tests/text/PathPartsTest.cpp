/*
 * Splits paths into a directory part that keeps its closing separator and a file name, so that in
 * each row the two parts joined give the path back.
 */
#include "text/PathParts.h"

#include <gtest/gtest.h>

TEST(PathPartsTest, NameAndDirectoryParts) {
    // Both slashes separate. A colon does so only directly after a leading drive letter: "C:name"
    // splits, "1:x" does not.
    const struct {
        const char *Path, *Dir, *Name;
    } cases[] = {
        {"C:\\dir\\name.ext", "C:\\dir\\", "name.ext"},
        {"name.ext", "", "name.ext"},
        {"C:name", "C:", "name"},
        {"/srv/ftp/file", "/srv/ftp/", "file"},
        {"mixed/dir\\f", "mixed/dir\\", "f"},
        {"dir/", "dir/", ""},
        {"/", "/", ""},
        {"", "", ""},
        {"report:2024.txt", "", "report:2024.txt"}, // a colon inside a name is a character
        {"logs/a:b", "logs/", "a:b"},
        {"1:x", "", "1:x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(DirPart(c.Path), c.Dir);
        EXPECT_EQ(FileNamePart(c.Path), c.Name);
    }
}
