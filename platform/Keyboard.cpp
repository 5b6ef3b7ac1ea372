#include "platform/Keyboard.h"

#include "platform/KeySequences.h"
#include "platform/SysCalls.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int KeyFd = STDIN_FILENO;
constexpr unsigned char Enter = 13;
constexpr unsigned char Backspace = 8;
constexpr unsigned char Delete = 127;
constexpr char Esc = 27;

// Key mode. Saved and the old signal actions are read by the signal handlers.
int Depth = 0;
volatile sig_atomic_t Active = 0; // key mode is applied to the terminal
termios Saved{};
termios Raw{};
bool AtExitSet = false;

constexpr int Signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};
struct sigaction OldActions[std::size(Signals)];
bool Caught[std::size(Signals)] = {};

// Bytes read but not yet turned into keys, and keys ready to be handed out.
std::string Inbox;
std::deque<unsigned char> Keys;
bool Terminal = false;

void InstallHandlers();

void OnSignal(int sig) {
    const int savedErrno = errno;
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        if (Signals[i] != sig) continue;
        if (sig == SIGCONT) {
            // Back from a stop: key mode again, and the handlers that the stop took away.
            if (Active) {
                InstallHandlers();
                Sys().Tcsetattr(KeyFd, TCSANOW, &Raw);
            }
            const auto old = OldActions[i].sa_handler;
            if (old != SIG_DFL && old != SIG_IGN && !(OldActions[i].sa_flags & SA_SIGINFO))
                old(sig);
        } else {
            // Put the terminal back, then let the program's own action take the signal.
            Sys().Tcsetattr(KeyFd, TCSANOW, &Saved);
            Sys().Sigaction(sig, &OldActions[i], nullptr);
            Sys().Raise(sig); // delivered once this handler returns
        }
    }
    errno = savedErrno;
}

void InstallHandlers() {
    struct sigaction act {};
    act.sa_handler = OnSignal;
    sigemptyset(&act.sa_mask);
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        if (Caught[i]) Sys().Sigaction(Signals[i], &act, nullptr);
}

void CatchSignals() {
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        // A signal the program ignores cannot end it, so it needs no restoring; one whose
        // action cannot be read is left alone, as nothing could put that action back.
        Caught[i] = Sys().Sigaction(Signals[i], nullptr, &OldActions[i]) == 0 &&
                    OldActions[i].sa_handler != SIG_IGN;
    }
    InstallHandlers();
}

void ReleaseSignals() {
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        if (Caught[i]) Sys().Sigaction(Signals[i], &OldActions[i], nullptr);
}

void RestoreAtExit() {
    if (Active) Sys().Tcsetattr(KeyFd, TCSANOW, &Saved);
    Active = 0;
}

void EnterKeyMode() {
    Terminal = Sys().Isatty(KeyFd) == 1;
    if (!Terminal || Sys().Tcgetattr(KeyFd, &Saved) != 0) return;
    Raw = Saved;
    Raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL);
    Raw.c_iflag &= ~tcflag_t(ICRNL | INLCR | IGNCR);
    Raw.c_cc[VMIN] = 1;
    Raw.c_cc[VTIME] = 0;
    if (!AtExitSet) AtExitSet = std::atexit(RestoreAtExit) == 0;
    // Handlers first: a signal between the two steps must still find the mode to restore.
    Active = 1;
    CatchSignals();
    if (Sys().Tcsetattr(KeyFd, TCSANOW, &Raw) != 0) {
        Active = 0;
        ReleaseSignals();
    }
}

void LeaveKeyMode() {
    if (!Active) return;
    Sys().Tcsetattr(KeyFd, TCSANOW, &Saved);
    Active = 0;
    ReleaseSignals();
}

enum class TFill { fBytes, fTimeout, fEnded };

// Waits up to timeoutMs (-1: without limit) for input and adds what arrived to Inbox.
// Off a terminal one byte at a time, so that no byte meant for someone else is taken.
TFill Fill(int timeoutMs) {
    pollfd p{KeyFd, POLLIN, 0};
    int ready;
    do {
        ready = Sys().Poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) return TFill::fTimeout;
    if (ready < 0 || (p.revents & POLLNVAL)) return TFill::fEnded;
    char buf[64];
    ssize_t n;
    do {
        n = Sys().Read(KeyFd, buf, Terminal ? sizeof buf : 1);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return TFill::fEnded;
    Inbox.append(buf, static_cast<std::size_t>(n));
    return TFill::fBytes;
}

// Turns the bytes of Inbox into keys as far as they go. False when Inbox starts with an
// escape sequence that is not complete yet.
bool Translate() {
    while (!Inbox.empty()) {
        const auto first = static_cast<unsigned char>(Inbox[0]);
        if (!Terminal || first != Esc) {
            Keys.push_back(Terminal && first == Delete ? Backspace : first);
            Inbox.erase(0, 1);
            continue;
        }
        std::size_t len = 1;
        TSequenceMatch m = MatchKeySequence(Inbox.substr(0, len));
        while (m.State == TSequenceState::ssIncomplete && len < Inbox.size())
            m = MatchKeySequence(Inbox.substr(0, ++len));
        switch (m.State) {
        case TSequenceState::ssIncomplete:
            return false;
        case TSequenceState::ssKey:
            Keys.push_back(0);
            Keys.push_back(m.ScanCode);
            Inbox.erase(0, len);
            break;
        case TSequenceState::ssUnknown:
            Inbox.erase(0, len);
            break;
        case TSequenceState::ssNotSequence: // ESC, then the next byte as a key of its own
            Keys.push_back(first);
            Inbox.erase(0, 1);
            break;
        }
    }
    return true;
}

// The ESC at the front of Inbox had nothing after it in time: it is the Escape key.
void TakeLoneEscape() {
    Keys.push_back(static_cast<unsigned char>(Esc));
    Inbox.erase(0, 1);
}

} // namespace

TKeyMode::TKeyMode() {
    if (Depth++ == 0) EnterKeyMode();
}

TKeyMode::~TKeyMode() {
    if (--Depth == 0) LeaveKeyMode();
}

unsigned char ReadKey() {
    const TKeyMode mode;
    while (Keys.empty()) {
        if (!Translate()) {
            if (Fill(EscapeWaitMs) != TFill::fBytes) TakeLoneEscape();
            continue;
        }
        if (!Keys.empty()) break;
        if (Fill(-1) == TFill::fEnded) return Enter;
    }
    const unsigned char key = Keys.front();
    Keys.pop_front();
    return key;
}

bool KeyWaiting() {
    const TKeyMode mode;
    Translate();
    if (Keys.empty() && Inbox.empty() && Fill(0) == TFill::fBytes) Translate();
    // A sequence still arriving counts: ReadKey will have it within EscapeWaitMs.
    return !Keys.empty() || !Inbox.empty();
}

} // namespace platform
