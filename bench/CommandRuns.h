#pragma once
// What the benchmarks that time whole runs of the tool share: a database of a given size,
// a command with the files it reads and the syncs it makes, and its time beside its
// yardstick, measured in turns:
//
//   yardstick of a listing:  cat of the files the command reads and of as many bytes as
//                            it prints, to a file;
//   yardstick of a change:   the same cat, then as many synced 1 KiB writes as the change
//                            makes syncs (dd oflag=dsync), and, for a change that rewrites
//                            the end of a file (-dm), a synced write of as many bytes.

#include "BenchDir.h"
#include "BenchTiming.h"
#include "db/Records.h"

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace bench {

struct TSize {
    int Users, Groups, Members, Shares;
};

// Users u0.., groups g0.., random memberships and shares; every 50th group deleted, and
// every 50th user unless the changes are measured (an add would take over a deleted id).
inline void BuildDatabase(const TSize& size, bool deletedUsers) {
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

inline const std::string Tool = ZARNACCT_BIN;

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
    int ExitCode = 0; // what a run that did its work ends with (zarncheck: 1 with findings)
};

// Count synced 1 KiB writes, in one process.
inline std::vector<std::string> SyncedWrites(int count) {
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
inline long PeakMemoryKb(const std::vector<std::string>& args) {
    std::vector<std::string> hop = {"/proc/self/exe", "--rss"};
    hop.insert(hop.end(), args.begin(), args.end());
    Run(hop, "rss.txt");
    std::ifstream in("rss.txt");
    long kb = -1;
    in >> kb;
    return kb;
}

inline TFigures Measure(const TCase& c, int rounds) {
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
        if (run.ExitCode != c.ExitCode)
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

// The listings.
inline std::vector<TCase> Cases(const TSize& size) {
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
        // The listing for programs: its yardstick's cat takes the larger output it prints.
        {"-lu json",
         [](int) {
             return std::vector<std::string>{Tool, "--format=json", "-lu"};
         },
         all},
    };
    return cases;
}

// The changes; each round's work is new (a fresh name, a live id, a pair that is there).
inline std::vector<TCase> ChangeCases(const TSize& size) {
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
         // Taking over a deleted record counts what it takes over.
         {"zarnd.usr", "zarnd.mem", "zarnd.sha"},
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
         // The group and the user are read, then the membership file searched for the pair.
         {"zarnd.usr", "zarnd.grp", "zarnd.mem"},
         4},
        {"-dm",
         [=](int r) {
             return std::vector<std::string>{Tool, "-dm", "3", std::to_string(mid + r + 1)};
         },
         {"zarnd.mem"},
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

} // namespace bench
