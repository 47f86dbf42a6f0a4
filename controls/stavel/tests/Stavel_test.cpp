// The status bar's panes: formats of the drawing bar messages, bounded
// copies and the layout that every resize repeats.
#include "controls/stavel/Stavel.h"

#include "controls/skitzel/DrawBarMessages.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace stavel::testing {
namespace {

using namespace skitzel;

class BarForm : public forms::Form {
public:
    // Sizes are in twips: at 15 twips per pixel the width of 12000 makes the 800 pixels that the
    // layout test divides.
    BarForm() : Form("BarFrm") { setClientSize(12000, 600); }
    Stavel Status{this, "Status", {0, 0, 12000, 330}};
};

class StavelTest : public forms::FormsTest {
protected:
    StavelTest()
    {
        // The form member is already constructed when this body runs. The ratio is set before Show
        // and InitControl, and the pixel widths expected below rest on it.
        ui.setTwipsPerPixel(15);
        f.Show();
        f.Status.InitControl(0);
    }
    // Members are destroyed after this body, so the form is still whole while it is unloaded.
    ~StavelTest() override { forms::Unload(f); }
    forms::LRESULT send(forms::UINT msg, forms::WPARAM w, forms::LPARAM l)
    {
        return forms::SendMessage(f.Status.hWnd(), msg, w, l);
    }
    const std::string& pane(int i) const { return f.Status.panes()[static_cast<std::size_t>(i)].text; }
    BarForm f;
};

TEST_F(StavelTest, LayoutGivesEighthsQuarterAndAStretchingRest)
{
    const auto& p = f.Status.panes();
    // Of 800 pixels the panes take 100, 100 and 200; the stretching pane reports width 0 instead
    // of the rest.
    EXPECT_EQ(p[0].width, 800 / 8);
    EXPECT_EQ(p[1].width, 800 / 8);
    EXPECT_EQ(p[2].width, 800 / 4);
    EXPECT_TRUE(p[3].stretch);
    EXPECT_EQ(p[3].width, 0);
    for (const Pane& pane : p) EXPECT_TRUE(pane.text.empty());
}

TEST_F(StavelTest, PositionAndAngleFormats)
{
    // The negative x travels through the WPARAM and has to come out with its sign.
    EXPECT_EQ(send(DBM_POSITION, -5, 12), 1);
    EXPECT_EQ(pane(0), " x = -5  y = 12");
    double a = 45.27;
    // The angle is passed by address; the local double outlives the call. 45.27 is shown with one
    // decimal as 45.3, and the last argument 1 selects the degree sign.
    EXPECT_EQ(send(DBM_ANGLE, reinterpret_cast<forms::WPARAM>(&a), 1), 1);
    EXPECT_EQ(pane(1), " Winkel =  45.3 \u00B0");
    // With 7 as the last argument the number and its trailing blank stay, but no sign follows.
    send(DBM_ANGLE, reinterpret_cast<forms::WPARAM>(&a), 7);
    EXPECT_EQ(pane(1), " Winkel =  45.3 ");
    send(DBM_CLEARANGLE, 0, 0);
    send(DBM_CLEARPOSITION, 0, 0);
    EXPECT_EQ(pane(0), "");
    EXPECT_EQ(pane(1), "");
}

TEST_F(StavelTest, MeasuresShowThePairsOfTheMaskAndEndLabelsAtSeven)
{
    DrawMeasures m{};
    // Six bytes include the terminator. The single byte 0xE4 has to appear in the pane as U+00E4.
    std::memcpy(m.label1, "L\xe4nge", 6);
    m.value1 = 12.5;
    std::memcpy(m.label2, "Breite", 7);
    m.value2 = 7.4;
    // The mask works by bits: 1 shows the first pair, 2 the second, 3 both, and 0 empties the
    // pane. The values appear without decimals, 12.5 as 12 and 7.4 as 7.
    send(DBM_MEASURES, reinterpret_cast<forms::WPARAM>(&m), 3);
    EXPECT_EQ(pane(2), " L\u00E4nge = 12  Breite = 7 ");
    send(DBM_MEASURES, reinterpret_cast<forms::WPARAM>(&m), 2);
    EXPECT_EQ(pane(2), " Breite = 7 ");
    send(DBM_MEASURES, reinterpret_cast<forms::WPARAM>(&m), 0);
    EXPECT_EQ(pane(2), "");
    // A label without its terminator is read no further than 7 characters.
    std::memset(m.label1, 'A', 8);
    send(DBM_MEASURES, reinterpret_cast<forms::WPARAM>(&m), 1);
    EXPECT_EQ(pane(2), " AAAAAAA = 12 ");
}

TEST_F(StavelTest, StatusTextIsCopiedBoundedAndAResizeEmptiesEveryPane)
{
    const std::string text = " Aktueller Modus: Objekte ausw\xe4hlen";
    send(DBM_STATUSTEXT, 0, reinterpret_cast<forms::LPARAM>(text.c_str()));
    EXPECT_EQ(pane(3), " Aktueller Modus: Objekte ausw\u00E4hlen");
    const std::string longText(paneTextLimit + 100, 'x');
    send(DBM_STATUSTEXT, 0, reinterpret_cast<forms::LPARAM>(longText.c_str()));
    EXPECT_EQ(pane(3).size(), paneTextLimit);
    send(DBM_POSITION, 1, 2);
    // 9000 twips are 600 pixels, so the first pane shrinks from 100 to 75 while the texts set
    // above are dropped.
    f.Status.setWidth(9000);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pane(i), "") << i;
    EXPECT_EQ(f.Status.panes()[0].width, 600 / 8);
}

} // namespace
} // namespace stavel::testing

namespace stavel::testing {
namespace {

TEST_F(StavelTest, HeightStaysTwentyTwoPixelsAndDesignModeShowsTheName)
{
    // 1200 twips would be 80 pixels; control and bar are both expected to stay at 330 twips.
    f.Status.setHeight(1200);
    EXPECT_DOUBLE_EQ(f.Status.Height(), 22 * 15);
    EXPECT_DOUBLE_EQ(f.Status.bar().Height(), 22 * 15);
    EXPECT_TRUE(f.Status.bar().Visible());
    f.Status.setDesignMode(true);
    EXPECT_FALSE(f.Status.bar().Visible());
    // The image starts white, so the grey read at (5, 11) can come from OnPaint alone. Row 11 is
    // the middle of the 22.
    gfx::Image img(f.Status.clientWidth(), f.Status.clientHeight(), 0xFFFFFF);
    auto dc = gfx::createImageCanvas(img);
    f.Status.OnPaint(*dc, {0, 0, img.width(), img.height()});
    dc.reset();
    EXPECT_EQ(img.pixel(5, 11), 0xC0C0C0u);
    int dark = 0;
    for (int x = 0; x < img.width(); ++x) dark += img.pixel(x, 11) == 0;
    EXPECT_GT(dark, 0); // "Stavel 4.0" across the middle
}

} // namespace
} // namespace stavel::testing
