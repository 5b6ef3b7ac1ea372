// Whole runs of the tool on a database of the size a real server has, each command timed
// in turn with its yardstick in the same run (A B A B ...), medians printed:
//
//   yardstick of a listing:  cat of the files the command reads and of as many bytes as
//                            it prints, to a file;
//   yardstick of a change:   the same cat, then a 1 KiB write with fdatasync (dd).
//
// Then the growth of the listings on a database ten times as large, the peak memory of the
// user listing there, and how often each command opens each file (strace, when present).
//
//   CommandBench [rounds]            (default 15)

#include "BenchDir.h"
#include "BenchTiming.h"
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

struct TSize {
    int Users, Groups, Members, Shares;
};

constexpr TSize Small{10000, 1000, 100000, 1000};
constexpr TSize Large{100000, 10000, 1000000, 10000};

// Users u0.., groups g0.., random memberships and shares; every 50th group deleted, and
// every 50th user unless the changes are measured (an add would take over a deleted id).
void BuildDatabase(const TSize& size, bool deletedUsers) {
    std::mt19937 rng(20261222);
    std::vector<TUserRec> users(static_cast<std::size_t>(size.Users));
    for (std::size_t i = 0; i < users.size(); ++i) {
        users[i].UserName = "u" + std::to_string(i);
        users[i].Password = "pw" + std::to_string(i % 1000);
        if (deletedUsers && i % 50 == 49) users[i].Flags = FlagDeleted;
    }
    std::vector<TGroupRec> groups(static_cast<std::size_t>(size.Groups));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i].GroupName = "g" + std::to_string(i);
        if (i % 50 == 49) groups[i].Flags = FlagDeleted;
    }
    std::uniform_int_distribution<int> user(0, size.Users - 1), group(0, size.Groups - 1);
    std::vector<TMemberRec> members(static_cast<std::size_t>(size.Members));
    for (TMemberRec& m : members) {
        m.UserId = user(rng);
        m.GroupId = group(rng);
    }
    std::vector<TShareRec> shares(static_cast<std::size_t>(size.Shares));
    for (std::size_t i = 0; i < shares.size(); ++i) {
        shares[i].LocalPath = "/srv/ftp/area" + std::to_string(i) + "/pub";
        shares[i].FtpPath = "/area" + std::to_string(i);
        shares[i].OwnerId = user(rng);
        shares[i].GroupId = group(rng);
        shares[i].OwnerAccess = 0x1F;
        shares[i].GroupAccess = 0x05;
    }
    WriteRecordFile("zarnd.usr", users);
    WriteRecordFile("zarnd.grp", groups);
    WriteRecordFile("zarnd.mem", members);
    WriteRecordFile("zarnd.sha", shares);
}

using bench::Median;
using bench::Run;
using bench::TRun;

const std::string Tool = ZARNACCT_BIN;

// One command of the table: its arguments per round (a change must find its work undone),
// the files it reads, and whether it writes.
struct TCase {
    std::string Name;
    std::function<std::vector<std::string>(int round)> Args;
    std::vector<std::string> Reads;
    bool Writes = false;
    std::function<void(int round)> Prepare = {}; // untimed, before each round
};

struct TFigures {
    double Command, Yardstick;
};

// The peak memory of a command, in KiB. A child started by a large process carries that
// process's peak in its own figure (the kernel takes it over at exec), so the command is
// started by a small copy of this program instead: "CommandBench --rss command...".
long PeakMemoryKb(const std::vector<std::string>& args) {
    std::vector<std::string> hop = {"/proc/self/exe", "--rss"};
    hop.insert(hop.end(), args.begin(), args.end());
    Run(hop, "rss.txt");
    std::ifstream in("rss.txt");
    long kb = -1;
    in >> kb;
    return kb;
}

TFigures Measure(const TCase& c, int rounds) {
    // The bytes it prints, for the yardstick: from one run before the timed ones.
    if (c.Prepare) c.Prepare(-1);
    Run(c.Args(-1), "printed.out");
    std::vector<std::string> cat = {"cat"};
    cat.insert(cat.end(), c.Reads.begin(), c.Reads.end());
    cat.push_back("printed.out");
    const std::vector<std::string> dd = {"dd",      "if=/dev/zero",   "of=sync.bin", "bs=1024",
                                         "count=1", "conv=fdatasync", "status=none"};
    std::vector<double> a, b;
    for (int r = 0; r < rounds; ++r) {
        if (c.Prepare) c.Prepare(r);
        const TRun run = Run(c.Args(r), "/dev/null");
        if (run.ExitCode != 0)
            std::fprintf(stderr, "%s: exit code %d\n", c.Name.c_str(), run.ExitCode);
        a.push_back(run.Ms);
        double y = Run(cat, "/dev/null").Ms;
        if (c.Writes) y += Run(dd, "/dev/null").Ms;
        b.push_back(y);
    }
    return {Median(a), Median(b)};
}

