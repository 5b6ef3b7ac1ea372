// UserPathAccess and GroupPathAccess as the server calls them, each beside plain reads of
// the files it reads, measured in turns in the same run (the machine is shared), on:
//   - 1,000 shares that name the measured path in several spellings, most of them applying,
//     with 100,000 memberships: the cost of comparing paths;
//   - the database of MillionBench at 100,000 and at 1,000,000 users (a share of its own
//     directory per 10 users, 10 memberships per user): the cost of reading at scale.
// The yardstick reads each file whole into one reused 64 KiB block, the block size of the
// readers. Printed for each: the medians, their ratio beside its limit, and the peak memory
// of one evaluation (in a child forked from this small process, less the peak of a child
// that evaluates nothing) beside its limit.
//
//   PathAccessBench [rounds]            (default 21)

#include "BenchDir.h"
#include "BenchTiming.h"
#include "db/PathAccess.h"
#include "io/AlignedBlock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Records are written and read a megabyte at a time, so that this process stays small.
constexpr std::size_t PieceBytes = 1 << 20;

template <class TRec> class TRecordWriter {
    static constexpr std::size_t Piece = PieceBytes / sizeof(TRec);

public:
    explicit TRecordWriter(const char* name) : Out(name, std::ios::binary | std::ios::trunc) {}
    ~TRecordWriter() { Flush(); }
    TRecordWriter(const TRecordWriter&) = delete;
    TRecordWriter& operator=(const TRecordWriter&) = delete;
    void Add(const TRec& rec) {
        Recs.push_back(rec);
        if (Recs.size() == Piece) Flush();
    }

private:
    void Flush() {
        Out.write(reinterpret_cast<const char*>(Recs.data()),
                  static_cast<std::streamsize>(Recs.size() * sizeof(TRec)));
        Recs.clear();
    }
    std::ofstream Out;
    std::vector<TRec> Recs;
};

// What is measured on one database: a path, a user for whom every file is read to its end
// (a member of not all the groups that the applying shares name), a member of every such
// group (or -1), and a group.
struct TCase {
    std::string Title;
    std::string Path;
    std::int32_t Outsider = 0, Member = -1, Group = 0;
    double UserLimit = 0, GroupLimit = 0; // ratios to the plain reads
};

// 1,000 shares, most of which apply to the path in one spelling or another; their rights
// never add up to r, w and x, so every share is looked at.
TCase BuildSpellings() {
    constexpr int Shares = 1000, Members = 100000, Users = 10000, Groups = 100;
    TRecordWriter<TShareRec> shares("zarnd.sha");
    for (int k = 0; k < Shares; ++k) {
        TShareRec s;
        switch (k % 4) {
        case 0:
            s.LocalPath = "/srv/ftp";
            break;
        case 1:
            s.LocalPath = "/srv/ftp/pub/dir" + std::to_string(k % 10);
            break;
        case 2:
            s.LocalPath = "/srv/other/" + std::to_string(k);
            break;
        default:
            s.LocalPath = "/srv//ftp/./pub/";
            break;
        }
        s.FtpPath = "/pub";
        s.OwnerId = k % 50;
        s.OwnerAccess = AccessView;
        s.GroupId = k % Groups;
        s.GroupAccess = AccessNone | AccessRead;
        if (k % 97 == 0) s.Flags = FlagDeleted;
        shares.Add(s);
    }
    TRecordWriter<TGroupRec> groups("zarnd.grp");
    for (int k = 0; k < Groups; ++k)
        groups.Add(TGroupRec{});
    TRecordWriter<TMemberRec> members("zarnd.mem");
    for (int k = 0; k < Members; ++k) {
        TMemberRec m;
        m.UserId = k % Users;
        m.GroupId = (k + k / Users) % Groups;
        members.Add(m);
    }
    // User 7 is a member of some groups of applying shares, not of all of them. Each of the
    // many applying shares costs a comparison of paths and a step of the walk, beside a
    // small file: hence the wider limits.
    TCase c{"1,000 shares in several spellings, 100,000 memberships", "/srv/ftp/pub/dir5/file"};
    c.Outsider = 7;
    c.Group = 5;
    c.UserLimit = c.GroupLimit = 3.0;
    return c;
}

