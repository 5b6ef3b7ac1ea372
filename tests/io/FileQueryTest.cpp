/*
 * Checks what FileExists and DirExists answer for plain names, wildcard patterns and names that
 * match nothing, and that DeleteFile accepts a file that is already gone.
 */
#include "io/FileQuery.h"

#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

using FileQuery = testing_support::ScratchTest;
using testing_support::WriteFileText;

TEST_F(FileQuery, TellsFilesFromDirectories) {
    WriteFileText("plain.txt", "x");
    WriteFileText(".hidden", "x");
    WriteFileText("ro.txt", "x");
    std::filesystem::permissions("ro.txt", std::filesystem::perms::owner_read);
    std::filesystem::create_directory("sub");
    std::filesystem::create_directory("sub/.cfgdir");

    struct Case {
        const char* Name;
        bool File;
        bool Dir;
    };
    // A pattern takes the kind of what it matches: *.txt finds plain.txt and ro.txt and counts as
    // a file, su? finds sub and counts as a directory. The empty name is neither.
    const Case cases[] = {
        {"plain.txt", true, false}, {".hidden", true, false},  {"ro.txt", true, false},
        {"sub", false, true},       {"missing", false, false}, {"", false, false},
        {"*.txt", true, false},     {"su?", false, true},      {"sub/.cfg*", false, true},
        {"nothing*", false, false}, {"sub/*", false, true},    {"missing/*", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.Name), c.File) << c.Name;
        EXPECT_EQ(DirExists(c.Name), c.Dir) << c.Name;
    }
}

TEST_F(FileQuery, DeleteFileRemovesQuietly) {
    WriteFileText("gone", "x");
    DeleteFile("gone");
    EXPECT_FALSE(testing_support::Exists("gone"));
    DeleteFile("gone"); // a second delete reports nothing
}
