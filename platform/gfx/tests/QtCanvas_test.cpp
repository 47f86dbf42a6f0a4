// The canvas on a painter that the windowing layer owns: the painter's own
// transform (a child control's offset) stays beneath the canvas's mapping,
// and device changes keep the drawing state.
#include "platform/gfx/QtCanvas.h"

#include "platform/gfx/Image.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace gfx {
namespace {

// Logical and physical size are the same, and the resolution keeps its default. The twips tests
// lean on that default being 96 dpi: 1440 twips must come out as 96 pixels.
DeviceCaps screenCaps(int w, int h)
{
    DeviceCaps caps;
    caps.kind = DeviceKind::Screen;
    caps.width = caps.physicalWidth = w;
    caps.height = caps.physicalHeight = h;
    return caps;
}

TEST(QtCanvas, TheApplicationLeavesTheCLibrarysNumbersInTheCLocale)
{
    // The application object sets the C locale from the environment (de_AT
    // in the tests): numbers must stay with "." for printf and strtod.
    ensureGuiApplication();
    // A null locale name only asks for the current setting and changes nothing. The two number
    // checks then prove it in use: with a decimal comma, printf would write "8,25" and strtod
    // would stop at the point and return 7.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", 8.25);
    EXPECT_STREQ(buf, "8.25");
    EXPECT_EQ(std::strtod("7.5", nullptr), 7.5);
}

TEST(QtCanvas, PainterOffsetStaysBeneathTheMapping)
{
    ensureGuiApplication();
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the canvas first and then the painter, before the image is read
        // below. The canvas draws through the painter, so it must not outlive it.
        QPainter painter(&img);
        painter.translate(10, 20); // the control's place in its window
        auto canvas = createQtCanvas(painter, screenCaps(50, 50));
        // Colours hold red in the low byte, so 0x0000FF is red and not blue; ColourBridges below
        // pins that order.
        canvas->fillRect(Rect{0, 0, 5, 5}, solidBrush(0x0000FF));
        EXPECT_EQ(canvas->pixel(0, 0), 0x0000FFu);
        // Clipping is in the control's pixels too.
        canvas->intersectClipRect(0, 0, 20, 20);
        // The clip cuts this fill to the control's pixels 15 to 19 both ways. With the offset (10,
        // 20), the last one, (19, 19), is image pixel (29, 39), and (20, 20), at image (30, 40),
        // stays white.
        canvas->fillRect(Rect{15, 15, 40, 40}, solidBrush(0x00FF00));
        EXPECT_EQ(canvas->clipBox(), (Rect{0, 0, 20, 20}));
    }
    // From here on the positions are the image's own. The 5 x 5 fill covers x 10 to 14 and y 20 to
    // 24, so (10, 20) and (14, 24) are its corners and (9, 20) lies just outside.
    EXPECT_EQ(fromQColor(img.pixelColor(10, 20)), 0x0000FFu);
    EXPECT_EQ(fromQColor(img.pixelColor(14, 24)), 0x0000FFu);
    EXPECT_EQ(fromQColor(img.pixelColor(9, 20)), 0xFFFFFFu);
    EXPECT_EQ(fromQColor(img.pixelColor(29, 39)), 0x00FF00u);
    EXPECT_EQ(fromQColor(img.pixelColor(30, 40)), 0xFFFFFFu);
}

TEST(QtCanvas, DeviceUpdateKeepsTheStateAndRefreshesFixedMappings)
{
    ensureGuiApplication();
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    auto canvas = createQtCanvas(painter, screenCaps(200, 200));
    // The pen is selected before the device changes, so that the check after the update shows
    // whether it was carried over.
    canvas->selectPen(makePen(0, 0, 0x0000FF));
    canvas->setMapMode(MapMode::Twips);
    // An inch is 1440 twips, so this distance gives the dpi itself: 96 now and 192 after the
    // update. A mapping worked out once and kept would still answer 96.
    EXPECT_EQ(canvas->lpToDp(Point{1440, 0}).x, 96);
    DeviceCaps caps = screenCaps(200, 200);
    caps.dpiX = caps.dpiY = 192;
    // The canvas stays the same object on the same painter and gets only new capabilities. The map
    // mode isn't set again, so the twips scale has to be renewed by this call.
    updateQtCanvas(*canvas, caps);
    EXPECT_EQ(canvas->lpToDp(Point{1440, 0}).x, 192);
    EXPECT_EQ(canvas->pen().color, 0x0000FFu);
    EXPECT_EQ(canvas->deviceCaps().dpiX, 192);
}

