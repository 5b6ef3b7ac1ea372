/*
 * Starts a program with the words of one argument text, then waits for its end, polls it, or
 * returns at once. Every entry point goes through Start, which supplies the process id that the
 * later wait or kill needs. RunProgram records its outcome in LastExecCode, while RunSync and
 * RunAndWait discard how the child ended.
 */
#include "server/RunProgram.h"

#include "platform/LocalTime.h"
#include "platform/Spawn.h"

#include <algorithm>
#include <string>
#include <vector>

std::int32_t LastExecCode = 0;

namespace {

constexpr std::int32_t PollMs = 10;

std::vector<std::string> Words(const ShortStr<255>& args) {
    std::vector<std::string> words;
    const std::string_view text = args.View();
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", i);
        if (start == std::string_view::npos) break;
        // The last word may have no blank after it; min then turns npos into the text's size. In "
        // a  bc" the first word spans 1 to 2, the second 4 to 6, the end not included.
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        words.emplace_back(text.substr(start, end - start));
        i = end;
    }
    return words;
}

bool Start(const ShortStr<255>& program, const ShortStr<255>& args, platform::TSpawnKind kind,
           platform::TProcessId& pid) {
    const std::string_view name = program.View();
    // The name ends at its first NUL; without one, find gives npos and substr keeps all of it.
    return platform::SpawnProgram(std::string(name.substr(0, name.find('\0'))), Words(args), kind,
                                  pid)
        .Ok();
}

std::int32_t Reason(const platform::TChildEnd& end) {
    if (end.Exited) return ExecEndExit;
    return end.Fault ? ExecEndFault : ExecEndKill;
}

// Waits for the end of Pid; a child that is no longer ours (reaped elsewhere) ends the
// wait too, as a normal end.
platform::TChildEnd WaitEnd(platform::TProcessId pid) {
    platform::TChildEnd end;
    if (platform::WaitChild(pid, true, end) != platform::TWaitResult::wrEnded) end.Exited = true;
    return end;
}

} // namespace

bool RunSync(const ShortStr<255>& program, const ShortStr<255>& args) {
    platform::TProcessId pid = 0;
    if (!Start(program, args, platform::TSpawnKind::skForeground, pid)) return false;
    WaitEnd(pid);
    return true;
}

bool RunAndWait(const ShortStr<255>& program, const ShortStr<255>& args,
                const TAbortCheck& abortCheck) {
    platform::TProcessId pid = 0;
    if (!Start(program, args, platform::TSpawnKind::skOwnGroup, pid)) return false;
    platform::TChildEnd end;
    // A true answer from the check does not leave the loop: the killed child must still be
    // collected by WaitChild, which does not block here. The check is asked at least once, even
    // when the program ends immediately.
    for (;;) {
        // A kill that fails finds the group gone already; the wait below tells the end.
        if (abortCheck && abortCheck()) platform::KillGroup(pid);
        platform::SleepMs(PollMs);
        if (platform::WaitChild(pid, false, end) != platform::TWaitResult::wrRunning) break;
    }
    return true;
}

bool RunProgram(const ShortStr<255>& program, const ShortStr<255>& args, std::uint16_t mode) {
    platform::TProcessId pid = 0;
    switch (mode) {
    case ExecSync:
        if (!Start(program, args, platform::TSpawnKind::skForeground, pid)) return false;
        LastExecCode = Reason(WaitEnd(pid));
        return true;
    case ExecAsync:
    case ExecAsyncResult:
        if (!Start(program, args, platform::TSpawnKind::skOwnGroup, pid)) return false;
        // ExecAsyncResult skips this call, because its child's end has to remain available to a
        // later WaitChild.
        if (mode == ExecAsync) platform::Unwaited(pid);
        LastExecCode = pid;
        return true;
    case ExecBackground:
        if (!Start(program, args, platform::TSpawnKind::skDetached, pid)) return false;
        LastExecCode = pid;
        return true;
    default:
        return false;
    }
}
