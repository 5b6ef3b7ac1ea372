// The consistency report of zarncheck on 10,000 users, 1,000 groups, 100,000 memberships and
// 1,000 shares, timed beside plain reads of the same four files in the same run, two ways:
// - in process: CheckDatabase (every file read and checked, the findings gathered) against
//   reading the four files whole in blocks of 128 KiB, as cat does;
// - whole process: the built zarncheck, spawned with its output to /dev/null, against
//   /bin/cat of the four files, spawned the same way.
// Each pair is measured in turns, so that a shared machine's drift hits both alike; the
// medians are printed with their ratio.

#include "BenchDir.h"
#include "BenchTiming.h"
#include "app/CheckReport.h"
#include "db/Consistency.h"
#include "db/Records.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int UserCount = 10000;
constexpr int GroupCount = 1000;
constexpr int MemberCount = 100000;
constexpr int ShareCount = 1000;
const char* const Files[] = {"zarnd.usr", "zarnd.grp", "zarnd.mem", "zarnd.sha"};

// A scratch directory holding the database files; the current directory while it lives. A
// few records of each kind give findings, so that the report has lines to write.
class TDatabaseDir {
public:
    TDatabaseDir() : Scratch("check") {
        std::vector<TUserRec> users(UserCount);
        for (int k = 0; k < UserCount; ++k) {
            TUserRec& u = users[static_cast<std::size_t>(k)];
            u.UserName = "u" + std::to_string(k % 9990); // the last ten repeat a name
            u.Password = "pw" + std::to_string(k);
            if (k % 500 == 0) u.Flags = FlagDeleted;
        }
        std::vector<TGroupRec> groups(GroupCount);
        for (int k = 0; k < GroupCount; ++k) {
            groups[static_cast<std::size_t>(k)].GroupName = "g" + std::to_string(k);
            if (k % 100 == 0) groups[static_cast<std::size_t>(k)].Flags = FlagDeleted;
        }
        std::vector<TMemberRec> members(MemberCount);
        for (int k = 0; k < MemberCount; ++k) {
            TMemberRec& m = members[static_cast<std::size_t>(k)];
            m.UserId = k % UserCount;
            m.GroupId = (k * 7 + k / UserCount) % GroupCount;
            if (k % 1000 == 999) m.GroupId = GroupCount + k % 10; // no such group
        }
        std::vector<TShareRec> shares(ShareCount);
        for (int k = 0; k < ShareCount; ++k) {
            TShareRec& s = shares[static_cast<std::size_t>(k)];
            s.LocalPath = "/srv/ftp/area" + std::to_string(k) + "/pub";
            s.FtpPath = "/area" + std::to_string(k);
            s.OwnerId = (k * 13) % UserCount;
            s.GroupId = k % GroupCount;
            s.OwnerAccess = AccessRead | AccessWrite;
            s.GroupAccess = AccessRead;
            if (k % 50 == 0) s.OtherAccess = AccessRead;
        }
        WriteRecordFile(Files[0], users);
        WriteRecordFile(Files[1], groups);
        WriteRecordFile(Files[2], members);
        WriteRecordFile(Files[3], shares);
    }

private:
    TBenchDir Scratch;
};

} // namespace

int main() {
    const TDatabaseDir dir;
    bench::TReadBuffer block = bench::ReadBuffer();
    TCheckResult result;
    CheckDatabase(result);
    std::size_t bytes = 0;
    for (const char* f : Files)
        bytes += bench::ReadWhole(f, block);
    std::printf("%d users, %d groups, %d memberships, %d shares (%zu bytes): %zu findings\n",
                UserCount, GroupCount, MemberCount, ShareCount, bytes, result.Findings.size());
    std::printf("summary: %s\n", SummaryLine(result).c_str());

    constexpr int InRounds = 101;
    double p = 0, w = 0;
    // The byte count is printed, which keeps the reads.
    bench::MeasureInTurns(
        InRounds,
        [&] {
            bytes = 0;
            for (const char* f : Files)
                bytes += bench::ReadWhole(f, block);
        },
        [&] { benchmark::DoNotOptimize(CheckDatabase(result).Error); }, p, w);
    std::printf("in process (%zu bytes read):\n", bytes);
    std::printf("  plain read of the four files: %8.3f ms (median of %d)\n", p, InRounds);
    std::printf("  CheckDatabase:                %8.3f ms (median of %d)\n", w, InRounds);
    std::printf("  ratio: %.2f (target: within 3)\n", w / p);

    constexpr int ProcessRounds = 51;
    int catCode = 0, checkCode = 0;
    bench::MeasureInTurns(
        ProcessRounds,
        [&] {
            catCode = bench::Run({"/bin/cat", Files[0], Files[1], Files[2], Files[3]}, "/dev/null")
                          .ExitCode;
        },
        [&] { checkCode = bench::Run({ZARNCHECK_BIN}, "/dev/null").ExitCode; }, p, w);
    std::printf("whole process (cat exit %d, zarncheck exit %d):\n", catCode, checkCode);
    std::printf("  cat of the four files:        %8.3f ms (median of %d)\n", p, ProcessRounds);
    std::printf("  zarncheck:                    %8.3f ms (median of %d)\n", w, ProcessRounds);
    std::printf("  ratio: %.2f (target: within 3)\n", w / p);
    return 0;
}
