#pragma once
// What the benchmarks that time an operation beside plain reads of its files share: the
// plain read, the clock, and the median of many rounds.

#include "support/AlignedBlock.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace bench {

// A buffer for ReadWhole: 128 KiB, as cat uses, starting on a page boundary as cat's does
// (see support/AlignedBlock.h for why that matters).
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
    return v[v.size() / 2];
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
