// The chart's view without a window: the display settings, the geometry
// that turns days and rows into pixels and back, the eight bar patterns,
// and the one paint routine that draws a chart on any canvas (screen
// buffer, image, metafile recording).
//
// Geometry (chart pixels; the chart's point (0, 0) is the left edge of the
// range's first day at the top of row 1):
// - day d spans x = (d - rangeStart) * TagesBreite .. + TagesBreite;
// - row r spans y = (r - 1) * rowHeight .. + rowHeight, where rowHeight is
//   TaskHoehe + Task2TaskAbstand;
// - the whole drawing is GetRight() = days of the range * TagesBreite wide
//   and GetBottom() = NumRows * rowHeight high.
// TagesBreite and TaskHoehe stay at least 1, so no division is by zero.
#pragma once

#include "controls/plantrel/Model.h"
#include "platform/gfx/Canvas.h"

#include <cstdint>
#include <vector>

namespace plantrel {

struct ViewSettings {
    bool showRaster = true;
    bool showQuickInfo = true;
    bool showBeziehungen = true;
    bool showText = true;
    bool showWeekend = true;
    std::int32_t weekendColor = 0xE0E0E0;
    std::int16_t weekendPattern = 0;
    bool centerBalken = true;
    std::int32_t taskHoehe = 12;         // bar height, at least 1
    std::int32_t task2TaskAbstand = 6;   // space between bars of two rows, at least 0
    std::int32_t tagesBreite = 15;       // day width, at least 1
    std::int32_t backColor = 0xFFFFFF;
    std::int32_t rasterColor = 0xC0C0C0;
    std::int32_t rowHeight() const { return taskHoehe + task2TaskAbstand; }
};

// Days and rows to chart pixels and back (see the file comment).
struct ChartGeometry {
    const Model& model;
    const ViewSettings& view;

    std::int32_t dayLeft(Day d) const { return std::int32_t((std::int64_t(d) - model.rangeStart()) * view.tagesBreite); }
    // The day under chart x (left of the range: days before its start).
    Day dayAt(std::int32_t x) const;
    std::int32_t rowTop(std::int32_t row) const { return (row - 1) * view.rowHeight(); }
    // The row under chart y, counted from 1 (0 or less above row 1).
    std::int32_t rowAt(std::int32_t y) const;
    // The bar's band inside its row: top and bottom (exclusive).
    std::int32_t barTop(std::int32_t row) const;
    std::int32_t barBottom(std::int32_t row) const { return barTop(row) + view.taskHoehe; }
    // The part's rectangle: its first to its last day.
    gfx::Rect partRect(const Task& t, const Part& p) const;
    // The whole bar from its first to its last day (a milestone: a square
    // of the bar's height centred on its start day).
    gfx::Rect barRect(const Task& t) const;
    std::int32_t right() const;
    std::int32_t bottom() const { return model.NumRows() * view.rowHeight(); }
};

// Whether pixel (x, y) of pattern muster (0..7; others are 1) is set:
// 0 solid; 1 checkerboard; 2 sparse dots; 3 dense (every fourth pixel of
// every other row white); 4 medium dense (rows: checkerboard, three of
// four, checkerboard, full); 5 diagonal lines of every third pixel,
// moving one pixel left per row; 6 every other row full; 7 empty. The
// pattern repeats every 8 pixels from the device's origin.
bool patternBit(std::int32_t muster, int x, int y);
std::int32_t clampMuster(std::int32_t muster);

// The rectangle (x1, y1)-(x2, y2) filled with the pattern in colour on
// white and framed by a solid line of width 2 in colour along its inside
// (right and bottom excluded, as a fill). The canvas's
// objects are as before afterwards.
void fillWithPattern(gfx::Canvas& dc, int x1, int y1, int x2, int y2, std::int32_t muster, gfx::Color colour);

// What a paint covers: the chart pixels of `area` drawn at canvas point
// (area.left - scrollX, area.top - scrollY) ... in other words the
// canvas's point (0, 0) shows chart point (scrollX, scrollY).
struct PaintArea {
    gfx::Rect area;          // chart pixels to draw
    std::int32_t scrollX = 0;
    std::int32_t scrollY = 0;
    // Whether drawing stops at the area's edges; a caller whose canvas is
    // the area already (an off-screen buffer of its size) leaves it off.
    bool clip = true;
    // A picture for printing, scaled when it is shown or printed: the
    // weekends are filled in their pattern's tone, one block per weekend,
    // as a pattern of screen pixels breaks into stripes when scaled.
    bool printStyle = false;
};

// Extras of a screen paint: a selected drawing object and a rubber band.
struct PaintExtras {
    std::int32_t selectedObject = 0;
    bool showBand = false;
    gfx::Rect band;          // chart pixels: the bar or object being dragged
    bool bandIsLine = false; // the band is a line from its top left to bottom right
};

// Where the bars and links are, by row, so that a paint of a few rows of a
// large chart costs what it shows. Built in O(bars + links + rows); it
// describes the model as it was when built, so it is built anew after any
// change of bars, rows or links.
struct PaintIndex {
    static constexpr std::int32_t kLinkBlockRows = 16;
    // Bars of row r (1..NumRows) are tasks()[barsByRow[rowBegin[r - 1] ..
    // rowBegin[r] - 1]]; bars on rows outside are left out (not shown).
    std::vector<std::int32_t> rowBegin;
    std::vector<std::int32_t> barsByRow;
    // Links (indexes into links()) whose rows meet block b: rows
    // b * kLinkBlockRows + 1 .. (b + 1) * kLinkBlockRows.
    std::vector<std::vector<std::int32_t>> linkBlocks;
    void build(const Model& model);
};

// Paints the chart's pixels of area.area in this order: background,
// weekend columns, raster, drawing objects behind the bars, bars (pattern,
// progress, parts and the gaps between them, milestones) with their
// captions, overlap marks, links with arrows, drawing objects in front of the bars, then
// the extras. Everything outside area.area is left alone. The canvas's
// state is as before afterwards.
// With an index (built for this model as it is now) only the rows shown
// are visited; without, every bar and link is.
void paintChart(gfx::Canvas& dc, const Model& model, const ViewSettings& view, const PaintArea& area,
                const PaintExtras* extras = nullptr, const PaintIndex* index = nullptr);

} // namespace plantrel
