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
    int Syncs = 0;                               // the syncs a change makes
    std::function<void(int round)> Prepare = {}; // untimed, before each round
    // Bytes that the change must rewrite, and so its journal keep, from the file's middle to
    // its end (-dm): the yardstick adds a synced write of as many.
    std::size_t Rewrites = 0;
};

// Count synced 1 KiB writes, in one process.
std::vector<std::string> SyncedWrites(int count) {
    return {
        "dd",          "if=/dev/zero", "of=sync.bin", "bs=1024", "count=" + std::to_string(count),
        "oflag=dsync", "status=none"};
}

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
    const std::vector<std::string> dd = SyncedWrites(c.Syncs);
    std::vector<double> a, b;
    for (int r = 0; r < rounds; ++r) {
        if (c.Prepare) c.Prepare(r);
        const TRun run = Run(c.Args(r), "/dev/null");
        if (run.ExitCode != 0)
            std::fprintf(stderr, "%s: exit code %d\n", c.Name.c_str(), run.ExitCode);
        a.push_back(run.Ms);
        double y = Run(cat, "/dev/null").Ms;
        if (c.Syncs > 0) y += Run(dd, "/dev/null").Ms;
        if (c.Rewrites > 0)
            y += Run({"dd", "if=/dev/zero", "of=tail.bin", "bs=" + std::to_string(c.Rewrites),
                      "count=1", "conv=fdatasync", "status=none"},
                     "/dev/null")
                     .Ms;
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
         4},
        {"-au reuse",
         [=](int r) {
             return std::vector<std::string>{Tool, "-au", "fresh" + std::to_string(r + 1000), "pw"};
         },
         {"zarnd.usr"},
         4,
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
         4},
        {"-du",
         [=](int r) {
             return std::vector<std::string>{Tool, "-du", std::to_string(mid + 300 + r + 1)};
         },
         {"zarnd.usr"},
         1},
        {"-am",
         [=](int r) {
             return std::vector<std::string>{Tool, "-am", std::to_string(r % 40),
                                             std::to_string(mid + r)};
         },
         {"zarnd.grp", "zarnd.mem"},
         4},
        {"-dm",
         [=](int r) {
             return std::vector<std::string>{Tool, "-dm", "3", std::to_string(mid + r + 1)};
         },
         {"zarnd.grp", "zarnd.mem"},
         4,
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
         },
         static_cast<std::size_t>(size.Members) / 2 * sizeof(TMemberRec)},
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
