#pragma once
// A child process whose standard input, output and error are a new pseudo-terminal, for
// tests of keyboard and console code: the test types into the terminal, watches its mode
// and reads what the child wrote, with no human and no standard input of its own.
//
// The child leads a new session whose controlling terminal is the pseudo-terminal, so a
// typed Ctrl-C sends it SIGINT. The terminal starts in its usual mode (canonical, echo,
// signal keys) except that output processing is off: bytes arrive exactly as written.

#include <functional>
#include <string>
#include <string_view>
#include <termios.h>

namespace testing_support {

struct TPtyEnd {
    std::string Result; // what the body returned
    std::string Screen; // every byte the child wrote to the terminal
    int ExitCode = -1;  // -1 when it did not exit
    int Signal = 0;     // the signal that ended it
};

class TPtySession {
public:
    // Runs Body in the child; the child then exits with code 0.
    explicit TPtySession(const std::function<std::string()>& body);
    ~TPtySession();
    TPtySession(const TPtySession&) = delete;
    TPtySession& operator=(const TPtySession&) = delete;

    void Type(std::string_view keys);
    // Waits (at most 5 s) until the terminal is no longer canonical: the child reads keys.
    bool WaitForKeyMode();
    // Output the child has written so far is collected; waits (at most 5 s) until Screen
    // holds Text.
    bool WaitForScreen(std::string_view text);
    // Waits (at most 5 s, then kills it) for the child's end and collects the rest.
    TPtyEnd Finish();

    termios Mode() const; // the terminal's mode now
    const termios& InitialMode() const { return Initial; }
    int ChildPid() const { return Pid; }

private:
    void Drain(int timeoutMs);
    int Master = -1;
    int Slave = -1; // kept open by the test, for reading the mode
    int ResultPipe = -1;
    int Pid = -1;
    termios Initial{};
    std::string Screen;
};

// True when the mode fields that key mode changes are as in Want.
bool SameKeyMode(const termios& got, const termios& want);

} // namespace testing_support