// The database of MillionBench (bench/CommandRuns.h, the same draws in the same order),
// without the user file, which no evaluation reads.
TCase BuildMillionLayout(int users, int groups, int memberships, int shareCount,
                         const char* title) {
    std::mt19937 rng(20261222);
    std::uniform_int_distribution<int> user(0, users - 1), group(0, groups - 1);
    {
        TRecordWriter<TGroupRec> out("zarnd.grp");
        for (int k = 0; k < groups; ++k) {
            TGroupRec g;
            g.GroupName = "g" + std::to_string(k);
            if (k % 50 == 49) g.Flags = FlagDeleted;
            out.Add(g);
        }
    }
    std::vector<std::int32_t> pairUser, pairGroup; // kept only for the few users looked at
    {
        TRecordWriter<TMemberRec> out("zarnd.mem");
        for (int k = 0; k < memberships; ++k) {
            TMemberRec m;
            m.UserId = user(rng);
            m.GroupId = group(rng);
            out.Add(m);
            if (m.UserId < 64) {
                pairUser.push_back(m.UserId);
                pairGroup.push_back(m.GroupId);
            }
        }
    }
    // Share 5, of /srv/ftp/area5/pub, is the one that applies to the path measured.
    std::int32_t owner = 0, shareGroup = 0;
    {
        TRecordWriter<TShareRec> out("zarnd.sha");
        for (int k = 0; k < shareCount; ++k) {
            TShareRec s;
            s.LocalPath = "/srv/ftp/area" + std::to_string(k) + "/pub";
            s.FtpPath = "/area" + std::to_string(k);
            s.OwnerId = user(rng);
            s.GroupId = group(rng);
            s.OwnerAccess = 0x1F;
            s.GroupAccess = 0x05;
            if (k == 5) {
                owner = s.OwnerId;
                shareGroup = s.GroupId;
            }
            out.Add(s);
        }
    }
    // Little beside the reading: a comparison of paths per share, a look per membership.
    TCase c{title, "/srv/ftp/area5/pub/incoming", -1, -1, shareGroup, 1.5, 1.7};
    for (std::int32_t u = 0; u < 64 && c.Outsider < 0; ++u) {
        bool member = false;
        for (std::size_t k = 0; k < pairUser.size(); ++k)
            member = member || (pairUser[k] == u && pairGroup[k] == shareGroup);
        if (u != owner && !member) c.Outsider = u;
    }
    // The member: the user of the first pair of the share's group in the second half of
    // the file (the user may stand in that group earlier as well).
    std::ifstream in("zarnd.mem", std::ios::binary);
    constexpr std::size_t Piece = PieceBytes / sizeof(TMemberRec);
    std::vector<TMemberRec> recs(Piece);
    for (int first = 0; c.Member < 0 && in; first += static_cast<int>(Piece)) {
        in.read(reinterpret_cast<char*>(recs.data()),
                static_cast<std::streamsize>(recs.size() * sizeof(TMemberRec)));
        const auto got = static_cast<std::size_t>(in.gcount()) / sizeof(TMemberRec);
        for (std::size_t k = 0; k < got && c.Member < 0; ++k)
            if (first + static_cast<int>(k) >= memberships / 2 && recs[k].GroupId == shareGroup &&
                recs[k].UserId != owner)
                c.Member = recs[k].UserId;
    }
    return c;
}

std::size_t ReadWhole(const char* name, TAlignedBlock& block) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t total = 0;
    for (ssize_t got; (got = ::read(fd, block.Data(), block.Size())) > 0;)
        total += static_cast<std::size_t>(got);
    ::close(fd);
    return total;
}

// The peak resident memory of a child forked from here that runs Work, in KiB.
template <class TWork> long ChildPeakKb(TWork work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return -1;
    return usage.ru_maxrss;
}

const char* Verdict(bool ok) {
    return ok ? "ok" : "OVER";
}

// The memory of an evaluation holds the applying shares, never the files.
constexpr double MemoryLimitMb = 1.0;

