/*
 * Checks the file and directory helpers against a real file system: existence and size, creating,
 * deleting, renaming, copying, comparing times and stepping through drive letters. Most tests run
 * in a scratch directory and use names relative to it, so the current directory is state they
 * depend on. They look at the result on disk as well as at the returned bool, because a refused
 * operation must also leave the old files as they were. Hidden names, backslashes and a leading
 * "C:" recur, since the helpers apply DOS-like rules to a POSIX system.
 */
#include "server/FilesDirs.h"

#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"
#include "platform/DirEntry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::Exists;
using testing_support::ReadFileText;
using testing_support::TSysCall;
using testing_support::TSysCallFault;
using testing_support::WriteFileText;

namespace {

using FilesDirsTest = testing_support::ScratchTest;

// Follows symbolic links. The mask drops the file type and keeps the permission bits; a missing
// file gives 0, as the struct starts zeroed.
mode_t ModeOf(const char* name) {
    struct stat st {};
    ::stat(name, &st);
    return st.st_mode & 07777;
}

// Sets the modification time of Name to the local time 2026-03-dd hh:mm:ss.
void SetWriteTime(const char* name, int hh, int mm, int ss, int dd = 4) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    // Months count from 0, so 2 is March.
    t.tm_mon = 2;
    t.tm_mday = dd;
    t.tm_hour = hh;
    t.tm_min = mm;
    t.tm_sec = ss;
    // A negative value lets mktime work out whether summer time applies on that day.
    t.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, name, times, 0), 0);
}

// Joins by plain text, so the rest must bring its own leading separator and its backslashes reach
// the function under test unchanged.
std::string Abs(const testing_support::TScratchDir& s, const std::string& rest) {
    return s.Path().string() + rest;
}

} // namespace

TEST_F(FilesDirsTest, ExistenceAndSizeByKindOfEntry) {
    WriteFileText("f.txt", "hello");
    WriteFileText("ro.txt", "ro");
    ::chmod("ro.txt", 0444);
    WriteFileText(".hid", "hidden");
    WriteFileText("b[1].dat", "abc");
    WriteFileText("back\\slash", "four");
    std::filesystem::create_directories("d/.hd");
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    // Plain is the answer expected of PlainFileExists and Path that of PathExists. A hidden file
    // fails both, yet FileSizeOf still finds it; directories and missing names have size -1.
    const struct {
        const char* Name;
        bool Plain, Path;
        std::int32_t Size;
    } cases[] = {
        {"f.txt", true, true, 5},
        {"ro.txt", true, true, 2},
        {".hid", false, false, 6},
        {"d", false, true, -1},
        {"d/.hd", false, false, -1},
        {"pipe", false, false, 0},
        {"missing", false, false, -1},
        {"*.txt", true, true, -2},
        {"d/*", false, false, -1},
        {".h*", false, false, 6},
        {"", false, false, -1},
        {".", false, true, -1},
        // Only '*' and '?' are wildcards: brackets and backslashes are characters of names.
        {"b[1]*", true, true, 3},
        {"[ab]*", false, false, -1},
        {"back\\s?ash", true, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PlainFileExists(c.Name), c.Plain);
        EXPECT_EQ(PathExists(c.Name), c.Path);
        // The value -2 marks the row whose pattern matches two files of different sizes; it is
        // checked after the loop.
        if (c.Size != -2) {
            EXPECT_EQ(FileSizeOf(c.Name), c.Size);
        }
    }
    const std::int32_t either = FileSizeOf("*.txt"); // whichever matches first
    EXPECT_TRUE(either == 5 || either == 2);
}

TEST_F(FilesDirsTest, CreateEmptiesAndEnsureKeeps) {
    WriteFileText("a", "data");
    WriteFileText(".cfg", "keep me");
    EXPECT_TRUE(EnsureFile("a"));
    EXPECT_EQ(ReadFileText("a"), "data");
    EXPECT_TRUE(EnsureFile(".cfg")) << "a hidden file is there too";
    EXPECT_EQ(ReadFileText(".cfg"), "keep me");
    EXPECT_TRUE(CreateEmptyFile("a"));
    EXPECT_EQ(ReadFileText("a"), "");
    EXPECT_TRUE(EnsureFile("new"));
    EXPECT_TRUE(Exists("new"));
    EXPECT_FALSE(CreateEmptyFile("nodir/x"));
    EXPECT_FALSE(EnsureFile("nodir/x"));
}

