// The canvas on a painter that the windowing layer owns: the painter's own
// transform (a child control's offset) stays beneath the canvas's mapping,
// and device changes keep the drawing state.
#include "platform/gfx/QtCanvas.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace gfx {
namespace {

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
        QPainter painter(&img);
        painter.translate(10, 20); // the control's place in its window
        auto canvas = createQtCanvas(painter, screenCaps(50, 50));
        canvas->fillRect(Rect{0, 0, 5, 5}, solidBrush(0x0000FF));
        EXPECT_EQ(canvas->pixel(0, 0), 0x0000FFu);
        // Clipping is in the control's pixels too.
        canvas->intersectClipRect(0, 0, 20, 20);
        canvas->fillRect(Rect{15, 15, 40, 40}, solidBrush(0x00FF00));
        EXPECT_EQ(canvas->clipBox(), (Rect{0, 0, 20, 20}));
    }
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
    canvas->selectPen(makePen(0, 0, 0x0000FF));
    canvas->setMapMode(MapMode::Twips);
    EXPECT_EQ(canvas->lpToDp(Point{1440, 0}).x, 96);
    DeviceCaps caps = screenCaps(200, 200);
    caps.dpiX = caps.dpiY = 192;
    updateQtCanvas(*canvas, caps);
    EXPECT_EQ(canvas->lpToDp(Point{1440, 0}).x, 192);
    EXPECT_EQ(canvas->pen().color, 0x0000FFu);
    EXPECT_EQ(canvas->deviceCaps().dpiX, 192);
}

TEST(QtCanvas, ColourBridges)
{
    EXPECT_EQ(toQColor(0x336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(toQColor(sysColor(ColorBtnShadow)), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(fromQColor(QColor(1, 2, 3)), rgb(1, 2, 3));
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
    auto draw = [](const Case& c, bool asPath) {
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
        if (c.x1 != c.x2 || c.y1 != c.y2) {
            EXPECT_NE(line, white) << "something is drawn";
        }
    }
}

} // namespace
} // namespace gfx
