// RecalcBeziehungen on 100,000 bars and 200,000 links (chains, fans and
// links to random earlier bars; all four types; lags in working and
// calendar days), beside the bound: one topological pass over the same
// links in plain arrays with calendar-day arithmetic only.
#include "controls/plantrel/Model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kBars = 100000;
constexpr std::size_t kLinks = 200000;

// Parallel arrays: one index across pred, succ, type, lag and kind describes one link, one index
// across start and length one bar. The model numbers its bars from 1, so callers add 1 to these
// indexes.
struct Net {
    std::vector<std::int32_t> pred, succ;  // 0-based bar indexes
    std::vector<std::int16_t> type, lag, kind;
    std::vector<std::int32_t> start, length;
};

// The fixed seed and the fixed order of the rnd calls make the same net in every run. Each link
// runs from a lower to a higher index, so the net has no cycle.
Net makeNet()
{
    Net n;
    std::uint64_t seed = 12345;
    auto rnd = [&](std::uint32_t bound) {
        // The high bits are used because the low bits of such a generator repeat after short
        // periods.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(seed >> 33) % bound;
    };
    for (std::int32_t i = 0; i < kBars; ++i) {
        n.start.push_back(45292 + std::int32_t(rnd(400)));
        n.length.push_back(1 + std::int32_t(rnd(20)));
    }
    auto add = [&](std::int32_t p, std::int32_t s) {
        n.pred.push_back(p);
        n.succ.push_back(s);
        n.type.push_back(std::int16_t(1 + rnd(4)));
        // The cast to signed comes before the subtraction, so lags run from -5 to 10.
        n.lag.push_back(std::int16_t(std::int32_t(rnd(16)) - 5));
        n.kind.push_back(std::int16_t(1 + rnd(2)));
    };
    for (std::int32_t i = 1; i < kBars; ++i)
        if (i % 1000 != 0)
            add(i - 1, i);                    // chains of 1000
    for (std::int32_t i = 1; i < kBars; ++i)
        if (i % 100 > 1)
            add(i - i % 100, i);              // fans of 98 from every hundredth bar
    // Chains give 99,900 links and fans 98,000, so this loop adds the last 2,100.
    while (n.pred.size() < kLinks) {
        const auto s = std::int32_t(2 + rnd(kBars - 2));
        add(std::int32_t(rnd(std::uint32_t(s - 1))), s);  // an earlier bar, never the one before
    }
    return n;
}

// Built once on the first call, which each benchmark makes before its timed loop.
const Net& net()
{
    static const Net n = makeNet();
    return n;
}

// Writes the low byte first, whatever the host's byte order: a lag of -5, passed as 0xFFFB,
// becomes FB FF.
void put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

void BM_RecalcBeziehungen(benchmark::State& state)
{
    const Net& n = net();
    plantrel::Model m;
    for (std::int32_t i = 0; i < kBars; ++i) {
        std::int32_t id = i + 1;
        m.AddTask(&id, i + 1, "B", n.start[std::size_t(i)], std::int16_t(n.length[std::size_t(i)]), 0, 0, 0,
                  std::int16_t(1 + i % 2), plantrel::kAddKeepNumber);
    }
    // Four header bytes, 19 bytes per link and 10 trailing bytes. Only the first 15 bytes of a
    // record are filled below; the rest stay zero.
    std::vector<std::uint8_t> buf(4 + 19 * kLinks + 10, 0);
    buf[0] = 'V', buf[1] = '0', buf[2] = '0', buf[3] = '1';
    for (std::size_t e = 0; e < kLinks; ++e) {
        const std::size_t at = 4 + 19 * e;
        buf[at] = 0x16;
        // The record holds the successor before the predecessor, the reverse of the argument order
        // of AddBeziehung.
        put(buf, at + 1, std::uint32_t(n.succ[e] + 1), 4);
        put(buf, at + 5, std::uint32_t(n.pred[e] + 1), 4);
        put(buf, at + 9, std::uint16_t(n.type[e]), 2);
        put(buf, at + 11, std::uint16_t(n.lag[e]), 2);
        put(buf, at + 13, std::uint16_t(n.kind[e]), 2);
    }
    if (m.SetLinks(&buf, 0) != 1)
        state.SkipWithError("links refused");
    for (auto _ : state)
        benchmark::DoNotOptimize(m.RecalcBeziehungen(0));
    state.counters["links"] = double(m.links().size());
    state.counters["work_links"] = double(m.links().size());
}
BENCHMARK(BM_RecalcBeziehungen)->Unit(benchmark::kMillisecond);

