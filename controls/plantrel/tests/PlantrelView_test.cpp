// The chart's window: display members and their refusals, the raster
// event, the time-bar messages in order, the child chart taking range, day
// width and scroll, FillWithPattern through handles, the screen paint.
#include "controls/plantrel/tests/ChartForm_p.h"

#include "controls/tembar/TimeScale.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

namespace plantrel::testing {
namespace {

using Msg = MessageLog::Msg;

TEST_F(ChartTest, BarHeightAndSpacingRaiseTheRasterEventAndRefuseNonsense)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> events;
    f.BZP.OnRasterChanged = [&](std::int32_t& h, std::int32_t& start) { events.push_back({h, start}); };
    f.BZP.setTaskHoehe(16);
    f.BZP.setTask2TaskAbstand(4);
    EXPECT_EQ(f.BZP.GetZeilenhoehe(), 20);
    f.BZP.setTaskHoehe(0);        // refused: no event, no change
    f.BZP.setTaskHoehe(-5);
    f.BZP.setTask2TaskAbstand(-1);
    EXPECT_EQ(events, (std::vector<std::pair<std::int32_t, std::int32_t>>{{22, 0}, {20, 0}}));
    EXPECT_EQ(f.BZP.TaskHoehe(), 16);
    // Day widths below 1 are refused; a real is rounded, halves to even.
    f.BZP.setTagesBreite(0);
    f.BZP.setTagesBreite(-3);
    EXPECT_EQ(f.BZP.TagesBreite(), 10);
    f.BZP.setTagesBreite(12.5);
    EXPECT_EQ(f.BZP.TagesBreite(), 12);
    f.BZP.setTagesBreite(13.5);
    EXPECT_EQ(f.BZP.TagesBreite(), 14);
    f.BZP.setTagesBreite(0.2);
    EXPECT_EQ(f.BZP.TagesBreite(), 14);
    EXPECT_EQ(f.BZP.GetRight(), 60 * 14);
    EXPECT_EQ(f.BZP.GetBottom(), 20 * 20);
}

TEST_F(ChartTest, TimeBarMessagesArriveInOrderOnceBound)
{
    // Nothing is sent before a bar is bound, nor when it is bound.
    f.BZP.setTagesBreite(11);
    f.BZP.SetZeitleiste(f.bar.hWnd());
    f.BZP.SetZeitleiste(0); // keeps the one remembered
    EXPECT_TRUE(f.bar.got.empty());

    const long face = long(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace)));
    f.BZP.setTagesBreite(15);
    const std::vector<Msg> layout{
        {0x40A, 0, 18},
        {0x405, 0, 15},
        {0x409, 0, face},
        {0x40B, 3, 0},
        {0x403, 60 * 15, 20 * 18},
        {0x402, kMon1, kMon1 + 59},
        {0x406, 0, 0},
    };
    std::vector<Msg> expected = layout;
    expected.push_back({0x401, 0, 0});
    EXPECT_EQ(f.bar.got, expected);

    f.bar.got.clear();
    Day s = kMon1, e = kMon1 + 89;
    f.BZP.SetDateTime(s, e);
    expected = layout;
    expected[4] = {0x403, 90 * 15, 20 * 18};
    expected[5] = {0x402, kMon1, kMon1 + 89};
    EXPECT_EQ(f.bar.got, expected);

    f.bar.got.clear();
    f.BZP.ScrollHorzTo(100);
    f.BZP.setLeistenBackColor(0xFFFFFF);
    f.BZP.setShowMinor(1);
    EXPECT_EQ(f.bar.got, (std::vector<Msg>{{0x401, 0, 100}, {0x409, 0, face}, {0x406, 0, 0}, {0x40B, 3, 1}}));
    // The scroll position stays inside the drawing: 90 days of 15 pixels
    // less the 600 pixels shown.
    f.bar.got.clear();
    f.BZP.ScrollHorzTo(100000);
    EXPECT_EQ(f.BZP.scrollX(), 90 * 15 - 600);
    EXPECT_EQ(f.bar.got, (std::vector<Msg>{{0x401, 0, 90 * 15 - 600}}));
    // The calculation grows the range: the bar hears of it once.
    addBar(f.BZP, 1, 1, kMon1 + 88, 5);
    addBar(f.BZP, 2, 2, kMon1, 5);
    f.BZP.AddBeziehung(1, 2, EA, 0, kCalendarDays);
    f.bar.got.clear();
    f.BZP.RecalcBeziehungen(0);
    ASSERT_EQ(f.BZP.rangeEnd(), kMon1 + 97);
    ASSERT_EQ(f.bar.got.size(), 7u);
    EXPECT_EQ(f.bar.got[5], (Msg{0x402, kMon1, kMon1 + 97}));
}

