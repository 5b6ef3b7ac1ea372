// The comparison of rights as whole processes, each beside cat of the files it reads and of
// the output it prints, measured in turns (A B A B) in the same run, on the rights database
// (bench/RightsDatabase.h) at 10,000 and at 100,000 users:
//   - zarncheck --diff=DIR of two databases that differ in 1% of the records of each file
//     (users renamed, deleted, with a new password; groups deleted and renamed; memberships
//     removed and added; shares with another access text, owner, group, or deleted), beside
//     cat of both databases' files and the output;
//   - zarnacct --dry-run -dg G of a group with about 100 members, beside cat of the four
//     files and the output.
// Printed for each: the medians and their ratio, beside its limit 3 at 10,000 users (the
// size the limit is set for; at 100,000 the ratio is shown without one), and the growth of
// the command's time from 10,000 to 100,000 users beside its limit 12.
//
//   RightsDiffBench [rounds]            (default 11)

#include "BenchTiming.h"
#include "RightsDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const Files[] = {"zarnd.usr", "zarnd.grp", "zarnd.mem", "zarnd.sha"};

// 1% of the records of each file changed, spread over the file.
bench::TRightsDatabase Changed(bench::TRightsDatabase db) {
    const auto every = [](std::size_t size) {
        return std::max<std::size_t>(1, size / (size / 100 + 1));
    };
    for (std::size_t k = 7, n = 0; k < db.Users.size(); k += every(db.Users.size()), ++n) {
        TUserRec& u = db.Users[k];
        switch (n % 3) {
        case 0:
            u.UserName = "r" + std::to_string(k);
            break;
        case 1:
            u.Flags ^= FlagDeleted;
            break;
        default:
            u.Password = "new" + std::to_string(k % 100);
            break;
        }
    }
    for (std::size_t k = 3, n = 0; k < db.Groups.size(); k += every(db.Groups.size()), ++n) {
        if (n % 2 == 0)
            db.Groups[k].Flags ^= FlagDeleted;
        else
            db.Groups[k].GroupName = "h" + std::to_string(k);
    }
    // Half of the 1% removed, as many added.
    const std::size_t members = db.Members.size();
    std::vector<TMemberRec> kept;
    kept.reserve(members);
    for (std::size_t k = 0; k < members; ++k)
        if (k % 200 != 11) kept.push_back(db.Members[k]);
    for (std::size_t k = 0; k < members / 200; ++k) {
        TMemberRec m;
        m.UserId = static_cast<std::int32_t>((k * 7919) % db.Users.size());
        m.GroupId = static_cast<std::int32_t>((k * 104729) % db.Groups.size());
        kept.push_back(m);
    }
    db.Members = std::move(kept);
    for (std::size_t k = 5, n = 0; k < db.Shares.size(); k += every(db.Shares.size()), ++n) {
        TShareRec& s = db.Shares[k];
        switch (n % 4) {
        case 0:
            s.GroupAccess = static_cast<TShareAccess>(s.GroupAccess ^ 0x02);
            break;
        case 1:
            s.OwnerId = (s.OwnerId + 1) % static_cast<std::int32_t>(db.Users.size());
            break;
        case 2:
            s.GroupId = (s.GroupId + 1) % static_cast<std::int32_t>(db.Groups.size());
            break;
        default:
            s.Flags ^= FlagDeleted;
            break;
        }
    }
    return db;
}

// A live group with the number of members nearest to 100.
int GroupOfAHundred(const bench::TRightsDatabase& db) {
    std::map<int, int> members;
    for (const TMemberRec& m : db.Members)
        ++members[m.GroupId];
    int best = 0, distance = 1 << 30;
    for (const auto& [group, count] : members) {
        if (group < 0 || static_cast<std::size_t>(group) >= db.Groups.size() ||
            (db.Groups[static_cast<std::size_t>(group)].Flags & FlagDeleted) != 0)
            continue;
        if (std::abs(count - 100) < distance) {
            best = group;
            distance = std::abs(count - 100);
        }
    }
    return best;
}

struct TCaseFigures {
    double Command = 0, Yardstick = 0;
    int ExitCode = -1;
    std::uintmax_t Printed = 0;
};

TCaseFigures Measure(int rounds, const std::vector<std::string>& command,
                     const std::vector<std::string>& reads) {
    TCaseFigures f;
    bench::Run(command, "printed.out");
    f.Printed = std::filesystem::file_size("printed.out");
    std::vector<std::string> cat = {"cat"};
    cat.insert(cat.end(), reads.begin(), reads.end());
    cat.push_back("printed.out");
    bench::MeasureInTurns(
        rounds, [&] { bench::Run(cat, "/dev/null"); },
        [&] { f.ExitCode = bench::Run(command, "/dev/null").ExitCode; }, f.Yardstick, f.Command);
    return f;
}

void Print(const char* what, int scale, const TCaseFigures& f, int rounds) {
    std::printf("%s at %d users (exit %d, %ju bytes printed):\n", what, scale, f.ExitCode,
                f.Printed);
    std::printf("  cat of the files and the output: %9.3f ms (median of %d)\n", f.Yardstick,
                rounds);
    std::printf("  command:                         %9.3f ms (median of %d)\n", f.Command, rounds);
    const double ratio = f.Command / f.Yardstick;
    if (scale == 10000)
        std::printf("  ratio: %.2f (limit 3) %s\n", ratio, ratio <= 3 ? "ok" : "OVER");
    else
        std::printf("  ratio: %.2f (no limit at this size; the growth below has one)\n", ratio);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 11;
    std::map<int, TCaseFigures> diffs, previews;
    for (const int scale : {10000, 100000}) {
        const TBenchDir dir("rightsdiff-" + std::to_string(scale));
        const bench::TRightsDatabase before = bench::MakeRightsDatabase(scale);
        std::filesystem::create_directory("before");
        std::filesystem::current_path("before");
        before.Write();
        std::filesystem::current_path("..");
        const bench::TRightsDatabase after = Changed(before);
        after.Write();
        std::vector<std::string> both;
        for (const char* f : Files) {
            both.push_back(std::string("before/") + f);
            both.push_back(f);
        }
        diffs[scale] = Measure(rounds, {ZARNCHECK_BIN, "--diff=before"}, both);
        Print("zarncheck --diff=before", scale, diffs[scale], rounds);
        const std::string group = std::to_string(GroupOfAHundred(after));
        int members = 0;
        for (const TMemberRec& m : after.Members)
            members += std::to_string(m.GroupId) == group ? 1 : 0;
        previews[scale] = Measure(rounds, {ZARNACCT_BIN, "--dry-run", "-dg", group},
                                  std::vector<std::string>(std::begin(Files), std::end(Files)));
        const std::string title = "zarnacct --dry-run -dg " + group + " (" +
                                  std::to_string(members) + " membership records)";
        Print(title.c_str(), scale, previews[scale], rounds);
    }
    std::printf("growth from 10,000 to 100,000 users (limit 12):\n");
    const auto growth = [](const char* what, std::map<int, TCaseFigures>& figures) {
        const double g = figures[100000].Command / figures[10000].Command;
        std::printf("  %-10s  %.2f %s (cat: %.2f)\n", what, g, g <= 12 ? "ok" : "OVER",
                    figures[100000].Yardstick / figures[10000].Yardstick);
    };
    growth("--diff:", diffs);
    growth("--dry-run:", previews);
    return 0;
}
