/*
 * Answers whether a name stands for a file or for a directory, and removes files, by passing the
 * converted name to the platform layer.
 */
#include "support/FileQuery.h"

#include "platform/File.h"
#include "platform/FindFile.h"
#include "support/OsName.h"

#include <string>

bool FileExists(const ShortStr<255>& name) {
    return platform::FindFirst(OsName(name).c_str(), platform::TEntryKind::ekFile);
}

bool DirExists(const ShortStr<255>& name) {
    return platform::FindFirst(OsName(name).c_str(), platform::TEntryKind::ekDirectory);
}

void DeleteFile(const ShortStr<255>& name) {
    platform::RemoveFile(OsName(name).c_str());
}
