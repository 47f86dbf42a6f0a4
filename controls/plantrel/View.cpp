// The chart's geometry, its patterns and its one paint routine.
#include "controls/plantrel/View.h"

#include "platform/base/Error.h"
#include "platform/files/Paths.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Wmf.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <fcntl.h>
#include <unistd.h>

namespace plantrel {

// ---- geometry ----------------------------------------------------------------

Day ChartGeometry::dayAt(std::int32_t x) const
{
    const std::int32_t w = view.tagesBreite;
    const std::int32_t q = x >= 0 ? x / w : -((-x + w - 1) / w);
    return Day(model.rangeStart() + q);
}

std::int32_t ChartGeometry::rowAt(std::int32_t y) const
{
    const std::int32_t h = view.rowHeight();
    return y >= 0 ? y / h + 1 : -((-y + h - 1) / h) + 1;
}

std::int32_t ChartGeometry::barTop(std::int32_t row) const
{
    const std::int32_t gap = view.task2TaskAbstand;
    return rowTop(row) + (view.centerBalken ? gap / 2 : 1);
}

gfx::Rect ChartGeometry::partRect(const Task& t, const Part& p) const
{
    return {dayLeft(p.start), barTop(t.row), dayLeft(p.end() + 1), barBottom(t.row)};
}

gfx::Rect ChartGeometry::barRect(const Task& t) const
{
    if (t.mileStone) {
        const std::int32_t cx = dayLeft(t.start()) + view.tagesBreite / 2;
        const std::int32_t half = view.taskHoehe / 2;
        return {cx - half, barTop(t.row), cx - half + view.taskHoehe, barBottom(t.row)};
    }
    return {dayLeft(t.start()), barTop(t.row), dayLeft(t.end() + 1), barBottom(t.row)};
}

std::int32_t ChartGeometry::right() const
{
    const std::int64_t days = std::int64_t(model.rangeEnd()) - model.rangeStart() + 1;
    return std::int32_t(std::clamp<std::int64_t>(days * view.tagesBreite, 0, 0x7FFFFFFF));
}

// ---- patterns ------------------------------------------------------------------

std::int32_t clampMuster(std::int32_t muster)
{
    return muster < 0 ? 0 : muster > 7 ? 1 : muster;
}

bool patternBit(std::int32_t muster, int x, int y)
{
    x &= 7;
    y &= 7;
    switch (clampMuster(muster)) {
    case 0: return true;
    case 1: return ((x + y) & 1) == 0;
    case 2: return (x & 1) == 0 && (y & 1) == 0;
    case 3: return !((y & 1) == 0 && (x & 3) == 0);
    case 4:
        if ((y & 1) == 0)
            return ((x + y / 2) & 1) == 0;   // checkerboard rows, shifted every other time
        return (y & 3) == 3 || (x & 3) != 0; // three of four, then a full row
    case 5: return (x + y) % 3 == 0;
    case 6: return (y & 1) == 0;
    default: return false;
    }
}

namespace {

gfx::Color rgbOf(std::int32_t c)
{
    return gfx::resolveColor(gfx::Color(c));
}

constexpr int kTileSize = 256;

// A square of the pattern in colour on white, kept for the last few
// pattern and colour pairs: bars repaint often in few colours.
const gfx::Image& patternTile(std::int32_t muster, gfx::Color colour)
{
    struct Entry {
        std::int32_t muster;
        gfx::Color colour;
        gfx::Image tile;
    };
    static std::list<Entry> cache;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->muster == muster && it->colour == colour) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().tile;
        }
    gfx::Image tile(kTileSize, kTileSize, 0xFFFFFF);
    for (int y = 0; y < kTileSize; ++y)
        for (int x = 0; x < kTileSize; ++x)
            if (patternBit(muster, x, y))
                tile.setPixel(x, y, colour);
    cache.push_front({muster, colour, std::move(tile)});
    if (cache.size() > 32)
        cache.pop_back();
    return cache.front().tile;
}

// The colour the pattern in colour on white gives seen from afar: the
// colour and white mixed by the share of the pattern's set pixels.
gfx::Color patternTone(std::int32_t muster, gfx::Color colour)
{
    int set = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            set += patternBit(muster, x, y);
    const auto mix = [set](int c) { return (c * set + 255 * (64 - set) + 32) / 64; };
    return gfx::rgb(mix(gfx::redOf(colour)), mix(gfx::greenOf(colour)), mix(gfx::blueOf(colour)));
}

