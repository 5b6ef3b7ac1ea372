#include "db/Recovery.h"

#include "db/FileNames.h"
#include "io/Journal.h"
#include "io/OsName.h"
#include "io/RecFile.h"
#include "io/SuperJournal.h"
#include "platform/File.h"

#include <cerrno>

TStatus UndoInterruptedChanges(std::vector<std::string>& undone) {
    undone.clear();
    for (const ShortStr<255>* name :
         {&UserFileName, &GroupFileName, &MemberFileName, &ShareFileName}) {
        std::string journal;
        bool there = false;
        TStatus s = JournalPathOf(*name, journal);
        if (s.Ok()) s = platform::EntryExists(journal.c_str(), there);
        if (!s.Ok()) return TStatus::ReadFailed(OsName(*name), s.Error);
        if (!there) continue;
        // The open plays the journal back.
        TRecFile f;
        f.Init(*name, ModeReadWriteDenyAll, 1, 0, NoTimeout);
        if (!f.Open()) {
            if (f.Status() == ENOENT) {
                // The file's own creation did not reach the device (or it was removed): the
                // change made the file, so before it there was none, and the journal has
                // nothing to put back. It goes, lest a new file of the name be "mended".
                if (TStatus gone = platform::RemoveFile(journal.c_str()); !gone.Ok())
                    return TStatus{gone.Error, TOp::opRecover, OsName(*name)};
                platform::SyncDirectoryOf(journal.c_str()); // at worst it comes back, as harmless
                continue;
            }
            TStatus failed = f.Result();
            failed.Op = TOp::opRecover;
            return failed;
        }
        if (f.UndidChange()) undone.push_back(OsName(*name));
        f.Close();
    }
    bool gone = false;
    return RemoveStaleBatchJournal(gone);
}

std::string BatchJournalName() {
    const std::string user = OsName(UserFileName);
    const std::size_t slash = user.rfind('/');
    return (slash == std::string::npos ? "" : user.substr(0, slash + 1)) + SuperJournalName;
}

TStatus BatchJournalPath(std::string& path) {
    path = BatchJournalName();
    if (path[0] == '/') return {};
    std::string here;
    if (TStatus s = platform::CurrentDirectory(here); !s.Ok())
        return TStatus::ReadFailed(path, s.Error);
    path = here + "/" + path;
    return {};
}

TStatus RemoveStaleBatchJournal(bool& gone) {
    gone = false;
    const std::string name = BatchJournalName();
    bool there = false;
    if (TStatus s = platform::EntryExists(name.c_str(), there); !s.Ok() || !there) {
        gone = s.Ok();
        return std::move(s).Named(name);
    }
    // A file's journal may name it: until that journal is played back, it must stand.
    for (const ShortStr<255>* file :
         {&UserFileName, &GroupFileName, &MemberFileName, &ShareFileName}) {
        std::string journal;
        bool hot = false;
        if (TStatus s = JournalPathOf(*file, journal); !s.Ok()) return s;
        if (TStatus s = platform::EntryExists(journal.c_str(), hot); !s.Ok() || hot) return s;
    }
    return RemoveStaleSuperJournal(name, gone);
}
