#include "text/NormalPath.h"

#include "text/PathParts.h"

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

bool NormalisePath(std::string_view path, TNormalPath& out) {
    out.Root.clear();
    out.Rest.clear();
    std::size_t i = 0;
    if (HasDrivePrefix(path)) {
        out.Root.assign(path.substr(0, 2));
        i = 2;
    }
    if (i < path.size() && IsSeparator(path[i])) out.Root += '/';
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i]))
            ++i;
        std::size_t end = i;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::string_view part = path.substr(i, end - i);
        i = end;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (out.Rest.empty()) {
                out.Root.clear();
                return false;
            }
            out.Rest.pop_back();
            const std::size_t cut = out.Rest.find_last_of('/');
            out.Rest.resize(cut == std::string::npos ? 0 : cut + 1);
            continue;
        }
        out.Rest += part;
        out.Rest += '/';
    }
    return true;
}

bool PathCovers(const TNormalPath& dir, const TNormalPath& path) {
    // Every component in Rest ends in "/", so a prefix of Rest ends on a component boundary.
    return dir.Root == path.Root && path.Rest.starts_with(dir.Rest);
}

std::string NormalPathText(const TNormalPath& path) {
    if (path.Root.empty() && path.Rest.empty()) return ".";
    std::string text = path.Root + path.Rest;
    if (!path.Rest.empty()) text.pop_back();
    return text;
}
