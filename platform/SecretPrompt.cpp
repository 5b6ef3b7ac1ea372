#include "platform/SecretPrompt.h"

#include "platform/File.h"
#include "platform/Keyboard.h"
#include "platform/SysCalls.h"

#include <unistd.h>

namespace platform {
namespace {

constexpr unsigned char Enter = 13;
constexpr unsigned char LineFeed = 10;
constexpr unsigned char Backspace = 8;
constexpr unsigned char EndOfInput = 4; // Ctrl-D, a plain key in key mode
constexpr unsigned char KillLine = 21;  // Ctrl-U

// The prompt goes to the terminal itself, so that it is seen even when standard output and
// standard error are redirected; a terminal opened for reading alone gets it on standard
// error.
TStatus WriteToTerminal(std::string_view text) {
    std::size_t put = 0;
    if (WriteFile(STDIN_FILENO, text.data(), text.size(), put).Ok()) return {};
    return WriteFile(STDERR_FILENO, text.data() + put, text.size() - put, put)
        .Named("the terminal");
}

} // namespace

bool InputIsTerminal() {
    return Sys().Isatty(STDIN_FILENO) == 1;
}

TStatus AskSecret(std::string_view prompt, std::size_t room, TSecret& secret) {
    secret = {};
    {
        // Key mode before the prompt, and one for the whole line: no key typed ahead of the
        // prompt or between two reads is echoed either.
        const TKeyMode mode;
        if (TStatus s = WriteToTerminal(prompt); !s.Ok()) return s;
        for (;;) {
            const unsigned char key = ReadKey();
            if (key == Enter || key == LineFeed) break;
            if (key == EndOfInput) {
                secret.Ended = true;
                break;
            }
            if (key == 0) { // a key without a character: its scan code follows
                ReadKey();
                continue;
            }
            if (key == Backspace) {
                if (!secret.Text.empty()) secret.Text.pop_back();
                continue;
            }
            if (key == KillLine) {
                secret.Text.clear();
                continue;
            }
            if (secret.Text.size() == room)
                secret.TooLong = true;
            else
                secret.Text += static_cast<char>(key);
        }
    }
    // The Enter was not echoed: the terminal's cursor is still behind the prompt. A failure
    // here loses nothing that was typed.
    WriteToTerminal("\n");
    return {};
}

} // namespace platform
