/*
 * Puts the program's own error codes into words here and leaves the rest to strerror.
 */
#include "platform/ErrorText.h"

#include <cstring>

namespace platform {

std::string ErrorText(int error) {
    switch (error) {
    case ErrNotRegularFile:
        return "Not a regular file";
    case ErrDanglingLink:
        return "Symbolic link to a missing file";
    case ErrBadJournal:
        return "Journal cannot be played back";
    case ErrFileCut:
        return "File cut short while it was read";
    default:
        // Copied into the returned string, as a later strerror call may overwrite its buffer.
        return std::strerror(error);
    }
}

} // namespace platform