std::vector<TCase> Cases(const TSize& size) {
    const std::string middle = "u" + std::to_string(size.Users / 2 + 1);
    const std::vector<std::string> all = {"zarnd.usr", "zarnd.grp", "zarnd.mem"};
    std::vector<TCase> cases = {
        {"-lu",
         [](int) {
             return std::vector<std::string>{Tool, "-lu"};
         },
         all},
        {"-lg",
         [](int) {
             return std::vector<std::string>{Tool, "-lg"};
         },
         {"zarnd.grp"}},
        {"-ls",
         [](int) {
             return std::vector<std::string>{Tool, "-ls"};
         },
         {"zarnd.sha", "zarnd.usr", "zarnd.grp"}},
        {"-lu NAME",
         [=](int) {
             return std::vector<std::string>{Tool, "-lu", middle};
         },
         all},
    };
    return cases;
}

// The changes; each round's work is new (a fresh name, a live id, a pair that is there).
std::vector<TCase> ChangeCases(const TSize& size) {
    const int mid = size.Users / 2;
    // Run in this order on a user file without deleted records: "-au reuse" deletes the
    // record it takes over, "-au append" then finds none, "-du" deletes others.
    return {
        {"-au replace",
         [=](int r) {
             return std::vector<std::string>{Tool, "-au", "u" + std::to_string(mid + 7),
                                             "new" + std::to_string(r & 7)};
         },
         {"zarnd.usr"},
         true},
        {"-au reuse",
         [=](int r) {
             return std::vector<std::string>{Tool, "-au", "fresh" + std::to_string(r + 1000), "pw"};
         },
         {"zarnd.usr"},
         true,
         // A deleted record in the middle for the new user to take over.
         [=](int r) {
             const std::string id = std::to_string(mid + 100 + r + 1);
             Run({Tool, "-du", id}, "/dev/null");
         }},
        {"-au append",
         [=](int r) {
             return std::vector<std::string>{Tool, "-au", "apnd" + std::to_string(r + 1000), "pw"};
         },
         {"zarnd.usr"},
         true},
        {"-du",
         [=](int r) {
             return std::vector<std::string>{Tool, "-du", std::to_string(mid + 300 + r + 1)};
         },
         {"zarnd.usr"},
         true},
        {"-am",
         [=](int r) {
             return std::vector<std::string>{Tool, "-am", std::to_string(r % 40),
                                             std::to_string(mid + r)};
         },
         {"zarnd.grp", "zarnd.mem"},
         true},
        {"-dm",
         [=](int r) {
             return std::vector<std::string>{Tool, "-dm", "3", std::to_string(mid + r + 1)};
         },
         {"zarnd.grp", "zarnd.mem"},
         true,
         // The pair stands in the middle of the file, so half of it moves.
         [=](int r) {
             const std::string user = std::to_string(mid + r + 1);
             std::vector<TMemberRec> recs(static_cast<std::size_t>(size.Members));
             std::ifstream in("zarnd.mem", std::ios::binary);
             in.read(reinterpret_cast<char*>(recs.data()),
                     static_cast<std::streamsize>(recs.size() * sizeof(TMemberRec)));
             const auto got = static_cast<std::size_t>(in.gcount()) / sizeof(TMemberRec);
             recs.resize(got);
             TMemberRec pair;
             pair.UserId = std::stoi(user);
             pair.GroupId = 3;
             if (!recs.empty()) recs[recs.size() / 2] = pair;
             WriteRecordFile("zarnd.mem", recs);
         }},
    };
}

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

void PrintRow(const std::string& name, const TFigures& f, double limit) {
    const double ratio = f.Command / f.Yardstick;
    std::printf("  %-12s %9.2f ms  yardstick %8.2f ms  ratio %5.2f  (limit %.0f) %s\n",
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
        PrintRow(c.Name, Measure(c, rounds), 3);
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
    return 0;
}
