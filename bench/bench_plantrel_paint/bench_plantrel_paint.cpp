// One screen of the schedule chart, painted as the window paints it (an
// index of the rows, an off-screen buffer, the paint routine, the copy to
// the window's canvas), for charts of 10^3 and 10^5 bars with as many
// links, beside the peer: QPainter filling the visible bars as plain
// rectangles on a QImage of the same size. The screen shows rows 200 to
// 233 and the first 1000 pixels of the range, wherever the chart is large
// enough, so both sizes show the same amount.
#include "controls/plantrel/Model.h"
#include "controls/plantrel/View.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace plantrel;

constexpr int kWidth = 1000, kHeight = 600;
constexpr Day kStart = 45292; // 1.1.2024

struct Chart {
    Model model;
    ViewSettings view;
    PaintIndex index;
    PaintArea area;
    std::vector<gfx::Rect> visibleBars; // screen pixels, for the peer
};

std::unique_ptr<Chart> makeChart(std::int32_t bars)
{
    auto c = std::make_unique<Chart>();
    Model& m = c->model;
    Day s = kStart, e = kStart + 365;
    m.SetDateTime(s, e);
    m.setNumRows(bars);
    std::uint64_t seed = 99;
    auto rnd = [&](std::uint32_t bound) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(seed >> 33) % bound;
    };
    // Bars along the diagonal of the range, so that each screen of rows
    // holds about the same number of bars whatever the chart's size.
    for (std::int32_t nr = 1; nr <= bars; ++nr) {
        std::int32_t id = nr;
        const Day start = kStart + Day((nr / 2) % 300) + Day(rnd(10));
        m.AddTask(&id, nr, "Gewerk", start, std::int16_t(5 + rnd(20)), std::int16_t(rnd(100)), 0xC04000,
                  std::int16_t(rnd(8)), kCalendarDays, kAddKeepNumber);
    }
    for (std::int32_t nr = 2; nr <= bars; ++nr)
        m.AddBeziehung(nr - 1, nr, std::int16_t(1 + rnd(4)), 0, kCalendarDays);
    m.AddBeziehung(bars, 1, EA, 0, kCalendarDays);
    c->view.tagesBreite = 15;
    c->index.build(m);
    const ChartGeometry g{m, c->view};
    const int top = g.rowTop(200);
    const int left = std::max(0, g.dayLeft(m.task(200)->start()) - 300);
    c->area = {{left, top, left + kWidth, top + kHeight}, left, top, false}; // as the window paints
    for (const Task& t : m.tasks()) {
        const gfx::Rect r = g.barRect(t);
        if (r.right > left && r.left < left + kWidth && r.bottom > top && r.top < top + kHeight)
            c->visibleBars.push_back({r.left - left, r.top - top, r.right - left, r.bottom - top});
    }
    return c;
}

Chart& chart(std::int32_t bars)
{
    static std::unique_ptr<Chart> small = makeChart(1000), large = makeChart(100000);
    return bars == 1000 ? *small : *large;
}

void BM_ChartScreen(benchmark::State& state)
{
    Chart& c = chart(std::int32_t(state.range(0)));
    gfx::Image window(kWidth, kHeight);
    const auto screen = gfx::createImageCanvas(window);
    gfx::Image buffer(kWidth, kHeight); // the window keeps its buffer
    for (auto _ : state) {
        {
            const auto off = gfx::createImageCanvas(buffer);
            paintChart(*off, c.model, c.view, c.area, nullptr, &c.index);
        }
        screen->drawImage({0, 0, kWidth, kHeight}, buffer, {0, 0, kWidth, kHeight});
        benchmark::DoNotOptimize(window.pixel(1, 1));
    }
    state.counters["visible_bars"] = double(c.visibleBars.size());
    state.counters["work_pixels"] = double(window.width()) * window.height();
}

void BM_QPainterRectangles(benchmark::State& state)
{
    Chart& c = chart(std::int32_t(state.range(0)));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(0, 0, kWidth, kHeight, Qt::white);
        for (const gfx::Rect& r : c.visibleBars)
            p.fillRect(r.left, r.top, r.width(), r.height(), QColor(0, 0x40, 0xC0));
        p.end();
        benchmark::DoNotOptimize(image.pixel(1, 1));
    }
    state.counters["visible_bars"] = double(c.visibleBars.size());
    state.counters["work_pixels"] = double(image.width()) * image.height();
}

BENCHMARK(BM_ChartScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QPainterRectangles)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qtbackend::Session session; // fonts and painters need the application object
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
