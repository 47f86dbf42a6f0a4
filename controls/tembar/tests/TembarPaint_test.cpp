// Painting of the time bar on images: screen cells with their 3-D frame and
// labels inside the cell less 2 pixels, scrolling, the design-mode picture,
// print style (white cells, shared black borders, no 3-D frame) placed at
// (-x, -y) of the caller's frame, the band of the clipped print, and the
// caller's drawing state left as it was.
#include "FakeWindow_p.h"

#include "controls/tembar/TembarCtrl.h"
#include "platform/base/Locale.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tembar::testing {
namespace {

constexpr gfx::Color kMagenta = 0xFF00FF; // not painted
const gfx::Color kFace = gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace));
const gfx::Color kLight = gfx::resolveColor(gfx::sysColor(gfx::ColorBtnHighlight));
const gfx::Color kShadow = gfx::resolveColor(gfx::sysColor(gfx::ColorBtnShadow));

gfx::Color px(const gfx::Image& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

bool dark(gfx::Color c)
{
    return gfx::redOf(c) < 0x60 && gfx::greenOf(c) < 0x60 && gfx::blueOf(c) < 0x60;
}

struct Painted {
    FakeWindow window;
    CTembarCtrl ctrl{window};
    gfx::Image image{300, 60, kMagenta};
    std::unique_ptr<gfx::Canvas> canvas = gfx::createImageCanvas(image);
    Painted()
    {
        base::setLocale("de_AT");
        ctrl.OnResetState();
        ctrl.OnCreate();
    }
    void paint() { ctrl.OnDraw(*canvas, {0, 0, window.width, window.height}); }
};

TEST(TembarPaint, ScreenCellsHaveA3DFrameAndLabelsInsideTheCellLessTwoPixels)
{
    Painted p;
    p.ctrl.AddTimeScale(DayScale, 1, 10); // 150 pixels
    p.paint();
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const int left = 15 * k;
        EXPECT_EQ(px(p.image, left, 7), kLight);
        EXPECT_EQ(px(p.image, left + 5, 0), kLight);
        EXPECT_EQ(px(p.image, left + 14, 7), kShadow);
        EXPECT_EQ(px(p.image, left + 5, 14), kShadow);
        int inside = 0;
        for (int y = 1; y < 14; ++y) {
            for (int x : {left + 1, left + 13})
                EXPECT_FALSE(dark(px(p.image, x, y))) << x << "," << y;
            for (int x = left + 2; x < left + 13; ++x)
                inside += dark(px(p.image, x, y));
        }
        EXPECT_GT(inside, 5); // the two digits of the day
    }
    // Beyond the last cell and below the row: button face.
    EXPECT_EQ(px(p.image, 200, 7), kFace);
    EXPECT_EQ(px(p.image, 20, 40), kFace);
}

TEST(TembarPaint, ScrolledBarDrawsFromThePositionAndLeavesTheCanvasAsItWas)
{
    Painted p;
    p.ctrl.AddTimeScale(DayScale, 1, 30);
    p.ctrl.ScrollToPos(30);
    p.paint();
    EXPECT_EQ(px(p.image, 0, 7), kLight); // the third day's cell starts at 0
    EXPECT_EQ(px(p.image, 14, 7), kShadow);
    EXPECT_EQ(p.canvas->viewportOrg(), (gfx::Point{0, 0}));
    EXPECT_EQ(p.canvas->mapMode(), gfx::MapMode::Text);
}

TEST(TembarPaint, OnlyTheInvalidPartIsPainted)
{
    Painted p;
    p.ctrl.AddTimeScale(DayScale, 1, 10);
    p.canvas->intersectClipRect(30, 0, 45, 60);
    p.ctrl.OnDraw(*p.canvas, {30, 0, 45, 60});
    EXPECT_EQ(px(p.image, 10, 7), kMagenta);
    EXPECT_EQ(px(p.image, 50, 40), kMagenta);
    EXPECT_EQ(px(p.image, 30, 7), kLight);
    EXPECT_EQ(px(p.image, 44, 7), kShadow);
}

