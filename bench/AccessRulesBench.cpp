// CheckAccessRules over a configuration file of 100 and of 10,000 rule lines in its
// section, read afresh on every call as the server does, beside a plain read of the same
// file into memory in 64 KiB blocks. The machine is shared, so only the ratio of the two,
// measured in the same run, means much; it is printed at the end, beside its limit.

#include "BenchDir.h"
#include "io/LineReader.h"
#include "io/RecFile.h"
#include "server/AccessRules.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A scratch directory holding zarnd.cfg with some lines before the section and then
// `rules` rule lines of mixed kinds, none of which applies to the user measured.
class TConfigDir {
public:
    explicit TConfigDir(int rules) : Scratch("rules") {
        std::ofstream cfg("zarnd.cfg", std::ios::binary | std::ios::trunc);
        cfg << "[server]\r\nport=21\r\n\r\n[accessrules]\r\n# generated\r\n";
        for (int k = 0; k < rules; ++k) {
            const std::string n = std::to_string(k);
            if (k % 2 == 0)
                cfg << "d:u:user" << n << "*,guest" << n << ";i:10." << k % 256 << ".*;w:rule " << n
                    << "\r\n";
            else
                cfg << "a:u:*x" << n << ";g:staff;i:192.168.*,172.16.?.*;w:allowed, " << n
                    << "\r\n";
        }
        cfg << "[other]\r\nd:u:*;i:*\r\n";
    }

private:
    TBenchDir Scratch;
};

void CheckRules(benchmark::State& state) {
    const TConfigDir dir(static_cast<int>(state.range(0)));
    TConnRec conn;
    conn.ConnUserName = "nobody";
    conn.ClientAddr[0] = 10;
    conn.ClientAddr[1] = 1;
    conn.ClientAddr[2] = 2;
    conn.ClientAddr[3] = 3;
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckAccessRules(conn));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Only the lines of the file through the block line reader, as CheckAccessRules reads it.
void ReadLines(benchmark::State& state) {
    const TConfigDir dir(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TRecFile f;
        f.Init("zarnd.cfg", ModeReadDenyWrite, 1, 0, NoTimeout);
        f.SetLooksForJournal(false);
        if (!f.Open()) {
            state.SkipWithError("cannot open zarnd.cfg");
            break;
        }
        TLineReader reader(f);
        std::string_view line;
        std::size_t lines = 0;
        while (reader.ReadLine(line) == TLineRead::lrLine)
            ++lines;
        f.Close();
        benchmark::DoNotOptimize(lines);
    }
}

// The whole file into memory: open, 64 KiB reads until the end, close. The buffer is kept
// from one round to the next, so no round pays for clearing or growing it.
void ReadWholeFile(benchmark::State& state) {
    const TConfigDir dir(static_cast<int>(state.range(0)));
    constexpr std::size_t Block = 64 * 1024;
    std::vector<char> buffer(Block);
    std::size_t size = 0;
    for (auto _ : state) {
        const int fd = ::open("zarnd.cfg", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("cannot open zarnd.cfg");
            break;
        }
        size = 0;
        for (;;) {
            if (buffer.size() - size < Block) buffer.resize(buffer.size() * 2);
            const ssize_t n = ::read(fd, buffer.data() + size, Block);
            if (n <= 0) break;
            size += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

// The console report, keeping the median time per iteration of every benchmark by its name.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                Seconds[r.run_name.str()] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(CheckRules)->Arg(100)->Arg(10000);
BENCHMARK(ReadLines)->Arg(100)->Arg(10000);
BENCHMARK(ReadWholeFile)->Arg(100)->Arg(10000);

int main(int argc, char** argv) {
    // Repetitions in random order, so that a busy spell of the shared machine falls on all
    // three alike; flags given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=7";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    char unit[] = "--benchmark_time_unit=us";
    args.insert(args.begin() + 1, {repetitions, interleave, aggregates, unit});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The limits: a connection pays little more than the read for a short section, and at
    // most ten reads for a long one.
    const std::map<std::string, double> limits{{"100", 3.0}, {"10000", 10.0}};
    for (const char* rules : {"100", "10000"}) {
        const auto check = reporter.Seconds.find(std::string("CheckRules/") + rules);
        const auto lines = reporter.Seconds.find(std::string("ReadLines/") + rules);
        const auto read = reporter.Seconds.find(std::string("ReadWholeFile/") + rules);
        if (check == reporter.Seconds.end() || read == reporter.Seconds.end()) continue;
        std::printf("%5s rule lines: CheckAccessRules %7.1f us, reading zarnd.cfg once %6.1f us: "
                    "ratio %.2f (limit %.0f)",
                    rules, check->second * 1e6, read->second * 1e6, check->second / read->second,
                    limits.at(rules));
        if (lines != reporter.Seconds.end())
            std::printf(" (its lines alone %.1f us: %.2f)", lines->second * 1e6,
                        lines->second / read->second);
        std::printf("\n");
    }
    return 0;
}
