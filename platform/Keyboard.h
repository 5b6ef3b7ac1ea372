#pragma once
// Keys from standard input, one character at a time, in the PC form: a key that has no
// character (cursor, editing and function keys) arrives as the character 0 followed by
// its scan code (see platform/KeySequences.h for the table).
//
// On a terminal the keys are read in key mode: not canonical (no waiting for Enter), no
// echo, Enter read as CR (13), and the terminal's erase key (DEL, 127) read as backspace
// (8). Signal keys such as Ctrl-C keep working. A lone ESC is told from the start of a
// sequence by waiting EscapeWaitMs for the rest; an escape sequence of no known key is
// dropped. The terminal's own mode is put back when the reading is over, when the program
// ends, and before it is ended or stopped by SIGINT, SIGQUIT, SIGTERM, SIGHUP or SIGTSTP
// (key mode comes back on SIGCONT).
//
// When standard input is not a terminal its bytes are the keys, exactly as they are. When
// it has ended (or cannot be read) there is no key waiting, and reading a key gives Enter
// (13), so that a loop that reads up to Enter always finishes.

namespace platform {

constexpr int EscapeWaitMs = 50;

// The next key, waiting for one when none is there.
unsigned char ReadKey();
// True when a key can be read without waiting; the key stays to be read.
bool KeyWaiting();

// Holds the terminal in key mode for as long as it lives, so that keys typed between two
// reads are neither echoed nor edited by the terminal. Nests; does nothing when standard
// input is not a terminal. ReadKey and KeyWaiting hold one of their own while they run.
class TKeyMode {
public:
    TKeyMode();
    ~TKeyMode();
    TKeyMode(const TKeyMode&) = delete;
    TKeyMode& operator=(const TKeyMode&) = delete;
};

} // namespace platform
