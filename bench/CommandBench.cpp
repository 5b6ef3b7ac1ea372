// Whole runs of the tool on a database of the size a real server has, each command timed
// in turn with its yardstick in the same run (A B A B ...), medians printed:
//
//   yardstick of a listing:  cat of the files the command reads and of as many bytes as
//                            it prints, to a file;
//   yardstick of a change:   the same cat, then as many synced 1 KiB writes as the change
//                            makes syncs (dd oflag=dsync): four for a change that keeps a
//                            journal (the journal, its directory, the file, the directory
//                            once the journal is gone), one for a delete's flag byte; for
//                            -dm also a synced write of the tail it rewrites.
//
// Then the syncs that each change makes (strace), the growth of the listings on a database
// ten times as large, the peak memory of the user listing there, how often each command
// opens each file (strace, when present), and -dm on a million users.
//
//   CommandBench [rounds]            (default 15)

#include "BenchDir.h"
#include "BenchTiming.h"
#include "CommandRuns.h"
#include "db/Records.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::BuildDatabase;
using bench::Cases;
using bench::ChangeCases;
using bench::Measure;
using bench::Median;
using bench::PeakMemoryKb;
using bench::Run;
using bench::TCase;
using bench::TFigures;
using bench::Tool;
using bench::TRun;
using bench::TSize;

constexpr TSize Small{10000, 1000, 100000, 1000};
constexpr TSize Large{100000, 10000, 1000000, 10000};

// Opens of each file by one run, from strace.
std::map<std::string, int> OpensOf(const std::vector<std::string>& args) {
    std::map<std::string, int> opens;
    std::vector<std::string> traced = {"strace", "-f", "-e", "trace=openat", "-o", "trace.txt"};
    traced.insert(traced.end(), args.begin(), args.end());
    if (Run(traced, "/dev/null").ExitCode != 0) return opens;
    std::ifstream in("trace.txt");
    for (std::string line; std::getline(in, line);)
        for (const char* f : {"zarnd.usr", "zarnd.grp", "zarnd.mem", "zarnd.sha"})
            if (line.find(std::string("\"") + f + "\"") != std::string::npos) ++opens[f];
    return opens;
}

// The fdatasync and fsync calls of one run, from strace; -1 without strace.
int SyncsOf(const std::vector<std::string>& args) {
    std::vector<std::string> traced = {"strace", "-f",       "-e", "trace=fdatasync,fsync",
                                       "-o",     "syncs.txt"};
    traced.insert(traced.end(), args.begin(), args.end());
    if (Run(traced, "/dev/null").ExitCode != 0) return -1;
    std::ifstream in("syncs.txt");
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("sync(") != std::string::npos && line.find("= 0") != std::string::npos) ++n;
    return n;
}

// -dm of a pair in the middle of ten million memberships (a million users): once, its time
// and peak memory beside cat of the membership file and a synced write of its tail.
void MillionUsersRemoval(int rounds) {
    constexpr std::size_t Members = 10000000;
    std::vector<TMemberRec> recs(Members);
    for (std::size_t i = 0; i < Members; ++i) {
        recs[i].UserId = static_cast<std::int32_t>(i % 1000000);
        recs[i].GroupId = static_cast<std::int32_t>(i / 1000000 + 10);
    }
    std::vector<TGroupRec> groups(100000);
    for (std::size_t i = 0; i < groups.size(); ++i)
        groups[i].GroupName = "g" + std::to_string(i);
    WriteRecordFile("zarnd.grp", groups);
    const std::size_t tail = Members / 2 * sizeof(TMemberRec);
    const std::vector<std::string> cat = {"cat", "zarnd.mem"};
    const std::vector<std::string> write = {"dd",
                                            "if=zarnd.mem",
                                            "of=tail.bin",
                                            "bs=1M",
                                            "count=" + std::to_string(tail >> 20),
                                            "conv=fdatasync",
                                            "status=none"};
    std::vector<double> a, b;
    long kb = -1;
    for (int r = 0; r < rounds; ++r) {
        recs[Members / 2].UserId = 7000000 + r;
        recs[Members / 2].GroupId = 3;
        WriteRecordFile("zarnd.mem", recs);
        const std::vector<std::string> args = {Tool, "-dm", "3", std::to_string(7000000 + r)};
        if (r == 0)
            kb = PeakMemoryKb(args);
        else
            a.push_back(Run(args, "/dev/null").Ms);
        if (r > 0) b.push_back(Run(cat, "/dev/null").Ms + Run(write, "/dev/null").Ms);
    }
    std::printf("-dm of a pair in the middle of %zu memberships (1,000,000 users):\n", Members);
    std::printf("  -dm %9.2f ms  yardstick (cat, synced write of the tail) %8.2f ms  ratio %5.2f"
                "   peak memory %.1f MB\n",
                Median(a), Median(b), Median(a) / Median(b), static_cast<double>(kb) / 1024.0);
    std::filesystem::remove("tail.bin");
}

