#include "platform/InputLine.h"

#include "platform/SysCalls.h"

#include <cerrno>

namespace platform {

TStatus ReadInputLine(int fd, const char* name, std::size_t room, TInputLine& line) {
    line = {};
    for (;;) {
        char c = 0;
        const ssize_t n = Sys().Read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return TStatus::ReadFailed(name, errno);
        if (n == 0) {
            line.Ended = line.Text.empty();
            break;
        }
        if (c == '\n') break;
        // One byte more than Room may be the CR of a CR LF.
        if (line.Text.size() > room) {
            line.TooLong = true;
            return {};
        }
        line.Text += c;
    }
    // A CR right before the LF belongs to the line end (a file written with CR LF); one at
    // the end of an input without LF as well.
    if (!line.Text.empty() && line.Text.back() == '\r') line.Text.pop_back();
    line.TooLong = line.Text.size() > room;
    return {};
}

} // namespace platform
