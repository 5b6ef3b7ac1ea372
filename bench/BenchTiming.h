#pragma once
// What the benchmarks that time an operation beside plain reads of its files share: the
// plain read, a whole run of a program, the clock, and the median of many rounds.

#include "io/AlignedBlock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

// A buffer for ReadWhole: 128 KiB, as cat uses, starting on a page boundary as cat's does
// (see io/AlignedBlock.h for why that matters).
using TReadBuffer = TAlignedBlock;
inline TReadBuffer ReadBuffer() {
    return TReadBuffer(128 * 1024);
}

// The bytes of the file, read whole into Buffer one block after the other.
inline std::size_t ReadWhole(const char* name, TReadBuffer& buffer) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t total = 0;
    for (ssize_t got; (got = ::read(fd, buffer.Data(), buffer.Size())) > 0;)
        total += static_cast<std::size_t>(got);
    ::close(fd);
    return total;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One whole run of a program: its time, its peak memory and its exit code (-1 when it did
// not exit normally or could not be started).
struct TRun {
    double Ms = 0;
    long MaxRssKb = 0;
    int ExitCode = -1;
};

// Runs Argv (the program found on PATH) with standard output to OutFile (truncated) and
// standard error to /dev/null.
inline TRun Run(const std::vector<std::string>& argv, const std::string& outFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    TRun run;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        run.MaxRssKb = usage.ru_maxrss;
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

template <class TWork> double Milliseconds(TWork work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The medians of Plain and Work over Rounds rounds, measured in turns, so that a shared
// machine's drift hits both alike; one round before them warms the caches.
template <class TPlain, class TWork>
void MeasureInTurns(int rounds, TPlain plain, TWork work, double& plainMs, double& workMs) {
    std::vector<double> ps, ws;
    for (int round = -1; round < rounds; ++round) {
        const double p = Milliseconds(plain);
        const double w = Milliseconds(work);
        if (round < 0) continue;
        ps.push_back(p);
        ws.push_back(w);
    }
    plainMs = Median(ps);
    workMs = Median(ws);
}

} // namespace bench
