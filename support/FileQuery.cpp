#include "support/FileQuery.h"

#include "platform/File.h"
#include "platform/FindFile.h"

#include <string>

namespace {

std::string OsName(const ShortStr<255>& name) {
    const std::string_view v = name.View().substr(0, 254);
    return std::string(v.substr(0, v.find('\0')));
}

} // namespace

bool FileExists(const ShortStr<255>& name) {
    return platform::FindFirst(OsName(name).c_str(), platform::TEntryKind::ekFile);
}

bool DirExists(const ShortStr<255>& name) {
    return platform::FindFirst(OsName(name).c_str(), platform::TEntryKind::ekDirectory);
}

void DeleteFile(const ShortStr<255>& name) {
    platform::RemoveFile(OsName(name).c_str());
}
