// The spreadsheet grid with 100,000 rows by 20 columns: filling it,
// sorting it by two keys, scrolling, and painting one screen of it. The
// peer in the same binary is Qt's own table: a QStandardItemModel filled
// with the same values, sorted by the same two keys through a proxy model,
// and a QTableView of the same size showing the same rows, rendered into
// an image.
#include "platform/forms/Forms.h"
#include "platform/gfx/Image.h"
#include "platform/grid/Spread.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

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
    double cells = 0;
    for (auto _ : state) {
        Host h;
        fill(h.SS);
        benchmark::DoNotOptimize(h.SS.MaxRows());
        cells = double(h.SS.MaxRows()) * h.SS.MaxCols();
    }
    state.counters["work_cells"] = cells;
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);

void BM_SortTwoKeys(benchmark::State& state) {
    Host h;
    fill(h.SS);
    bool descending = false;
    for (auto _ : state) {
        int order = descending ? grid::SortKeyOrderDescending : grid::SortKeyOrderAscending;
        h.SS.Sort(-1, -1, -1, -1, grid::SortByRow, {1, 3}, {order, grid::SortKeyOrderAscending});
        descending = !descending;
    }
    state.counters["work_rows"] = h.SS.MaxRows();
}
BENCHMARK(BM_SortTwoKeys)->Unit(benchmark::kMillisecond);

void BM_ScrollAndPaintScreen(benchmark::State& state) {
    Host h;
    fill(h.SS);
    gfx::Image img(1000, 600);
    auto canvas = gfx::createImageCanvas(img, 96);
    std::int32_t top = 1;
    for (auto _ : state) {
        top = top % (kRows - 100) + 37;
        h.SS.setTopRow(top);
        h.SS.paint(*canvas, 15.0);
    }
    state.counters["work_pixels"] = double(img.width()) * img.height();
}
BENCHMARK(BM_ScrollAndPaintScreen)->Unit(benchmark::kMillisecond);

// ---- the peer: Qt's item model and table view ----------------------------

void fillPeer(QStandardItemModel& m)
{
    m.clear();
    m.setColumnCount(kCols);
    m.setRowCount(kRows);
    unsigned seed = 12345;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            seed = seed * 1103515245u + 12345u;
            auto* item = new QStandardItem;
            if (c < 2)
                item->setData(static_cast<int>((seed >> 8) % 1000), Qt::DisplayRole);
            else
                item->setData(QString::fromStdString("Text " + std::to_string((seed >> 4) % 100000)),
                              Qt::DisplayRole);
            m.setItem(r, c, item);
        }
    }
}

void BM_PeerFill(benchmark::State& state)
{
    double cells = 0;
    for (auto _ : state) {
        QStandardItemModel m;
        fillPeer(m);
        benchmark::DoNotOptimize(m.rowCount());
        cells = double(m.rowCount()) * m.columnCount();
    }
    state.counters["work_cells"] = cells;
}
BENCHMARK(BM_PeerFill)->Unit(benchmark::kMillisecond);

// Qt sorts a view through a proxy model; this one compares the first key
// (column 1, descending or ascending) and then the second (column 3,
// ascending), as the grid's sort does. (QStandardItemModel's own sort of
// 100,000 rows takes well over a minute.)
class TwoKeyProxy : public QSortFilterProxyModel {
public:
    bool descending = false;
    bool lessThan(const QModelIndex& l, const QModelIndex& r) const override
    {
        const int a = l.data().toInt(), b = r.data().toInt();
        if (a != b)
            return descending ? a > b : a < b;
        const QModelIndex l2 = l.sibling(l.row(), 2), r2 = r.sibling(r.row(), 2);
        return QString::compare(l2.data().toString(), r2.data().toString()) < 0;
    }
    void resort()
    {
        invalidate();
        sort(0, Qt::AscendingOrder);
    }
};

void BM_PeerSortTwoKeys(benchmark::State& state)
{
    QStandardItemModel m;
    fillPeer(m);
    TwoKeyProxy proxy;
    proxy.setDynamicSortFilter(false);
    proxy.setSourceModel(&m);
    for (auto _ : state) {
        proxy.resort();
        proxy.descending = !proxy.descending;
    }
    state.counters["work_rows"] = proxy.rowCount();
}
BENCHMARK(BM_PeerSortTwoKeys)->Unit(benchmark::kMillisecond);

void BM_PeerScrollAndPaintScreen(benchmark::State& state)
{
    QStandardItemModel m;
    fillPeer(m);
    QTableView view;
    view.setModel(&m);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(20);
    view.resize(1000, 600);
    QImage img(1000, 600, QImage::Format_ARGB32_Premultiplied);
    int top = 0;
    for (auto _ : state) {
        top = (top + 37) % (kRows - 100);
        view.verticalScrollBar()->setValue(top);
        view.render(&img);
    }
    state.counters["work_pixels"] = double(img.width()) * img.height();
}
BENCHMARK(BM_PeerScrollAndPaintScreen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
