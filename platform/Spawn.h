#pragma once
// Child programs: started with posix_spawn from the file named exactly (no search along
// PATH, never through a shell), with the given words as their arguments and the current
// environment; waited for; killed together with their descendants.

#include "platform/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Wide enough for any process id of the platform.
using TProcessId = std::int32_t;

enum class TSpawnKind {
    // In the caller's process group, like a program a shell runs in the foreground: it
    // may read the terminal and receives the terminal's Ctrl-C.
    skForeground,
    // In a process group of its own that it leads, so that KillGroup reaches every
    // descendant that stays in the group. It runs in the terminal's background.
    skOwnGroup,
    // In a session of its own, standard input, output and error on /dev/null, and never
    // waited for: the layer reaps it once it has ended (see ReapUnwaited).
    skDetached,
};

// Starts Program with argument 0 = Program and then Args. Returns success, or the error that
// kept it from starting (ENOENT when there is no such file, EACCES, ENOEXEC, ...) with the
// program's name.
TStatus SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                     TSpawnKind kind, TProcessId& pid);

struct TChildEnd {
    bool Exited = false; // ended by exit; ExitCode holds its code
    int ExitCode = 0;
    int Signal = 0;     // the signal that ended it, when it did not exit
    bool Fault = false; // that signal reports a fault of the program (SIGSEGV, SIGABRT, ...)
};

enum class TWaitResult { wrEnded, wrRunning, wrFailed };

// Whether child Pid has ended, waiting for that when Block. wrFailed when Pid is no
// child of this process (any more), so that no caller waits for it forever.
TWaitResult WaitChild(TProcessId pid, bool block, TChildEnd& end);

// Sends SIGKILL to the process group that child Pid leads. Returns success or the error.
TStatus KillGroup(TProcessId pid);

// Marks child Pid as one whose end nobody will ask for; it is reaped once it has ended
// by a later SpawnProgram or ReapUnwaited, so it leaves no zombie behind.
void Unwaited(TProcessId pid);
void ReapUnwaited();

} // namespace platform