// Fills r (logical units) with the pattern in colour on white, without an
// outline. The pattern is aligned to the device's pixels.
void fillPattern(gfx::Canvas& dc, const gfx::Rect& r, std::int32_t muster, gfx::Color colour)
{
    const gfx::Rect n = r.normalized();
    if (n.isEmpty())
        return;
    muster = clampMuster(muster);
    if (muster == 0 || muster == 7) {
        dc.fillRect(n, gfx::solidBrush(muster == 0 ? colour : 0xFFFFFF));
        return;
    }
    const gfx::Rect d = dc.lpToDp(n).normalized();
    // A picture larger than any screen area would only cost memory: the
    // part outside the clip box is not drawn.
    const gfx::Rect clip = dc.lpToDp(dc.clipBox()).normalized();
    const gfx::Rect visible = gfx::intersect(d, clip);
    if (visible.isEmpty())
        return;
    // Copied from a tile of the pattern, 8-aligned to the device's pixels,
    // in pieces of the tile's size at most.
    const gfx::Image& tile = patternTile(muster, colour);
    for (int y = visible.top; y < visible.bottom;) {
        const int ty = y & 7;
        const int h = std::min(visible.bottom - y, kTileSize - ty);
        for (int x = visible.left; x < visible.right;) {
            const int tx = x & 7;
            const int w = std::min(visible.right - x, kTileSize - tx);
            dc.drawImage(dc.dpToLp(gfx::Rect{x, y, x + w, y + h}), tile, {tx, ty, tx + w, ty + h});
            x += w;
        }
        y += h;
    }
}

// ---- pictures of drawing objects ---------------------------------------------------

// The last decoded bitmaps, keyed by their bytes: pictures repaint often.
const gfx::Image& bitmapOf(const std::vector<std::uint8_t>& bytes)
{
    static std::list<std::pair<std::vector<std::uint8_t>, gfx::Image>> cache;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->first == bytes) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().second;
        }
    gfx::Image image;
    // The image reader takes files: the bytes go through a private
    // temporary file (in the user's temporary folder) that is removed at once.
    std::string path = files::tempFolder() + "plantrel-picture-XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0) {
        const bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        ::close(fd);
        if (written) {
            try {
                image = gfx::Image::load(path);
            } catch (const base::RuntimeError&) {
                // A damaged picture draws as its frame only (image stays null).
            }
        }
        std::filesystem::remove(path);
    }
    cache.emplace_front(bytes, std::move(image));
    if (cache.size() > 16)
        cache.pop_back();
    return cache.front().second;
}