// The middle of the dark (label) pixels of the first row between the
// window's columns from and to; -1 when there are none.
int labelMiddle(const gfx::Image& image, int from, int to)
{
    long sum = 0, n = 0;
    for (int y = 1; y < 15; ++y)
        for (int x = from; x < to; ++x)
            if (dark(px(image, x, y))) {
                sum += x;
                ++n;
            }
    return n == 0 ? -1 : int(sum / n);
}

// A unit longer than the window keeps its label in the part that is shown:
// a year at a fine zoom shows its year over January, not only around July.
// A unit whose middle is shown keeps its label centred in the unit.
TEST(TembarPaint, ALabelWhosePlaceIsNotShownIsDrawnInTheShownPartOfItsUnit)
{
    const std::int32_t dez2026 = DayNumberOf({2026, 12, 1}), jan2027 = DayNumberOf({2027, 1, 1});
    struct Fall {
        const char* was;
        std::int32_t start, finish, scroll;
        // Window columns [from, to) and where the label's middle lies there.
        struct Teil {
            int from, to, middle;
        } teile[2];
        int anzahl;
    } faelle[] = {
        // A year of 5475 pixels from its first day: its middle is far right.
        {"a year from January", jan2027, DayNumberOf({2027, 12, 31}), 0, {{0, 300, 150}, {}}, 1},
        // Ten days of a year, 150 pixels: centred in the unit as always.
        {"a short year", jan2027, jan2027 + 9, 0, {{0, 150, 75}, {}}, 1},
        // December's last 100 pixels and 200 of the next year.
        {"the turn of the year", dez2026, DayNumberOf({2027, 12, 31}), 31 * 15 - 100, {{0, 100, 50}, {100, 300, 200}},
         2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Painted p;
        p.ctrl.AddTimeScale(YearScale, f.start, f.finish);
        p.ctrl.ScrollToPos(f.scroll);
        p.paint();
        for (int i = 0; i < f.anzahl; ++i) {
            const auto& t = f.teile[i];
            EXPECT_NEAR(labelMiddle(p.image, t.from, t.to), t.middle, 3) << t.from << ".." << t.to;
        }
    }
}

TEST(TembarPaint, DesignModeShowsOnlyCaptionAndSunkenEdge)
{
    Painted p;
    p.window.userMode = false;
    p.ctrl.AddTimeScale(DayScale, 1, 10);
    p.paint();
    EXPECT_EQ(px(p.image, 0, 0), kShadow); // the sunken edge's outer top left
    EXPECT_EQ(px(p.image, 299, 59), kLight);
    int white = 0, text = 0;
    for (int y = 2; y < 58; ++y)
        for (int x = 2; x < 298; ++x) {
            white += px(p.image, x, y) == 0xFFFFFFu;
            text += dark(px(p.image, x, y));
        }
    EXPECT_GT(white, 296 * 56 - 600); // no rows: white but for the caption
    EXPECT_GT(text, 20);
    // The caption sits in the middle.
    EXPECT_EQ(px(p.image, 20, 30), 0xFFFFFFu);
    EXPECT_EQ(px(p.image, 150, 10), 0xFFFFFFu);
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    p.image.save(folder + "/Tembar_Entwurf.png");
}

struct Printed {
    FakeWindow window;
    CTembarCtrl ctrl{window};
    gfx::Image image{200, 80, kMagenta};
    std::unique_ptr<gfx::Canvas> out = gfx::createImageCanvas(image);
    gfx::Image windowImage{1, 1};
    std::unique_ptr<gfx::Canvas> attr = gfx::createImageCanvas(windowImage); // the bar window's context
    Printed()
    {
        base::setLocale("de_AT");
        ctrl.OnResetState();
        ctrl.OnCreate();
        ctrl.AddTimeScale(MonthScale, 1, 10);
        ctrl.AddTimeScale(DayScale, 1, 10);
    }
};

TEST(TembarPaint, PrintStyleCellsAreWhiteWithSharedBlackBordersAndNo3DFrame)
{
    Printed p;
    p.ctrl.ScrollToPos(40); // print style ignores the screen's scrolling
    p.ctrl.DrawPrintStyle(*p.out, *p.attr, 0, 0);
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(dark(px(p.image, 15 * k, 22))) << "the line between two days";
        if (k < 10) {
            EXPECT_EQ(px(p.image, 15 * k + 14, 22), 0xFFFFFFu) << "no shadow";
            EXPECT_EQ(px(p.image, 15 * k + 1, 22), 0xFFFFFFu);
            EXPECT_TRUE(dark(px(p.image, 15 * k + 7, 15))) << "shared with the row above";
            EXPECT_TRUE(dark(px(p.image, 15 * k + 7, 30))) << "the bottom line";
            EXPECT_EQ(px(p.image, 15 * k + 7, 29), 0xFFFFFFu);
        }
    }
    EXPECT_EQ(px(p.image, 151, 22), kMagenta);
    EXPECT_EQ(px(p.image, 7, 31), kMagenta);
    // Inside each cell's border only white: no highlight or shadow lines.
    for (int x = 0; x < 150; ++x)
        for (int y : {1, 14, 16, 29})
            if (x % 15 != 0) {
                EXPECT_EQ(px(p.image, x, y), 0xFFFFFFu) << x << "," << y;
            }
}

