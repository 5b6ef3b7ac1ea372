#include "platform/ErrorText.h"

#include <cstring>

namespace platform {

std::string ErrorText(int error) {
    return std::strerror(error);
}

} // namespace platform
