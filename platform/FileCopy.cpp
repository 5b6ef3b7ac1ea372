#include "platform/FileCopy.h"

#include "platform/File.h"
#include "platform/SysCalls.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t Chunk = 64 * 1024;

TStatus CopyBytes(TFileHandle from, const char* source, TFileHandle to, const char* temp) {
    std::vector<char> buf(Chunk);
    for (;;) {
        std::size_t got = 0, put = 0;
        if (TStatus rc = ReadFile(from, buf.data(), buf.size(), got); !rc.Ok())
            return std::move(rc).Named(source);
        if (got == 0) return {};
        if (TStatus rc = WriteFile(to, buf.data(), got, put); !rc.Ok())
            return std::move(rc).Named(temp);
    }
}

// A short name beside Target: the target's own may already be as long as a name can be.
std::string TemporaryBeside(const char* target) {
    const std::string_view t = target;
    const std::size_t slash = t.rfind('/');
    return std::string(t.substr(0, slash == std::string_view::npos ? 0 : slash + 1)) +
           ".copy.XXXXXX";
}

// The copy into Temp, its permissions and time, synced; Temp stays empty when no file was
// made.
TStatus CopyInto(TFileHandle source, const char* sourceName, std::string& temp,
                 const char* target) {
    struct stat st {};
    if (Sys().Fstat(source, &st) != 0) return TStatus::ReadFailed(sourceName, errno);
    const int out = Sys().Mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        temp.clear(); // nothing to remove
        return TStatus::WriteFailed(target, error);
    }
    TStatus rc = CopyBytes(source, sourceName, out, temp.c_str());
    if (rc.Ok() && Sys().Fchmod(out, st.st_mode & 07777) != 0)
        rc = TStatus::WriteFailed(temp, errno);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (rc.Ok() && Sys().Futimens(out, times) != 0) rc = TStatus::WriteFailed(temp, errno);
    // The copy is on the device before its name is: a power cut after the rename must not
    // leave an empty or partial file under the target's name.
    if (rc.Ok()) rc = SyncFile(out).Named(temp);
    TStatus closed = CloseFile(out);
    if (rc.Ok()) rc = std::move(closed).Named(temp);
    return rc;
}

} // namespace

TStatus CopyFile(const char* source, const char* target) {
    TFileHandle in = -1;
    if (TStatus rc =
            OpenFile(source, omReadDenyWrite, TOpenAction::oaOpenExisting, CreateModeShared, in);
        !rc.Ok())
        return rc;
    std::string temp = TemporaryBeside(target);
    TStatus rc = CopyInto(in, source, temp, target);
    if (rc.Ok()) rc = MoveFile(temp.c_str(), target);
    if (rc.Ok()) temp.clear();
    // And the rename goes to the device before the copy counts as done. Its result does not
    // change the outcome: the copy is in place, and should the rename not reach the device,
    // a power cut leaves the old file, whole.
    if (rc.Ok()) SyncDirectoryOf(target);
    // The copy's outcome is decided: removing a half-made copy and closing the source can
    // only fail in ways that change nothing for the target, so their results are dropped.
    if (!temp.empty()) RemoveFile(temp.c_str());
    CloseFile(in);
    return rc;
}

TStatus CopyToTemporary(TFileHandle source, const char* sourceName, const char* target,
                        std::string& temp) {
    std::int64_t at = 0;
    if (TStatus rc = SeekFile(source, 0, TSeekOrigin::soStart, at); !rc.Ok()) {
        temp.clear();
        return std::move(rc).Named(sourceName);
    }
    temp = TemporaryBeside(target);
    TStatus rc = CopyInto(source, sourceName, temp, target);
    if (!rc.Ok() && !temp.empty()) {
        RemoveFile(temp.c_str()); // the failure is what counts; a leftover is only clutter
        temp.clear();
    }
    return rc;
}

} // namespace platform
