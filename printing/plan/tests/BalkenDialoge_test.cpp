// The pattern choice and the bar display settings of the plan editor.
#include "printing/plan/BalkenDialoge.h"

#include "controls/plantrel/Plantrel.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

namespace {

using namespace printing;

// Owns the chart control that both dialogs are given; the pattern samples are painted with its
// help.
struct Editor : forms::Form {
    Editor() : Form("SGBZPlanBearb02Frm") {}
    plantrel::PlantrelCtrl BZP{this, "BZP", {0, 0, 4000, 3000}};
};

// Loads the editor for each test, since the chart on it has to be ready before a dialog uses it.
class BalkenDialogeTest : public forms::FormsTest {
protected:
    void SetUp() override { forms::Load(editor); }
    void TearDown() override
    {
        forms::Unload(editor);
        forms::FormsTest::TearDown();
    }
    // Registers act first and then opens the dialog, because MusterWaehlen returns only after the
    // dialog has closed. act must therefore close it; the result is the pattern the caller would
    // store.
    std::int16_t waehle(std::int16_t muster, std::function<void(frmSGBZMuster&)> act)
    {
        ui.onShow<frmSGBZMuster>("frmSGBZMuster", act);
        return MusterWaehlen(editor.BZP, muster);
    }
    Editor editor;
};

// Cmd(0) accepts the marked option and Cmd(1) cancels. In the cancelled cases another option is
// marked first, so a returned 5 or 4 really is the incoming value and not the marked 2.
TEST_F(BalkenDialogeTest, PatternChoicePreselectsAndReturns)
{
    EXPECT_EQ(waehle(3, [&](frmSGBZMuster& d) {
                  EXPECT_TRUE(d.Opt(3).Value());
                  ui.click(d.Cmd(0));
              }),
              3);
    // A negative stored pattern comes in as 1.
    EXPECT_EQ(waehle(-1, [&](frmSGBZMuster& d) {
                  EXPECT_TRUE(d.Opt(1).Value());
                  // A click on a sample picture marks its option too, so the pictures work as a
                  // second way to choose.
                  ui.click(d.Pic(7));
                  EXPECT_TRUE(d.Opt(7).Value());
                  ui.click(d.Cmd(0));
              }),
              7);
    EXPECT_EQ(waehle(5, [&](frmSGBZMuster& d) {
                  ui.click(d.Opt(2));
                  ui.click(d.Cmd(1));
              }),
              5)
        << "cancel keeps the pattern";
    EXPECT_EQ(waehle(4, [&](frmSGBZMuster& d) {
                  ui.click(d.Opt(2));
                  ui.closeBox(d);
              }),
              4)
        << "the close box keeps it too";
}

TEST_F(BalkenDialogeTest, TheChartPaintsTheSamples)
{
    waehle(0, [&](frmSGBZMuster& d) {
        const gfx::Image voll = ui.grabWindow(d.Pic(0));
        const gfx::Image leer = ui.grabWindow(d.Pic(7));
        // Makes sure the centre column and its right neighbour lie inside the image before pixels
        // are read.
        ASSERT_GT(voll.width(), 10);
        const int x = voll.width() / 2, y = voll.height() / 2;
        // The mask drops the top byte, so only the three colour bytes are compared.
        EXPECT_EQ(voll.pixel(x, y) & 0xFFFFFF, 0x000000u) << "pattern 0 is solid";
        EXPECT_EQ(leer.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << "pattern 7 is white";
        // Column 1 is the second of the two frame columns, 0 and 1.
        EXPECT_EQ(leer.pixel(1, y) & 0xFFFFFF, 0x000000u) << "with its 2-pixel frame";
        // Pattern 1 is a checkerboard.
        const gfx::Image schach = ui.grabWindow(d.Pic(1));
        // Only the difference between neighbours is checked, so it does not matter which of the
        // two is black.
        EXPECT_NE(schach.pixel(x, y) & 0xFFFFFF, schach.pixel(x + 1, y) & 0xFFFFFF);
        ui.click(d.Cmd(1));
    });
}

// The public fields fill the controls on showing and are written back by btnOK(0). Changed
// controls must arrive in their fields, and untouched ones must return what came in.
TEST_F(BalkenDialogeTest, DisplaySettingsEditTheirVariables)
{
    SGBZDarstellungFrm f;
    f.setPBZP(&editor.BZP);
    f.ShowRaster = true;
    // Goes in as 1 and comes back as -1, so callers should test for non-zero and not compare with
    // 1.
    f.GenVerzoegerung = 1;
    f.TaskHoehe = 12;
    f.Task2TaskAbstand = 6;
    f.AutoScrollSize = 30;
    f.m_lWeekendColor = 0x0000FF;
    ui.onShow<SGBZDarstellungFrm>("SGBZDarstellungFrm", [&](SGBZDarstellungFrm& d) {
        EXPECT_EQ(d.Chk(6).Value(), forms::vbChecked);
        EXPECT_EQ(d.Chk(0).Value(), forms::vbChecked);
        EXPECT_EQ(d.Chk(1).Value(), forms::vbUnchecked);
        EXPECT_EQ(d.SpinBalken(0).Value(), 12);
        EXPECT_EQ(d.SpinBalken(0).Max(), 20);
        EXPECT_EQ(d.SpinBalken(2).Min(), 1);
        // Chk(7) belongs to ShowWeekend, and the second spin field to Task2TaskAbstand, which goes
        // from 6 to 9.
        ui.click(d.Chk(7));
        d.SpinBalken(1).setValue(9);
        ui.click(d.btnOK(0));
    });
    f.Show(forms::vbModal);
    EXPECT_FALSE(f.Abbruch);
    EXPECT_EQ(f.GenVerzoegerung, -1);
    EXPECT_TRUE(f.ShowRaster);
    EXPECT_TRUE(f.ShowWeekend);
    EXPECT_EQ(f.Task2TaskAbstand, 9);
    EXPECT_EQ(f.TaskHoehe, 12);
    EXPECT_EQ(f.AutoScrollSize, 30);
    forms::Unload(f);
}

// Three ways out are tried: Escape for 0, btnOK(1) for 1 and the close box for 2. Each must set
// Abbruch and leave the fields alone.
TEST_F(BalkenDialogeTest, CancelsKeepTheIncomingValues)
{
    for (int weg = 0; weg < 3; ++weg) {
        // A new form for each pass keeps one way out from passing its state to the next.
        SGBZDarstellungFrm f;
        f.setPBZP(&editor.BZP);
        f.ShowQuickInfo = false;
        f.TaskHoehe = 10;
        ui.onShow<SGBZDarstellungFrm>("SGBZDarstellungFrm", [&](SGBZDarstellungFrm& d) {
            // Both controls are changed before leaving, so a stray write-back would show as a
            // TaskHoehe of 15 instead of 10.
            ui.click(d.Chk(1));
            d.SpinBalken(0).setValue(15);
            if (weg == 0)
                ui.press(d, forms::vbKeyEscape);
            else if (weg == 1)
                ui.click(d.btnOK(1));
            else
                ui.closeBox(d);
        });
        f.Show(forms::vbModal);
        EXPECT_TRUE(f.Abbruch) << weg;
        EXPECT_FALSE(f.ShowQuickInfo) << weg;
        EXPECT_EQ(f.TaskHoehe, 10) << weg;
        forms::Unload(f);
    }
}

// The pattern and colour dialogs open on top of the settings dialog. What they return is in its
// fields at once, before btnOK(0) is clicked.
TEST_F(BalkenDialogeTest, WeekendPatternAndColour)
{
    SGBZDarstellungFrm f;
    f.setPBZP(&editor.BZP);
    // A negative pattern is turned into 1 before the choice opens. Option 1 is therefore marked,
    // and cancelling hands back that 1 and not -1.
    f.m_nWeekendPattern = -1;
    f.m_lWeekendColor = 0x00FF00;
    ui.onShow<SGBZDarstellungFrm>("SGBZDarstellungFrm", [&](SGBZDarstellungFrm& d) {
        // The pattern dialog cancelled: the pattern is 1 all the same.
        ui.onShow<frmSGBZMuster>("frmSGBZMuster", [&](frmSGBZMuster& m) {
            EXPECT_TRUE(m.Opt(1).Value());
            ui.click(m.Cmd(1));
        });
        ui.click(d.Cmd(0));
        EXPECT_EQ(d.m_nWeekendPattern, 1);
        // A cancelled colour dialog changes nothing; a confirmed one sets it.
        ui.cancelDialog(forms::DialogKind::Color);
        ui.click(d.Cmd(1));
        EXPECT_EQ(d.m_lWeekendColor, 0x00FF00);
        ui.answerDialog(forms::DialogKind::Color, [](forms::DialogRequest& r) {
            // Returning true confirms the dialog with this colour, as a user's OK would.
            r.color = 0x123456;
            return true;
        });
        ui.click(d.Cmd(1));
        EXPECT_EQ(d.m_lWeekendColor, 0x123456);
        ui.click(d.btnOK(0));
    });
    f.Show(forms::vbModal);
    EXPECT_EQ(f.m_nWeekendPattern, 1);
    forms::Unload(f);
}

} // namespace