void drawObject(gfx::Canvas& dc, const DrawingObject& o)
{
    const gfx::Rect r = gfx::Rect{o.left, o.top, o.right, o.bottom}.normalized();
    const gfx::Pen framePen = o.showFrame && o.frameStrength > 0
                                  ? gfx::makePen(0, o.frameStrength, rgbOf(o.frameColour))
                                  : gfx::nullPen();
    const gfx::Brush fill = o.showFill ? gfx::solidBrush(rgbOf(o.fillColour)) : gfx::nullBrush();
    dc.selectPen(framePen);
    dc.selectBrush(fill);
    switch (o.kind) {
    case DrawLine:
        // A line keeps its direction: from the first to the second corner.
        dc.selectPen(gfx::makePen(0, std::max<int>(1, o.frameStrength), rgbOf(o.frameColour)));
        dc.moveTo(o.left, o.top);
        dc.lineTo(o.right, o.bottom);
        break;
    case DrawRectangle: dc.rectangle(r.left, r.top, r.right, r.bottom); break;
    case DrawEllipse: dc.ellipse(r.left, r.top, r.right, r.bottom); break;
    case DrawRoundRect: dc.roundRect(r.left, r.top, r.right, r.bottom, 16, 16); break;
    case DrawText: {
        dc.rectangle(r.left, r.top, r.right, r.bottom);
        gfx::Font f;
        f.faceName = o.font.name;
        f.height = -dc.fontHeightForPoints(o.font.size > 0 ? o.font.size : 10);
        f.weight = o.font.bold ? 700 : 400;
        f.italic = o.font.italic != 0;
        f.underline = o.font.underline != 0;
        dc.selectFont(f);
        dc.setTextColor(rgbOf(o.font.colour));
        dc.setBkMode(gfx::BkMode::Transparent);
        gfx::Rect text{r.left + 2, r.top + 1, r.right - 2, r.bottom - 1};
        dc.drawText(o.text, text, gfx::dt::WordBreak | gfx::dt::NoPrefix);
        break;
    }
    case DrawPicture: {
        if (o.pictureFormat == PictureEmf) {
            try {
                gfx::Metafile::fromBytes(o.picture).play(dc, r);
            } catch (const base::RuntimeError&) {
                // A damaged picture keeps what it drew; its frame follows.
            }
        } else if (o.pictureFormat == PictureWmf) {
            try {
                gfx::WindowsMetafile::fromBytes(o.picture).play(dc, r);
            } catch (const base::RuntimeError&) {
                // A damaged picture draws nothing but its frame when shown.
            }
        } else if (o.pictureFormat == PictureBmp) {
            const gfx::Image& image = bitmapOf(o.picture);
            if (!image.isNull())
                dc.drawImage(r, image, {0, 0, image.width(), image.height()});
        }
        if (o.showFrame || o.pictureFormat == PictureNone) {
            dc.selectBrush(gfx::nullBrush());
            dc.selectPen(gfx::makePen(0, std::max<int>(1, o.frameStrength), rgbOf(o.frameColour)));
            dc.rectangle(r.left, r.top, r.right, r.bottom);
        }
        break;
    }
    }
}

gfx::Rect objectBounds(const DrawingObject& o)
{
    gfx::Rect r = gfx::Rect{o.left, o.top, o.right, o.bottom}.normalized();
    const int grow = std::max<int>(2, o.frameStrength);
    return {r.left - grow, r.top - grow, r.right + grow + 1, r.bottom + grow + 1};
}

