/*
 * Asks platform::QueryDirectory what a name is and platform::SameFile whether two names lead to
 * one file, using tables of names over real directories, files and links. A name that leads
 * nowhere is an ordinary answer with an Ok status; an error is expected only when the stat call
 * itself is made to fail.
 */
#include "platform/Directory.h"

#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using testing_support::TSysCall;
using testing_support::TSysCallFault;

class DirectoryQuery : public testing_support::ScratchTest {};

TEST_F(DirectoryQuery, WhatANameIs) {
    std::filesystem::create_directory("d");
    testing_support::WriteFileText("f", "x");
    std::filesystem::create_directory_symlink("d", "to-d");
    std::filesystem::create_symlink("gone", "dangling");
    const struct {
        const char* Name;
        bool Exists, Directory;
    } cases[] = {
        {"d", true, true},     {"d/", true, true},       {"to-d", true, true},
        {"f", true, false},    {"none", false, false},   {"dangling", false, false},
        {"f/x", false, false}, {"none/x", false, false}, {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both start as the opposite of what is expected, so a call that leaves one unset fails
        // the case.
        bool exists = !c.Exists, directory = !c.Directory;
        ASSERT_TRUE(platform::QueryDirectory(c.Name, exists, directory).Ok());
        EXPECT_EQ(exists, c.Exists);
        EXPECT_EQ(directory, c.Directory);
    }
}

TEST_F(DirectoryQuery, SameFileThroughLinksAndPaths) {
    std::filesystem::create_directory("d");
    testing_support::WriteFileText("d/f", "x");
    testing_support::WriteFileText("g", "x");
    std::filesystem::create_symlink("d/f", "link");
    // Files are compared, not spellings: "./d/../d/f" matches "d/f", yet "none" does not match
    // itself, since no file is there.
    const struct {
        const char* A;
        const char* B;
        bool Same;
    } cases[] = {
        {"d/f", "link", true},  {"d/f", "./d/../d/f", true}, {"d/f", "g", false},
        {"d/f", "none", false}, {"none", "none", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " " + c.B);
        bool same = !c.Same;
        ASSERT_TRUE(platform::SameFile(c.A, c.B, same).Ok());
        EXPECT_EQ(same, c.Same);
    }
}

TEST_F(DirectoryQuery, AFailedLookIsReportedWithTheName) {
    const TSysCallFault fault(TSysCall::scStat, 1, EACCES);
    // The true value must be cleared, so that a failed look never passes for a found name.
    bool exists = true, directory = true;
    const TStatus s = platform::QueryDirectory("somewhere", exists, directory);
    EXPECT_EQ(s.Error, EACCES);
    EXPECT_EQ(s.Path, "somewhere");
    EXPECT_FALSE(exists);
}

} // namespace
