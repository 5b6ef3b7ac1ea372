#include "cli/ProgramFrame.h"

#include "cli/ConsoleOutput.h"
#include "cli/ErrorLines.h"
#include "platform/Process.h"

namespace {

TProgramForm Form{"zarnacct", "\r\n", 1};

// The exit code once everything is written: output that did not get out turns any result
// into a failure, since the caller did not get what the command produced.
int Finish(int code) {
    if (FlushOutput() != 0) {
        WriteStdOutFailureLine(OutputError());
        code = Form.OutputLostCode;
    }
    if (ErrorOutputLost()) code = Form.OutputLostCode;
    return code;
}

} // namespace

int RunProgramFrame(int argc, char** argv, const TProgramForm& form, TProgramBody body) {
    platform::EnsureStdDescriptors();
    platform::IgnoreFileSizeSignal();
    platform::SetArguments(argc, argv);
    Form = form;
    SetErrorLineForm(form.Name, form.LineEnd);
    const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0),
                                            static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    return Finish(body(args));
}

void EndProgram(int code) {
    platform::ExitProcess(Finish(code));
}
