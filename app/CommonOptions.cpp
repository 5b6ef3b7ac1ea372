/*
 * Turns long options that are already parsed into the settings the programs run on. The wait, the
 * directory and the charset end in process-wide state (the lock wait, the database's file names,
 * the flag that parameters are code page bytes), while the format goes back to the caller. A
 * refused value gives false and an error text without the program's name. ApplyCharsetOption has
 * to run before CharsetIsUtf8 and ConvertLikeArguments, which take a charset name they do not know
 * for cp865.
 */
#include "app/CommonOptions.h"

#include "app/FieldFit.h"
#include "cli/ErrorLines.h"
#include "db/FileNames.h"
#include "io/LockWait.h"
#include "platform/Directory.h"
#include "platform/ErrorText.h"

#include <charconv>
#include <cstdlib>

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Text with its ASCII capitals in lower case.
std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

bool ApplyWaitOption(const TLongOptions& options, std::string& error) {
    TLockWait wait;
    wait.Notice = WriteLockWaitLine;
    if (const std::string* value = options.Last(WaitOption.Name)) {
        constexpr std::int32_t MaxSeconds = 2147483; // the wait counts milliseconds in 32 bits
        // from_chars leaves this untouched when it finds no number. "15s" stops at the s and fails
        // at != end, "-3" parses and fails the sign test, and "+3" or " 3" does not parse at all.
        std::int32_t seconds = -1;
        const char* end = value->data() + value->size();
        const auto [at, ec] = std::from_chars(value->data(), end, seconds);
        if (value->empty() || ec != std::errc() || at != end || seconds < 0 ||
            seconds > MaxSeconds) {
            error = "\"" + *value + "\" is no number of seconds for \"--wait\" (0 to 2147483)";
            return false;
        }
        // The largest value gives 2147483000, which still fits 32 bits; one second more would
        // overflow.
        wait.LimitMs = seconds * 1000;
    }
    SetLockWait(wait);
    return true;
}

std::string DirectoryFault(std::string_view dir, std::string_view what) {
    const std::string named = "\"" + std::string(dir) + "\" of " + std::string(what);
    bool exists = false, directory = false;
    // A view need not end in a zero byte, hence the copy; the temporary lives until the call has
    // returned.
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
    // An empty fault also clears the caller's error. The file names are touched after this test,
    // so a directory that fails it leaves them as they were.
    error = DirectoryFault(dir, what);
    if (!error.empty()) return false;
    if (!PlaceFileNamesIn(dir)) {
        error = "\"" + dir + "\" of " + what + " is too long for the names of the files in it";
        return false;
    }
    return true;
}

bool ReadFormatOption(const TLongOptions& options, TOutputFormat& format, std::string& error) {
    format = TOutputFormat::ofText;
    const std::string* value = options.Last(FormatOption.Name);
    if (value == nullptr || *value == "text") return true;
    if (*value == "tsv" || *value == "json") {
        format = *value == "tsv" ? TOutputFormat::ofTsv : TOutputFormat::ofJson;
        return true;
    }
    error = Quoted(*value) + " is no format for \"--format\" (text, tsv or json)";
    return false;
}

bool ApplyCharsetOption(const TLongOptions& options, std::vector<std::string>& storage,
                        std::vector<const char*>& args, std::string& error) {
    args = options.Rest;
    const std::string* value = options.Last(CharsetOption.Name);
    const std::string set = value != nullptr ? AsciiLower(*value) : "cp865";
    // Off until every argument has converted, so a refusal below leaves it off too.
    SetParametersInCodePage(false);
    if (set == "cp865") return true;
    if (set != "utf-8" && set != "utf8") {
        // value is not null here: without the option the set is "cp865", which has returned above.
        error = Quoted(*value) + " is no charset for \"--charset\" (utf-8 or cp865)";
        return false;
    }
    // All the strings exist before a pointer into one is taken; growing the vector afterwards
    // could move them and leave args dangling.
    storage.assign(args.size(), {});
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string_view given(args[k]);
        TUtf8Fault fault;
        if (!Utf8ToCodePage(given, storage[k], &fault)) {
            error = Utf8FaultText("argument", given, fault);
            return false;
        }
    }
    // A loop of its own, so that args still holds the arguments as given when a conversion fails
    // halfway.
    for (std::size_t k = 0; k < args.size(); ++k)
        args[k] = storage[k].c_str();
    SetParametersInCodePage(true);
    return true;
}

bool CharsetIsUtf8(const TLongOptions& options) {
    const std::string* value = options.Last(CharsetOption.Name);
    const std::string set = value != nullptr ? AsciiLower(*value) : "cp865";
    return set == "utf-8" || set == "utf8";
}

bool ConvertLikeArguments(const TLongOptions& options, std::string& text, std::string& error) {
    if (!CharsetIsUtf8(options)) return true;
    // A separate target keeps the text whole for the error line, and for the caller on failure.
    std::string converted;
    TUtf8Fault fault;
    if (!Utf8ToCodePage(text, converted, &fault)) {
        error = Utf8FaultText("argument", text, fault);
        return false;
    }
    text = std::move(converted);
    return true;
}

std::string Utf8FaultText(std::string_view what, std::string_view text, const TUtf8Fault& fault) {
    const std::string named = std::string(what) + " " + Quoted(text);
    // At counts from 0 and the message from 1: the bad byte after "caf" is at 3 and is shown as
    // byte 4.
    if (fault.Malformed) return named + " is not UTF-8 (byte " + std::to_string(fault.At + 1) + ")";
    return named + " holds " + Quoted(text.substr(fault.At, fault.Length)) + " (" +
           UnicodeName(fault.Char) + "), which code page 865 lacks";
}
