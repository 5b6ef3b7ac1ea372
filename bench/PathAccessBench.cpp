// UserPathAccess over 1,000 shares and 100,000 memberships, timed beside plain reads of
// the same two files (whole, in large blocks) in the same run. The two are measured in
// turns, so that a shared machine's drift hits both alike; the medians are printed with
// their ratio.

#include "BenchDir.h"
#include "db/PathAccess.h"
#include "support/AlignedBlock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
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

// The bytes of the file, read whole in blocks of 64 KiB (the size the database reads in).
std::size_t ReadWhole(const char* name, TAlignedBlock& block) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t total = 0;
    for (ssize_t got; (got = ::read(fd, block.Data(), block.Size())) > 0;)
        total += static_cast<std::size_t>(got);
    ::close(fd);
    return total;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class TWork> double Milliseconds(TWork work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main() {
    const TDatabaseDir dir;
    TAlignedBlock block(64 * 1024);
    TUserBuf user;
    user.Id = MeasuredUser;
    TPathTrace trace;
    const TShareAccess rights = UserPathAccess(user, MeasuredPath, &trace);

    constexpr int Rounds = 301;
    std::vector<double> plain, evaluation;
    std::size_t bytes = 0;
    for (int round = -1; round < Rounds; ++round) { // round -1 warms the caches
        // The byte count is printed, which keeps the reads. (DoNotOptimize on it, whose "+m,r"
        // operand GCC 12 may place in a register, left a wrong count in the printout.)
        const double p = Milliseconds(
            [&] { bytes = ReadWhole("zarnd.sha", block) + ReadWhole("zarnd.mem", block); });
        const double e =
            Milliseconds([&] { benchmark::DoNotOptimize(UserPathAccess(user, MeasuredPath)); });
        if (round < 0) continue;
        plain.push_back(p);
        evaluation.push_back(e);
    }
    const double p = Median(plain), e = Median(evaluation);
    std::printf("%d shares, %d memberships (%zu bytes); user %d on %s: rights 0x%02x from %zu "
                "applying shares\n",
                ShareCount, MemberCount, bytes, MeasuredUser, MeasuredPath, rights,
                trace.Steps.size());
    std::printf("plain read of zarnd.sha and zarnd.mem: %8.3f ms (median of %d)\n", p, Rounds);
    std::printf("UserPathAccess:                        %8.3f ms (median of %d)\n", e, Rounds);
    std::printf("ratio: %.2f (target: within 3)\n", e / p);
    return 0;
}
