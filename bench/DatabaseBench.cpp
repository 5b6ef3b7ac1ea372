// The account database on large files: finding a user by name, testing a membership,
// walking the user file, and the full user listing of the front end (every user with
// every group it belongs to), which costs one group read and one membership scan per
// user and group.

#include "BenchDir.h"
#include "app/AccountManager.h"
#include "db/FileNames.h"
#include "db/Membership.h"
#include "db/RecordAccess.h"
#include "platform/Process.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A scratch directory with `users` users, `groups` groups and every user a member of
// three groups.
class TDatabaseDir {
public:
    TDatabaseDir(int users, int groups) : Scratch("db") {
        std::vector<TUserRec> u(static_cast<std::size_t>(users));
        for (std::size_t i = 0; i < u.size(); ++i)
            u[i].UserName = "u" + std::to_string(i);
        std::vector<TGroupRec> g(static_cast<std::size_t>(groups));
        for (std::size_t i = 0; i < g.size(); ++i)
            g[i].GroupName = "g" + std::to_string(i);
        std::vector<TMemberRec> m;
        for (int i = 0; i < users; ++i)
            for (int k = 0; k < 3; ++k) {
                TMemberRec r;
                r.UserId = i;
                r.GroupId = (i + k * 7) % groups;
                m.push_back(r);
            }
        WriteRecordFile("zarnd.usr", u);
        WriteRecordFile("zarnd.grp", g);
        WriteRecordFile("zarnd.mem", m);
    }

private:
    TBenchDir Scratch;
};

void FindLastUser(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0));
    const TDatabaseDir dir(users, 10);
    const ShortStr<255> name = "u" + std::to_string(users - 1);
    TUserBuf buf;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindUserByName(buf, name));
    state.SetItemsProcessed(state.iterations() * users);
}

void MembershipTest(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0));
    const TDatabaseDir dir(users, 10);
    TGroupBuf group;
    group.Id = 9; // user `users` is no member: the whole file is scanned
    for (auto _ : state)
        benchmark::DoNotOptimize(IsMember(group, users));
    state.SetItemsProcessed(state.iterations() * users * 3);
}

void WalkUsers(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0));
    const TDatabaseDir dir(users, 10);
    TUserBuf buf;
    for (auto _ : state)
        for (int i = 0; ReadUser(buf, i); ++i)
            benchmark::DoNotOptimize(buf.Id);
    state.SetItemsProcessed(state.iterations() * users);
}

void UserListing(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0)), groups = static_cast<int>(state.range(1));
    const TDatabaseDir dir(users, groups);
    // The listing goes to standard output: send it to /dev/null while measuring.
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    static char prog[] = "zarnacct", opt[] = "-lu";
    static char* argv[] = {prog, opt, nullptr};
    platform::SetArguments(2, argv);
    for (auto _ : state) {
        ::dup2(null, 1);
        TAccountManager manager;
        manager.Run();
        ::dup2(saved, 1);
    }
    ::close(null);
    ::close(saved);
    state.SetItemsProcessed(state.iterations() * users);
}

} // namespace

BENCHMARK(FindLastUser)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(MembershipTest)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkUsers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(UserListing)->Args({100, 20})->Args({1000, 50})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
