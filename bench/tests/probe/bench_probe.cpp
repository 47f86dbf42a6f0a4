// A bench of the runner's tests: a suite row and peers that produce the
// same work, other work, no account of their work, or never end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

void work(benchmark::State& state, double pages)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pages);
    state.counters["work_pages"] = pages;
    state.counters["work_bytes"] = 100;
}

void BM_Suite(benchmark::State& state) { work(state, 3); }
void BM_PeerSame(benchmark::State& state) { work(state, 3); }
void BM_PeerOther(benchmark::State& state) { work(state, 4); }

void BM_PeerSilent(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}

void BM_PeerHangs(benchmark::State& state)
{
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

BENCHMARK(BM_Suite);
BENCHMARK(BM_PeerSame);
BENCHMARK(BM_PeerOther);
BENCHMARK(BM_PeerSilent);
BENCHMARK(BM_PeerHangs)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
