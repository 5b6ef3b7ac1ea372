#include "text/NormalPath.h"

#include "text/PathParts.h"

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

bool ApplyPathSteps(std::string& path, std::string_view steps, TClimbAboveRoot climb) {
    std::size_t i = 0;
    while (i < steps.size()) {
        while (i < steps.size() && IsSeparator(steps[i]))
            ++i;
        std::size_t end = i;
        while (end < steps.size() && !IsSeparator(steps[end]))
            ++end;
        const std::string_view part = steps.substr(i, end - i);
        i = end;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (path.empty()) {
                if (climb == TClimbAboveRoot::Refuse) return false;
                continue;
            }
            const std::size_t cut = path.find_last_of('/');
            path.resize(cut == std::string::npos ? 0 : cut);
            continue;
        }
        if (!path.empty()) path += '/';
        path += part;
    }
    return true;
}

bool NormalisePath(std::string_view path, TNormalPath& out) {
    out.Root.clear();
    out.Rest.clear();
    std::size_t i = 0;
    if (HasDrivePrefix(path)) {
        out.Root.assign(path.substr(0, 2));
        i = 2;
    }
    if (i < path.size() && IsSeparator(path[i])) out.Root += '/';
    if (!ApplyPathSteps(out.Rest, path.substr(i), TClimbAboveRoot::Refuse)) {
        out.Root.clear();
        out.Rest.clear();
        return false;
    }
    // Rest keeps a "/" after every component, so that a prefix ends on a boundary.
    if (!out.Rest.empty()) out.Rest += '/';
    return true;
}

bool PathCovers(const TNormalPath& dir, const TNormalPath& path) {
    // Every component in Rest ends in "/", so a prefix of Rest ends on a component boundary.
    return dir.Root == path.Root && path.Rest.starts_with(dir.Rest);
}

bool DirCovers(std::string_view dir, const TNormalPath& path, TNormalPath& scratch) {
    // Only ".." can take a component away again; without one, the normal form of Dir is its
    // root and the components that are neither empty nor ".", in their order.
    if (dir.find("..") != std::string_view::npos)
        return NormalisePath(dir, scratch) && PathCovers(scratch, path);
    const bool drive = HasDrivePrefix(dir);
    std::size_t i = drive ? 2 : 0;
    const bool separator = i < dir.size() && IsSeparator(dir[i]);
    const std::string_view root = path.Root;
    if (root.size() != i + (separator ? 1 : 0) || (drive && root.substr(0, 2) != dir.substr(0, 2)))
        return false;
    std::size_t at = 0; // in path.Rest, where each component is followed by "/"
    while (i < dir.size()) {
        while (i < dir.size() && IsSeparator(dir[i]))
            ++i;
        std::size_t end = i;
        while (end < dir.size() && !IsSeparator(dir[end]))
            ++end;
        const std::string_view part = dir.substr(i, end - i);
        i = end;
        if (part.empty() || part == ".") continue;
        // The component's end first: a component of another length fails there, unread.
        if (path.Rest.size() <= at + part.size() || path.Rest[at + part.size()] != '/' ||
            path.Rest.compare(at, part.size(), part) != 0)
            return false;
        at += part.size() + 1;
    }
    return true;
}

std::string NormalPathText(const TNormalPath& path) {
    if (path.Root.empty() && path.Rest.empty()) return ".";
    std::string text = path.Root + path.Rest;
    if (!path.Rest.empty()) text.pop_back();
    return text;
}
