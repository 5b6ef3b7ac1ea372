// CheckAccessRules over a configuration file of 10,000 rule lines in its section, read
// afresh on every call as the server does.

#include "db/AccessRules.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A scratch directory holding zarnd.cfg with some lines before the section and then
// `rules` rule lines of mixed kinds, none of which applies to the user measured.
class TConfigDir {
public:
    explicit TConfigDir(int rules) {
        Previous = std::filesystem::current_path();
        Dir = std::filesystem::temp_directory_path() / "zarn-bench-rules";
        std::filesystem::create_directories(Dir);
        std::filesystem::current_path(Dir);
        std::ofstream cfg("zarnd.cfg", std::ios::binary | std::ios::trunc);
        cfg << "[server]\r\nport=21\r\n\r\n[accessrules]\r\n# generated\r\n";
        for (int k = 0; k < rules; ++k) {
            const std::string n = std::to_string(k);
            if (k % 2 == 0)
                cfg << "d:u:user" << n << "*,guest" << n << ";i:10." << k % 256 << ".*;w:rule " << n
                    << "\r\n";
            else
                cfg << "a:u:*x" << n << ";g:staff;i:192.168.*,172.16.?.*;w:allowed, " << n
                    << "\r\n";
        }
        cfg << "[other]\r\nd:u:*;i:*\r\n";
    }
    ~TConfigDir() {
        std::error_code ec;
        std::filesystem::current_path(Previous, ec);
        std::filesystem::remove_all(Dir, ec);
    }

private:
    std::filesystem::path Dir, Previous;
};

void CheckRules(benchmark::State& state) {
    const TConfigDir dir(static_cast<int>(state.range(0)));
    TConnRec conn;
    conn.ConnUserName = "nobody";
    conn.ClientAddr[0] = 10;
    conn.ClientAddr[1] = 1;
    conn.ClientAddr[2] = 2;
    conn.ClientAddr[3] = 3;
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckAccessRules(conn));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(CheckRules)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
