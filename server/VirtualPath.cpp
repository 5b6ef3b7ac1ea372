#include "server/VirtualPath.h"

#include "text/NormalPath.h"

#include <algorithm>
#include <string>

namespace {

bool IsEnabled(std::uint8_t enabled) {
    return (enabled & 1u) != 0;
}

} // namespace

void TVirtualPath::Normalize() {
    if (!IsEnabled(Enabled)) return;
    std::replace(Path.Chars, Path.Chars + Path.Length(), '\\', '/');
    if (!Path.Empty() && Path[Path.Length() - 1] == '/') Path.SetLength(Path.Length() - 1);
}

bool TVirtualPath::ChangeDir(const ShortStr<255>& s) {
    Normalize();
    if (!IsEnabled(Enabled)) return false;

    // Both separators split the request, so that a ".." between backslashes is a real
    // step up, confined to the root like any other. The new path is built in full and
    // taken only when it fits: a path cut at 255 characters would name another directory.
    const bool absolute = !s.Empty() && (s[0] == '/' || s[0] == '\\');
    std::string path = absolute ? std::string() : Path.Str();
    ApplyPathSteps(path, s.View(), TClimbAboveRoot::StayAtRoot);
    if (path.size() > ShortStr<255>::Capacity) return false;
    Path = path;
    Normalize();
    return true;
}

ShortStr<255> TVirtualPath::Resolved(const ShortStr<255>& s) const {
    TVirtualPath copy = *this;
    copy.ChangeDir(s);
    return copy.Path;
}
