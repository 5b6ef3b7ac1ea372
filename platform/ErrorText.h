#pragma once
// The system's text for an error number, for messages meant for people.

#include <string>

namespace platform {

// "No space left on device" for ENOSPC, and so on; the C locale's texts (the tool never
// changes its locale).
std::string ErrorText(int error);

} // namespace platform
