#include "io/Journal.h"

#include "io/JournalCheck.h"
#include "io/OsName.h"
#include "platform/ErrorText.h"
#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

using journal_check::GetInt;
using journal_check::PutInt;
using journal_check::TCheck;

namespace {

constexpr char Magic[8] = {'z', 'a', 'r', 'n', 'J', 'N', 'L', '1'};
// The journal of one file of a batch: its header names the batch's super-journal.
constexpr char BatchMagic[8] = {'z', 'a', 'r', 'n', 'J', 'N', 'L', '2'};
constexpr std::size_t HeaderSize = 32;
constexpr std::size_t MaxSuperPath = 4096;
constexpr std::size_t EntryHeadSize = 16;
constexpr std::size_t CheckSize = 8;
constexpr std::size_t BlockSize = 64 * 1024;
constexpr unsigned JournalMode = 0600;

// Reads Size bytes at the journal's position; false at an early end (Status Ok) or a failure.
bool ReadExactly(platform::TFileHandle h, void* buf, std::size_t size, TStatus& status) {
    std::size_t got = 0;
    status = platform::ReadFile(h, buf, size, got);
    return status.Ok() && got == size;
}

bool SeekFileTo(TRecFile& file, std::int64_t pos) {
    file.Seek(static_cast<std::int32_t>(pos));
    return file.Status() == 0;
}

struct TEntry {
    std::int64_t Offset;
    std::int64_t Length;
    std::int64_t At; // where its bytes stand in the journal
};

} // namespace

TStatus JournalPathOf(const ShortStr<255>& fileName, bool viaLink, std::string& path) {
    if (viaLink) return JournalPathOf(fileName, path);
    path = OsName(fileName) + "-journal";
    return {};
}

TStatus JournalPathOf(const ShortStr<255>& fileName, std::string& path) {
    TStatus status = platform::ResolvedPath(OsName(fileName).c_str(), path);
    path += "-journal";
    return status;
}

TJournal::TJournal(TRecFile& file, std::string path)
    : File(file), JournalPath(std::move(path)), Block(BlockSize) {}

TJournal::~TJournal() {
    CloseHandle();
}

void TJournal::CloseHandle() {
    // Everything that counts was synced before it counted; a failed close changes nothing.
    if (Handle >= 0) platform::CloseFile(Handle);
    Handle = -1;
}

TStatus TJournal::Put(const void* data, std::size_t size) {
    std::size_t put = 0;
    return platform::WriteFile(Handle, data, size, put).Named(JournalPath);
}

TStatus TJournal::Begin(std::int64_t oldSize, const TSuperJournal* super) {
    if (!Block.Ok()) return TStatus::WriteFailed(JournalPath, ENOMEM);
    TStatus status = platform::OpenFile(JournalPath.c_str(), platform::omReadWriteDenyAll,
                                        platform::TOpenAction::oaCreateNew, JournalMode, Handle);
    if (!status.Ok()) {
        Handle = -1;
        return status;
    }
    Tag = platform::UniqueNumber();
    if (super != nullptr) {
        // magic, tag, old size, the super-journal's tag, its path's length, the path padded
        // to whole words, the check
        const std::string& path = super->Path();
        const std::size_t padded = (path.size() + 7) / 8 * 8;
        std::vector<std::uint8_t> header(40 + padded + 8, 0);
        std::memcpy(header.data(), BatchMagic, 8);
        PutInt(header.data() + 8, Tag);
        PutInt(header.data() + 16, static_cast<std::uint64_t>(oldSize));
        PutInt(header.data() + 24, super->Tag());
        PutInt(header.data() + 32, path.size());
        std::memcpy(header.data() + 40, path.data(), path.size());
        TCheck check(Tag);
        check.Add(header.data(), 40 + padded);
        PutInt(header.data() + 40 + padded, check.Value());
        return Put(header.data(), header.size());
    }
    std::uint8_t header[HeaderSize];
    std::memcpy(header, Magic, 8);
    PutInt(header + 8, Tag);
    PutInt(header + 16, static_cast<std::uint64_t>(oldSize));
    TCheck check(Tag);
    check.Add(header, 24);
    PutInt(header + 24, check.Value());
    return Put(header, sizeof header);
}

