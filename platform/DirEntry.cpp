#include "platform/DirEntry.h"

#include "platform/SysCalls.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <string>

namespace platform {
namespace {

// The system's wildcards are '*' and '?' alone: every other character of Pattern, '['
// and the backslash included, is made to stand for itself in the fnmatch pattern.
std::string WildcardPattern(const char* pattern) {
    std::string p;
    for (; *pattern != '\0'; ++pattern) {
        if (*pattern != '*' && *pattern != '?') p += '\\';
        p += *pattern;
    }
    return p;
}

bool IsHiddenName(const char* last) {
    return last[0] == '.' && std::strcmp(last, ".") != 0 && std::strcmp(last, "..") != 0;
}

// Fills Info from the entry at Path whose last component is Last; false when the filter
// does not admit it.
bool Admit(const std::string& path, const char* last, const TEntryFilter& admit, TEntryInfo& info) {
    struct stat st {};
    if (Sys().Stat(path.c_str(), &st) != 0) return false;
    TEntryInfo e;
    e.Size = st.st_size;
    e.Modified = LocalDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    e.Directory = S_ISDIR(st.st_mode);
    e.ReadOnly = (st.st_mode & S_IWUSR) == 0;
    e.Hidden = IsHiddenName(last);
    e.System = !S_ISREG(st.st_mode) && !e.Directory;
    const bool file = !e.Directory && !e.System;
    if ((e.Directory && !admit.Directories) || (e.Hidden && !admit.Hidden) ||
        (e.System && !admit.System) || (file && !admit.Files))
        return false;
    info = e;
    return true;
}

} // namespace

bool FindEntry(const char* name, const TEntryFilter& admit, TEntryInfo& info) {
    if (*name == '\0') return false;
    const char* slash = std::strrchr(name, '/');
    const char* last = slash ? slash + 1 : name;
    if (std::strpbrk(last, "*?") == nullptr) return Admit(name, last, admit, info);

    const std::string dir = slash ? std::string(name, static_cast<std::size_t>(last - name)) : "";
    DIR* d = Sys().Opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return false;
    const std::string pattern = WildcardPattern(last);
    bool found = false;
    while (!found) {
        const dirent* e = Sys().Readdir(d);
        if (e == nullptr) break;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (::fnmatch(pattern.c_str(), e->d_name, 0) != 0) continue;
        found = Admit(dir + e->d_name, e->d_name, admit, info);
    }
    Sys().Closedir(d);
    return found;
}

namespace {

int ClearReadOnlyError(const char* name) {
    struct stat st {};
    if (Sys().Lstat(name, &st) != 0) return errno;
    // A link has no permissions of its own, and those of the file it points to are not
    // the link's to change.
    if (S_ISLNK(st.st_mode)) return 0;
    return Sys().Chmod(name, (st.st_mode & 07777) | S_IWUSR) == 0 ? 0 : errno;
}

} // namespace

TStatus ClearReadOnly(const char* name) {
    return TStatus::Of(TOp::opWrite, ClearReadOnlyError(name)).Named(name);
}

} // namespace platform
