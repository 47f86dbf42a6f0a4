// The rulers: tick steps and labels of both rulers in units and
// millimetres, the marker band, and the drawing control feeding them.
#include "controls/skitzel/Ruler.h"
#include "controls/skitzel/SkitzelCtrl.h"
#include "controls/skitzel/tests/FakeSkitzelWindow.h"

#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

namespace skitzel::testing {
namespace {

template <class R>
R made()
{
    R r;
    r.SetExtent(3000);
    r.SetUnits(0);
    r.SetRange(3000);
    r.setVisible(true);
    return r;
}

std::vector<std::string> texts(const std::vector<std::pair<int, std::string>>& labels, std::size_t n)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < labels.size() && i < n; ++i) out.push_back(labels[i].second);
    return out;
}

class RulerTest : public ::testing::Test {
protected:
    gfx::Image img{400, 400, 0};
    std::unique_ptr<gfx::Canvas> dc = gfx::createImageCanvas(img);
};

TEST_F(RulerTest, HorizontalEveryFiftyVerticalEveryHundred)
{
    CHorzRuler h = made<CHorzRuler>();
    CVertRuler v = made<CVertRuler>();
    const auto hl = h.Labels(*dc, 0, 3001);
    EXPECT_EQ(texts(hl, 4), (std::vector<std::string>{"0", "50", "100", "150"}));
    EXPECT_EQ(hl.size(), 61u);
    EXPECT_EQ(hl.back().second, "3000");
    const auto vl = v.Labels(*dc, 0, 3001);
    EXPECT_EQ(texts(vl, 3), (std::vector<std::string>{"0", "100", "200"}));
    EXPECT_EQ(vl.back().second, "3000");
    // Only the ticks that meet the range asked for.
    const auto part = h.Labels(*dc, 120, 160);
    EXPECT_EQ(texts(part, 5), (std::vector<std::string>{"100", "150"}));
    EXPECT_EQ(CRuler::VerticalText("300"), "3\r0\r0");
    EXPECT_EQ(CRuler::VerticalText(""), "");
}

TEST_F(RulerTest, MillimetreLabelsAndUnits)
{
    CHorzRuler h = made<CHorzRuler>();
    h.SetUnits(1);
    EXPECT_EQ(texts(h.Labels(*dc, 0, 3001), 3), (std::vector<std::string>{"0.0", "17.6", "35.3"}));
    EXPECT_NEAR(h.ToDisplayUnits(100), 35.277723881255185, 1e-12);
    h.SetUnits(2); // only bit 0 counts
    EXPECT_DOUBLE_EQ(h.ToDisplayUnits(100), 100);
}

TEST_F(RulerTest, MarkerBandAndHiddenRulers)
{
    CVertRuler v = made<CVertRuler>();
    EXPECT_EQ(v.SetMarker(-5), (gfx::Rect{-10, -10, 32, 10}));
    EXPECT_EQ(v.Marker(), 0);
    EXPECT_EQ(v.SetMarker(40), (gfx::Rect{-10, -10, 32, 50}));
    // A quick move repaints the old and the new line in one band.
    EXPECT_EQ(v.SetMarker(300), (gfx::Rect{-10, 30, 32, 310}));
    v.setVisible(false);
    EXPECT_TRUE(v.SetMarker(50).isEmpty());
    EXPECT_FALSE(v.ScrollTo(100));
    EXPECT_EQ(v.Marker(), 300);
    EXPECT_EQ(v.Offset(), 0);
}

TEST_F(RulerTest, ARulerWithoutExtentPaintsOnlyItsBackground)
{
    CHorzRuler h;
    h.setVisible(true);
    h.Paint(*dc, 200, 22);
    const gfx::Color back = gfx::resolveColor(gfx::sysColor(gfx::ColorScrollBar));
    for (int x = 0; x < 200; x += 7)
        for (int y = 0; y < 22; y += 3) ASSERT_EQ(img.pixel(x, y), back) << x << "," << y;
    CHorzRuler ticks = made<CHorzRuler>();
    ticks.Paint(*dc, 200, 22);
    // Major tick at 50: from 22 - 8 down; minor at 60 from 22 - 4.
    EXPECT_EQ(img.pixel(50, 20), 0u);
    EXPECT_EQ(img.pixel(50, 15), 0u);
    EXPECT_EQ(img.pixel(60, 20), 0u);
    EXPECT_NE(img.pixel(60, 15), 0u);
}

TEST(RulerControlTest, ControlFeedsMarkersAndScrollsOnlyAtTheEnd)
{
    FakeWindow win;
    CSkitzelCtrl ctrl{win};
    ctrl.OnMouseMove(0, 100, 100); // hidden rulers take nothing
    EXPECT_EQ(ctrl.m_horzRuler.Marker(), 0);
    ctrl.OnShowRulers(1);
    win.invalid.clear();
    ctrl.OnMouseMove(0, 100, 60);
    EXPECT_EQ(ctrl.m_horzRuler.Marker(), 78);
    EXPECT_EQ(ctrl.m_vertRuler.Marker(), 38);
    // Bands around the old (0) and new marker, in client pixels.
    ASSERT_EQ(win.invalid.size(), 2u);
    EXPECT_EQ(win.invalid[0], (gfx::Rect{12, 0, 110, 22}));
    EXPECT_EQ(win.invalid[1], (gfx::Rect{0, 12, 22, 70}));
    ctrl.OnSize(400, 300);
    ctrl.OnHScroll(1, 0); // line down
    EXPECT_EQ(ctrl.m_horzRuler.Offset(), 0);
    ctrl.OnHScroll(8, 0); // end of the action
    EXPECT_EQ(ctrl.m_horzRuler.Offset(), 20);
    // The units message reaches both rulers.
    ctrl.WindowProc(DBM_RULERUNIT, 1, 1);
    EXPECT_EQ(ctrl.m_vertRuler.Units(), 1);
    ctrl.WindowProc(DBM_RULERUNIT, 0, 0);
    EXPECT_EQ(ctrl.m_horzRuler.Units(), 1);
}

} // namespace
} // namespace skitzel::testing