TEST(QtCanvas, ColourBridges)
{
    // The low byte 0x99 is red, 0x66 green and the high byte 0x33 blue. Three different values
    // show a swap of red and blue, which the grey on the next line couldn't.
    EXPECT_EQ(toQColor(0x336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(toQColor(sysColor(ColorBtnShadow)), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(fromQColor(QColor(1, 2, 3)), rgb(1, 2, 3));
}


// Solid fills and pictures at their own size go straight into an image's
// pixels where they can; the same drawn by a painter of its own is the
// measure.
TEST(QtCanvas, FillsAndPicturesOnAnImageGiveThePaintersOwnPixels)
{
    ensureGuiApplication();
    Image picture(23, 17);
    {
        // The picture is 23 columns of one pixel, each with its own red value from 0 to 242, so a
        // copy shifted sideways by a single pixel differs from the reference. The blue value
        // wraps: column 7 gives 259 & 255 = 3.
        auto pc = createImageCanvas(picture);
        for (int i = 0; i < 23; ++i)
            pc->fillRect({i, 0, i + 1, 17}, solidBrush(rgb(i * 11, 255 - i * 7, (i * 37) & 255)));
    }
    enum class Clip { None, Rect, Excluded, Outside };
    // The defaults let a case name only what sets it apart from a plain 32-bit image with an
    // unmoved painter, no clip and pixel units.
    struct Case {
        const char* name;
        QImage::Format format = QImage::Format_RGB32;
        QPointF painterOffset{};
        Clip clip = Clip::None;
        MapMode mode = MapMode::Text;
    };
    const Case cases[] = {
        {"plain"},
        {"with alpha", QImage::Format_ARGB32},
        {"premultiplied", QImage::Format_ARGB32_Premultiplied},
        {"16-bit pixels", QImage::Format_RGB16},
        {"translated painter", QImage::Format_RGB32, {7, 3}},
        {"painter moved up and left", QImage::Format_RGB32, {-5, -2}},
        {"half-pixel painter", QImage::Format_RGB32, {0.5, 0}},
        {"clipped to a rectangle", QImage::Format_RGB32, {4, 1}, Clip::Rect},
        {"clipped to a frame", QImage::Format_RGB32, {}, Clip::Excluded},
        {"clipped away", QImage::Format_RGB32, {}, Clip::Outside},
        {"in twips", QImage::Format_RGB32, {}, Clip::None, MapMode::Twips},
    };
    // The edges are in pixels, with right and bottom not included. The canvas branch turns them
    // into logical units where the map mode asks for it.
    struct Fill {
        int l, t, r, b;
        Color colour;
    };
    const Fill fills[] = {
        {3, 3, 30, 20, 0x2040C0}, {-10, 15, 80, 17, 0x00A000}, {25, -5, 27, 60, 0x0000FF},
        {40, 30, 35, 25, 0x808080}, // corners swapped
        {8, 8, 8, 30, 0},           // empty
    };
    struct Copy {
        Rect to, from;
    };
    // Source and target have the same size in the first three. The last asks for 46 x 34 source
    // pixels of a 23 x 17 picture, so it scales by half and also reaches past the picture's edges.
    const Copy copies[] = {
        {{30, 20, 53, 37}, {0, 0, 23, 17}},
        {{-6, 30, 10, 40}, {2, 3, 18, 13}},
        {{50, 35, 73, 52}, {0, 0, 23, 17}}, // beyond the edges
        {{5, 35, 28, 52}, {0, 0, 46, 34}},  // scaled
    };
    // Draws the same fills and copies in the same order on a fresh image, with bare painter calls
    // if reference is set and through a canvas otherwise. A new step in one branch needs its twin
    // in the other, or the comparison means nothing.
    const auto draw = [&](const Case& c, bool reference) {
        QImage img(70, 50, c.format);
        img.fill(Qt::white);
        QPainter painter(&img);
        painter.translate(c.painterOffset);
        if (reference) {
            QRegion clip; // the canvas's clips lie within its surface; without one it draws anywhere
            // QRegion takes a width and a height where the canvas takes edges: 5 + 36 = 41 and 4 +
            // 29 = 33 match the canvas's clip below. The frame agrees in the same way, 2 + 48 = 50
            // and 2 + 38 = 40, less the hole from (10, 10) to (30, 25).
            if (c.clip == Clip::Rect)
                clip = QRegion(5, 4, 36, 29);
            if (c.clip == Clip::Excluded)
                clip = QRegion(2, 2, 48, 38).subtracted(QRegion(10, 10, 20, 15));
            // For Outside the region is still empty here, and setting an empty clip region lets
            // nothing through. That matches the canvas's clip at 100 to 120, which lies beyond its
            // 60 x 45 surface.
            if (c.clip != Clip::None)
                painter.setClipRegion(clip.intersected(QRegion(0, 0, 60, 45)));
            // A QRect made of two points includes the second one, hence the - 1. Sorting the
            // corners gives {40, 30, 35, 25} the area from (35, 25) to (39, 29), and the empty
            // fill gets a width of 0 and paints nothing.
            for (const Fill& f : fills)
                painter.fillRect(QRect(QPoint(std::min(f.l, f.r), std::min(f.t, f.b)),
                                       QPoint(std::max(f.l, f.r) - 1, std::max(f.t, f.b) - 1)),
                                 toQColor(f.colour));
            for (const Copy& k : copies)
                painter.drawImage(QRectF(k.to.left, k.to.top, k.to.width(), k.to.height()), qImage(picture),
                                  QRectF(k.from.left, k.from.top, k.from.width(), k.from.height()));
            // The painter ends before the image is handed back, so that no painter is still active
            // on it when the caller gets it.
            painter.end();
            return img;
        }
        auto canvas = createQtCanvas(painter, screenCaps(60, 45));
        canvas->setMapMode(c.mode);
        // 1440 / 96 = 15 twips make a pixel, and y grows upwards in twips, so the fill {3, 3, 30,
        // 20} becomes {45, -45, 450, -300} and lands on the same pixels.
        const int u = c.mode == MapMode::Twips ? 15 : 1; // twips a pixel at 96 dpi, upwards
        const int sy = c.mode == MapMode::Twips ? -1 : 1;
        const auto logical = [&](const Rect& r) { return Rect{r.left * u, r.top * u * sy, r.right * u, r.bottom * u * sy}; };
        // The clip edges are passed without conversion. That holds because the twips case has no
        // clip; a case with both would need logical() here too.
        if (c.clip == Clip::Rect)
            canvas->intersectClipRect(5, 4, 41, 33);
        if (c.clip == Clip::Excluded) {
            canvas->intersectClipRect(2, 2, 50, 40);
            canvas->excludeClipRect(10, 10, 30, 25);
        }
        if (c.clip == Clip::Outside)
            canvas->intersectClipRect(100, 100, 120, 120);
        for (const Fill& f : fills)
            canvas->fillRect(logical({f.l, f.t, f.r, f.b}), solidBrush(f.colour));
        for (const Copy& k : copies)
            canvas->drawImage(logical(k.to), picture, k.from);
        // The canvas works on the painter, so it has to go before the painter ends.
        canvas.reset();
        painter.end();
        return img;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage direct = draw(c, false);
        EXPECT_EQ(direct, draw(c, true));
        QImage white(70, 50, c.format);
        white.fill(Qt::white);
        // Two blank images would also be equal, so the drawing must differ from plain white as
        // well. Only the case that is clipped away is expected to stay blank.
        if (c.clip != Clip::Outside) {
            EXPECT_NE(direct, white) << "something is drawn";
        }
    }
}

} // namespace
} // namespace gfx

namespace gfx {
namespace {

// A line drawn with lineTo gives the pixels of the same line stroked as a
// path, whatever shortcut lineTo takes: across and down in both
// directions, slanted, of no length, clipped, on a translated painter, on
// a painter that scales (a high-resolution screen), in twips, and with
// dotted, wide and coloured pens.
TEST(QtCanvas, ALineGivesThePixelsOfTheSameLineStrokedAsAPath)
{
    ensureGuiApplication();
    // The end points are logical units. In the twips cases, x 150 to 900 at y -300 is therefore
    // pixel 10 to 60 in row 20.
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        Pen pen;
        double painterScale = 1;
        QPointF painterOffset{};
        bool twips = false;
        bool clip = false;
    };
    const Case cases[] = {
        {"across", 5, 10, 60, 10, makePen(0, 0, 0x0000FF)},
        {"down", 30, 2, 30, 70, makePen(0, 0, 0x808080)},
        {"leftwards", 60, 12, 5, 12, makePen(0, 0, 0)},
        {"upwards", 31, 70, 31, 2, makePen(0, 0, 0)},
        {"slanted", 3, 3, 70, 40, makePen(0, 0, 0)},
        {"no length", 20, 20, 20, 20, makePen(0, 0, 0)},
        {"clipped", 0, 25, 79, 25, makePen(0, 0, 0x00FF00), 1, {}, false, true},
        {"translated painter", 4, 9, 50, 9, makePen(0, 0, 0), 1, {10, 20}},
        {"scaling painter", 4, 9, 30, 9, makePen(0, 0, 0), 2},
        {"scaling painter down", 9, 4, 9, 30, makePen(0, 0, 0), 2},
        {"in twips", 150, -300, 900, -300, makePen(0, 0, 0), 1, {}, true},
        {"down in twips", 150, -900, 150, -300, makePen(0, 0, 0), 1, {}, true},
        {"dotted", 5, 15, 70, 15, makePen(static_cast<int>(PenStyle::Dot), 0, 0)},
        {"wide", 5, 15, 70, 15, makePen(0, 3, 0xFF0000)},
        {"one wide", 5, 15, 5, 60, makePen(0, 1, 0xFF0000)},
    };
    // Both ways issue the same moveTo and lineTo. With asPath they are gathered between beginPath
    // and endPath, and nothing but strokePath puts them on the image.
    auto draw = [](const Case& c, bool asPath) {
        // The canvas is 80 x 80, and 160 pixels leave room for it under the painter that scales by
        // 2.
        QImage img(160, 160, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter painter(&img);
            painter.translate(c.painterOffset);
            painter.scale(c.painterScale, c.painterScale);
            auto canvas = createQtCanvas(painter, screenCaps(80, 80));
            if (c.twips)
                canvas->setMapMode(MapMode::Twips);
            if (c.clip)
                canvas->intersectClipRect(10, 0, 40, 80);
            canvas->selectPen(c.pen);
            // The path has to be open before moveTo, so that the starting point belongs to it.
            if (asPath)
                canvas->beginPath();
            canvas->moveTo(c.x1, c.y1);
            canvas->lineTo(c.x2, c.y2);
            if (asPath) {
                canvas->endPath();
                canvas->strokePath();
            }
        }
        return img;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage line = draw(c, false), path = draw(c, true);
        EXPECT_EQ(line, path);
        QImage white(160, 160, QImage::Format_RGB32);
        white.fill(Qt::white);
        // A line of no length may leave the image white, so for it only the agreement of the two
        // ways is checked.
        if (c.x1 != c.x2 || c.y1 != c.y2) {
            EXPECT_NE(line, white) << "something is drawn";
        }
    }
}


// A polyline or a polygon drawn at once and the same drawn through a path
// (which the painter strokes and fills itself) give the same pixels.
struct Figure {
    // Only the points must be given. The brush matters for polygons alone, since a polyline is
    // never filled.
    std::vector<Point> points;
    Pen pen = makePen(0, 0, 0);
    Brush brush = solidBrush(0);
    QPointF painterOffset{};
    bool clip = false;
    bool alternate = true;
};

struct FigureCase {
    const char* name;
    Figure f;
};

// Small random numbers, the same every run.
struct Dice {
    std::uint32_t seed;
    // A linear congruential step with unsigned arithmetic, whose overflow wraps by definition. The
    // low eight bits repeat quickly and are dropped. From seed 7 the first call gives the seed
    // 3429651764, and next(80) is 13397077 % 80 = 37. The bound must be above zero.
    int operator()(int bound)
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(bound));
    }
};

