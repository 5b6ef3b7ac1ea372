#include "app/CommonOptions.h"

#include "cli/ErrorLines.h"
#include "io/LockWait.h"

#include <charconv>

bool ApplyWaitOption(const TLongOptions& options, std::string& error) {
    TLockWait wait;
    wait.Notice = WriteLockWaitLine;
    if (const std::string* value = options.Last(WaitOption.Name)) {
        constexpr std::int32_t MaxSeconds = 2147483; // the wait counts milliseconds in 32 bits
        std::int32_t seconds = -1;
        const char* end = value->data() + value->size();
        const auto [at, ec] = std::from_chars(value->data(), end, seconds);
        if (value->empty() || ec != std::errc() || at != end || seconds < 0 ||
            seconds > MaxSeconds) {
            error = "\"" + *value + "\" is no number of seconds for \"--wait\" (0 to 2147483)";
            return false;
        }
        wait.LimitMs = seconds * 1000;
    }
    SetLockWait(wait);
    return true;
}
