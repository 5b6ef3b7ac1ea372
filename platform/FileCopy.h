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

#include "platform/Status.h"

namespace platform {

// Success, or the failing step's error with the file it concerned (the half-made copy is
// removed again).
TStatus CopyFile(const char* source, const char* target);

} // namespace platform
