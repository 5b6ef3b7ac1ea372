/*
 * Composes single-line messages and hands each, with the tool's name in front, to standard error
 * in one write.
 */
#include "app/ErrorLines.h"

#include "platform/ErrorText.h"
#include "platform/StdStreams.h"

#include <string>

namespace {

void WriteErrorLine(const std::string& text) {
    const std::string line = "zarnacct: " + text + "\r\n";
    platform::WriteStdErr(line.data(), line.size());
}

} // namespace

void WriteFailureLine(const ShortStr<255>& fileName, int error) {
    // An error of 0 means there is no system reason to look up.
    const std::string reason = error != 0 ? platform::ErrorText(error) : "write failed";
    WriteErrorLine("cannot write " + fileName.Str() + ": " + reason);
}

void WritePathHintLine(std::string_view argument) {
    const std::string arg(argument);
    // The option is the argument's first two characters: "/srv/ftp" is reported as "/s".
    WriteErrorLine("\"" + arg + "\" was read as option \"" + arg.substr(0, 2) +
                   "\", not as a path; give paths after \"--\"");
}
