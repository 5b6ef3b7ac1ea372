/*
 * Copies the four database files into another directory as a single snapshot. CopyDatabase first
 * refuses targets that have a journal beside them, then opens all the sources under shared holds,
 * writes each one to a temporary, releases the holds and moves the temporaries into place. The
 * names, the holds, the results and the temporaries are parallel lists, so one index means the
 * same file in each of them.
 */
#include "db/DatabaseCopy.h"

#include "db/FileNames.h"
#include "io/OsName.h"
#include "io/RecFile.h"
#include "platform/Directory.h"
#include "platform/File.h"
#include "platform/FileCopy.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

// Keeps only what follows the last slash of the source: "backup" and "srv/db/zarnd.usr" give
// "backup/zarnd.usr". The directory must not be empty, since back() needs a character; the caller
// passes "." instead.
std::string Beside(std::string_view dir, const std::string& source) {
    const std::size_t slash = source.rfind('/');
    const std::string own = slash == std::string::npos ? source : source.substr(slash + 1);
    return std::string(dir) + (dir.back() == '/' ? "" : "/") + own;
}

// Removes every copy made so far that is not in place.
void Drop(std::vector<std::string>& temps) {
    for (const std::string& temp : temps)
        if (!temp.empty()) platform::RemoveFile(temp.c_str()); // clutter at worst
    temps.clear();
}

// The four holds; whatever ends the copy lets go of them (a record file does not close
// itself).
struct THolds {
    std::array<TRecFile, 4> Files;
    THolds() = default;
    THolds(const THolds&) = delete;
    THolds& operator=(const THolds&) = delete;
    ~THolds() { Release(); }
    void Release() {
        for (TRecFile& file : Files)
            if (file.IsOpen()) file.Close(); // only read: a failed close loses nothing
    }
};

} // namespace

// all_of is true for an empty list, so the first test keeps a copy that stopped before listing a
// file from counting as having nothing to copy.
bool TDatabaseCopy::NoneThere() const {
    return !Files.empty() &&
           std::all_of(Files.begin(), Files.end(), [](const TCopiedFile& f) { return f.Missing; });
}

TStatus CopyDatabase(std::string_view dir, TDatabaseCopy& copy) {
    copy = {};
    const std::array<const ShortStr<255>*, 4> names = {&UserFileName, &GroupFileName,
                                                       &MemberFileName, &ShareFileName};
    for (const ShortStr<255>* name : names) {
        TCopiedFile f;
        f.Source = OsName(*name);
        f.Target = Beside(dir.empty() ? "." : dir, f.Source);
        const std::string journal = f.Target + "-journal";
        bool there = false;
        if (TStatus s = platform::EntryExists(journal.c_str(), there); !s.Ok()) return s;
        if (there) {
            copy.HeldBack = journal;
            copy.HeldBackByJournal = true;
            return {};
        }
        copy.Files.push_back(std::move(f));
    }

    // The holds, all four at once, in the order of every change.
    THolds held;
    for (std::size_t i = 0; i < names.size(); ++i) {
        TRecFile& file = held.Files[i];
        file.Init(*names[i], ModeReadDenyWrite, 1, 0, NoTimeout);
        if (file.Open()) {
            copy.Files[i].Bytes = file.ByteSize();
            if (file.Status() != 0) return file.Result();
            continue;
        }
        // Only ENOENT counts as a missing file; another error ends the copy, and the destructor
        // closes the holds opened so far.
        if (file.Status() != ENOENT) return file.Result();
        copy.Files[i].Missing = true;
    }
    if (copy.NoneThere()) return {};
    for (TCopiedFile& f : copy.Files) {
        bool same = false;
        if (TStatus s = platform::SameFile(f.Source.c_str(), f.Target.c_str(), same); !s.Ok())
            return s;
        if (same) {
            copy.HeldBack = f.Target;
            return {};
        }
    }
    std::vector<std::string> temps(copy.Files.size());
    for (std::size_t i = 0; i < copy.Files.size(); ++i) {
        const TCopiedFile& f = copy.Files[i];
        if (f.Missing) continue;
        // Reads through the handle already held, so the bytes come from the file that writers are
        // shut out of.
        if (TStatus s = platform::CopyToTemporary(held.Files[i].Handle(), f.Source.c_str(),
                                                  f.Target.c_str(), temps[i]);
            !s.Ok()) {
            Drop(temps);
            return s;
        }
    }
    held.Release();

    // The moment is in the directory's new files; now they take the files' names.
    TStatus moved;
    for (std::size_t i = 0; i < copy.Files.size() && moved.Ok(); ++i) {
        TCopiedFile& f = copy.Files[i];
        if (!f.Missing) {
            moved = platform::MoveFile(temps[i].c_str(), f.Target.c_str());
            // The temporary's name is gone after the move; an empty entry makes Drop pass over it.
            if (moved.Ok()) temps[i].clear();
            continue;
        }
        bool old = false;
        moved = platform::EntryExists(f.Target.c_str(), old);
        if (moved.Ok() && old) moved = platform::RemoveFile(f.Target.c_str());
        f.OldRemoved = old && moved.Ok();
    }
    // After a failed move this removes the temporaries still waiting; after full success every
    // entry is empty.
    Drop(temps);
    if (!moved.Ok()) return moved;
    // All targets lie in the same directory, so syncing that of the first covers the moves and
    // removals of all four.
    return platform::SyncDirectoryOf(copy.Files.front().Target.c_str());
}
