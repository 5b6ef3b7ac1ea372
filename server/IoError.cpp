/*
 * Joins the action, the name and the system's wording of the error number into one line, writes
 * it, then ends the program.
 */
#include "server/IoError.h"

#include "cli/ErrorLines.h"
#include "cli/ExitCodes.h"
#include "cli/ProgramFrame.h"

#include <cstring>
#include <string>

void EndWithIoError(std::string_view action, std::string_view name, int error) {
    std::string line = "I/O error: cannot ";
    line.append(action).append(" ").append(name).append(": ").append(std::strerror(error));
    line += '\n';
    WriteErrorText(line);
    EndProgram(IoErrorExitCode);
}