// Draws one figure on a fresh white image, at once or through a path, with everything else alike.
// Pen, brush and fill mode are set before the path is begun and still hold when it is stroked.
QImage drawFigure(const Figure& f, bool polygon, bool asPath, int size = 60)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.translate(f.painterOffset);
    auto canvas = createQtCanvas(painter, screenCaps(size, size));
    if (f.clip)
        canvas->intersectClipRect(7, 5, 31, 40);
    canvas->selectPen(f.pen);
    canvas->selectBrush(f.brush);
    canvas->setPolyFillMode(f.alternate ? FillMode::Alternate : FillMode::Winding);
    if (asPath)
        canvas->beginPath();
    if (polygon)
        canvas->polygon(f.points);
    else
        canvas->polyline(f.points);
    if (asPath) {
        canvas->endPath();
        // A polygon is filled and outlined in one call, as drawing it directly does. A polyline
        // gets its stroke only.
        if (polygon)
            canvas->strokeAndFillPath();
        else
            canvas->strokePath();
    }
    return img;
}

TEST(QtCanvas, APolylineAcrossAndDownGivesThePixelsOfTheSamePathStroked)
{
    ensureGuiApplication();
    const FigureCase cases[] = {
        {"a link's steps", {{{10, 10}, {15, 10}, {15, 30}, {40, 30}, {45, 30}}}},
        {"turning back", {{{40, 10}, {45, 10}, {45, 20}, {20, 20}, {15, 20}, {30, 20}}}},
        {"reversing on one line", {{{10, 12}, {30, 12}, {20, 12}}}},
        {"reversing downwards", {{{12, 10}, {12, 40}, {12, 20}}}},
        {"a diagonal gap at a turn", {{{5, 8}, {20, 8}, {20, 2}}}},
        {"points repeated", {{{5, 5}, {5, 5}, {25, 5}, {25, 5}, {25, 30}}}},
        {"one pixel long", {{{5, 5}, {6, 5}, {6, 6}, {7, 6}, {7, 7}}}},
        {"beyond every edge", {{{-20, 10}, {80, 10}, {80, 50}, {-5, 50}, {-5, -9}, {30, -9}, {30, 70}}}},
        {"along the edges", {{{-1, 0}, {60, 0}, {60, 59}, {0, 59}, {0, 3}}}},
        {"from outside round a corner", {{{-5, 8}, {0, 8}, {0, 4}}}},
        {"translated painter", {{{10, 10}, {15, 10}, {15, 30}, {40, 30}}, makePen(0, 0, 0xFF0000), solidBrush(0), {7, 3}}},
        {"clipped", {{{2, 10}, {50, 10}, {50, 45}, {3, 45}}, makePen(0, 1, 0x00AA00), solidBrush(0), {}, true}},
        {"slanted", {{{10, 10}, {15, 10}, {30, 40}, {40, 40}}}},
        {"closed", {{{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}}}},
        {"dotted", {{{10, 10}, {50, 10}, {50, 40}}, makePen(static_cast<int>(PenStyle::Dot), 0, 0)}},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawFigure(c.f, false, false), drawFigure(c.f, false, true));
    }
    // And a sweep of random ones, reaching past the edges.
    Dice next{7};
    // Differences are counted and checked once after the loop, so a fault common to many figures
    // gives one failure and not thousands.
    int differing = 0;
    for (int round = 0; round < 3000; ++round) {
        Figure f;
        // Coordinates run from -10 to 69 on a 60-pixel image, past the edges on both sides. Values
        // in braces are evaluated from left to right, so x takes its number first and the figures
        // are the same in every run.
        Point at{next(80) - 10, next(80) - 10};
        f.points.push_back(at);
        for (int k = 1 + next(5); k > 0; --k) {
            // Four in ten steps change x, four change y, one nudges x by -2 to 2, and at 9 the
            // point is simply repeated. No step changes both coordinates, so no slanted line comes
            // up here.
            const int r = next(10);
            if (r < 4)
                at.x = next(80) - 10;
            else if (r < 8)
                at.y = next(80) - 10;
            else if (r < 9)
                at.x += next(5) - 2;
            f.points.push_back(at);
        }
        differing += drawFigure(f, false, false) != drawFigure(f, false, true);
    }
    EXPECT_EQ(differing, 0);
}