void PrintRow(const std::string& name, const TFigures& f, double limit) {
    const double ratio = f.Command / f.Yardstick;
    std::printf("  %-16s %9.2f ms  yardstick %8.2f ms  ratio %5.2f  (limit %.0f) %s\n",
                name.c_str(), f.Command, f.Yardstick, ratio, limit, ratio <= limit ? "ok" : "OVER");
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--rss") {
        const TRun run = Run(std::vector<std::string>(argv + 2, argv + argc), "/dev/null");
        std::printf("%ld\n", run.MaxRssKb);
        return 0;
    }
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    const TBenchDir scratch("commands");

    std::printf("database: %d users, %d groups, %d memberships, %d shares; %d rounds, medians\n",
                Small.Users, Small.Groups, Small.Members, Small.Shares, rounds);
    BuildDatabase(Small, true);
    std::map<std::string, double> smallTimes;
    for (const TCase& c : Cases(Small)) {
        const TFigures f = Measure(c, rounds);
        smallTimes[c.Name] = f.Command;
        PrintRow(c.Name, f, 3);
    }
    BuildDatabase(Small, false);
    for (const TCase& c : ChangeCases(Small))
        PrintRow(c.Name + " (" + std::to_string(c.Syncs) + ")", Measure(c, rounds), 2);
    {
        const std::vector<std::string> sync = {"dd",         "if=/dev/zero", "of=sync.bin",
                                               "bs=1024",    "count=1",      "conv=fdatasync",
                                               "status=none"};
        const std::vector<std::string> nosync = {"dd",      "if=/dev/zero", "of=sync.bin",
                                                 "bs=1024", "count=1",      "status=none"};
        std::vector<double> a, b;
        for (int r = 0; r < rounds; ++r) {
            a.push_back(Run(sync, "/dev/null").Ms);
            b.push_back(Run(nosync, "/dev/null").Ms);
        }
        std::printf("  cost of the sync: 1 KiB write with fdatasync %.2f ms, without %.2f ms\n",
                    Median(a), Median(b));
    }
    std::printf("syncs per change (strace -f -e trace=fdatasync,fsync):\n");
    BuildDatabase(Small, false);
    for (const TCase& c : ChangeCases(Small)) {
        if (c.Prepare) c.Prepare(0);
        const int n = SyncsOf(c.Args(0));
        if (n < 0) {
            std::printf("  (strace not available)\n");
            break;
        }
        std::printf("  %-12s %d  %s\n", c.Name.c_str(), n, n == c.Syncs ? "ok" : "UNEXPECTED");
    }

    std::printf("opens per file (strace -f -e trace=openat):\n");
    BuildDatabase(Small, false);
    bool traced = false;
    for (const auto& group : {Cases(Small), ChangeCases(Small)}) {
        for (const TCase& c : group) {
            if (c.Prepare) c.Prepare(0);
            const auto opens = OpensOf(c.Args(0));
            if (opens.empty()) continue;
            traced = true;
            std::printf("  %-12s", c.Name.c_str());
            int most = 0;
            for (const auto& [file, n] : opens) {
                std::printf(" %s %d", file.c_str(), n);
                most = std::max(most, n);
            }
            std::printf("  %s\n", most <= 1 ? "ok" : "MORE THAN ONCE");
        }
    }
    if (!traced) std::printf("  (strace not available)\n");

    std::printf("growth: %d users, %d groups, %d memberships, %d shares (limit 12x)\n", Large.Users,
                Large.Groups, Large.Members, Large.Shares);
    BuildDatabase(Large, true);
    for (const TCase& c : Cases(Large)) {
        if (c.Name == "-lg") continue;
        const TFigures f = Measure(c, std::max(3, rounds / 3));
        const double growth = f.Command / smallTimes[c.Name];
        std::printf("  %-12s %9.2f ms  %5.1fx the small database  %s", c.Name.c_str(), f.Command,
                    growth, growth <= 12 ? "ok" : "OVER");
        if (c.Name == "-lu") {
            const long kb = PeakMemoryKb(c.Args(0));
            std::printf("   peak memory %.1f MB (limit 64) %s", static_cast<double>(kb) / 1024.0,
                        kb >= 0 && kb < 64 * 1024 ? "ok" : "OVER");
        }
        std::printf("\n");
    }
    MillionUsersRemoval(std::max(3, rounds / 5));
    return 0;
}
