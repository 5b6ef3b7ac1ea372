#pragma once
// A copy of the whole database that is one moment of it: the four files are held at once,
// shared (readers go on, writers wait), taken in the one order of every change that spans
// files (users, groups, memberships, shares), copied, and let go. Copying file by file, each
// under its own hold, could take the users before a change and the memberships after it.
//
// Each copy is written beside its target in the directory, synced, and only once all four
// are there (and the files let go) moved into place, the directory synced after: a copy
// that fails before that leaves every file in the directory as it was, one that fails while
// the copies move in may leave some old and some new (the failure is said; run it again).
// A copy keeps its file's permission bits, so the copy of the user file is its owner's alone
// as well. A database file that is not there is not copied, and an older copy of it in the
// directory is removed, so that the directory holds the moment and nothing older.
//
// Nothing is done when the directory holds the journal of an interrupted change of one of
// the files' names (the next open there would play it back into the copy), or when a target
// is the very file it would copy (the directory is the database's own, or a link leads
// there).

#include "platform/Status.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TCopiedFile {
    std::string Source;      // as the database names it (db/FileNames.h)
    std::string Target;      // in the directory, under the file's own name
    bool Missing = false;    // the source is not there
    bool OldRemoved = false; // for a missing source: an older copy was removed
    std::int64_t Bytes = 0;  // the size copied
};

struct TDatabaseCopy {
    std::vector<TCopiedFile> Files; // users, groups, memberships, shares
    std::string HeldBack;           // the journal or the target that stopped the copy; empty
                                    // when it went ahead
    bool HeldBackByJournal = false; // HeldBack is a journal (else a target that is its source)
    // Nothing was there to copy: no file was touched.
    bool NoneThere() const;
};

// Copies the database into Dir, which must exist. Success when the files were read and the
// copies are in place, or when nothing was done (HeldBack, NoneThere); a failure names the
// file and what failed. Interrupted changes of the database should be undone before
// (db/Recovery.h); an open that finds one undoes it all the same.
TStatus CopyDatabase(std::string_view dir, TDatabaseCopy& copy);
