/*
 * Answers with one stat for a plain name, or scans a single directory up to the first match, and
 * judges a symbolic link by what it leads to.
 */
#include "platform/FindFile.h"

#include "platform/SysCalls.h"

#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <string>

namespace platform {
namespace {

bool IsKind(const struct stat& st, TEntryKind kind) {
    return S_ISDIR(st.st_mode) == (kind == TEntryKind::ekDirectory);
}

} // namespace

bool FindFirst(const char* name, TEntryKind kind) {
    const char* slash = std::strrchr(name, '/');
    const char* last = slash ? slash + 1 : name;
    if (*name == '\0') return false;
    if (std::strpbrk(last, "*?") == nullptr) {
        struct stat st {};
        return Sys().Stat(name, &st) == 0 && IsKind(st, kind);
    }

    // The slash stays in dir, so "/tmp/a*" gives "/tmp/" and an entry's name can be appended
    // directly; wildcards in this part are not expanded.
    const std::string dir = slash ? std::string(name, static_cast<std::size_t>(last - name)) : "";
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return false;
    bool found = false;
    while (!found) {
        const dirent* e = ::readdir(d);
        if (e == nullptr) break;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (::fnmatch(last, e->d_name, 0) != 0) continue;
        struct stat st {};
        // An entry that cannot be examined, such as a dangling link, is passed over.
        found = Sys().Stat((dir + e->d_name).c_str(), &st) == 0 && IsKind(st, kind);
    }
    ::closedir(d);
    return found;
}

} // namespace platform