bool overlaps(const gfx::Rect& a, const gfx::Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Where a link leaves its predecessor and enters its successor: type 1
// end to start, 2 start to start, 3 end to end, 4 start to end.
struct LinkEnds {
    gfx::Point from, to;
    bool fromEnd, toEnd;
};

LinkEnds linkEnds(const ChartGeometry& g, const Task& pred, const Task& succ, std::int16_t type)
{
    const gfx::Rect p = g.barRect(pred), s = g.barRect(succ);
    const bool fromEnd = type == EA || type == EE;
    const bool toEnd = type == EE || type == AE;
    return {{fromEnd ? p.right : p.left, (p.top + p.bottom) / 2},
            {toEnd ? s.right : s.left, (s.top + s.bottom) / 2},
            fromEnd,
            toEnd};
}

void drawLink(gfx::Canvas& dc, const LinkEnds& e)
{
    constexpr int kStub = 5;
    constexpr int kArrow = 4;
    const int outX = e.from.x + (e.fromEnd ? kStub : -kStub);
    const int inX = e.to.x + (e.toEnd ? kStub : -kStub);
    std::array<gfx::Point, 5> path{{e.from, {outX, e.from.y}, {outX, e.to.y}, {inX, e.to.y}, e.to}};
    if (outX == inX || (e.fromEnd && !e.toEnd && outX <= inX) || (!e.fromEnd && e.toEnd && outX >= inX))
        path = {{e.from, {outX, e.from.y}, {outX, e.to.y}, {outX, e.to.y}, e.to}};
    dc.polyline(path);
    // The arrow points into the successor from the side the line comes from.
    const int dir = e.toEnd ? -1 : 1;
    const std::array<gfx::Point, 3> head{{e.to, {e.to.x - dir * kArrow, e.to.y - kArrow}, {e.to.x - dir * kArrow, e.to.y + kArrow}}};
    dc.polygon(head);
}

void drawCaptions(gfx::Canvas& dc, const Model& model, const Task& t, const gfx::Rect& bar)
{
    if (t.captions.empty())
        return;
    const int h = dc.textMetrics().height;
    constexpr int kWide = 400;
    constexpr unsigned kLine = gfx::dt::SingleLine | gfx::dt::NoPrefix | gfx::dt::NoClip;
    for (std::int16_t align = 1; align <= 5; ++align) {
        if (t.captions[std::size_t(align - 1)].empty())
            continue;
        const std::string text = model.captionText(t.nr, align);
        gfx::Rect r;
        unsigned format = kLine;
        switch (align) {
        case 1: r = {bar.left - kWide, bar.top, bar.left - 3, bar.bottom}; format |= gfx::dt::Right | gfx::dt::VCenter; break;
        case 2: r = {bar.left, bar.top - h, bar.left + kWide, bar.top}; format |= gfx::dt::Bottom; break;
        case 3: r = {bar.right + 3, bar.top, bar.right + 3 + kWide, bar.bottom}; format |= gfx::dt::VCenter; break;
        case 4: r = {bar.left, bar.bottom, bar.left + kWide, bar.bottom + h}; break;
        default: r = bar; format = (format & ~gfx::dt::NoClip) | gfx::dt::Center | gfx::dt::VCenter; break;
        }
        dc.drawText(text, r, format);
    }
}

// What lies under the rows in chart x left..right, y top..bottom: the days
// off in their pattern (in print in its tone, one fill per run of days
// off, as a pattern of screen pixels breaks into stripes when scaled) and
// the week lines at each Monday (one-pixel fills: the same pixels as a thin
// pen, drawn far faster). Every row of pixels is the same but for the
// pattern, which repeats every 8 device rows.
void paintColumns(gfx::Canvas& dc, const ChartGeometry& g, int left, int right, int top, int bottom, bool printStyle)
{
    const Model& model = g.model;
    const ViewSettings& view = g.view;
    const Day from = std::max(g.dayAt(left), model.rangeStart()), to = std::min(g.dayAt(right - 1), model.rangeEnd());
    if (view.showWeekend) {
        if (printStyle) {
            const gfx::Brush tone = gfx::solidBrush(patternTone(view.weekendPattern, rgbOf(view.weekendColor)));
            for (Day d = from; d <= to; ++d) {
                if (isWorkDay(d))
                    continue;
                Day end = d;
                while (end < to && !isWorkDay(end + 1))
                    ++end;
                dc.fillRect({g.dayLeft(d), top, g.dayLeft(end + 1), bottom}, tone);
                d = end;
            }
        } else {
            for (Day d = from; d <= to; ++d)
                if (!isWorkDay(d))
                    fillPattern(dc, {g.dayLeft(d), top, g.dayLeft(d + 1), bottom}, view.weekendPattern,
                                rgbOf(view.weekendColor));
        }
    }
    if (view.showRaster) {
        const gfx::Brush line = gfx::solidBrush(rgbOf(view.rasterColor));
        for (Day d = from; d <= to; ++d)
            if (weekdayIndex(d) == 0)
                dc.fillRect({g.dayLeft(d), top, g.dayLeft(d) + 1, bottom}, line);
    }
}

// Whether the canvas is a screen or an image that shows a chart unit as one
// device pixel (the window's buffer), where copies of pixels are exact.
bool onePixelPerUnit(const gfx::Canvas& dc)
{
    const gfx::DeviceKind kind = dc.deviceCaps().kind;
    if (kind != gfx::DeviceKind::Screen && kind != gfx::DeviceKind::Image)
        return false;
    const gfx::Point o = dc.lpToDp(gfx::Point{0, 0}), p = dc.lpToDp(gfx::Point{4096, 4096});
    return p.x - o.x == 4096 && p.y - o.y == 4096;
}

constexpr int kBandRows = 64; // a multiple of the pattern's 8 rows

// The background, the days off and the week lines of chart x a.left ..
// a.right, y a.top .. bottom, on a canvas of one pixel per unit: drawn into
// a band of up to 64 rows that starts on the pattern's first row, then
// copied down. A fill costs per row of pixels, so a fill per day off and
// per week line down the screen costs far more than copying whole rows;
// the pixels are those of the fills.
void paintColumnBand(gfx::Canvas& dc, const ChartGeometry& g, const gfx::Rect& a, int bottom)
{
    const gfx::Point origin = dc.lpToDp(gfx::Point{0, 0});
    const gfx::Rect d{a.left + origin.x, a.top + origin.y, a.right + origin.x, bottom + origin.y};
    const int bandX = d.left - (d.left & 7); // the pattern's columns line up with the device's
    const int phase0 = d.top & 7;
    const int rows = std::min(kBandRows, (d.height() + phase0 + 7) / 8 * 8);
    thread_local gfx::Image band; // kept for the next paint's band, made anew each time
    if (band.width() != d.right - bandX || band.height() != rows)
        band = gfx::Image(d.right - bandX, rows);
    {
        const auto bc = gfx::createImageCanvas(band);
        // Band pixel (0, 0) shows chart point (bandX, d.top - phase0) of the device.
        const int left = bandX - origin.x, top = d.top - phase0 - origin.y;
        bc->offsetWindowOrg(left, top);
        bc->fillRect({left, top, a.right, top + rows}, gfx::solidBrush(rgbOf(g.view.backColor)));
        paintColumns(*bc, g, a.left, a.right, top, top + rows, false);
    }
    for (int y = d.top; y < d.bottom;) {
        const int phase = y & 7;
        const int h = std::min(rows - phase, d.bottom - y);
        dc.drawImage({a.left, y - origin.y, a.right, y + h - origin.y}, band, {d.left - bandX, phase, d.right - bandX, phase + h});
        y += h;
    }
}

} // namespace

