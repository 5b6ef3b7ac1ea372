#include "io/SuperJournal.h"

#include "io/JournalCheck.h"
#include "platform/File.h"
#include "platform/Process.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr char Magic[8] = {'z', 'a', 'r', 'n', 'S', 'U', 'P', '1'};
constexpr std::size_t Size = 24;
constexpr unsigned Mode = 0600;

} // namespace

TSuperJournal::~TSuperJournal() {
    Let();
}

void TSuperJournal::Let() {
    if (Handle >= 0) platform::CloseFile(Handle); // written and synced: the close loses nothing
    Handle = -1;
}

TStatus TSuperJournal::Begin(std::string path) {
    FilePath = std::move(path);
    platform::TFileHandle h = -1;
    TStatus s = platform::OpenFile(FilePath.c_str(), platform::omReadWriteDenyAll,
                                   platform::TOpenAction::oaCreateNew, Mode, h);
    if (!s.Ok()) return s;
    // Between the creation and the lock another run may have taken the new file for a stale
    // one and removed it: then it is not this batch's to keep.
    bool same = false;
    s = platform::StillNamed(h, FilePath.c_str(), same);
    if (s.Ok() && !same) s = TStatus::WriteFailed(FilePath, EEXIST);
    if (!s.Ok()) {
        platform::CloseFile(h);
        return s;
    }
    Made = true;
    Handle = h;
    FileTag = platform::UniqueNumber();
    std::uint8_t bytes[Size];
    std::memcpy(bytes, Magic, 8);
    journal_check::PutInt(bytes + 8, FileTag);
    journal_check::TCheck check(FileTag);
    check.Add(bytes, 16);
    journal_check::PutInt(bytes + 16, check.Value());
    std::size_t put = 0;
    s = platform::WriteFile(h, bytes, sizeof bytes, put).Named(FilePath);
    if (s.Ok()) s = platform::SyncFile(h).Named(FilePath);
    if (s.Ok()) {
        // Said of the super-journal, whose entry it is.
        const TStatus dir = platform::SyncDirectoryOf(FilePath.c_str());
        if (!dir.Ok()) s = TStatus::WriteFailed(FilePath, dir.Error);
    }
    return s;
}

TStatus TSuperJournal::Remove() {
    if (TStatus s = platform::RemoveFile(FilePath.c_str()); !s.Ok()) return s;
    Made = false;
    Let();
    // The removal is the commit. A power cut before the directory reaches the device could
    // bring the super-journal back and undo the batch whole: still all old or all new.
    platform::SyncDirectoryOf(FilePath.c_str());
    return {};
}

void TSuperJournal::Discard() {
    if (!Made) return;
    // No file was touched: a super-journal left behind is removed by the next run.
    platform::RemoveFile(FilePath.c_str());
    Made = false;
    Let();
}

TStatus RemoveStaleSuperJournal(const std::string& path, bool& gone) {
    gone = false;
    platform::TFileHandle h = -1;
    TStatus s = platform::OpenFile(path.c_str(), platform::omReadWriteDenyAll,
                                   platform::TOpenAction::oaOpenExisting, Mode, h);
    if (s.Error == ENOENT) {
        gone = true;
        return {};
    }
    if (platform::IsHeldElsewhere(s.Error)) return {}; // a batch is committing
    if (!s.Ok()) return s;
    s = platform::RemoveFile(path.c_str());
    platform::CloseFile(h);
    if (!s.Ok()) return s;
    platform::SyncDirectoryOf(path.c_str()); // at worst it comes back, as stale as before
    gone = true;
    return {};
}

TStatus SuperJournalStands(const std::string& path, std::uint64_t tag, bool& stands) {
    stands = false;
    platform::TFileHandle h = -1;
    TStatus s = platform::OpenFile(path.c_str(), platform::omReadDenyNone,
                                   platform::TOpenAction::oaOpenExisting, Mode, h);
    if (s.Error == ENOENT) return {};
    // Held: its batch is alive (undoing its own files, as nobody else can hold them).
    if (platform::IsHeldElsewhere(s.Error)) {
        stands = true;
        return {};
    }
    if (!s.Ok()) return s;
    std::uint8_t bytes[Size];
    std::size_t got = 0;
    s = platform::ReadFile(h, bytes, sizeof bytes, got).Named(path);
    platform::CloseFile(h);
    if (!s.Ok()) return s;
    if (got != Size || std::memcmp(bytes, Magic, 8) != 0) return {};
    journal_check::TCheck check(journal_check::GetInt(bytes + 8));
    check.Add(bytes, 16);
    stands = check.Value() == journal_check::GetInt(bytes + 16) &&
             journal_check::GetInt(bytes + 8) == tag;
    return {};
}
