/*
 * Forks a child that runs a given function on a new pseudo-terminal, while the parent holds the
 * master side as keyboard and screen. Terminal output gathers in Screen through Drain, which
 * WaitForScreen and Finish call, and the function's returned string comes back over a separate
 * pipe, so that it does not mix with the screen. Finish reaps the child and returns both; the
 * destructor kills a child that was not finished.
 */
#include "helpers/PtySession.h"

#include "cli/ConsoleOutput.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto Patience = std::chrono::seconds(5);

// Goes on after partial writes and interrupted calls; any other error ends it silently, with the
// rest unsent.
void WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

[[noreturn]] void RunChild(const char* slaveName, int master, int pipeRead, int pipeWrite,
                           const std::function<std::string()>& body) {
    ::close(master);
    ::close(pipeRead);
    ::setsid();
    // Opened after setsid, because only a session leader without a controlling terminal can take
    // one with TIOCSCTTY.
    const int tty = ::open(slaveName, O_RDWR);
    if (tty < 0) ::_exit(120);
    ::ioctl(tty, TIOCSCTTY, 0);
    for (int fd = 0; fd <= 2; ++fd)
        ::dup2(tty, fd);
    if (tty > 2) ::close(tty);
    const std::string result = body();
    FlushOutput(); // the console output that the body left in the buffer
    // Finish reads the pipe only after the child has ended, so the result must fit in the pipe's
    // buffer.
    WriteAll(pipeWrite, result);
    ::_exit(0);
}

} // namespace

TPtySession::TPtySession(const std::function<std::string()>& body) {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const std::string slaveName = ::ptsname(Master);
    Slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (Slave < 0) throw std::runtime_error("cannot open the pseudo-terminal");
    termios t{};
    ::tcgetattr(Slave, &t);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag |= ICANON | ECHO | ISIG;
    t.c_iflag |= ICRNL;
    ::tcsetattr(Slave, TCSANOW, &t);
    ::tcgetattr(Slave, &Initial);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    Pid = ::fork();
    if (Pid < 0) throw std::runtime_error("fork failed");
    if (Pid == 0) RunChild(slaveName.c_str(), Master, fds[0], fds[1], body);
    ::close(fds[1]);
    // With the parent's write end closed, the read in Finish meets end of file once the child is
    // gone.
    ResultPipe = fds[0];
}

TPtySession::~TPtySession() {
    // Finish sets Pid to -1, so a child already reaped is not signalled here.
    if (Pid > 0) {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
    }
    for (int fd : {Master, Slave, ResultPipe})
        if (fd >= 0) ::close(fd);
}

void TPtySession::Type(std::string_view keys) {
    WriteAll(Master, keys);
}

bool TPtySession::WaitForKeyMode() {
    const auto end = Clock::now() + Patience;
    while (Clock::now() < end) {
        if ((Mode().c_lflag & ICANON) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void TPtySession::Drain(int timeoutMs) {
    pollfd p{Master, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        const ssize_t n = ::read(Master, buf, sizeof buf);
        if (n <= 0) return;
        Screen.append(buf, static_cast<std::size_t>(n));
        // Only the first poll waits; after that the loop takes what is already there and returns.
        timeoutMs = 0;
    }
}

bool TPtySession::WaitForScreen(std::string_view text) {
    const auto end = Clock::now() + Patience;
    // Searches all output since the start, so text that came earlier counts at once.
    while (Screen.find(text) == std::string::npos) {
        if (Clock::now() >= end) return false;
        Drain(10);
    }
    return true;
}

TPtyEnd TPtySession::Finish() {
    TPtyEnd r;
    const auto end = Clock::now() + Patience;
    int status = 0;
    pid_t got = 0;
    // Draining while waiting keeps a child from blocking on a full terminal and so never ending.
    while ((got = ::waitpid(Pid, &status, WNOHANG)) == 0 && Clock::now() < end)
        Drain(5);
    if (got == 0) {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, &status, 0);
    }
    Pid = -1;
    Drain(0);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(ResultPipe, buf, sizeof buf)) > 0)
        r.Result.append(buf, static_cast<std::size_t>(n));
    if (WIFEXITED(status)) r.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.Signal = WTERMSIG(status);
    r.Screen = Screen;
    return r;
}

termios TPtySession::Mode() const {
    termios t{};
    ::tcgetattr(Slave, &t);
    return t;
}

bool SameKeyMode(const termios& got, const termios& want) {
    return got.c_lflag == want.c_lflag && got.c_iflag == want.c_iflag &&
           got.c_cc[VMIN] == want.c_cc[VMIN] && got.c_cc[VTIME] == want.c_cc[VTIME];
}

} // namespace testing_support