void Measure(const TCase& c, int rounds) {
    TAlignedBlock block(64 * 1024);
    TUserBuf outsider, member;
    outsider.Id = c.Outsider;
    member.Id = c.Member;
    TGroupBuf group;
    group.Id = c.Group;
    const ShortStr<255> path = c.Path;
    TPathTrace trace;
    const TShareAccess rights = UserPathAccess(outsider, path, &trace);

    std::size_t userBytes = 0, groupBytes = 0;
    double userRead = 0, userTime = 0, groupRead = 0, groupTime = 0, memberRead = 0, memberTime = 0;
    // The byte counts are printed, which keeps the reads.
    bench::MeasureInTurns(
        rounds, [&] { userBytes = ReadWhole("zarnd.sha", block) + ReadWhole("zarnd.mem", block); },
        [&] { benchmark::DoNotOptimize(UserPathAccess(outsider, path)); }, userRead, userTime);
    bench::MeasureInTurns(
        rounds, [&] { groupBytes = ReadWhole("zarnd.sha", block); },
        [&] { benchmark::DoNotOptimize(GroupPathAccess(group, path)); }, groupRead, groupTime);
    if (c.Member >= 0)
        bench::MeasureInTurns(
            rounds,
            [&] { userBytes = ReadWhole("zarnd.sha", block) + ReadWhole("zarnd.mem", block); },
            [&] { benchmark::DoNotOptimize(UserPathAccess(member, path)); }, memberRead,
            memberTime);

    const long idle = ChildPeakKb([] {});
    const long userPeak =
        ChildPeakKb([&] { benchmark::DoNotOptimize(UserPathAccess(outsider, path)); });
    const long groupPeak =
        ChildPeakKb([&] { benchmark::DoNotOptimize(GroupPathAccess(group, path)); });
    const double userMb = static_cast<double>(userPeak - idle) / 1024.0;
    const double groupMb = static_cast<double>(groupPeak - idle) / 1024.0;

    const double userRatio = userTime / userRead, groupRatio = groupTime / groupRead;
    const bool userOk = userRatio <= c.UserLimit, groupOk = groupRatio <= c.GroupLimit;
    const bool memoryOk = idle > 0 && userMb <= MemoryLimitMb && groupMb <= MemoryLimitMb;
    std::printf("%s; path %s: %zu applying shares\n", c.Title.c_str(), c.Path.c_str(),
                trace.Steps.size());
    std::printf("  UserPathAccess of user %d, rights 0x%02x:\n"
                "    %8.3f ms, reading zarnd.sha and zarnd.mem (%zu bytes) %8.3f ms: ratio %.2f "
                "(limit %.1f)  %s\n",
                c.Outsider, rights, userTime, userBytes, userRead, userRatio, c.UserLimit,
                Verdict(userOk));
    if (c.Member >= 0)
        std::printf("  UserPathAccess of user %d (a member of the group of the applying share):\n"
                    "    %8.3f ms, the same reading %8.3f ms: ratio %.2f (the membership file "
                    "read only until the group is found)\n",
                    c.Member, memberTime, memberRead, memberTime / memberRead);
    std::printf("  GroupPathAccess of group %d:\n"
                "    %8.3f ms, reading zarnd.sha (%zu bytes) %8.3f ms: ratio %.2f (limit %.1f)  "
                "%s\n",
                c.Group, groupTime, groupBytes, groupRead, groupRatio, c.GroupLimit,
                Verdict(groupOk));
    std::printf("  peak memory of one evaluation: user %.2f MB, group %.2f MB (limit %.1f MB "
                "each)  %s\n",
                userMb, groupMb, MemoryLimitMb, Verdict(memoryOk));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    const TBenchDir scratch("path");
    std::printf("%d rounds, medians\n", rounds);
    Measure(BuildSpellings(), rounds);
    Measure(
        BuildMillionLayout(100000, 10000, 1000000, 10000,
                           "100,000 users: 10,000 shares, 10,000 groups, 1,000,000 memberships"),
        rounds);
    Measure(BuildMillionLayout(1000000, 100000, 10000000, 100000,
                               "1,000,000 users: 100,000 shares, 100,000 groups, 10,000,000 "
                               "memberships"),
            rounds);
    return 0;
}
