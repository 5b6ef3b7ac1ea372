// A batch of many changes against its yardstick, whole processes, A B A B, medians:
//
//   10,000 -au lines into a 10,000-user file, and 10,000 -am lines (by name), each beside
//   cat of the files the batch reads, a synced write of the bytes it writes, and as many
//   synced 1 KiB writes as it makes syncs (counted with strace where present: they must not
//   grow with its lines); then, for comparison, the same 10,000 -au as separate runs.
//
//   BatchBench [rounds]   (default 5)

#include "BenchDir.h"
#include "BenchTiming.h"
#include "CommandRuns.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::Median;
using bench::Run;
using bench::Tool;

constexpr bench::TSize Size{10000, 1000, 100000, 1000};
constexpr int Lines = 10000;
constexpr double Limit = 3;

void SaveDatabase() {
    std::filesystem::create_directories("saved");
    for (const char* f : {"zarnd.usr", "zarnd.grp", "zarnd.mem", "zarnd.sha"})
        std::filesystem::copy_file(f, std::string("saved/") + f,
                                   std::filesystem::copy_options::overwrite_existing);
}

// The copies are put on the device before the timed run: otherwise the run's first sync
// would wait for the file system to write the freshly copied files too.
void RestoreDatabase() {
    for (const char* f : {"zarnd.usr", "zarnd.grp", "zarnd.mem", "zarnd.sha"})
        std::filesystem::copy_file(std::string("saved/") + f, f,
                                   std::filesystem::copy_options::overwrite_existing);
    ::sync();
}

void WriteBatch(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(name);
    for (const std::string& l : lines)
        out << l << '\n';
    out.close();
    std::filesystem::permissions(name, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
}

// The syncs of one run, from strace (-1 when strace is not there).
int SyncsOf(const std::vector<std::string>& args) {
    std::vector<std::string> traced = {"strace", "-f",       "-c", "-e", "trace=fdatasync,fsync",
                                       "-o",     "syncs.txt"};
    traced.insert(traced.end(), args.begin(), args.end());
    if (Run(traced, "/dev/null").ExitCode != 0) return -1;
    std::ifstream in("syncs.txt");
    std::string line;
    int total = 0;
    while (std::getline(in, line)) {
        if (line.find("fdatasync") == std::string::npos && line.find("fsync") == std::string::npos)
            continue;
        // % time, seconds, usecs/call, calls, [errors,] syscall
        double pct = 0, secs = 0;
        long usecs = 0;
        int calls = 0;
        if (std::sscanf(line.c_str(), "%lf %lf %ld %d", &pct, &secs, &usecs, &calls) == 4)
            total += calls;
    }
    return total;
}

struct TBatchCase {
    const char* Name;
    std::vector<std::string> Lines;
    std::vector<std::string> Reads;
    std::size_t Writes; // bytes
};

void MeasureBatch(const TBatchCase& c, int rounds) {
    WriteBatch("batch.txt", c.Lines);
    const std::vector<std::string> args = {Tool, "--batch", "batch.txt"};
    RestoreDatabase();
    const int syncs = SyncsOf(args);
    RestoreDatabase();
    const bench::TRun check = Run(args, "printed.out");
    if (check.ExitCode != 0) std::fprintf(stderr, "%s: exit code %d\n", c.Name, check.ExitCode);
    std::vector<std::string> cat = {"cat"};
    cat.insert(cat.end(), c.Reads.begin(), c.Reads.end());
    cat.push_back("printed.out");
    std::vector<double> a, b;
    for (int r = 0; r < rounds; ++r) {
        RestoreDatabase();
        a.push_back(Run(args, "/dev/null").Ms);
        double y = Run(cat, "/dev/null").Ms;
        y += Run({"dd", "if=/dev/zero", "of=written.bin", "bs=" + std::to_string(c.Writes),
                  "count=1", "conv=fdatasync", "status=none"},
                 "/dev/null")
                 .Ms;
        if (syncs > 0) y += Run(bench::SyncedWrites(syncs), "/dev/null").Ms;
        b.push_back(y);
    }
    const double ratio = Median(a) / Median(b);
    std::printf("  %-28s %9.2f ms  yardstick %9.2f ms  ratio %5.2f  (limit %.0f) %s   syncs %d\n",
                c.Name, Median(a), Median(b), ratio, Limit, ratio <= Limit ? "ok" : "OVER", syncs);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TBenchDir dir("batch");
    bench::BuildDatabase(Size, false);
    SaveDatabase();
    std::printf("database: %d users, %d groups, %d memberships, %d shares; %d rounds, medians\n",
                Size.Users, Size.Groups, Size.Members, Size.Shares, rounds);

    std::vector<std::string> adds, members;
    for (int i = 0; i < Lines; ++i) {
        adds.push_back("-au new" + std::to_string(i) + " pw" + std::to_string(i));
        // Every 50th group is deleted: those take no members.
        int group = (i * 7) % Size.Groups;
        if (group % 50 == 49) --group;
        members.push_back("-am g" + std::to_string(group) + " u" + std::to_string(i));
    }
    MeasureBatch({"--batch of 10000 -au",
                  adds,
                  {"zarnd.usr", "zarnd.mem", "zarnd.sha"},
                  static_cast<std::size_t>(Lines) * sizeof(TUserRec)},
                 rounds);
    MeasureBatch({"--batch of 10000 -am",
                  members,
                  {"zarnd.usr", "zarnd.grp", "zarnd.mem"},
                  static_cast<std::size_t>(Lines) * sizeof(TMemberRec)},
                 rounds);

    // The same adds one process each, once.
    RestoreDatabase();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Lines; ++i)
        Run({Tool, "-au", "new" + std::to_string(i), "pw" + std::to_string(i)}, "/dev/null");
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("  %-28s %9.2f ms  (%.2f ms a run)\n", "10000 separate -au runs", ms, ms / Lines);
    return 0;
}