void fillWithPattern(gfx::Canvas& dc, int x1, int y1, int x2, int y2, std::int32_t muster, gfx::Color colour)
{
    const int level = dc.saveDC();
    fillPattern(dc, {x1, y1, x2, y2}, muster, colour);
    // The 2-pixel frame lies inside the rectangle (as an inside-frame pen
    // draws it); four fills cost far less than stroking a wide pen.
    const gfx::Rect r = gfx::Rect{x1, y1, x2, y2}.normalized();
    const gfx::Brush pen = gfx::solidBrush(colour);
    const int t = std::min({2, r.width(), r.height()});
    dc.fillRect({r.left, r.top, r.right, r.top + t}, pen);
    dc.fillRect({r.left, r.bottom - t, r.right, r.bottom}, pen);
    dc.fillRect({r.left, r.top, r.left + t, r.bottom}, pen);
    dc.fillRect({r.right - t, r.top, r.right, r.bottom}, pen);
    dc.restoreDC(level);
}

void PaintIndex::build(const Model& model)
{
    const std::int32_t rows = std::max(0, model.NumRows());
    const auto& tasks = model.tasks();
    rowBegin.assign(std::size_t(rows) + 1, 0);
    for (const Task& t : tasks)
        if (t.row >= 1 && t.row <= rows)
            ++rowBegin[std::size_t(t.row)];
    for (std::size_t r = 1; r < rowBegin.size(); ++r)
        rowBegin[r] += rowBegin[r - 1];
    barsByRow.assign(std::size_t(rowBegin.back()), 0);
    std::vector<std::int32_t> fill(rowBegin.begin(), rowBegin.end() - 1);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const std::int32_t row = tasks[i].row;
        if (row >= 1 && row <= rows)
            barsByRow[std::size_t(fill[std::size_t(row - 1)]++)] = std::int32_t(i);
    }
    linkBlocks.assign(std::size_t(rows / kLinkBlockRows + 1), {});
    const auto& links = model.links();
    for (std::size_t i = 0; i < links.size(); ++i) {
        const Task* p = model.task(links[i].predecessor);
        const Task* q = model.task(links[i].successor);
        if (!p || !q)
            continue;
        const std::int32_t lo = std::clamp(std::min(p->row, q->row), 1, std::max(1, rows));
        const std::int32_t hi = std::clamp(std::max(p->row, q->row), 1, std::max(1, rows));
        for (std::int32_t b = (lo - 1) / kLinkBlockRows; b <= (hi - 1) / kLinkBlockRows; ++b)
            linkBlocks[std::size_t(b)].push_back(std::int32_t(i));
    }
}

