/*
 * Moves a TVirtualPath through directory requests and checks the path it holds. ChangeDir works
 * out the new path and stores it, Resolved gives the same answer without storing it, and Normalize
 * cleans the stored path. The result uses '/' between names, has none at either end and cannot
 * climb above the root, which is the empty path.
 */
#include "server/VirtualPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Path is set directly, so it may hold backslashes or a trailing slash that ChangeDir would not
// leave there.
TVirtualPath At(const char* path) {
    TVirtualPath v;
    v.Path = path;
    return v;
}

TEST(VirtualPath, StepsThroughRequests) {
    TVirtualPath v;
    EXPECT_TRUE(v.ChangeDir("p/q/../r"));
    EXPECT_EQ(v.Path, "p/r");
    EXPECT_TRUE(v.ChangeDir(".."));
    EXPECT_EQ(v.Path, "p");
    EXPECT_TRUE(v.ChangeDir(".."));
    EXPECT_EQ(v.Path, "");
    // Going up from the root is no error; it succeeds and stays there.
    EXPECT_TRUE(v.ChangeDir(".."));
    EXPECT_EQ(v.Path, "");
}

TEST(VirtualPath, TableOfRequests) {
    struct Case {
        const char* From;
        const char* Request;
        const char* Path;
    };
    // A leading slash or backslash starts again from the root, and repeated separators count as
    // one. For "x//../../.." from p the steps are p/x, p, the root, and the root again. Names such
    // as "..." and "..x" are ordinary, since only exactly "." and ".." are special.
    const Case cases[] = {
        {"a/b", "/", ""},
        {"a/b", "/x/y", "x/y"},
        {"p", "x/", "p/x"},
        {"p", "./x", "p/x"},
        {"", "x\\y", "x/y"},
        {"p", "", "p"},
        {"p", ".", "p"},
        {"p", "x//y", "p/x/y"},
        {"p", "//x", "x"},
        {"a\\b\\", "c", "a/b/c"},
        {"p/q", "\\", ""},
        // Whatever a request holds, it stays at or below the root.
        {"p", "..\\..\\etc", "etc"},
        {"p", "x//../../..", ""},
        {"", "a/..\\..\\b", "b"},
        {"p", "...", "p/..."},
        {"p", "..x", "p/..x"},
    };
    for (const Case& c : cases) {
        TVirtualPath v = At(c.From);
        EXPECT_TRUE(v.ChangeDir(c.Request)) << c.From << " + " << c.Request;
        EXPECT_EQ(v.Path, c.Path) << c.From << " + " << c.Request;
        EXPECT_EQ(At(c.From).Resolved(c.Request), c.Path) << c.From << " + " << c.Request;
    }
}

TEST(VirtualPath, DisabledLeavesThePathAlone) {
    TVirtualPath v = At("a\\b/");
    // 0xFE counts as off although it is not zero, so a plain test for nonzero would be wrong here.
    v.Enabled = 0xFE;
    EXPECT_FALSE(v.ChangeDir("x"));
    EXPECT_EQ(v.Path, "a\\b/");
    v.Normalize();
    EXPECT_EQ(v.Path, "a\\b/");
    EXPECT_EQ(v.Resolved("x"), "a\\b/");

    v.Enabled = 1;
    v.Normalize();
    EXPECT_EQ(v.Path, "a/b");
}

TEST(VirtualPath, ResolvedLeavesTheObjectAlone) {
    const TVirtualPath v = At("p/q");
    EXPECT_EQ(v.Resolved(".."), "p");
    EXPECT_EQ(v.Path, "p/q");
}

TEST(VirtualPath, PathLongerThan255IsRefused) {
    const std::string c100(100, 'c');
    // The start has 201 characters. Adding a slash and 60 more gives 262, which is refused and
    // leaves Path as it was.
    TVirtualPath v = At((c100 + "/" + c100).c_str());
    EXPECT_FALSE(v.ChangeDir(std::string(60, 'd')));
    EXPECT_EQ(v.Path, c100 + "/" + c100);
    // Only the end result counts: a detour through a longer path is fine.
    EXPECT_TRUE(v.ChangeDir(std::string(60, 'd') + "/../e"));
    EXPECT_EQ(v.Path, c100 + "/" + c100 + "/e");
    // After "/e" the path has 203 characters; a slash and 51 more make exactly 255, the longest
    // that is accepted.
    EXPECT_TRUE(v.ChangeDir(std::string(51, 'f')));
    EXPECT_EQ(v.Path.Length(), 255u);
}

} // namespace
