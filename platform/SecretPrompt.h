#pragma once
// A secret typed at the terminal: asked for on the terminal that standard input is, and read
// without echo, so that neither the screen nor a terminal's scroll-back shows it.

#include "platform/Status.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Whether standard input is a terminal.
bool InputIsTerminal();

struct TSecret {
    std::string Text;     // what was typed before Enter
    bool Ended = false;   // Ctrl-D ended the input before Enter
    bool TooLong = false; // more than Room characters were typed; the rest was dropped
};

// Puts the terminal in key mode (platform/Keyboard.h: no echo, no line editing by the
// terminal), writes Prompt to the terminal of standard input at once, unbuffered (to
// standard error when that terminal cannot be written), reads keys up to Enter, and ends the
// line on the terminal itself, as the Enter was not echoed. Backspace takes back the last character
// typed and Ctrl-U all of them; keys without a character (cursor and function keys) are dropped.
// Signal keys work as ever, and the terminal's mode is put back however the reading ends.
// A prompt that cannot be written anywhere is reported, said of "the terminal", and nothing
// is read.
TStatus AskSecret(std::string_view prompt, std::size_t room, TSecret& secret);

} // namespace platform
