// MatchName on the costliest patterns: eight (and more) stars against 255-character names
// that almost match, so no early exit helps; WildcardMatch for comparison.

#include "text/NameMatch.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Eight stars spread over the pattern, each literal in the name preceded by a run that
// fills it out to 255 characters; the name's last character spoils the match.
std::string SpreadPattern(int stars) {
    std::string p;
    for (int k = 0; k < stars; ++k)
        p += "*a";
    return p + "?b";
}

std::string NearMiss(std::size_t length) {
    return std::string(length - 1, 'a') + "c";
}

void MatchSpread(benchmark::State& state, char mode, int stars) {
    const ShortStr<255> pattern = SpreadPattern(stars);
    const ShortStr<255> name = NearMiss(255);
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchName(pattern, name, mode));
}

// Eight stars in one run before 240 question marks and a literal: every star can take
// every length, the worst spread for an enumeration.
void MatchClustered(benchmark::State& state, char mode) {
    const ShortStr<255> pattern = std::string(8, '*') + std::string(240, '?') + "b";
    const ShortStr<255> name = NearMiss(255);
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchName(pattern, name, mode));
}

// A long pattern that is all stars: the most star steps one call can take.
void MatchAllStars(benchmark::State& state, char mode) {
    const ShortStr<255> pattern = std::string(255, '*');
    const ShortStr<255> name = NearMiss(255);
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchName(pattern, name, mode));
}

void Wildcard(benchmark::State& state) {
    const ShortStr<255> pattern = SpreadPattern(8);
    const ShortStr<255> name = NearMiss(255);
    for (auto _ : state)
        benchmark::DoNotOptimize(WildcardMatch(name, pattern));
}

} // namespace

BENCHMARK_CAPTURE(MatchSpread, W_8stars, 'W', 8);
BENCHMARK_CAPTURE(MatchSpread, w_8stars, 'w', 8);
BENCHMARK_CAPTURE(MatchSpread, W_64stars, 'W', 64);
BENCHMARK_CAPTURE(MatchClustered, W_8stars, 'W');
BENCHMARK_CAPTURE(MatchClustered, w_8stars, 'w');
BENCHMARK_CAPTURE(MatchAllStars, W_255stars, 'W');
BENCHMARK_CAPTURE(MatchAllStars, w_255stars, 'w');
BENCHMARK(Wildcard);

BENCHMARK_MAIN();
