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
