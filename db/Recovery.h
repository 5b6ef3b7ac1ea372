#pragma once
// The start of every run of either program: the interrupted changes of the four database
// files are undone, so that whatever a command reads, and whatever file it changes later
// on, the database is whole. (Every open of a file undoes its own interrupted change too;
// this check reaches the files that the command does not open, so that `zarnacct -lg`
// mends zarnd.mem as well.) A file without a journal costs a look at its name and at its
// journal's; the files are taken one at a time, in the order users, groups, memberships,
// shares.

#include "platform/Status.h"

#include <string>
#include <vector>

// Undone gets the names of the files whose interrupted change was undone. The journal of a
// file that is not there is removed: the change it belongs to created the file. A change that
// cannot be undone (no write access, say) is reported with opRecover, and the files after
// it are not looked at.
TStatus UndoInterruptedChanges(std::vector<std::string>& undone);

// Where the super-journal of a batch on this database stands: beside the user file
// ("zarnd-batch-journal" in the database directory); the absolute path is the one that the
// files' journals name (io/SuperJournal.h).
std::string BatchJournalName();
TStatus BatchJournalPath(std::string& path);

// Removes the batch's super-journal when none of the four files has a journal left that
// could name it and no batch holds it (Gone then true, also when there is none). Called at
// the end of UndoInterruptedChanges, and by a batch that finds one in its way.
TStatus RemoveStaleBatchJournal(bool& gone);
