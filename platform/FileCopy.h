#pragma once
// Copying a file, replacing an existing target.
//
// The copy is written to a new file beside the target (".copy." and six random
// characters, so that a target name of any length works) and then renamed over it, so
// the target is always either the old file or the whole copy (never a partly written
// one), also after a power cut: the copy is synced before the rename and the directory
// after it. Copying a file onto itself leaves it as it was. The copy gets the source's
// permissions and modification time. The source is read under a shared lock, as any
// reader of the system's files; a source held by a writer is a refusal (EWOULDBLOCK).

#include "platform/File.h"
#include "platform/Status.h"

#include <string>

namespace platform {

// Success, or the failing step's error with the file it concerned (the half-made copy is
// removed again).
TStatus CopyFile(const char* source, const char* target);

// The first half of a copy, for a caller that holds the source open (and locked) itself and
// puts several copies in place together: the file open on Source, read from its start, goes
// into a new file beside Target, which gets the source's permissions and time and is synced.
// Temp receives the new file's name; on a failure the half-made file is removed again and
// Temp is empty. Moving Temp over Target (MoveFile), then syncing the directory, completes
// the copy; removing Temp drops it. SourceName names the source in a failure.
TStatus CopyToTemporary(TFileHandle source, const char* sourceName, const char* target,
                        std::string& temp);

} // namespace platform
