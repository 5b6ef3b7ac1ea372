// --backup=DIR: the whole database copied into DIR as one moment of it (db/DatabaseCopy.h),
// after the interrupted changes are undone. DIR must exist (a missing DIR is a slip, exit
// code 2, rather than a directory made where a typo points); a relative DIR is taken from
// the current directory, whatever --dir says. Each file gets a line on standard output:
//
//   zarnd.usr copied to DIR/zarnd.usr (3072 bytes)
//   zarnd.sha is not there: not copied (the older copy DIR/zarnd.sha was removed)
//
// When none of the four files is there, nothing is copied and nothing in DIR changes (exit
// code 3). A DIR that holds the journal of an interrupted change, or that is the database's
// own directory, is refused (exit code 2).

#include "app/AccountManager.h"
#include "app/CommonOptions.h"
#include "cli/ConsoleOutput.h"
#include "db/DatabaseCopy.h"
#include "db/Recovery.h"

void TAccountManager::Backup() {
    const std::string& dir = *Long.BackupDir;
    if (Params->MainCount != 0) {
        Refuse("--backup takes no parameters, " + std::to_string(Params->MainCount) +
               (Params->MainCount == 1 ? " was given" : " were given"));
        return;
    }
    if (const std::string fault = DirectoryFault(dir, "--backup"); !fault.empty()) {
        Refuse(fault);
        return;
    }
    std::vector<std::string> undone;
    if (!Succeeded(UndoInterruptedChanges(undone))) return;
    TDatabaseCopy copy;
    if (!Succeeded(CopyDatabase(dir, copy))) return;
    if (!copy.HeldBack.empty()) {
        Refuse(copy.HeldBackByJournal
                   ? copy.HeldBack +
                         " is the journal of an interrupted change there; "
                         "undo it (zarnacct --dir=" +
                         dir + " -lg) or remove it, then back up again"
                   : copy.HeldBack + " is the database's own file: back up into another "
                                     "directory");
        return;
    }
    if (copy.NoneThere()) {
        std::string names;
        for (std::size_t i = 0; i < copy.Files.size(); ++i)
            names += (i == 0                       ? ""
                      : i + 1 == copy.Files.size() ? " and "
                                                   : ", ") +
                     copy.Files[i].Source;
        NothingThere("none of " + names + " is there: nothing was copied");
        return;
    }
    for (const TCopiedFile& f : copy.Files) {
        if (!f.Missing)
            WriteChars(f.Source + " copied to " + f.Target + " (" + std::to_string(f.Bytes) +
                       " bytes)\r\n");
        else
            WriteChars(f.Source + " is not there: not copied" +
                       (f.OldRemoved ? " (the older copy " + f.Target + " was removed)" : "") +
                       "\r\n");
    }
}
