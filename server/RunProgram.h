#pragma once
// Starting other programs: run one and wait for its end, run one under an abort check
// that can kill it, or start one in a chosen execution mode. None of them reports the
// program's exit code; they answer whether the program could be started.
//
// The program is the file named exactly: no search along PATH, and never a shell, so
// ";", "$(...)", quotes and the like in the argument text reach the program as they
// stand. The argument text is split at blanks (spaces and tabs) into words, which become
// the program's arguments after its name; leading, trailing and repeated blanks make no
// empty words, and an empty text gives none. The program inherits the environment and
// the standard descriptors (except in the detached mode).

#include "text/ShortStr.h"

#include <cstdint>
#include <functional>

// Asked every 10 ms while RunAndWait's program runs; true kills it. Empty: never.
using TAbortCheck = std::function<bool()>;

// Execution modes of RunProgram.
constexpr std::uint16_t ExecSync = 0;        // wait for the end
constexpr std::uint16_t ExecAsync = 1;       // return at once; the end is not kept
constexpr std::uint16_t ExecAsyncResult = 2; // return at once; the end is kept for a wait
constexpr std::uint16_t ExecBackground = 4;  // detached: own session, no console

// Termination reasons that ExecSync leaves in LastExecCode.
constexpr std::int32_t ExecEndExit = 0;  // the program exited, whatever its exit code
constexpr std::int32_t ExecEndFault = 2; // ended by a fault signal (SIGSEGV, SIGABRT, ...)
constexpr std::int32_t ExecEndKill = 3;  // ended by any other signal

// Set by RunProgram after a successful start: the termination reason in ExecSync, the
// process id in the other modes (32 bits, wide enough for any process id here). A failed
// start leaves it as it was.
extern std::int32_t LastExecCode;

// Runs the program in the caller's process group (it may use the terminal as a program
// run by a shell would) and returns once it has ended.
bool RunSync(const ShortStr<255>& program, const ShortStr<255>& args);

// Runs the program in a process group of its own and returns once it has ended. While
// it runs, AbortCheck is asked every 10 ms; each true answer kills the program's whole
// process group (the program and the descendants that stayed in its group) with SIGKILL.
// The program runs in the terminal's background, so it cannot read the terminal.
bool RunAndWait(const ShortStr<255>& program, const ShortStr<255>& args,
                const TAbortCheck& abortCheck = {});

// Starts the program in Mode:
//   ExecSync         as RunSync;
//   ExecAsync        in a process group of its own; reaped once it has ended;
//   ExecAsyncResult  in a process group of its own; its end stays for
//                    platform::WaitChild(LastExecCode, ...);
//   ExecBackground   in a session of its own, standard input, output and error on
//                    /dev/null; reaped once it has ended.
// Any other mode starts nothing and gives false.
bool RunProgram(const ShortStr<255>& program, const ShortStr<255>& args, std::uint16_t mode);
