#include "server/IoError.h"

#include "platform/Process.h"
#include "platform/StdStreams.h"

#include <cstring>
#include <string>

void EndWithIoError(std::string_view action, std::string_view name, int error) {
    std::string line = "I/O error: cannot ";
    line.append(action).append(" ").append(name).append(": ").append(std::strerror(error));
    line += '\n';
    platform::WriteStdErr(line.data(), line.size());
    platform::ExitProcess(IoErrorExitCode);
}
