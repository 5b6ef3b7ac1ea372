#pragma once
// The super-journal of a change that spans several record files (a batch): one small file
// whose removal commits all of them at once.
//
// Each file of the batch keeps its own rollback journal (io/Journal.h), and each of those
// names the super-journal by its path and tag. The order on the device makes every state
// mean one thing:
//   1. the super-journal is created and synced with its directory;
//   2. each file's journal is written and sealed before its file changes;
//   3. every file is written and synced;
//   4. the super-journal is removed and its directory synced: the batch is committed;
//   5. the files' journals are removed.
// Whoever opens a file with a journal plays it back while the super-journal it names
// stands (the batch was cut short before 4), and only removes it once the super-journal is
// gone (the batch was committed). So a kill or a power cut at any moment leaves every file
// of the batch old, or every file new, never one of each. A super-journal without any file
// journal left is only removed (db/Recovery.h does so at the start of every run).
//
// The batch holds the super-journal locked (alone) for as long as it stands, so that a live
// batch's super-journal is never taken for a stale one: RemoveStaleSuperJournal removes
// only one that nobody holds. Layout: "zarnSUP1", a tag, a check of both (integers of 8
// bytes, least significant first). Mode 0600, created only where no entry of the name is.

#include "platform/Status.h"

#include <cstdint>
#include <string>

// The super-journal's name in the database directory.
inline constexpr const char* SuperJournalName = "zarnd-batch-journal";

class TSuperJournal {
public:
    ~TSuperJournal();
    // Creates the super-journal at Path (an absolute path, as the files' journals keep it),
    // holds it, and puts it and its directory entry on the device. EEXIST when one is there
    // already.
    TStatus Begin(std::string path);
    // The commit: removes the super-journal and syncs its directory.
    TStatus Remove();
    // Removes a super-journal whose batch touched no file yet.
    void Discard();

    const std::string& Path() const { return FilePath; }
    std::uint64_t Tag() const { return FileTag; }
    bool Begun() const { return Made; }

private:
    void Let();
    std::string FilePath;
    std::uint64_t FileTag = 0;
    bool Made = false;
    int Handle = -1;
};

// Removes the super-journal at Path when no batch holds it (Gone then true, also when there
// is none). Call it only where no file's journal names it.
TStatus RemoveStaleSuperJournal(const std::string& path, bool& gone);

// Whether the super-journal at Path with Tag stands: false when it is missing or is another
// one (its tag differs, or it does not check out). A failure to read it is reported.
TStatus SuperJournalStands(const std::string& path, std::uint64_t tag, bool& stands);