TEST(QtCanvas, ASmallPolygonGivesThePixelsOfTheSamePathFilledAndStroked)
{
    ensureGuiApplication();
    const FigureCase cases[] = {
        {"an arrow to the right", {{{30, 20}, {26, 16}, {26, 24}}}},
        {"an arrow to the left", {{{26, 20}, {30, 16}, {30, 24}}}},
        {"a diamond in two colours", {{{20, 10}, {26, 16}, {20, 22}, {14, 16}}, makePen(0, 1, 0), solidBrush(0x3060C0)}},
        {"no outline", {{{20, 10}, {26, 16}, {20, 22}, {14, 16}}, makePen(static_cast<int>(PenStyle::Null), 0, 0), solidBrush(0x3060C0)}},
        {"no fill", {{{20, 10}, {26, 16}, {20, 22}, {14, 16}}, makePen(0, 0, 0x0000FF), nullBrush()}},
        {"crossing, alternate", {{{10, 10}, {30, 30}, {30, 10}, {10, 30}}}},
        {"crossing, winding", {{{10, 10}, {30, 30}, {30, 10}, {10, 30}}, makePen(0, 0, 0x00FF00), solidBrush(0xFF0000), {}, false, false}},
        {"translated painter", {{{30, 20}, {26, 16}, {26, 24}}, makePen(0, 0, 0), solidBrush(0), {5, 9}}},
        {"clipped", {{{30, 20}, {20, 10}, {20, 30}}, makePen(0, 0, 0), solidBrush(0x808080), {}, true}},
        {"at the edge", {{{0, 5}, {6, 0}, {6, 10}}}},
        {"too large", {{{5, 5}, {55, 30}, {5, 55}}}},
        {"a wide outline", {{{30, 20}, {20, 10}, {20, 30}}, makePen(0, 3, 0xFF0000)}},
        {"a hatched brush", {{{30, 20}, {20, 10}, {20, 30}}, makePen(0, 0, 0), hatchBrush(static_cast<int>(HatchStyle::Cross), 0xFF)}},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage direct = drawFigure(c.f, true, false);
        EXPECT_EQ(direct, drawFigure(c.f, true, true));
        // Every call makes its own painter and canvas, so a difference here would mean that the
        // pixels depend on what was drawn earlier.
        EXPECT_EQ(direct, drawFigure(c.f, true, false)) << "the second time, from what was kept";
    }
    Dice next{11};
    int differing = 0;
    for (int round = 0; round < 1500; ++round) {
        Figure f;
        // The corners lie within 14 pixels of (x0, y0), which keeps the polygons small. The
        // furthest possible one is 49 + 13 = 62, beyond the last pixel 59, so the edge is met too.
        const int x0 = next(50), y0 = next(50);
        for (int k = 3 + next(4); k > 0; --k)
            f.points.push_back({x0 + next(14), y0 + next(14)});
        // A black fill runs into the black outline, while the green one shows every pixel where
        // outline and fill meet.
        f.brush = solidBrush(next(2) ? 0 : 0x20A040);
        f.alternate = next(2) == 0;
        differing += drawFigure(f, true, false) != drawFigure(f, true, true);
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace gfx