TStatus TJournal::Keep(std::int64_t offset, std::int64_t length) {
    std::uint8_t head[EntryHeadSize];
    PutInt(head, static_cast<std::uint64_t>(offset));
    PutInt(head + 8, static_cast<std::uint64_t>(length));
    TCheck check(Tag);
    check.Add(head, sizeof head);
    if (TStatus s = Put(head, sizeof head); !s.Ok()) return s;
    for (std::int64_t done = 0; done < length;) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(length - done, static_cast<std::int64_t>(BlockSize)));
        std::size_t got = 0;
        if (!SeekFileTo(File, offset + done) || !File.ReadBytes(Block.Data(), want, got))
            return File.Result().Named(JournalPath);
        if (got != want) // the file is shorter than the range: someone ignored the lock
            return TStatus::ReadFailed(OsName(File.FileName()), EIO);
        check.Add(Block.Data(), got);
        if (TStatus s = Put(Block.Data(), got); !s.Ok()) return s;
        done += static_cast<std::int64_t>(got);
    }
    std::uint8_t sum[CheckSize];
    PutInt(sum, check.Value());
    return Put(sum, sizeof sum);
}

TStatus TJournal::Seal() {
    if (TStatus s = platform::SyncFile(Handle).Named(JournalPath); !s.Ok()) return s;
    if (!DirectorySynced) {
        // The journal's entry must be on the device before the file changes: without it a
        // power cut could keep the file's new bytes and lose the journal.
        if (TStatus s = platform::SyncDirectoryOf(JournalPath.c_str()); !s.Ok()) return s;
        DirectorySynced = true;
    }
    Sealed = true;
    return {};
}

TStatus TJournal::Remove() {
    CloseHandle();
    if (TStatus s = platform::RemoveFile(JournalPath.c_str()); !s.Ok()) return s;
    Sealed = false;
    // The removal is the change's commit. Should this sync fail, the change is in place all
    // the same; a power cut before the directory reaches the device could bring the journal
    // back and undo the change whole, which still leaves the file old or new.
    platform::SyncDirectoryOf(JournalPath.c_str());
    return {};
}

void TJournal::Close() {
    CloseHandle();
    Sealed = false;
}

void TJournal::Discard() {
    CloseHandle();
    // The file was not touched: whether or not the removal works, a journal left behind
    // only puts back bytes that are there already (or, cut short, is removed unplayed).
    platform::RemoveFile(JournalPath.c_str());
    Sealed = false;
}

