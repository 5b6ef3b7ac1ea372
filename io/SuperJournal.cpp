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

TStatus TSuperJournal::Begin(std::string path) {
    FilePath = std::move(path);
    platform::TFileHandle h = -1;
    TStatus s = platform::OpenFile(FilePath.c_str(), platform::omReadWriteDenyAll,
                                   platform::TOpenAction::oaCreateNew, Mode, h);
    if (!s.Ok()) return s;
    Made = true;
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
    platform::CloseFile(h); // synced already: the close loses nothing
    if (s.Ok()) s = platform::SyncDirectoryOf(FilePath.c_str());
    return s;
}

TStatus TSuperJournal::Remove() {
    if (TStatus s = platform::RemoveFile(FilePath.c_str()); !s.Ok()) return s;
    Made = false;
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
}

TStatus SuperJournalStands(const std::string& path, std::uint64_t tag, bool& stands) {
    stands = false;
    platform::TFileHandle h = -1;
    TStatus s = platform::OpenFile(path.c_str(), platform::omReadDenyNone,
                                   platform::TOpenAction::oaOpenExisting, Mode, h);
    if (s.Error == ENOENT) return {};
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
