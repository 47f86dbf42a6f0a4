// Chart-like cells (a bordered rectangle and a short label each, as the
// time bar and the schedule chart draw them; 10,000 and 100,000, the
// argument of each row) recorded into an enhanced metafile, saved, read and
// played into an image; beside it Qt's QPicture records the same calls
// through the same canvas, saves, loads and plays them. Each pair of steps
// runs in the same process; the work of both is the cells of the chart.
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/QtCanvas.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Draws one chart of numbered cells through the gfx canvas into an enhanced metafile and into a
// QPicture, and times recording, saving, loading and playing for each. The recording benchmarks
// draw the chart anew in each pass. The others take a finished recording from a cache that holds
// one per cell count, filled before the timed loop, so they measure their own step alone. Each
// benchmark can run by itself, as none needs a file or recording left by another.
constexpr int kColumns = 100;

// Both recorders get the same device size, so the chart is recorded under equal conditions.
gfx::DeviceCaps screen()
{
    gfx::DeviceCaps caps;
    caps.width = caps.physicalWidth = 1920;
    caps.height = caps.physicalHeight = 1080;
    return caps;
}

// The chart: rows of 15-pixel cells, each with its day number.
int drawChart(gfx::Canvas& c, int cells)
{
    gfx::Font f;
    f.faceName = "Tahoma";
    f.height = -11;
    c.selectFont(f);
    c.selectPen(gfx::makePen(0, 0, 0));
    c.setBkMode(gfx::BkMode::Transparent);
    int drawn = 0;
    for (int i = 0; i < cells; ++i, ++drawn) {
        // Cells fill rows of 100 from the left: cell 250 is column 50 of row 2, so x is 750 and y
        // is 30.
        const int x = (i % kColumns) * 15;
        const int y = (i / kColumns) * 15;
        // Every seventh cell is grey, the others white, so the brush is selected anew for each
        // cell.
        c.selectBrush(gfx::solidBrush(i % 7 == 6 ? 0xC0C0C0 : 0xFFFFFF));
        // The rectangle is 16 wide on a 15-pixel grid, so neighbours overlap by one pixel where
        // their borders meet.
        c.rectangle(x, y, x + 16, y + 16);
        // The label runs from 1 to 31 and starts over: cell 30 shows 31, cell 31 shows 1.
        c.textOut(x + 2, y + 1, std::to_string(i % 31 + 1));
    }
    return drawn;
}

// The cell count follows the extension, as in bench_metafile.emf10000, so the two sizes never
// share a file.
std::string tempPath(const char* name, int cells)
{
    return (std::filesystem::temp_directory_path() / (name + std::to_string(cells))).string();
}

// Records the chart on the first call for a cell count and returns the stored one afterwards. A
// std::map does not move its entries, so a returned reference stays valid when another size is
// added.
const gfx::Metafile& recordedEmf(int cells)
{
    static std::map<int, gfx::Metafile> mf;
    auto it = mf.find(cells);
    if (it == mf.end()) {
        gfx::RecordingCanvas rec(screen());
        drawChart(rec, cells);
        it = mf.emplace(cells, rec.close()).first;
    }
    return it->second;
}

QPicture& recordedPicture(int cells)
{
    static std::map<int, QPicture> pic;
    auto it = pic.find(cells);
    if (it == pic.end()) {
        QPicture p;
        QPainter painter(&p);
        auto canvas = gfx::createQtCanvas(painter, screen());
        drawChart(*canvas, cells);
        // The canvas draws through the painter, so it goes first; end() then completes the picture
        // before it is copied into the map.
        canvas.reset();
        painter.end();
        it = pic.emplace(cells, p).first;
    }
    return it->second;
}

void cellWork(benchmark::State& state, int cells) { state.counters["work_cells"] = cells; }