TStatus PlayBackJournal(TRecFile& file, const std::string& path, bool& undone) {
    undone = false;
    platform::TFileHandle h = -1;
    TStatus status = platform::OpenFile(path.c_str(), platform::omReadDenyNone,
                                        platform::TOpenAction::oaOpenExisting, JournalMode, h);
    if (status.Error == ENOENT) return {}; // played back by someone else meanwhile
    if (!status.Ok()) return status;
    const auto finish = [&](TStatus outcome) {
        platform::CloseFile(h); // read only: its close loses nothing
        return outcome;
    };

    std::uint8_t header[HeaderSize];
    bool complete = ReadExactly(h, header, sizeof header, status);
    if (!status.Ok()) return finish(std::move(status).Named(path));
    const std::uint64_t tag = complete ? GetInt(header + 8) : 0;
    const auto oldSize = static_cast<std::int64_t>(complete ? GetInt(header + 16) : 0);
    std::int64_t at = static_cast<std::int64_t>(HeaderSize);
    bool committed = false; // the journal of a batch whose super-journal is gone
    if (complete && std::memcmp(header, BatchMagic, 8) == 0) {
        // The rest of a batch journal's header: the super-journal's path, then the check.
        std::uint8_t length[8];
        complete = ReadExactly(h, length, sizeof length, status);
        const std::uint64_t size = complete ? GetInt(length) : 0;
        complete = complete && size > 0 && size <= MaxSuperPath;
        std::vector<std::uint8_t> rest(complete ? (size + 7) / 8 * 8 + 8 : 0);
        complete = complete && ReadExactly(h, rest.data(), rest.size(), status);
        if (!status.Ok()) return finish(std::move(status).Named(path));
        if (complete) {
            TCheck check(tag);
            check.Add(header, HeaderSize);
            check.Add(length, sizeof length);
            check.Add(rest.data(), rest.size() - 8);
            complete = check.Value() == GetInt(rest.data() + rest.size() - 8) && oldSize >= 0 &&
                       oldSize <= MaxBytePos;
        }
        if (complete) {
            const std::string super(reinterpret_cast<const char*>(rest.data()), size);
            bool stands = false;
            if (TStatus s = SuperJournalStands(super, GetInt(header + 24), stands); !s.Ok())
                return finish(std::move(s));
            committed = !stands;
            at += 8 + static_cast<std::int64_t>(rest.size());
        }
    } else if (complete) {
        TCheck check(tag);
        check.Add(header, 24);
        complete = std::memcmp(header, Magic, 8) == 0 && check.Value() == GetInt(header + 24) &&
                   oldSize >= 0 && oldSize <= MaxBytePos;
    }
    // A committed batch keeps its new bytes: the journal only goes.
    if (committed) complete = false;

    std::vector<TEntry> entries;
    TAlignedBlock block(BlockSize);
    if (!block.Ok()) return finish(TStatus::ReadFailed(path, ENOMEM));
    while (complete) {
        std::uint8_t head[EntryHeadSize];
        if (!ReadExactly(h, head, sizeof head, status)) break;
        const auto offset = static_cast<std::int64_t>(GetInt(head));
        const auto length = static_cast<std::int64_t>(GetInt(head + 8));
        if (offset < 0 || length < 0 || length > MaxBytePos - offset) break;
        TCheck check(tag);
        check.Add(head, sizeof head);
        std::int64_t left = length;
        while (left > 0) {
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(left, static_cast<std::int64_t>(BlockSize)));
            if (!ReadExactly(h, block.Data(), want, status)) break;
            check.Add(block.Data(), want);
            left -= static_cast<std::int64_t>(want);
        }
        std::uint8_t sum[CheckSize];
        if (left > 0 || !ReadExactly(h, sum, sizeof sum, status) || GetInt(sum) != check.Value())
            break;
        entries.push_back({offset, length, at + static_cast<std::int64_t>(EntryHeadSize)});
        at += static_cast<std::int64_t>(EntryHeadSize) + length +
              static_cast<std::int64_t>(CheckSize);
    }
    if (!status.Ok()) return finish(std::move(status).Named(path));

    if (complete) {
        // The newest entry first, so that where two overlap the oldest bytes stay. Only the
        // bytes that differ are written: after a write that failed part-way (a full disk, a
        // file size limit) that is what the failed write got through, so putting it back
        // meets no limit that the write did not meet already.
        std::vector<std::uint8_t> now(BlockSize);
        for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
            std::int64_t pos = 0;
            if (TStatus s = platform::SeekFile(h, e->At, platform::TSeekOrigin::soStart, pos);
                !s.Ok())
                return finish(std::move(s).Named(path));
            for (std::int64_t done = 0; done < e->Length;) {
                const auto want = static_cast<std::size_t>(
                    std::min<std::int64_t>(e->Length - done, static_cast<std::int64_t>(BlockSize)));
                if (!ReadExactly(h, block.Data(), want, status)) {
                    if (status.Ok()) status = TStatus::ReadFailed(path, EIO);
                    return finish(std::move(status).Named(path));
                }
                const std::int64_t where = e->Offset + done;
                std::size_t got = 0;
                if (!SeekFileTo(file, where) || !file.ReadBytes(now.data(), want, got))
                    return finish(file.Result());
                std::size_t first = 0;
                while (first < got && now[first] == static_cast<std::uint8_t>(block.Data()[first]))
                    ++first;
                std::size_t last = want; // bytes past the file's end always differ
                while (last > first && last <= got &&
                       now[last - 1] == static_cast<std::uint8_t>(block.Data()[last - 1]))
                    --last;
                if (first < last) {
                    auto count = static_cast<std::int32_t>(last - first);
                    if (!SeekFileTo(file, where + static_cast<std::int64_t>(first)) ||
                        !file.WriteBlock(block.Data() + first, count))
                        return finish(file.Result());
                }
                done += static_cast<std::int64_t>(want);
            }
        }
        const std::int64_t size = file.ByteSize();
        if (file.Status() != 0) return finish(file.Result());
        if (size != oldSize) {
            if (!SeekFileTo(file, oldSize)) return finish(file.Result());
            file.Truncate();
            if (file.Status() != 0) return finish(file.Result());
        }
        if (!file.Sync()) return finish(file.Result());
    }
    finish({});
    if (TStatus s = platform::RemoveFile(path.c_str()); !s.Ok()) return s;
    // As at a commit: the file is as it was and on the device, whatever this sync says.
    platform::SyncDirectoryOf(path.c_str());
    undone = complete;
    return {};
}