// The same links added one at a time, each checked against those there.
void BM_AddBeziehungOneByOne(benchmark::State& state)
{
    const Net& n = net();
    for (auto _ : state) {
        state.PauseTiming();
        plantrel::Model m;
        for (std::int32_t i = 0; i < kBars; ++i) {
            std::int32_t id = i + 1;
            m.AddTask(&id, i + 1, "B", n.start[std::size_t(i)], std::int16_t(n.length[std::size_t(i)]), 0, 0, 0,
                      std::int16_t(1 + i % 2), plantrel::kAddKeepNumber);
        }
        state.ResumeTiming();
        for (std::size_t e = 0; e < kLinks; ++e)
            benchmark::DoNotOptimize(
                m.AddBeziehung(n.pred[e] + 1, n.succ[e] + 1, n.type[e], n.lag[e], n.kind[e]));
        // Read inside the loop because the model lives for one iteration only.
        state.counters["links"] = double(m.links().size());
    }
}
BENCHMARK(BM_AddBeziehungOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bound: the same links bucketed by predecessor, Kahn's order, and every
// successor's start as the latest bound of its links in calendar days.
void BM_TopologicalBound(benchmark::State& state)
{
    const Net& n = net();
    const std::size_t bars = std::size_t(kBars);
    std::vector<std::int32_t> start(bars), end(bars);
    std::size_t gefolgt = 0;  // the links the pass followed
    for (auto _ : state) {
        gefolgt = 0;
        // The pass overwrites the dates, so each iteration starts again from the net's own.
        for (std::size_t i = 0; i < bars; ++i) {
            start[i] = n.start[i];
            end[i] = start[i] + n.length[i] - 1;
        }
        std::vector<std::int32_t> first(bars + 1, 0), indegree(bars, 0);
        for (std::size_t e = 0; e < n.pred.size(); ++e) {
            // Counting one slot higher lets the running sum turn counts into offsets: predecessors
            // 0, 0, 2 give 0, 2, 0, 1 and then 0, 2, 2, 3, so the links of bar p lie from first[p]
            // up to first[p + 1].
            ++first[std::size_t(n.pred[e]) + 1];
            ++indegree[std::size_t(n.succ[e])];
        }
        for (std::size_t i = 0; i < bars; ++i)
            first[i + 1] += first[i];
        // The cursors are a copy, since first is still needed as the range limits.
        std::vector<std::int32_t> fill(first.begin(), first.end() - 1), edge(n.pred.size());
        for (std::size_t e = 0; e < n.pred.size(); ++e)
            edge[std::size_t(fill[std::size_t(n.pred[e])]++)] = std::int32_t(e);
        std::vector<std::int32_t> best(bars, INT32_MIN), order;
        order.reserve(bars);
        for (std::size_t i = 0; i < bars; ++i)
            if (indegree[i] == 0)
                order.push_back(std::int32_t(i));
        for (std::size_t h = 0; h < order.size(); ++h) {
            const auto u = std::size_t(order[h]);
            // All links into u have been followed by now, so its start is final. INT32_MIN marks a
            // bar without predecessors, which keeps its own start.
            if (best[u] != INT32_MIN) {
                start[u] = best[u];
                end[u] = start[u] + n.length[u] - 1;
            }
            for (auto k = first[u]; k < first[u + 1]; ++k) {
                const auto e = std::size_t(edge[std::size_t(k)]);
                const auto s = std::size_t(n.succ[e]);
                ++gefolgt;
                std::int32_t cand;
                // End days are inclusive. With start 10, end 12, lag 2 and a successor of length
                // 4, types 1 to 4 give starts 15, 12, 11 and 8.
                switch (n.type[e]) {
                case 2: cand = start[u] + n.lag[e]; break;
                case 3: cand = end[u] + n.lag[e] - n.length[s] + 1; break;
                case 4: cand = start[u] - 1 + n.lag[e] - n.length[s] + 1; break;
                default: cand = end[u] + 1 + n.lag[e]; break;
                }
                best[s] = std::max(best[s], cand);
                if (--indegree[s] == 0)
                    order.push_back(std::int32_t(s));
            }
        }
        benchmark::DoNotOptimize(start.data());
        benchmark::ClobberMemory();
    }
    state.counters["work_links"] = double(gefolgt);
}
BENCHMARK(BM_TopologicalBound)->Unit(benchmark::kMillisecond);

} // namespace

// Stands outside the unnamed namespace because it defines main.
BENCHMARK_MAIN();