void BM_EmfRecord(benchmark::State& state)
{
    // Text drawing in Qt needs a GUI application, which the benchmark main does not create, so
    // each benchmark asks for it before it draws.
    gfx::ensureGuiApplication();
    int cells = 0;
    for (auto _ : state) {
        gfx::RecordingCanvas rec(screen());
        cells = drawChart(rec, int(state.range(0)));
        benchmark::DoNotOptimize(rec.close());
    }
    cellWork(state, cells);
}
BENCHMARK(BM_EmfRecord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QPictureRecord(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    int cells = 0;
    for (auto _ : state) {
        QPicture p;
        QPainter painter(&p);
        auto canvas = gfx::createQtCanvas(painter, screen());
        cells = drawChart(*canvas, int(state.range(0)));
        canvas.reset();
        painter.end();
        // Reading the size keeps the compiler from dropping the recording as unused.
        benchmark::DoNotOptimize(p.size());
    }
    cellWork(state, cells);
}
BENCHMARK(BM_QPictureRecord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EmfSave(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const int cells = int(state.range(0));
    // Fetched before the loop, so recording the chart is not part of the saving time; each pass
    // overwrites the same file.
    const gfx::Metafile& mf = recordedEmf(cells);
    const std::string path = tempPath("bench_metafile.emf", cells);
    for (auto _ : state)
        mf.save(path);
    state.counters["bytes"] = static_cast<double>(mf.bytes().size());
    cellWork(state, cells);
}
BENCHMARK(BM_EmfSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QPictureSave(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const int cells = int(state.range(0));
    QPicture& pic = recordedPicture(cells);
    const QString path = QString::fromStdString(tempPath("bench_metafile.qpic", cells));
    for (auto _ : state)
        benchmark::DoNotOptimize(pic.save(path));
    state.counters["bytes"] = pic.size();
    cellWork(state, cells);
}
BENCHMARK(BM_QPictureSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EmfLoad(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const int cells = int(state.range(0));
    const std::string path = tempPath("bench_metafile.emf", cells);
    // Written here rather than left to BM_EmfSave, so that loading also works when a filter
    // selects this benchmark alone.
    recordedEmf(cells).save(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(gfx::Metafile::load(path));
    cellWork(state, cells);
}
BENCHMARK(BM_EmfLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QPictureLoad(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const int cells = int(state.range(0));
    const QString path = QString::fromStdString(tempPath("bench_metafile.qpic", cells));
    recordedPicture(cells).save(path);
    for (auto _ : state) {
        // A new picture per pass, so no load meets the data of the one before.
        QPicture p;
        benchmark::DoNotOptimize(p.load(path));
    }
    cellWork(state, cells);
}
BENCHMARK(BM_QPictureLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both play the whole chart (1500 pixels wide, 15 a row of cells) into a
// 1500 x 1000 image.
void BM_EmfPlay(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const int cells = int(state.range(0));
    const gfx::Metafile& mf = recordedEmf(cells);
    gfx::Image img(1500, 1000);
    for (auto _ : state) {
        auto canvas = gfx::createImageCanvas(img);
        // The target height is the rows rounded up, times 15: 10,000 cells give 100 rows and 1500
        // pixels, 100,000 give 15000. At 15 pixels a row this plays the chart at its recorded
        // size, and what lies below the image's 1000 lines falls outside it.
        mf.play(*canvas, gfx::Rect{0, 0, 1500, (cells + kColumns - 1) / kColumns * 15});
    }
    cellWork(state, cells);
    state.counters["work_pixels"] = double(img.width()) * img.height();
}
BENCHMARK(BM_EmfPlay)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QPicturePlay(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const int cells = int(state.range(0));
    QPicture& pic = recordedPicture(cells);
    QImage img(1500, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&img);
        // Drawn at the origin without scaling, to match the metafile's target rectangle. The
        // painter ends with each pass, so its setup and finish are timed, as the canvas is in
        // BM_EmfPlay.
        painter.drawPicture(0, 0, pic);
    }
    cellWork(state, cells);
    state.counters["work_pixels"] = double(img.width()) * img.height();
}
BENCHMARK(BM_QPicturePlay)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
