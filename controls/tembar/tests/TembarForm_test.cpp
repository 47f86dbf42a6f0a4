// Tembar on a form: the size event at window creation, the chart's messages
// through SendMessage, the stock MouseUp with the button, and (on the Qt
// backend, offscreen) the picture of a four-row bar in de_AT.
#include "controls/tembar/Tembar.h"

#include "platform/base/Locale.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tembar::testing {
namespace {

// The handler makes the bar resize itself through its host: the control reports its new height in
// pixels, and the form turns that into twips and gives one pixel more. At 15 twips per pixel a
// report of 18 sets the height to 15 * 19 = 285.
class BarForm : public forms::Form {
public:
    BarForm() : Form("BarFrm")
    {
        setClientSize(9600, 1200);
        // The host sizes the bar from the event, as the plan editor does.
        BZLst.ctrl().OnSizeChange = [this](std::int32_t h) {
            sizes.push_back(h);
            BZLst.setHeight(forms::Screen().TwipsPerPixelY() * (h + 1));
        };
    }
    Tembar BZLst{this, "BZLst", {0, 0, 9600, 900}};
    std::vector<std::int32_t> sizes;
};

class TembarFormTest : public forms::FormsTest {
protected:
    // Fixing the scale gives the tests round numbers: 30 pixels are 450 twips.
    TembarFormTest() { ui.setTwipsPerPixel(15); }
};

TEST_F(TembarFormTest, CreationRaisesTheSizeEventAndMessagesReachTheControl)
{
    BarForm f;
    f.Show();
    ASSERT_NE(f.BZLst.hWnd(), 0);
    EXPECT_EQ(f.BZLst.ctrl().hWnd(), f.BZLst.hWnd());
    // Exactly one event comes from creation, and it carries 0 because the bar has no rows yet.
    EXPECT_EQ(f.sizes, (std::vector<std::int32_t>{0}));
    f.BZLst.ctrl().AddTimeScale(DayScale, 1, 10);
    // The first and last day travel as the two message parameters and replace the range 1 to 10
    // given to AddTimeScale. With the next message this makes 40 days of 20 pixels, so the rows
    // are 800 pixels wide.
    EXPECT_EQ(forms::SendMessage(f.BZLst.hWnd(), TBM_RANGE, 1, 40), 1);
    EXPECT_EQ(forms::SendMessage(f.BZLst.hWnd(), TBM_DAYWIDTH, 0, 20), 1);
    EXPECT_EQ(forms::SendMessage(f.BZLst.hWnd(), TBM_SCROLLPOS, 0, 100), 1);
    EXPECT_EQ(forms::SendMessage(f.BZLst.hWnd(), TBM_REPAINT, 0, 0), 1);
    EXPECT_EQ(forms::SendMessage(f.BZLst.hWnd(), 0x404, 0, 0), 0); // default handling
    EXPECT_EQ(f.BZLst.ctrl().rows().TotalSize().cx, 40 * 20);
    EXPECT_EQ(f.BZLst.ctrl().scrollPosition(), 100);
    // There is one row, so the total height reported to the handler equals the single row height.
    f.BZLst.ctrl().setSingleTimeScaleHeight(18);
    EXPECT_EQ(f.sizes.back(), 18);
    EXPECT_DOUBLE_EQ(f.BZLst.Height(), 15.0 * 19);
    forms::Unload(f);
}

TEST_F(TembarFormTest, RightButtonReleaseRaisesMouseUpWithButtonTwo)
{
    BarForm f;
    f.Show();
    std::vector<std::int16_t> buttons;
    f.BZLst.MouseUp = [&](std::int16_t button, std::int16_t, double x, double) {
        buttons.push_back(button);
        EXPECT_DOUBLE_EQ(x, 450); // pixels reach the host in its scale, twips

    };
    ui.mouseDown(f.BZLst, forms::vbRightButton, 30, 5);
    ui.mouseUp(f.BZLst, forms::vbRightButton, 30, 5);
    EXPECT_EQ(buttons, (std::vector<std::int16_t>{2}));
    forms::Unload(f);
}

TEST(TembarQt, FourRowBarInDeAtOffscreenPicture)
{
    base::setLocale("de_AT");
    // The session is declared before the form, so it is still there when the form is destroyed.
    qtbackend::Session session;
    BarForm f;
    f.Show();
    CTembarCtrl& bar = f.BZLst.ctrl();
    bar.setAutoRedraw(false);
    // These 56 days run from a Monday to a Sunday and cross the turn of the year, so the year row
    // gets two units and the month row three.
    const std::int32_t from = DayNumberOf({2026, 12, 21}), to = DayNumberOf({2027, 2, 14});
    for (std::int16_t type : {YearScale, MonthScale, WeekScale, DayScale})
        bar.AddTimeScale(type, from, to);
    bar.setTimeScaleTextFormat(1, MonthFormat_3);
    bar.setTimeScaleTextAlign(1, 0);
    bar.setTimeScaleTextFormat(3, DayFormat_2);
    bar.setSingleTimeScaleHeight(16);
    bar.setAutoRedraw(true);
    bar.Refresh();
    qtbackend::processEvents();
    // Four rows of 16 pixels each.
    EXPECT_EQ(bar.GetTimeScalesHeight(), 64);
    // Row 1 holds the months; its unit 0 is the cut December, so unit 1 starts on 1 January.
    EXPECT_EQ(TimeScaleLabel(bar.TimeScaleTextFormat(1), bar.rows().Row(1)->Units()[1].start(), 1),
              "Jänner 2027");
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    const std::string png = folder + "/Tembar_vier_Zeilen.png";
    ASSERT_TRUE(qtbackend::saveFormImage(f, png));
    // The size check shows that a picture was written, not what it looks like.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    forms::Unload(f);
    base::setLocale("");
}

} // namespace
} // namespace tembar::testing
