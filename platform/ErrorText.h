#pragma once
// The system's text for an error number, for messages meant for people.

#include <string>

namespace platform {

// Refusals of our own, beyond the system's error numbers (and below 65536, so that they fit
// a record file's 16-bit Status).
constexpr int ErrNotRegularFile = 1001; // a FIFO, a device or a socket in a file's place
constexpr int ErrDanglingLink = 1002;   // a symbolic link to nothing, not followed to create
constexpr int ErrBadJournal = 1003;     // a journal whose complete form cannot be trusted
constexpr int ErrFileCut = 1004;        // a mapped file cut short while it was read

// "No space left on device" for ENOSPC, and so on; the C locale's texts (the tool never
// changes its locale).
std::string ErrorText(int error);

} // namespace platform