TEST(TembarPaint, PrintLandsAtMinusXMinusYOfTheCallersFrameAndLeavesItsState)
{
    Printed p;
    p.out->setViewportOrg({20, 30});
    p.out->intersectClipRect(-20, -30, 150, 50);
    const gfx::Rect clipBefore = p.out->clipBox();
    p.ctrl.DrawPrintStyle(*p.out, *p.attr, 10, -5);
    // Bar point (u, v) at frame point (u - 10, v + 5), i.e. pixel (u + 10, v + 35).
    EXPECT_TRUE(dark(px(p.image, 10, 40)));  // bar (0, 5): the left border
    EXPECT_TRUE(dark(px(p.image, 25, 52)));  // bar (15, 17): between day 1 and 2
    EXPECT_TRUE(dark(px(p.image, 40, 35)));  // bar (30, 0): the top border
    EXPECT_EQ(px(p.image, 40, 34), kMagenta);
    EXPECT_EQ(px(p.image, 9, 40), kMagenta);
    EXPECT_EQ(p.out->viewportOrg(), (gfx::Point{20, 30}));
    EXPECT_EQ(p.out->windowOrg(), (gfx::Point{0, 0}));
    EXPECT_EQ(p.out->clipBox(), clipBefore);
    EXPECT_EQ(p.out->pen(), gfx::blackPen());
    EXPECT_EQ(p.out->font(), gfx::Font{});
}

TEST(TembarPaint, PrintPlacementDoesNotDependOnTheAttributeContextsOrigin)
{
    Printed plain, moved;
    moved.attr->setViewportOrg({7, -3}); // a print context gives both canvases its origin
    plain.ctrl.DrawPrintStyleBand(*plain.out, *plain.attr, 4, 2, 20, 100);
    moved.ctrl.DrawPrintStyleBand(*moved.out, *moved.attr, 4, 2, 20, 100);
    int differ = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            differ += plain.image.pixel(x, y) != moved.image.pixel(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(dark(px(moved.image, 26, 18))); // bar (30, 20), between two days, at (26, 18)
}

TEST(TembarPaint, PrintBandKeepsTheColumnsBetweenItsEdges)
{
    Printed p;
    p.ctrl.DrawPrintStyleBand(*p.out, *p.attr, 0, 0, 30, 60);
    EXPECT_EQ(px(p.image, 15, 22), kMagenta);
    EXPECT_EQ(px(p.image, 29, 22), kMagenta);
    EXPECT_TRUE(dark(px(p.image, 30, 22)));
    EXPECT_TRUE(dark(px(p.image, 60, 22))); // the band's right edge is drawn
    EXPECT_EQ(px(p.image, 61, 22), kMagenta);
    EXPECT_EQ(p.out->clipBox(), (gfx::Rect{0, 0, 200, 80})); // the band's clip is gone again
}

TEST(TembarPaint, PrintBandOfMinusOneToMinusOneDrawsTheWholeBar)
{
    Printed whole, band;
    whole.ctrl.DrawPrintStyle(*whole.out, *whole.attr, 0, 0);
    band.ctrl.DrawPrintStyleBand(*band.out, *band.attr, 0, 0, -1, -1);
    int differ = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            differ += whole.image.pixel(x, y) != band.image.pixel(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(dark(px(band.image, 150, 22))); // the last border is inside the band
}

} // namespace
} // namespace tembar::testing
