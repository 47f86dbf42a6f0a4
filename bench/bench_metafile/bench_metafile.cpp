// 100,000 chart-like cells (a bordered rectangle and a short label each,
// as the time bar and the schedule chart draw them) recorded into an
// enhanced metafile, saved, read and played into an image; beside it Qt's
// QPicture records the same calls through the same canvas, saves, loads
// and plays them. Each pair of steps runs in the same process.
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/QtCanvas.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kCells = 100000;
constexpr int kColumns = 100;

gfx::DeviceCaps screen()
{
    gfx::DeviceCaps caps;
    caps.width = caps.physicalWidth = 1920;
    caps.height = caps.physicalHeight = 1080;
    return caps;
}

// The chart: rows of 15-pixel cells, each with its day number.
void drawChart(gfx::Canvas& c)
{
    gfx::Font f;
    f.faceName = "Tahoma";
    f.height = -11;
    c.selectFont(f);
    c.selectPen(gfx::makePen(0, 0, 0));
    c.setBkMode(gfx::BkMode::Transparent);
    for (int i = 0; i < kCells; ++i) {
        const int x = (i % kColumns) * 15;
        const int y = (i / kColumns) * 15;
        c.selectBrush(gfx::solidBrush(i % 7 == 6 ? 0xC0C0C0 : 0xFFFFFF));
        c.rectangle(x, y, x + 16, y + 16);
        c.textOut(x + 2, y + 1, std::to_string(i % 31 + 1));
    }
}

std::string tempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

const gfx::Metafile& recordedEmf()
{
    static const gfx::Metafile mf = [] {
        gfx::RecordingCanvas rec(screen());
        drawChart(rec);
        return rec.close();
    }();
    return mf;
}

QPicture& recordedPicture()
{
    static QPicture pic = [] {
        QPicture p;
        QPainter painter(&p);
        auto canvas = gfx::createQtCanvas(painter, screen());
        drawChart(*canvas);
        canvas.reset();
        painter.end();
        return p;
    }();
    return pic;
}

void BM_EmfRecord(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    for (auto _ : state) {
        gfx::RecordingCanvas rec(screen());
        drawChart(rec);
        benchmark::DoNotOptimize(rec.close());
    }
}
BENCHMARK(BM_EmfRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QPictureRecord(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    for (auto _ : state) {
        QPicture p;
        QPainter painter(&p);
        auto canvas = gfx::createQtCanvas(painter, screen());
        drawChart(*canvas);
        canvas.reset();
        painter.end();
        benchmark::DoNotOptimize(p.size());
    }
}
BENCHMARK(BM_QPictureRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EmfSave(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const gfx::Metafile& mf = recordedEmf();
    const std::string path = tempPath("bench_metafile.emf");
    for (auto _ : state)
        mf.save(path);
    state.counters["bytes"] = static_cast<double>(mf.bytes().size());
}
BENCHMARK(BM_EmfSave)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QPictureSave(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    QPicture& pic = recordedPicture();
    const QString path = QString::fromStdString(tempPath("bench_metafile.qpic"));
    for (auto _ : state)
        benchmark::DoNotOptimize(pic.save(path));
    state.counters["bytes"] = pic.size();
}
BENCHMARK(BM_QPictureSave)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EmfLoad(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const std::string path = tempPath("bench_metafile.emf");
    recordedEmf().save(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(gfx::Metafile::load(path));
}
BENCHMARK(BM_EmfLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QPictureLoad(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const QString path = QString::fromStdString(tempPath("bench_metafile.qpic"));
    recordedPicture().save(path);
    for (auto _ : state) {
        QPicture p;
        benchmark::DoNotOptimize(p.load(path));
    }
}
BENCHMARK(BM_QPictureLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both play the whole chart (1500 x 15000 pixels) into a 1500 x 1000 image.
void BM_EmfPlay(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const gfx::Metafile& mf = recordedEmf();
    gfx::Image img(1500, 1000);
    for (auto _ : state) {
        auto canvas = gfx::createImageCanvas(img);
        mf.play(*canvas, gfx::Rect{0, 0, 1500, 15000});
    }
}
BENCHMARK(BM_EmfPlay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QPicturePlay(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    QPicture& pic = recordedPicture();
    QImage img(1500, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&img);
        painter.drawPicture(0, 0, pic);
    }
}
BENCHMARK(BM_QPicturePlay)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