TEST_F(ChartTest, TheTimeBarShowsTheChartsDates)
{
    // The range reaches the bar in its own day numbers.
    EXPECT_EQ(kMon1, tembar::DayNumberOf({2024, 1, 1}));
    EXPECT_EQ(kMon1 + 59, tembar::DayNumberOf({2024, 2, 29}));
}

TEST_F(ChartTest, TheChildTakesRangeDayWidthAndScroll)
{
    f.BZPG.setNumRows(5);
    f.BZP.SetChildPlantrelHWnd(f.BZPG.hWnd());
    EXPECT_EQ(f.BZPG.rangeStart(), kMon1);
    EXPECT_EQ(f.BZPG.rangeEnd(), kMon1 + 59);
    EXPECT_EQ(f.BZPG.TagesBreite(), 10);
    f.BZP.setTagesBreite(20);
    f.BZP.ScrollHorzTo(140);
    EXPECT_EQ(f.BZPG.TagesBreite(), 20);
    EXPECT_EQ(f.BZPG.scrollX(), 140);
    Day s = kMon8, e = kMon8 + 100;
    f.BZP.SetDateTime(s, e);
    EXPECT_EQ(f.BZPG.rangeStart(), kMon8);
    EXPECT_EQ(f.BZPG.rangeEnd(), kMon8 + 100);
    // With EnableChild off the child stays where it is.
    f.BZP.setEnableChild(false);
    f.BZP.ScrollHorzTo(40);
    EXPECT_EQ(f.BZPG.scrollX(), 140);
}

TEST_F(ChartTest, FillWithPatternNeedsALiveCanvasAndAKnownPattern)
{
    gfx::Image image(20, 20, 0x333333);
    const auto canvas = gfx::createImageCanvas(image);
    std::int32_t stale = 0;
    {
        gfx::CanvasHandle gone(*canvas);
        stale = gone.hDC();
    }
    gfx::CanvasHandle h(*canvas);
    EXPECT_EQ(f.BZP.FillWithPattern(0, 0, 0, 10, 10, 0, 0xFF), 0);
    EXPECT_EQ(f.BZP.FillWithPattern(stale, 0, 0, 10, 10, 0, 0xFF), 0);
    EXPECT_EQ(f.BZP.FillWithPattern(h.hDC(), 0, 0, 10, 10, 8, 0xFF), 0);
    EXPECT_EQ(f.BZP.FillWithPattern(h.hDC(), 0, 0, 10, 10, -1, 0xFF), 0);
    EXPECT_EQ(image.pixel(5, 5), 0x333333u);
    EXPECT_EQ(f.BZP.FillWithPattern(h.hDC(), 0, 0, 10, 10, 7, 0xFF), 1);
    EXPECT_EQ(image.pixel(5, 5), 0xFFFFFFu);
    EXPECT_EQ(image.pixel(0, 5), 0xFFu);
}

TEST_F(ChartTest, ScreenPaintShowsTheScrolledPart)
{
    addBar(f.BZP, 1, 3, kMon1 + 40, 3);
    f.BZP.setMuster(1, 0);
    Day s = kMon1, e = kMon1 + 119;
    f.BZP.SetDateTime(s, e);
    f.BZP.ScrollHorzTo(380);
    ASSERT_EQ(f.BZP.scrollX(), 380);
    f.BZP.ScrollVertTo(2);
    gfx::Image screen(600, 200, 0);
    const auto canvas = gfx::createImageCanvas(screen);
    f.BZP.OnPaint(*canvas, {0, 0, 600, 200});
    // Day 40 at chart x 400..409 shows at 20..29; row 3 is the second row shown.
    const ChartGeometry g = f.BZP.geometry();
    const int y = g.barTop(3) - g.rowTop(2) + 2;
    EXPECT_EQ(screen.pixel(25, y), 0xFF0000u);
    EXPECT_NE(screen.pixel(55, y), 0xFF0000u);
    // A partial repaint leaves the rest of the screen alone.
    gfx::Image part(600, 200, 0x123456);
    const auto c2 = gfx::createImageCanvas(part);
    f.BZP.OnPaint(*c2, {0, 0, 24, 200});
    EXPECT_EQ(part.pixel(22, y), 0xFF0000u);
    EXPECT_EQ(part.pixel(25, y), 0x123456u);
}

} // namespace
} // namespace plantrel::testing
