#include "cli/ProgramFrame.h"

#include "cli/ConsoleOutput.h"
#include "cli/ErrorLines.h"
#include "platform/Process.h"

#include <new>

namespace {

TProgramForm Form{"zarnacct", "\r\n", 1};

// The exit code once everything is written: output that did not get out turns any result
// into a failure, since the caller did not get what the command produced.
int Finish(int code) {
    if (FlushOutput() != 0) {
        WriteStdOutFailureLine(OutputError());
        code = Form.FailedCode;
    }
    if (ErrorOutputLost()) code = Form.FailedCode;
    return code;
}

} // namespace

int RunProgramFrame(int argc, char** argv, const TProgramForm& form, TProgramBody body) {
    platform::EnsureStdDescriptors();
    platform::IgnoreFileSizeSignal();
    platform::ReturnLargeBlocks();
    platform::SetArguments(argc, argv);
    Form = form;
    SetErrorLineForm(form.Name, form.LineEnd);
    const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0),
                                            static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    try {
        return Finish(body(args));
    } catch (const std::bad_alloc&) {
        // A database far larger than the memory at hand: said and ended like any failure,
        // not with an uncaught exception. Nothing was changed: a change that was under way
        // is undone by its object on the way out, or by its journal at the next open.
        WriteErrorLine("out of memory");
        return Finish(Form.FailedCode);
    }
}

void EndProgram(int code) {
    platform::ExitProcess(Finish(code));
}
