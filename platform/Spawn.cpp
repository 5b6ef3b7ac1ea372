/*
 * Starts child programs with posix_spawn, collects their ends with waitpid and kills process
 * groups. SpawnProgram wraps the error number from SpawnError, which first reaps detached children
 * that have ended, then builds the arguments and attributes, and finally records a new detached
 * child. UnwaitedChildren is the state these calls share: ReapUnwaited polls it without blocking
 * and keeps just the children still running.
 */
#include "platform/Spawn.h"

#include "platform/SysCalls.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

static_assert(sizeof(pid_t) <= sizeof(TProcessId));

std::vector<TProcessId> UnwaitedChildren;

// posix_spawn's attribute and file-action objects, released however the start ends.
class TSpawnSetup {
public:
    posix_spawnattr_t Attr{};
    posix_spawn_file_actions_t Actions{};

    TSpawnSetup() {
        AttrOk = Sys().SpawnAttrInit(&Attr) == 0;
        ActionsOk = Sys().SpawnActionsInit(&Actions) == 0;
    }
    // Each object has its own flag, because destroying one whose init failed is undefined.
    ~TSpawnSetup() {
        if (AttrOk) Sys().SpawnAttrDestroy(&Attr);
        if (ActionsOk) Sys().SpawnActionsDestroy(&Actions);
    }
    TSpawnSetup(const TSpawnSetup&) = delete;
    TSpawnSetup& operator=(const TSpawnSetup&) = delete;
    bool Ok() const { return AttrOk && ActionsOk; }

    int Configure(TSpawnKind kind) {
        // The empty mask unblocks every signal in the child, which would otherwise inherit
        // whatever the caller has blocked.
        short flags = POSIX_SPAWN_SETSIGMASK;
        sigset_t none;
        sigemptyset(&none);
        if (int rc = Sys().SpawnAttrSetSigMask(&Attr, &none); rc != 0) return rc;
        if (kind == TSpawnKind::skOwnGroup) {
            flags |= POSIX_SPAWN_SETPGROUP;
            // Group 0 makes the child's own pid its group id, which is why KillGroup can address
            // the group as -pid.
            if (int rc = Sys().SpawnAttrSetPgroup(&Attr, 0); rc != 0) return rc;
        }
        if (kind == TSpawnKind::skDetached) {
            flags |= POSIX_SPAWN_SETSID;
            for (int fd = 0; fd <= 2; ++fd) {
                const int rc = Sys().SpawnActionsAddOpen(&Actions, fd, "/dev/null",
                                                         fd == 0 ? O_RDONLY : O_WRONLY, 0);
                if (rc != 0) return rc;
            }
        }
        // The group and mask set above take effect only through their flags, so the flags gathered
        // on the way are stored last.
        return Sys().SpawnAttrSetFlags(&Attr, flags);
    }

private:
    bool AttrOk = false;
    bool ActionsOk = false;
};

} // namespace

namespace {

int SpawnError(const std::string& program, const std::vector<std::string>& args, TSpawnKind kind,
               TProcessId& pid) {
    ReapUnwaited();
    std::vector<char*> argv;
    // Two extra places: argument 0 and the closing null. The pointers borrow from program and
    // args, which outlive the spawn call.
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    TSpawnSetup setup;
    if (!setup.Ok()) return ENOMEM;
    if (const int rc = setup.Configure(kind); rc != 0) return rc;
    pid_t child = 0;
    const int rc =
        Sys().Spawn(&child, program.c_str(), &setup.Actions, &setup.Attr, argv.data(), environ);
    if (rc != 0) return rc;
    // Written on success only; after an error the caller's pid is unchanged.
    pid = child;
    if (kind == TSpawnKind::skDetached) Unwaited(pid);
    return 0;
}

} // namespace

TStatus SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                     TSpawnKind kind, TProcessId& pid) {
    return TStatus::Of(TOp::opRun, SpawnError(program, args, kind, pid)).Named(program);
}

// Fills end for wrEnded alone. That result also consumes the child, so asking again for the same
// pid gives wrFailed.
TWaitResult WaitChild(TProcessId pid, bool block, TChildEnd& end) {
    int status = 0;
    pid_t got;
    do {
        got = Sys().Waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return TWaitResult::wrFailed;
    if (got == 0) return TWaitResult::wrRunning;
    end.Exited = WIFEXITED(status);
    // An exit with code 3 gives Exited, ExitCode 3 and Signal 0; death by SIGKILL gives ExitCode
    // 0, Signal 9 and no Fault.
    end.ExitCode = end.Exited ? WEXITSTATUS(status) : 0;
    end.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    end.Fault = end.Signal == SIGSEGV || end.Signal == SIGBUS || end.Signal == SIGFPE ||
                end.Signal == SIGILL || end.Signal == SIGABRT || end.Signal == SIGTRAP ||
                end.Signal == SIGSYS;
    return TWaitResult::wrEnded;
}

TStatus KillGroup(TProcessId pid) {
    if (pid <= 0) return TStatus::Of(TOp::opRun, ESRCH); // -0 and -(-n) would name other groups
    return TStatus::Of(TOp::opRun, Sys().Kill(-pid, SIGKILL) == 0 ? 0 : errno);
}

void Unwaited(TProcessId pid) {
    UnwaitedChildren.push_back(pid);
}

void ReapUnwaited() {
    std::erase_if(UnwaitedChildren, [](TProcessId pid) {
        TChildEnd end;
        // wrFailed drops the pid too, since a child that cannot be waited for would otherwise stay
        // listed forever.
        return WaitChild(pid, false, end) != TWaitResult::wrRunning;
    });
}

} // namespace platform
