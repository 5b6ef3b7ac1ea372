#include "app/CheckTool.h"
#include "cli/ConsoleOutput.h"
#include "cli/ErrorLines.h"
#include "platform/Process.h"

#include <vector>

int main(int argc, char** argv) {
    platform::EnsureStdDescriptors();
    SetErrorLineForm("zarncheck", "\n");
    const std::vector<const char*> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    int exitCode = RunCheckTool(args);
    if (FlushOutput() != 0) {
        WriteStdOutFailureLine(OutputError());
        exitCode = ExitCheckTrouble;
    }
    return exitCode;
}
