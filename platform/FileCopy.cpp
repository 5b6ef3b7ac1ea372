#include "platform/FileCopy.h"

#include "platform/File.h"
#include "platform/SysCalls.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::uint8_t ReadDenyWrite = 0x20;
constexpr std::size_t Chunk = 64 * 1024;

int CopyBytes(TFileHandle from, TFileHandle to) {
    std::vector<char> buf(Chunk);
    for (;;) {
        std::size_t got = 0, put = 0;
        if (const int rc = ReadFile(from, buf.data(), buf.size(), got); rc != 0) return rc;
        if (got == 0) return 0;
        if (const int rc = WriteFile(to, buf.data(), got, put); rc != 0) return rc;
    }
}

// Everything after the source is open: the copy into Temp, its permissions and time, and
// the rename over the target.
int CopyInto(TFileHandle source, std::string& temp, const char* target) {
    struct stat st {};
    if (Sys().Fstat(source, &st) != 0) return errno;
    const int out = Sys().Mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        temp.clear(); // nothing to remove
        return errno;
    }
    int rc = CopyBytes(source, out);
    if (rc == 0 && Sys().Fchmod(out, st.st_mode & 07777) != 0) rc = errno;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (rc == 0 && Sys().Futimens(out, times) != 0) rc = errno;
    const int closed = CloseFile(out);
    if (rc == 0) rc = closed;
    if (rc == 0) rc = MoveFile(temp.c_str(), target);
    if (rc == 0) temp.clear();
    return rc;
}

} // namespace

int CopyFile(const char* source, const char* target) {
    TFileHandle in = -1;
    if (const int rc =
            OpenFile(source, ReadDenyWrite, TOpenAction::oaOpenExisting, CreateModeShared, in);
        rc != 0)
        return rc;
    // A short name: the target's own may already be as long as a name can be.
    const std::string_view t = target;
    const std::size_t slash = t.rfind('/');
    std::string temp =
        std::string(t.substr(0, slash == std::string_view::npos ? 0 : slash + 1)) + ".copy.XXXXXX";
    const int rc = CopyInto(in, temp, target);
    if (!temp.empty()) RemoveFile(temp.c_str());
    CloseFile(in);
    return rc;
}

} // namespace platform
