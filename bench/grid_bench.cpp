// The spreadsheet grid with 100,000 rows by 20 columns: filling it,
// sorting it by two keys, scrolling, and painting one screen of it.
#include "platform/forms/Forms.h"
#include "platform/gfx/Image.h"
#include "platform/grid/Spread.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times the grid through its public calls on reproducible contents. fill() draws from a fixed
// seed, so each benchmark begins with the same cells. BM_Fill builds a new Host per iteration,
// while sorting and scrolling fill one before timing and go on working with it.
constexpr int kRows = 100000;
constexpr int kCols = 20;

class Host : public forms::Form {
public:
    Host() : Form("Host") {}
    grid::Spread SS{this, "SS", {0, 0, 15000, 9000}};  // about 1000 x 600 pixels
};

void fill(grid::Spread& g) {
    g.setMaxCols(kCols);
    g.setMaxRows(kRows);
    unsigned seed = 12345;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            seed = seed * 1103515245u + 12345u;
            if (c <= 2) g.SetText(c, r, base::Variant(static_cast<std::int32_t>((seed >> 8) % 1000)));
            else g.SetText(c, r, base::Variant("Text " + std::to_string((seed >> 4) % 100000)));
        }
    }
}

void BM_Fill(benchmark::State& state) {
    for (auto _ : state) {
        Host h;
        fill(h.SS);
        benchmark::DoNotOptimize(h.SS.MaxRows());
    }
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);

void BM_SortTwoKeys(benchmark::State& state) {
    Host h;
    fill(h.SS);
    bool descending = false;
    for (auto _ : state) {
        int order = descending ? grid::SortKeyOrderDescending : grid::SortKeyOrderAscending;
        // Column 1 has only 1,000 different values, about 100 rows each, so column 3 decides many
        // comparisons. Flipping the first order keeps a sort from meeting rows already arranged as
        // asked.
        h.SS.Sort(-1, -1, -1, -1, grid::SortByRow, {1, 3}, {order, grid::SortKeyOrderAscending});
        descending = !descending;
    }
}
BENCHMARK(BM_SortTwoKeys)->Unit(benchmark::kMillisecond);

void BM_ScrollAndPaintScreen(benchmark::State& state) {
    Host h;
    fill(h.SS);
    gfx::Image img(1000, 600);
    auto canvas = gfx::createImageCanvas(img, 96);
    std::int32_t top = 1;
    for (auto _ : state) {
        // Moves on by 37 rows, 1, 38, 75, and wraps so that top never exceeds 99,936.
        top = top % (kRows - 100) + 37;
        h.SS.setTopRow(top);
        h.SS.paint(*canvas, 15.0);
    }
}
BENCHMARK(BM_ScrollAndPaintScreen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
