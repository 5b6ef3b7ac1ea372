// Every command of the tool, and zarncheck, as whole processes on 100,000 and on 1,000,000
// users (10 groups, 100 memberships per 10 users and a share per 10 users), each beside its
// yardstick in turns (see CommandRuns.h); for each: the ratio to the yardstick at both
// sizes (limit 3), the growth of its time from 100k to 1M (limit 11x) and its peak memory
// at 1M (limit 64 MB). The database files at 1M take about 1.3 GB in the scratch directory.
//
//   MillionBench [rounds] [command]  (default 5 rounds; a command, "zarncheck" or "-lu" say,
//                                     runs only that case)

#include "BenchDir.h"
#include "BenchTiming.h"
#include "CommandRuns.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::TCase;
using bench::TFigures;
using bench::TSize;

constexpr TSize Hundred{100000, 10000, 1000000, 10000};
constexpr TSize Million{1000000, 100000, 10000000, 100000};

const std::string Checker = ZARNCHECK_BIN;

std::vector<TCase> AllCases(const TSize& size) {
    std::vector<TCase> cases = bench::Cases(size);
    for (TCase& c : bench::ChangeCases(size))
        cases.push_back(std::move(c));
    cases.push_back({"zarncheck",
                     [](int) { return std::vector<std::string>{Checker}; },
                     {"zarnd.usr", "zarnd.grp", "zarnd.mem", "zarnd.sha"},
                     0,
                     {},
                     0,
                     1});
    return cases;
}

struct TResult {
    TFigures At100k{}, At1M{};
    long PeakKb = -1;
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--rss") {
        const bench::TRun run =
            bench::Run(std::vector<std::string>(argv + 2, argv + argc), "/dev/null");
        std::printf("%ld\n", run.MaxRssKb);
        return 0;
    }
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
    const std::string only = argc > 2 ? argv[2] : "";
    const TBenchDir scratch("million");
    std::map<std::string, TResult> results;
    std::vector<std::string> order;
    for (const TSize& size : {Hundred, Million}) {
        std::printf("building %d users, %d groups, %d memberships, %d shares\n", size.Users,
                    size.Groups, size.Members, size.Shares);
        std::fflush(stdout);
        bench::BuildDatabase(size, false);
        for (const TCase& c : AllCases(size)) {
            if (!only.empty() && c.Name != only) continue;
            const TFigures f = bench::Measure(c, rounds);
            TResult& r = results[c.Name];
            if (size.Users == Hundred.Users) {
                r.At100k = f;
                order.push_back(c.Name);
            } else {
                r.At1M = f;
                if (c.Prepare) c.Prepare(rounds);
                r.PeakKb = bench::PeakMemoryKb(c.Args(rounds));
            }
        }
    }
    std::printf("%d rounds, medians; ratio to the yardstick (limit 3), growth 100k -> 1M "
                "(limit 11x), peak memory at 1M (limit 64 MB)\n",
                rounds);
    std::printf("  %-16s %10s %8s %10s %10s %8s %8s %9s\n", "command", "100k ms", "ratio", "1M ms",
                "yardstick", "ratio", "growth", "peak MB");
    for (const std::string& name : order) {
        const TResult& r = results[name];
        const double ratio100k = r.At100k.Command / r.At100k.Yardstick;
        const double ratio1M = r.At1M.Command / r.At1M.Yardstick;
        const double growth = r.At1M.Command / r.At100k.Command;
        const double mb = static_cast<double>(r.PeakKb) / 1024.0;
        const bool ok = ratio100k <= 3 && ratio1M <= 3 && growth <= 11 && r.PeakKb >= 0 && mb <= 64;
        std::printf("  %-16s %10.1f %8.2f %10.1f %10.1f %8.2f %7.1fx %9.1f  %s\n", name.c_str(),
                    r.At100k.Command, ratio100k, r.At1M.Command, r.At1M.Yardstick, ratio1M, growth,
                    mb, ok ? "ok" : "OVER");
    }
    return 0;
}