void paintChart(gfx::Canvas& dc, const Model& model, const ViewSettings& view, const PaintArea& area,
                const PaintExtras* extras, const PaintIndex* index)
{
    const ChartGeometry g{model, view};
    const int level = dc.saveDC();
    dc.offsetWindowOrg(area.scrollX, area.scrollY);
    const gfx::Rect a = area.area.normalized();
    if (area.clip)
        dc.intersectClipRect(a.left, a.top, a.right, a.bottom);
    dc.setBkMode(gfx::BkMode::Transparent);

    const std::int32_t firstRow = std::max(1, g.rowAt(a.top));
    const std::int32_t lastRow = std::min(model.NumRows(), g.rowAt(a.bottom - 1));
    const std::int32_t bottom = std::min(a.bottom, g.bottom());

    // The background, the days off and the week lines: on a screen in
    // whole pixels as a band copied down the rows, else fill by fill.
    if (!area.printStyle && (view.showWeekend || view.showRaster) && bottom > a.top && onePixelPerUnit(dc)) {
        paintColumnBand(dc, g, a, bottom);
        if (bottom < a.bottom)
            dc.fillRect({a.left, bottom, a.right, a.bottom}, gfx::solidBrush(rgbOf(view.backColor)));
    } else {
        dc.fillRect(a, gfx::solidBrush(rgbOf(view.backColor)));
        paintColumns(dc, g, a.left, a.right, a.top, bottom, area.printStyle);
    }
    if (view.showRaster) {
        // Row lines at each row's last pixel, as one-pixel fills.
        const gfx::Brush line = gfx::solidBrush(rgbOf(view.rasterColor));
        const int right = std::min(a.right, g.right());
        for (std::int32_t r = firstRow; r <= lastRow; ++r) {
            const int y = g.rowTop(r + 1) - 1;
            dc.fillRect({a.left, y, right, y + 1}, line);
        }
    }

    // The objects that overlap the area, in drawing order.
    const auto drawObjects = [&](bool behind) {
        for (const DrawingObject& o : model.drawingObjects().objects())
            if (o.behindBars == behind && overlaps(objectBounds(o), a)) {
                const int l = dc.saveDC();
                drawObject(dc, o);
                dc.restoreDC(l);
            }
    };
    drawObjects(true);

    // Bars and their captions reach this far beyond their days.
    constexpr int kCaptionReach = 410;
    const gfx::Rect near{a.left - kCaptionReach, a.top - view.rowHeight(), a.right + kCaptionReach,
                         a.bottom + view.rowHeight()};

    gfx::Font font;
    font.faceName = "Arial";
    font.height = -dc.fontHeightForPoints(8);
    dc.selectFont(font);
    dc.setTextColor(0);
    // The bars of the rows shown and of one row beyond (captions above and below).
    std::vector<std::int32_t> shown;
    if (index) {
        const std::int32_t rows = std::int32_t(index->rowBegin.size()) - 1;
        const std::int32_t from = std::max(1, firstRow - 1), to = std::min({lastRow + 1, model.NumRows(), rows});
        if (from <= to)
            shown.assign(index->barsByRow.begin() + index->rowBegin[std::size_t(from - 1)],
                         index->barsByRow.begin() + index->rowBegin[std::size_t(to)]);
        std::sort(shown.begin(), shown.end()); // drawing order is the chart's order
    }
    const std::size_t barCount = index ? shown.size() : model.tasks().size();
    for (std::size_t k = 0; k < barCount; ++k) {
        const std::size_t ti = index ? std::size_t(shown[k]) : k;
        assert(ti < model.tasks().size() && "paint index older than the model");
        if (ti >= model.tasks().size())
            continue;
        const Task& t = model.tasks()[ti];
        if (t.row < firstRow - 1 || t.row > lastRow + 1)
            continue;
        const gfx::Rect bar = g.barRect(t);
        if (!overlaps(bar, near))
            continue;
        const gfx::Color colour = rgbOf(t.farbe);
        if (t.mileStone) {
            const int cx = (bar.left + bar.right) / 2, cy = (bar.top + bar.bottom) / 2;
            const std::array<gfx::Point, 4> diamond{{{cx, bar.top}, {bar.right, cy}, {cx, bar.bottom}, {bar.left, cy}}};
            dc.selectPen(gfx::makePen(0, 1, 0));
            dc.selectBrush(gfx::solidBrush(colour));
            dc.polygon(diamond);
        } else {
            // Parts, and a dotted line across each gap between two parts.
            for (std::size_t i = 0; i < t.parts.size(); ++i) {
                const gfx::Rect p = g.partRect(t, t.parts[i]);
                fillWithPattern(dc, p.left, p.top, p.right, p.bottom, t.muster, colour);
                if (i + 1 < t.parts.size()) {
                    const gfx::Rect next = g.partRect(t, t.parts[i + 1]);
                    dc.selectPen(gfx::makePen(2, 0, colour));
                    dc.moveTo(p.right, (p.top + p.bottom) / 2);
                    dc.lineTo(next.left, (p.top + p.bottom) / 2);
                }
            }
            // Progress: a black band through the middle of the done share.
            if (t.fs > 0) {
                const int done = int(std::int64_t(bar.width()) * std::min<int>(t.fs, 100) / 100);
                const int third = std::max(1, bar.height() / 3);
                dc.fillRect({bar.left, bar.top + third, bar.left + done, bar.bottom - third}, gfx::solidBrush(0));
            }
        }
        if (view.showText)
            drawCaptions(dc, model, t, bar);
    }

    // Overlap marks lie over the bars they mark.
    for (const OverlapMark& m : model.overlapMarks()) {
        if (m.row < firstRow - 1 || m.row > lastRow + 1)
            continue;
        const gfx::Rect r{g.dayLeft(m.first), g.barTop(m.row), g.dayLeft(m.last + 1), g.barBottom(m.row)};
        if (overlaps(r, a))
            fillWithPattern(dc, r.left, r.top, r.right, r.bottom, m.pattern, rgbOf(m.colour));
    }

    if (view.showBeziehungen) {
        dc.selectPen(gfx::makePen(0, 0, 0));
        dc.selectBrush(gfx::solidBrush(0));
        std::vector<std::int32_t> nearLinks;
        if (index && !index->linkBlocks.empty()) {
            const std::int32_t last = std::int32_t(index->linkBlocks.size()) - 1;
            const std::int32_t b0 = std::clamp((std::max(1, firstRow) - 1) / PaintIndex::kLinkBlockRows, 0, last);
            const std::int32_t b1 = std::clamp((std::max(1, lastRow) - 1) / PaintIndex::kLinkBlockRows, 0, last);
            for (std::int32_t b = b0; b <= b1; ++b)
                nearLinks.insert(nearLinks.end(), index->linkBlocks[std::size_t(b)].begin(),
                                 index->linkBlocks[std::size_t(b)].end());
            std::sort(nearLinks.begin(), nearLinks.end());
            nearLinks.erase(std::unique(nearLinks.begin(), nearLinks.end()), nearLinks.end());
        }
        const std::size_t linkCount = index ? nearLinks.size() : model.links().size();
        for (std::size_t k = 0; k < linkCount; ++k) {
            const std::size_t li = index ? std::size_t(nearLinks[k]) : k;
            assert(li < model.links().size() && "paint index older than the model");
            if (li >= model.links().size())
                continue;
            const Link& l = model.links()[li];
            const Task* pred = model.task(l.predecessor);
            const Task* succ = model.task(l.successor);
            if (!pred || !succ)
                continue;
            const LinkEnds e = linkEnds(g, *pred, *succ, l.type);
            const gfx::Rect box{std::min(e.from.x, e.to.x) - 10, std::min(e.from.y, e.to.y) - 5,
                                std::max(e.from.x, e.to.x) + 10, std::max(e.from.y, e.to.y) + 5};
            if (overlaps(box, a))
                drawLink(dc, e);
        }
    }

    drawObjects(false);

    if (extras) {
        for (const DrawingObject& o : model.drawingObjects().objects())
            if (o.id == extras->selectedObject) {
                const gfx::Rect r = gfx::Rect{o.left, o.top, o.right, o.bottom}.normalized();
                for (const gfx::Point p : {gfx::Point{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}})
                    dc.fillRect({p.x - 3, p.y - 3, p.x + 3, p.y + 3}, gfx::solidBrush(0));
            }
        if (extras->showBand) {
            dc.selectPen(gfx::makePen(2, 0, 0));
            dc.selectBrush(gfx::nullBrush());
            const gfx::Rect& b = extras->band;
            if (extras->bandIsLine) {
                dc.moveTo(b.left, b.top);
                dc.lineTo(b.right, b.bottom);
            } else {
                dc.rectangle(b.left, b.top, b.right, b.bottom);
            }
        }
    }
    dc.restoreDC(level);
}

} // namespace plantrel
