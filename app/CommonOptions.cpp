#include "app/CommonOptions.h"

#include "cli/ErrorLines.h"
#include "db/FileNames.h"
#include "io/LockWait.h"
#include "platform/Directory.h"
#include "platform/ErrorText.h"

#include <charconv>
#include <cstdlib>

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

std::string DirectoryFault(std::string_view dir, std::string_view what) {
    const std::string named = "\"" + std::string(dir) + "\" of " + std::string(what);
    bool exists = false, directory = false;
    const TStatus looked = platform::QueryDirectory(std::string(dir).c_str(), exists, directory);
    if (!looked.Ok()) return named + ": " + platform::ErrorText(looked.Error);
    if (!exists) return named + " does not exist";
    if (!directory) return named + " is no directory";
    return {};
}

bool ApplyDirOption(const TLongOptions& options, std::string& error) {
    std::string dir, what;
    if (const std::string* value = options.Last(DirOption.Name)) {
        dir = *value;
        what = "--dir";
    } else if (const char* variable = std::getenv(DirVariable);
               variable != nullptr && *variable != '\0') {
        dir = variable;
        what = DirVariable;
    } else {
        return true;
    }
    error = DirectoryFault(dir, what);
    if (!error.empty()) return false;
    if (!PlaceFileNamesIn(dir)) {
        error = "\"" + dir + "\" of " + what + " is too long for the names of the files in it";
        return false;
    }
    return true;
}
