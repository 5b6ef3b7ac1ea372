/*
 * Starts a program as a child process with pipes on its standard streams and gathers its output
 * and exit status. The constructor forks and the child sets up its descriptors, directory and
 * limits before exec, while the parent keeps the other pipe ends. Waiting for a text and waiting
 * for the end both go through Collect, which adds to the same Result, so output seen by one wait
 * is still there for the next. The child is reaped once, either by FinishWithin or by the
 * destructor.
 */
#include "helpers/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {
namespace {

// Close-on-exec removes the original pipe ends at exec, while the copies made by dup2 stay open as
// 0, 1 and 2. A write end inherited by some other program would hold back the end of file that
// Collect waits for.
void Pipe(int fds[2]) {
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

// Points descriptor Target at the file Name (in the child, between fork and exec).
void ToFile(const char* name, int target) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Status 126 means that the setup failed, 127 that execv did. _exit skips the exit handlers
    // and stream buffers copied from the parent.
    if (fd < 0) ::_exit(126);
    ::dup2(fd, target);
    ::close(fd);
}

// Runs in the child between fork and exec, so it only makes calls that are safe there: a
// test process may run threads, and one of them may hold the allocator's lock at the fork.
[[noreturn]] void ExecChild(char* const* argv, const TChildOptions& options, int in, int out,
                            int err) {
    ::dup2(in, 0);
    if (options.CloseStdOut) {
        ::close(1);
    } else if (!options.StdOutFile.empty()) {
        ToFile(options.StdOutFile.c_str(), 1);
    } else {
        ::dup2(out, 1);
    }
    if (!options.StdErrFile.empty()) {
        ToFile(options.StdErrFile.c_str(), 2);
    } else {
        ::dup2(err, 2);
    }
    // Comes after the redirections, so relative output names are resolved in the parent's
    // directory, but a relative program path is resolved in WorkDir.
    if (!options.WorkDir.empty() && ::chdir(options.WorkDir.c_str()) != 0) ::_exit(126);
    if (options.AddressSpaceLimit >= 0) {
        const rlimit lim{static_cast<rlim_t>(options.AddressSpaceLimit),
                         static_cast<rlim_t>(options.AddressSpaceLimit)};
        if (::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(126);
    }
    // Past the limit the signal kills the program if left at its default; if ignored, which exec
    // preserves, the write fails with EFBIG instead.
    if (options.FileSizeLimit >= 0) {
        ::signal(SIGXFSZ, options.DefaultFileSizeSignal ? SIG_DFL : SIG_IGN);
        const rlimit lim{static_cast<rlim_t>(options.FileSizeLimit),
                         static_cast<rlim_t>(options.FileSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Holds the child just before exec, with everything else set up, until the read returns a byte
    // or end of file; an interrupted read is tried again.
    if (options.Gate >= 0) {
        char go;
        while (::read(options.Gate, &go, 1) < 0 && errno == EINTR) {
        }
    }
    ::execv(argv[0], argv);
    ::_exit(127);
}

} // namespace

TChild::TChild(const std::string& program, const std::vector<std::string>& args,
               const TChildOptions& options) {
    // Built before the fork because growing a vector allocates, which the child must not do. The
    // pointers refer to the caller's strings, and execv leaves them unchanged.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int in[2], out[2], err[2];
    Pipe(in);
    Pipe(out);
    Pipe(err);
    ChildPid = ::fork();
    if (ChildPid < 0) throw std::runtime_error("fork failed");
    if (ChildPid == 0) ExecChild(argv.data(), options, in[0], out[1], err[1]);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // OutPipe is set only if the child writes to the pipe; Collect skips a negative descriptor.
    if (options.CloseStdOut || !options.StdOutFile.empty())
        ::close(out[0]);
    else
        OutPipe = out[0];
    // Kept even when stderr goes to a file: after exec nobody holds the write end, so Collect just
    // reads end of file.
    ErrPipe = err[0];
    if (!options.Stdin.empty()) {
        const ssize_t n = ::write(in[1], options.Stdin.data(), options.Stdin.size());
        (void)n;
    }
    if (options.KeepStdinOpen)
        InPipe = in[1];
    else
        ::close(in[1]);
}

void TChild::CloseStdin() {
    if (InPipe >= 0) ::close(InPipe);
    // Makes a second call do nothing, as when the destructor follows Finish.
    InPipe = -1;
}

bool TChild::WaitForOut(const std::string& text, int timeoutMs) {
    return Collect(timeoutMs, &Result.Out, text);
}

bool TChild::WaitForErr(const std::string& text, int timeoutMs) {
    return Collect(timeoutMs, &Result.Err, text);
}

TChild::~TChild() {
    CloseStdin();
    // An unreaped child is killed and waited for, so no zombie remains. After reaping, the pid may
    // belong to another process and must not be signalled.
    if (!Reaped && ChildPid > 0) {
        ::kill(ChildPid, SIGKILL);
        ::waitpid(ChildPid, nullptr, 0);
    }
    if (OutPipe >= 0) ::close(OutPipe);
    if (ErrPipe >= 0) ::close(ErrPipe);
}

// Reads both pipes whichever one is asked about, since a child blocked on a full stderr would
// never print the awaited stdout. With a sink it returns true once text appears there; without
// one, once both pipes have closed. A negative timeout waits without limit.
bool TChild::Collect(int timeoutMs, const std::string* sink, const std::string& text) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int* fds[2] = {&OutPipe, &ErrPipe};
    std::string* sinks[2] = {&Result.Out, &Result.Err};
    for (;;) {
        // Checked before polling, so text from an earlier wait counts, and over the whole output,
        // so text split between two reads is found.
        if (sink != nullptr && sink->find(text) != std::string::npos) return true;
        pollfd p[2];
        int n = 0;
        // Maps a poll slot back to its stream: once stdout is closed, stderr sits in slot 0 and
        // which[0] is 1.
        int which[2];
        for (int i = 0; i < 2; ++i) {
            if (*fds[i] < 0) continue;
            p[n] = {*fds[i], POLLIN, 0};
            which[n++] = i;
        }
        // Nothing more can arrive, which is success when waiting for the end and failure when the
        // text never came.
        if (n == 0) return sink == nullptr;
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            wait = static_cast<int>(left.count());
        }
        // An interrupted poll goes round again, with the remaining time worked out anew from the
        // deadline.
        if (::poll(p, static_cast<nfds_t>(n), wait) < 0) continue;
        for (int k = 0; k < n; ++k) {
            // Any event leads to a read, a hang-up included, since the read then returns the
            // remaining bytes or the 0 that closes this side.
            if (p[k].revents == 0) continue;
            char buf[4096];
            const ssize_t got = ::read(p[k].fd, buf, sizeof buf);
            if (got > 0) {
                sinks[which[k]]->append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(p[k].fd);
                *fds[which[k]] = -1;
            }
        }
    }
}

std::optional<TChildResult> TChild::FinishWithin(int timeoutMs) {
    if (!Reaped) {
        // On a timeout the child runs on and what it printed is kept, so the caller may wait
        // again.
        if (!Collect(timeoutMs)) return std::nullopt;
        int status = 0;
        ::waitpid(ChildPid, &status, 0);
        Reaped = true;
        if (WIFEXITED(status)) Result.ExitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) Result.Signal = WTERMSIG(status);
    }
    return Result;
}

TChildResult TChild::Finish() {
    // A child that reads its input to the end would otherwise never exit, and the wait below has
    // no limit.
    CloseStdin();
    // Without a deadline or a text, Collect can only return true, so the optional holds a value.
    return *FinishWithin(-1);
}

TChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                      const TChildOptions& options) {
    return TChild(program, args, options).Finish();
}

} // namespace testing_support
