/*
 * Answers questions about files and directories and changes them, for callers that want a plain
 * yes or no. Names are converted by OsName on the way to the platform layer, whose statuses are
 * reduced to true or false, so the cause of a failure is not passed on. Lookups share one entry
 * search and differ in the filter they hand it. The drive enumeration alone never touches the
 * disk.
 */
#include "server/FilesDirs.h"

#include "io/OsName.h"
#include "platform/DirEntry.h"
#include "platform/Directory.h"
#include "platform/File.h"
#include "platform/FileCopy.h"
#include "platform/FileRename.h"
#include "text/CodePage.h"
#include "text/PathParts.h"
#include "time/DateTime.h"

#include <limits>
#include <string>

namespace {

constexpr char RootDrive = 'C';

constexpr platform::TEntryFilter NormalFiles{};
constexpr platform::TEntryFilter FilesAndDirs{false, false, true};
constexpr platform::TEntryFilter AllFiles{true, true, false};
constexpr platform::TEntryFilter Everything{true, true, true};

bool Find(const ShortStr<255>& name, const platform::TEntryFilter& admit,
          platform::TEntryInfo& info) {
    return platform::FindEntry(OsName(name).c_str(), admit, info);
}

bool Find(const ShortStr<255>& name, const platform::TEntryFilter& admit) {
    platform::TEntryInfo info;
    return Find(name, admit, info);
}

// Takes a name that OsName has already converted, as MakePath builds its levels from such a name.
bool AnyEntry(const std::string& name) {
    platform::TEntryInfo info;
    return platform::FindEntry(name.c_str(), Everything, info);
}

// Seconds are left out, so two writes within the same minute compare as equal.
std::int32_t WriteMinute(const platform::TEntryInfo& e) {
    const platform::TDateTime& t = e.Modified;
    return MinuteIndex(static_cast<std::uint8_t>(t.Hours), static_cast<std::uint8_t>(t.Minutes),
                       static_cast<std::uint8_t>(t.Day), static_cast<std::uint8_t>(t.Month),
                       static_cast<std::uint16_t>(t.Year));
}

} // namespace

bool PlainFileExists(const ShortStr<255>& name) {
    return Find(name, NormalFiles);
}

bool PathExists(const ShortStr<255>& name) {
    return Find(name, FilesAndDirs);
}

std::int32_t FileSizeOf(const ShortStr<255>& name) {
    platform::TEntryInfo info;
    if (!Find(name, AllFiles, info)) return -1;
    constexpr auto Max = std::numeric_limits<std::int32_t>::max();
    // A size beyond the 32-bit range is reported as 2147483647, which keeps it from turning
    // negative and being mistaken for the -1 of a missing file.
    return info.Size > Max ? Max : static_cast<std::int32_t>(info.Size);
}

bool CreateEmptyFile(const ShortStr<255>& name) {
    platform::TFileHandle fd = -1;
    if (!platform::OpenFile(OsName(name).c_str(), platform::omReadWriteDenyNone,
                            platform::TOpenAction::oaReplace, platform::CreateModeShared, fd)
             .Ok())
        return false;
    platform::CloseFile(fd);
    return true;
}

bool EnsureFile(const ShortStr<255>& name) {
    // The lookup must come first: creating replaces an existing file and would empty it.
    return Find(name, AllFiles) || CreateEmptyFile(name);
}

bool MakeDir(const ShortStr<255>& path) {
    return platform::MakeDirectory(OsName(path).c_str()).Ok();
}

bool ChangeCurrentDir(const ShortStr<255>& path) {
    return platform::ChangeDirectory(OsName(path).c_str()).Ok();
}

// Creates the missing levels from the top down. "C:/a//b" tries "/a" and then "/a/b", while "a/b"
// tries "./a" and then "./a/b". A failure stops the walk but leaves the levels made so far; a path
// with no parts succeeds without doing anything.
bool MakePath(const ShortStr<255>& path) {
    const std::string whole = OsName(path);
    std::string_view rest = whole;
    // The one drive's current directory is ours, so "C:a" is as relative as "a".
    if (HasDrivePrefix(rest)) rest.remove_prefix(2);
    const bool fromRoot = !rest.empty() && (rest[0] == '/' || rest[0] == '\\');
    std::string built = fromRoot ? "" : ".";
    while (!rest.empty()) {
        const std::size_t sep = rest.find_first_of("/\\");
        const std::string_view part = rest.substr(0, sep);
        rest.remove_prefix(sep == std::string_view::npos ? rest.size() : sep + 1);
        // A leading or doubled separator yields an empty part, which names no level.
        if (part.empty()) continue;
        built.append("/").append(part);
        // A dot directory is there as much as any other; a file in the way makes the
        // next level fail.
        if (!AnyEntry(built) && !platform::MakeDirectory(built.c_str()).Ok()) return false;
    }
    return true;
}

bool EnsureDir(const ShortStr<255>& path) {
    return Find(path, Everything) || MakePath(path);
}

bool ForceDelete(const ShortStr<255>& name) {
    const std::string os = OsName(name);
    platform::TEntryInfo info;
    if (!platform::FindEntry(os.c_str(), AllFiles, info)) return false;
    // The read-only mark has to go before the removal is tried; if the removal then fails, the
    // mark stays cleared.
    if (!platform::ClearReadOnly(os.c_str()).Ok()) return false;
    return platform::RemoveFile(os.c_str()).Ok();
}

bool RenameFile(const ShortStr<255>& oldName, const ShortStr<255>& newName) {
    return platform::RenameNoReplace(OsName(oldName).c_str(), OsName(newName).c_str()).Ok();
}

bool CopyFile(const ShortStr<255>& source, const ShortStr<255>& target) {
    return platform::CopyFile(OsName(source).c_str(), OsName(target).c_str()).Ok();
}

bool IsNewer(const ShortStr<255>& a, const ShortStr<255>& b) {
    // A missing first file is never newer, even when the second is missing too; an existing one is
    // newer than a missing one. The order of these two tests decides that.
    if (!PlainFileExists(a)) return false;
    if (!PlainFileExists(b)) return true;
    platform::TEntryInfo ea, eb;
    if (!Find(a, AllFiles, ea) || !Find(b, AllFiles, eb)) return false;
    return WriteMinute(ea) > WriteMinute(eb);
}

// Steps to the next drive after the given letter, and C is the only one there is. From "A" it
// answers C and true; from "C" it runs on to "Z" and answers false, which ends a caller's loop.
bool NextDrive(char& letter) {
    // Unsigned, so that a character above 127 counts as past "Z" and skips the loop instead of
    // comparing as negative.
    auto c = static_cast<unsigned char>(UpCaseChar(letter));
    while (c < 'Z') {
        ++c;
        if (c == RootDrive) {
            letter = RootDrive;
            return true;
        }
    }
    letter = static_cast<char>(c);
    return false;
}