TEST_F(FilesDirsTest, MakePathBuildsEveryMissingLevel) {
    ASSERT_TRUE(MakeDir("a"));
    // MakeDir refuses a directory that exists, while MakePath accepts the levels already there and
    // goes on below them.
    EXPECT_FALSE(MakeDir("a"));
    EXPECT_TRUE(MakePath(Abs(Scratch, "/a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory("a/b/c"));
    // Both kinds of separator may be mixed, and a trailing one adds no level.
    EXPECT_TRUE(MakePath(Abs(Scratch, "\\w\\x/y/")));
    EXPECT_TRUE(std::filesystem::is_directory("w/x/y"));
    EXPECT_TRUE(MakePath("C:" + Abs(Scratch, "\\drive")));
    EXPECT_TRUE(std::filesystem::is_directory("drive"));
    std::filesystem::create_directory(".hidden");
    EXPECT_TRUE(MakePath(Abs(Scratch, "/.hidden/in")));
    EXPECT_TRUE(std::filesystem::is_directory(".hidden/in"));
    // An empty path has nothing to build and counts as success.
    EXPECT_TRUE(MakePath(""));

    // A plain file in the middle of the path must stop the build and keep its contents.
    WriteFileText("a/file", "x");
    EXPECT_FALSE(MakePath(Abs(Scratch, "/a/file/sub")));
    EXPECT_FALSE(Exists("a/file/sub"));
    EXPECT_EQ(ReadFileText("a/file"), "x");
}

TEST_F(FilesDirsTest, MakePathOfARelativePathStartsHere) {
    ASSERT_TRUE(MakeDir("here"));
    ASSERT_TRUE(ChangeCurrentDir("here"));
    const auto here = Scratch.Path() / "here";
    // Made is the directory expected below "here": a drive prefix without a separator after it
    // still means the current directory, and "..\k" lands beside "here".
    const struct {
        const char* Path;
        const char* Made;
    } cases[] = {
        {"a/b", "a/b"},     {"c\\d/e", "c/d/e"}, {"C:f\\g", "f/g"},
        {"./h//i/", "h/i"}, {"a/b/j", "a/b/j"},  {"..\\k", "../k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_TRUE(MakePath(c.Path));
        EXPECT_TRUE(std::filesystem::is_directory(here / c.Made));
    }
    // From the root, whatever the current directory.
    EXPECT_TRUE(MakePath("C:" + Abs(Scratch, "\\abs\\x")));
    EXPECT_TRUE(std::filesystem::is_directory(Scratch.Path() / "abs/x"));
    // Had the path been taken as relative, a copy of it would have started here.
    EXPECT_FALSE(std::filesystem::exists(here / "abs"));

    WriteFileText("file", "x");
    EXPECT_FALSE(MakePath("file/sub"));
    EXPECT_EQ(ReadFileText("file"), "x");
}

TEST_F(FilesDirsTest, EnsureDirAndChangeCurrentDir) {
    // A hidden directory must count as present.
    std::filesystem::create_directory(".git");
    EXPECT_TRUE(EnsureDir(".git"));
    EXPECT_TRUE(EnsureDir(Abs(Scratch, "/n1/n2")));
    EXPECT_TRUE(std::filesystem::is_directory("n1/n2"));
    EXPECT_TRUE(ChangeCurrentDir("n1/n2"));
    EXPECT_EQ(std::filesystem::current_path(), Scratch.Path() / "n1/n2");
    EXPECT_FALSE(ChangeCurrentDir("missing"));
    EXPECT_TRUE(ChangeCurrentDir(Scratch.Path().string()));
}

TEST_F(FilesDirsTest, ForceDeleteClearsReadOnlyThenDeletes) {
    WriteFileText("ro", "x");
    ::chmod("ro", 0444);
    // Both names share one inode, and the mode belongs to the inode, so the change made through
    // "ro" can still be seen after that name is gone.
    ASSERT_EQ(::link("ro", "other-name"), 0); // shows the attribute change afterwards
    EXPECT_TRUE(ForceDelete("ro"));
    EXPECT_FALSE(Exists("ro"));
    // Only the owner's write bit was added: 0444 became 0644.
    EXPECT_EQ(ModeOf("other-name"), 0644u);
    // A link goes; the read-only file it points to stays as it was.
    WriteFileText("kept", "x");
    ::chmod("kept", 0444);
    // Changing the mode through the link would alter "kept", so the link has to be removed without
    // that step.
    ASSERT_EQ(::symlink("kept", "link"), 0);
    EXPECT_TRUE(ForceDelete("link"));
    EXPECT_FALSE(Exists("link"));
    EXPECT_EQ(ModeOf("kept"), 0444u);
    WriteFileText(".hidden", "x");
    EXPECT_TRUE(ForceDelete(".hidden"));
    EXPECT_FALSE(Exists(".hidden"));
    EXPECT_FALSE(ForceDelete("ro"));
    std::filesystem::create_directory("dir");
    EXPECT_FALSE(ForceDelete("dir"));
    EXPECT_TRUE(Exists("dir"));
}

TEST_F(FilesDirsTest, RenameNeverReplaces) {
    WriteFileText("a", "A");
    WriteFileText("b", "B");
    std::filesystem::create_directory("d");
    // A plain POSIX rename would replace "b" silently; this one must refuse and keep both files.
    EXPECT_FALSE(RenameFile("a", "b"));
    EXPECT_EQ(ReadFileText("a"), "A");
    EXPECT_EQ(ReadFileText("b"), "B");
    EXPECT_TRUE(RenameFile("a", "d/moved"));
    EXPECT_EQ(ReadFileText("d/moved"), "A");
    EXPECT_FALSE(Exists("a"));
    EXPECT_FALSE(RenameFile("a", "c"));
}

TEST_F(FilesDirsTest, CopyReplacesTargetWithModeAndTime) {
    WriteFileText("src", "new contents");
    ::chmod("src", 0640);
    // A fixed time in the source keeps the two IsNewer checks below from passing merely because
    // both files were written in the same minute.
    SetWriteTime("src", 9, 30, 0);
    // Longer than the new contents, so that any leftover tail would show.
    WriteFileText("dst", "old, longer contents than the new ones");
    EXPECT_TRUE(CopyFile("src", "dst"));
    EXPECT_EQ(ReadFileText("dst"), "new contents");
    EXPECT_EQ(ModeOf("dst"), 0640u);
    EXPECT_FALSE(IsNewer("src", "dst"));
    EXPECT_FALSE(IsNewer("dst", "src"));
    // Copying a file onto itself must not empty it.
    EXPECT_TRUE(CopyFile("src", "src"));
    EXPECT_EQ(ReadFileText("src"), "new contents");
    EXPECT_FALSE(CopyFile("missing", "dst"));
    std::filesystem::create_directory("dir");
    EXPECT_FALSE(CopyFile("dir", "dst2"));
    EXPECT_FALSE(CopyFile("src", "nodir/dst"));
    const std::string longest(254, 'n'); // the longest name the system passes on
    EXPECT_TRUE(CopyFile("src", longest));
    EXPECT_EQ(ReadFileText(longest), "new contents");
    // The four entries are src, dst, dir and the long name: the failed copies left neither dst2
    // nor a temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 4);
}

TEST_F(FilesDirsTest, FailedCopyLeavesTheOldTarget) {
    // Large enough for the copy to need more than one write, so that it fails with part of the
    // data already written.
    WriteFileText("src", std::string(100000, 's'));
    WriteFileText("dst", "old");
    {
        // The inner block ends the fault before the files are read back.
        const TSysCallFault fault(TSysCall::scWrite, 2, ENOSPC);
        EXPECT_FALSE(CopyFile("src", "dst"));
    }
    EXPECT_EQ(ReadFileText("dst"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2) << "a temp is left";
}

TEST_F(FilesDirsTest, IsNewerComparesWholeMinutes) {
    WriteFileText("a", "a");
    WriteFileText("b", "b");
    // Seconds are dropped: 10:15:55 and 10:15:05 are the same minute, so neither file is newer. At
    // 10:16:00, five seconds after the first time, "a" is newer than "b".
    SetWriteTime("a", 10, 15, 55);
    SetWriteTime("b", 10, 15, 5);
    EXPECT_FALSE(IsNewer("a", "b"));
    EXPECT_FALSE(IsNewer("b", "a"));
    SetWriteTime("a", 10, 16, 0);
    EXPECT_TRUE(IsNewer("a", "b"));
    EXPECT_FALSE(IsNewer("b", "a"));
    // An existing file is newer than a missing one, but a missing file is never the newer.
    EXPECT_TRUE(IsNewer("a", "missing"));
    EXPECT_FALSE(IsNewer("missing", "b"));
    SetWriteTime("a", 0, 0, 0);
    SetWriteTime("b", 23, 59, 0, 3); // the day before, at a later hour
    EXPECT_TRUE(IsNewer("a", "b"));
}

// A file system may hold modification times far outside any calendar year; they read
// as the nearest end of the years 1 to 9999 (in local time, so a year on either side).
TEST_F(FilesDirsTest, FarFileTimesReadAsTheNearestCalendarYear) {
    // This file lies outside the scratch directory, so the process id keeps parallel runs apart
    // and the test removes it itself.
    const std::string far = "/dev/shm/zarnacct-far-" + std::to_string(::getpid());
    // Beyond any year the C library converts, in a year just past the int range, and long
    // before year 1.
    const std::int64_t times[] = {std::int64_t(1) << 62,
                                  ((std::int64_t(1) << 31) - 1000) * 31556952,
                                  -(std::int64_t(1) << 62)};
    for (const std::int64_t t : times) {
        SCOPED_TRACE(t);
        WriteFileText(far, "f");
        const timespec both[2] = {{static_cast<time_t>(t), 0}, {static_cast<time_t>(t), 0}};
        struct stat st {};
        // A file system may clamp or refuse such a time, so it is read back, and the test is
        // skipped unless it was stored exactly.
        if (::utimensat(AT_FDCWD, far.c_str(), both, 0) != 0 || ::stat(far.c_str(), &st) != 0 ||
            st.st_mtim.tv_sec != t) {
            std::remove(far.c_str());
            GTEST_SKIP() << "no file system here keeps such times";
        }
        platform::TEntryInfo info;
        EXPECT_TRUE(platform::FindEntry(far.c_str(), {}, info));
        std::remove(far.c_str());
        EXPECT_GE(info.Modified.Year, t > 0 ? 9999 : 0);
        EXPECT_LE(info.Modified.Year, t > 0 ? 10000 : 1);
    }
}

TEST(NextDriveTest, OneRootCountsAsDriveC) {
    // The search starts after the given letter, in either case. Anything below C finds C; from C
    // on there is no further drive and the letter ends at Z. '[', the character after Z, is left
    // as it was.
    const struct {
        char From;
        bool Found;
        char Letter;
    } cases[] = {
        {'@', true, 'C'},  {'A', true, 'C'},  {'b', true, 'C'},  {'0', true, 'C'},
        {'C', false, 'Z'}, {'c', false, 'Z'}, {'Y', false, 'Z'}, {'Z', false, 'Z'},
        {'z', false, 'Z'}, {'[', false, '['},
    };
    // Looking for drives must not move the current directory.
    const auto before = std::filesystem::current_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.From);
        char letter = c.From;
        EXPECT_EQ(NextDrive(letter), c.Found);
        EXPECT_EQ(letter, c.Letter);
    }
    EXPECT_EQ(std::filesystem::current_path(), before);
}
