/*
 * Both parts are cut at the one index DirPartLength gives, so DirPart followed by FileNamePart is
 * the whole path again.
 */
#include "text/PathParts.h"

bool HasDrivePrefix(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::size_t DirPartLength(std::string_view path) {
    const std::size_t sep = path.find_last_of("/\\");
    // A separator outranks the drive prefix: "C:\a" gives 3, "C:a" gives 2.
    if (sep != std::string_view::npos) return sep + 1;
    return HasDrivePrefix(path) ? 2 : 0;
}

ShortStr<255> FileNamePart(const ShortStr<255>& path) {
    return ShortStr<255>(path.View().substr(DirPartLength(path.View())));
}

ShortStr<255> DirPart(const ShortStr<255>& path) {
    return ShortStr<255>(path.View().substr(0, DirPartLength(path.View())));
}
