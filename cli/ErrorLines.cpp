/*
 * Composes the one-line messages for standard error and sends them out through a single point. The
 * functions for particular failures only build a text and hand it to WriteErrorLine, which frames
 * it with the program's name, the line number and the line end; WriteErrorText then writes or
 * collects it. The form, line number and target are file-wide state, so each setter affects what
 * is written after it.
 */
#include "cli/ErrorLines.h"

#include "cli/ConsoleOutput.h"
#include "platform/ErrorText.h"
#include "platform/File.h"
#include "platform/StdStreams.h"

#include <string>

namespace {

std::string_view Program = "zarnacct";
std::string_view LineEnd = "\r\n";
bool ErrorLost = false;          // a write to standard error failed
int ContextLine = 0;             // after the program's name, "line 4: " when not 0
std::string* Deferred = nullptr; // set: lines collect here instead of going out

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

void SetErrorLineForm(std::string_view program, std::string_view lineEnd) {
    Program = program;
    LineEnd = lineEnd;
}

void WriteErrorText(std::string_view text) {
    if (Deferred != nullptr) {
        Deferred->append(text);
        return;
    }
    FlushOutput(); // a failure here is reported when the program ends
    if (!platform::WriteStdErr(text.data(), text.size()).Ok()) ErrorLost = true;
}

void WriteErrorLine(std::string_view text) {
    std::string line(Program);
    line.append(": ");
    if (ContextLine > 0) line.append("line ").append(std::to_string(ContextLine)).append(": ");
    line.append(text).append(LineEnd);
    WriteErrorText(line);
}

void SetErrorLineNumber(int line) {
    ContextLine = line;
}

void DeferErrorLines(std::string* into) {
    // Only the pointer is kept: the string has to live until another call replaces it.
    Deferred = into;
}

bool ErrorOutputLost() {
    return ErrorLost;
}

void WriteFailureLine(const TStatus& status) {
    // Held by another program past the wait: said so whatever the open was for (also the
    // open that would undo an interrupted change).
    if (platform::IsHeldElsewhere(status.Error)) {
        WriteErrorLine(status.Path + " is held by another program");
        return;
    }
    if (status.Op == TOp::opRecover) {
        WriteErrorLine("an interrupted change of " + status.Path +
                       " cannot be undone: " + platform::ErrorText(status.Error) +
                       "; run again with write access to its directory");
        return;
    }
    // opRecover has returned above, so whatever is neither a read nor a write reads "cannot run ".
    const char* verb = status.Op == TOp::opRead    ? "cannot read "
                       : status.Op == TOp::opWrite ? "cannot write "
                                                   : "cannot run ";
    WriteErrorLine(verb + status.Path + ": " + platform::ErrorText(status.Error));
}

void WriteLockWaitLine(std::string_view file) {
    WriteErrorLine("waiting for " + std::string(file) + ", which another program holds");
}

void WriteStdOutFailureLine(int error) {
    WriteErrorLine("cannot write standard output: " + platform::ErrorText(error));
}

void WriteNotAnIdLine(std::string_view text) {
    WriteErrorLine(Quoted(text) + " is not an id");
}

void WriteOptionHintLine(std::string_view argument) {
    // The argument must not be empty. A second slash marks a path: "/srv/ftp" has one at index 4
    // and is named as a path read as option "/s", while "/pw" has none and counts as a parameter.
    const bool path = argument[0] == '/' && argument.find('/', 1) != std::string_view::npos;
    WriteErrorLine(Quoted(argument) + " was read as option " + Quoted(argument.substr(0, 2)) +
                   (path ? ", not as a path; give paths after \"--\""
                         : ", not as a parameter; give parameters after \"--\""));
}

void WriteIgnoredHintLine(std::string_view argument) {
    WriteErrorLine(Quoted(argument) + " was ignored; give parameters after \"--\"");
}
