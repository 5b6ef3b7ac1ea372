// UserPathAccess over 1,000 shares and 100,000 memberships, timed beside plain reads of
// the same two files (whole, in large blocks) in the same run. The two are measured in
// turns, so that a shared machine's drift hits both alike; the medians are printed with
// their ratio.

#include "BenchDir.h"
#include "BenchTiming.h"
#include "db/PathAccess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ShareCount = 1000;
constexpr int MemberCount = 100000;
constexpr int UserCount = 10000;
constexpr int GroupCount = 100;
constexpr std::int32_t MeasuredUser = 7;
const char* const MeasuredPath = "/srv/ftp/pub/dir5/file";

// A scratch directory holding the database files; the current directory while it lives.
class TDatabaseDir {
public:
    TDatabaseDir() : Scratch("path") {

        // A mix of spellings, most of which apply to the measured path. The rights never
        // add up to r, w and x, so every share is looked at.
        std::vector<TShareRec> shares(ShareCount);
        for (int k = 0; k < ShareCount; ++k) {
            TShareRec& s = shares[static_cast<std::size_t>(k)];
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
            s.GroupId = k % GroupCount;
            s.GroupAccess = AccessNone | AccessRead;
            if (k % 97 == 0) s.Flags = FlagDeleted;
        }
        std::vector<TGroupRec> groups(GroupCount);
        std::vector<TMemberRec> members(MemberCount);
        for (int k = 0; k < MemberCount; ++k) {
            members[static_cast<std::size_t>(k)].UserId = k % UserCount;
            members[static_cast<std::size_t>(k)].GroupId = (k + k / UserCount) % GroupCount;
        }
        WriteRecordFile("zarnd.sha", shares);
        WriteRecordFile("zarnd.grp", groups);
        WriteRecordFile("zarnd.mem", members);
    }

private:
    TBenchDir Scratch;
};

} // namespace

int main() {
    const TDatabaseDir dir;
    bench::TReadBuffer block = bench::ReadBuffer();
    TUserBuf user;
    user.Id = MeasuredUser;
    TPathTrace trace;
    const TShareAccess rights = UserPathAccess(user, MeasuredPath, &trace);

    constexpr int Rounds = 301;
    std::size_t bytes = 0;
    double p = 0, e = 0;
    // The byte count is printed, which keeps the reads. (DoNotOptimize on it, whose "+m,r"
    // operand GCC 12 may place in a register, left a wrong count in the printout.)
    bench::MeasureInTurns(
        Rounds,
        [&] {
            bytes = bench::ReadWhole("zarnd.sha", block) + bench::ReadWhole("zarnd.mem", block);
        },
        [&] { benchmark::DoNotOptimize(UserPathAccess(user, MeasuredPath)); }, p, e);
    std::printf("%d shares, %d memberships (%zu bytes); user %d on %s: rights 0x%02x from %zu "
                "applying shares\n",
                ShareCount, MemberCount, bytes, MeasuredUser, MeasuredPath, rights,
                trace.Steps.size());
    std::printf("plain read of zarnd.sha and zarnd.mem: %8.3f ms (median of %d)\n", p, Rounds);
    std::printf("UserPathAccess:                        %8.3f ms (median of %d)\n", e, Rounds);
    std::printf("ratio: %.2f (target: within 3)\n", e / p);
    return 0;
}
