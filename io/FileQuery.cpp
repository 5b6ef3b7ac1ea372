#include "io/FileQuery.h"

#include "io/OsName.h"
#include "platform/DirEntry.h"
#include "platform/File.h"

#include <string>

bool FileExists(const ShortStr<255>& name) {
    // Hidden files and anything that is not a directory (a device, a pipe) count as files.
    platform::TEntryInfo info;
    return platform::FindEntry(OsName(name).c_str(), {.Hidden = true, .System = true}, info);
}

bool DirExists(const ShortStr<255>& name) {
    platform::TEntryInfo info;
    return platform::FindEntry(OsName(name).c_str(),
                               {.Hidden = true, .Directories = true, .Files = false}, info);
}

void DeleteFile(const ShortStr<255>& name) {
    platform::RemoveFile(OsName(name).c_str());
}
