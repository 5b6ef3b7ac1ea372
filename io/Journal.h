#pragma once
// The rollback journal of one change of a record file: the file's old size and the old
// bytes of every range the change overwrites, on the device before the file is touched, so
// that a change cut short by a kill, a crash or a power cut is put back whole by whoever
// opens the file next.
//
// The journal is the file "<name>-journal" beside the record file (beside the file that a
// symbolic link leads to, so that a run from any directory finds it). It is created with
// mode 0600, as it holds old records and their passwords, and only where no entry of that
// name is. Its layout, integers of 8 bytes, least significant first:
//   header  "zarnJNL1", a tag, the file's old size, a check of the 24 bytes before it;
//   entry   offset, length, the length old bytes, a check of them all; any number of them.
// Every check mixes in the header's tag, so bytes of another journal never pass. The journal
// of a file in a batch (io/SuperJournal.h) has the header "zarnJNL2", the tag, the old size,
// the super-journal's tag, the length of its path, the path padded to whole words and a
// check of all that; it is played back only while that super-journal stands, and only
// removed once it is gone.
//
// The order of writing makes every state on the device mean one thing. The header goes to
// the device (journal, then its directory) before the first byte of the file is written,
// and each entry before the bytes it keeps are overwritten; the journal is removed only
// once the change is on the device. So a journal whose header checks out belongs to a
// change that may have touched the file: playing it back (the checked entries, the newest
// first, then the file cut to its old size and synced) gives the file as it was. An entry
// that does not check out was cut short before its bytes were touched, and a header that
// does not check out means the file was never touched: such a journal is only removed.
//
// Nothing here waits for a lock: the caller holds the record file alone (read/write, others
// shut out) for as long as it writes or plays back the journal.

#include "io/AlignedBlock.h"
#include "io/RecFile.h"
#include "io/SuperJournal.h"
#include "platform/File.h"
#include "platform/Status.h"

#include <cstdint>
#include <string>

// Where the journal of FileName is (the name given, a NUL after it allowed).
TStatus JournalPathOf(const ShortStr<255>& fileName, std::string& path);
// The same, told whether the name is a link (platform::OpenFile says so): a name that is
// none costs no call.
TStatus JournalPathOf(const ShortStr<255>& fileName, bool viaLink, std::string& path);

class TJournal {
public:
    // File: the record file (record size 1), open read/write and held alone.
    TJournal(TRecFile& file, std::string path);
    // A journal still open is closed; a journal not removed stays for the next open.
    ~TJournal();
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // Creates the journal and writes its header: the file's size before the change, and the
    // batch's super-journal when the change is one file of a batch. EEXIST when a journal is
    // there already.
    TStatus Begin(std::int64_t oldSize, const TSuperJournal* super = nullptr);
    // Adds the file's bytes Offset to Offset + Length, as they are now.
    TStatus Keep(std::int64_t offset, std::int64_t length);
    // Puts what was written on the device (and, the first time, the journal's entry in its
    // directory): from here on the file may be written where the journal keeps it.
    TStatus Seal();
    // The change is on the device: the journal goes, and its directory is synced. A journal
    // that cannot be removed stays hot, and the next open would undo the change: the caller
    // must play it back and report the change as failed.
    TStatus Remove();
    // Removes a journal that was not sealed yet (nothing of the file was touched).
    void Discard();
    // Lets go of the journal and leaves it where it is, for playing back.
    void Close();

    bool Begun() const { return Handle >= 0 || Sealed; }
    const std::string& Path() const { return JournalPath; }

private:
    TStatus Put(const void* data, std::size_t size);
    void CloseHandle();

    TRecFile& File;
    std::string JournalPath;
    platform::TFileHandle Handle = -1;
    std::uint64_t Tag = 0;
    bool Sealed = false;
    bool DirectorySynced = false;
    TAlignedBlock Block;
};

// Plays the journal at Path back into File (record size 1, open read/write, held alone) as
// described above, or removes it when its header does not check out. Undone tells whether
// a change was undone. A journal that cannot be read or removed, or a file that cannot be
// written, stays as it is (the journal is still hot) and the failure is reported.
TStatus PlayBackJournal(TRecFile& file, const std::string& path, bool& undone);
