/*
 * Checks how a path is brought to a normal form and how a directory is tested for containing a
 * path. NormalisePath splits a path into a root and a rest and fails when ".." climbs above the
 * root; PathCovers compares two such results. DirCovers takes the directory as raw text instead,
 * and is held to the answer of the other two over a grid of directories and paths.
 */
#include "text/NormalPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The normal text of Path, or nothing when it climbs above its root.
std::optional<std::string> Normal(std::string_view path) {
    TNormalPath n;
    if (!NormalisePath(path, n)) return std::nullopt;
    return NormalPathText(n);
}

} // namespace

TEST(NormalPathTest, FormsOfAPath) {
    // Both kinds of slash become "/", repeated and trailing ones go, "." is dropped, and ".."
    // removes the component before it. The slash of a root stays, so "C:\" and "C:" remain
    // different, and a relative path with nothing left is written as ".".
    const struct {
        const char* Path;
        const char* Normal;
    } cases[] = {
        {"/srv/ftp", "/srv/ftp"},
        {"/srv/ftp/", "/srv/ftp"},
        {"//srv///ftp//", "/srv/ftp"},
        {"/srv/./ftp/.", "/srv/ftp"},
        {"/srv/ftp/pub/../x", "/srv/ftp/x"},
        {"/srv/ftp/pub/..", "/srv/ftp"},
        {"/srv/..", "/"},
        {"/", "/"},
        {"\\", "/"},
        {"C:\\FTP\\pub", "C:/FTP/pub"},
        {"C:\\FTP\\\\pub\\", "C:/FTP/pub"},
        {"C:/FTP\\.\\pub/..", "C:/FTP"},
        {"C:\\", "C:/"},
        {"C:", "C:"},
        {"C:FTP\\x", "C:FTP/x"}, // relative to the drive's current directory
        {"c:\\Ftp", "c:/Ftp"},   // letters keep their case
        {"a/b/../c", "a/c"},
        {"a/..", "."},
        {"", "."},
        {".", "."},
        {"...", "..."},           // only "." and ".." are special
        {"/srv/a:b", "/srv/a:b"}, // a colon past the start is part of a name
        {"1:/x", "1:/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(Normal(c.Path), std::optional<std::string>(c.Normal));
    }
}

TEST(NormalPathTest, ClimbingAboveTheRoot) {
    // Each kind of root is tried: a slash, a drive with and without a slash, and none at all. A
    // relative path counts its starting point as the root, so "a/../.." fails too.
    for (const char* path : {"/..", "/srv/ftp/../../..", "/srv/ftp/../../../etc/passwd", "..",
                             "a/../..", "C:\\..", "C:\\FTP\\..\\..\\x", "C:..", "\\\\..\\x"}) {
        SCOPED_TRACE(path);
        TNormalPath n;
        // Filled beforehand, so the check below proves that a failed call empties the result and
        // leaves no old path for a caller to use.
        n.Rest = "left/";
        EXPECT_FALSE(NormalisePath(path, n));
        EXPECT_TRUE(n.Root.empty() && n.Rest.empty());
    }
    // Climbing back down again does not undo a climb above the root.
    EXPECT_EQ(Normal("/srv/../../srv/ftp"), std::nullopt);
}

TEST(NormalPathTest, CoveredComponentByComponent) {
    // A directory covers itself and what lies under it. Components are compared whole and with
    // their case, so "C:\FTP" doesn't cover "C:\FTPDATA\x", and the roots must be the same.
    const struct {
        const char *Dir, *Path;
        bool Covered;
    } cases[] = {
        {"C:\\FTP", "C:\\FTP", true},
        {"C:\\FTP", "C:\\FTP\\pub\\file", true},
        {"C:\\FTP\\", "C:/FTP", true},
        {"C:\\\\FTP", "C:\\FTP\\x", true},
        {"C:\\FTP", "C:\\FTPDATA\\x", false},
        {"C:\\FTP", "C:\\FT", false},
        {"C:\\FTP", "c:\\FTP", false},
        {"C:\\FTP", "C:FTP\\x", false}, // C: and C:\ are different roots
        {"C:", "C:\\x", false},
        {"/srv/ftp/pub", "/srv/ftp/PUB", false},
        {"/srv/ftp", "/srv/ftp/../ftp.old/x", false},
        {"/srv/ftp/pub/..", "/srv/ftp/x", true},
        {"/", "/etc", true},
        {"/", "C:/etc", false},
        {".", "a/b", true},
        {".", "/a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Dir) + " over " + c.Path);
        TNormalPath dir, path;
        // Both must have a normal form first, since a failed call leaves an emptied result that
        // says nothing about the path.
        ASSERT_TRUE(NormalisePath(c.Dir, dir));
        ASSERT_TRUE(NormalisePath(c.Path, path));
        EXPECT_EQ(PathCovers(dir, path), c.Covered);
    }
}

TEST(NormalPathTest, DirCoversAsTheNormalFormDoes) {
    // Every directory over every path: the walk in place answers as the normal form does.
    const char* const dirs[] = {"",
                                ".",
                                "..",
                                "/",
                                "/srv",
                                "/srv/ftp",
                                "/srv/ftp/",
                                "\\srv\\ftp",
                                "/srv//ftp",
                                "/srv/./ftp",
                                "srv/ftp",
                                "/srv/ftp/pub/..",
                                "/srv/x/../ftp",
                                "/srv/../..",
                                "/srv/ftp..",
                                "/srv/ftp/a..b",
                                "C:",
                                "C:\\",
                                "C:\\FTP",
                                "c:/FTP",
                                "C:FTP",
                                "D:/FTP",
                                "/srv/ftpx",
                                "/srv/ftp/pub/x/y"};
    // Each of these must have a normal form, as the loop asserts. The directories include some
    // that climb above their root, such as "..".
    const char* const paths[] = {"/",
                                 "/srv",
                                 "/srv/ftp",
                                 "/srv/ftp/pub",
                                 "/srv/ftpx",
                                 "/srv/ftp.old",
                                 "/srv/ftp/a..b/c",
                                 "srv/ftp/x",
                                 ".",
                                 "C:/FTP/x",
                                 "C:FTP/x",
                                 "C:",
                                 "/srv/ftp/pub/x/y/z"};
    int covered = 0;
    for (const char* d : dirs)
        for (const char* p : paths) {
            SCOPED_TRACE(std::string(d) + " over " + p);
            // New for every pair, so no answer can depend on what an earlier one left in scratch.
            TNormalPath dir, path, scratch;
            ASSERT_TRUE(NormalisePath(p, path));
            // The order matters: a directory that climbs above its root covers nothing, and
            // PathCovers is not asked about its emptied result.
            const bool expected = NormalisePath(d, dir) && PathCovers(dir, path);
            EXPECT_EQ(DirCovers(d, path, scratch), expected);
            covered += expected;
        }
    EXPECT_GT(covered, 20); // both answers in quantity
}
