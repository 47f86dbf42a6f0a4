// Layout adaptation at the factors 1.0 and 1.2, the font rules, centring,
// and the placement saved and restored under Forms\<Name><Tag>.
#include "UiTestSupport.h"

#include "controls/widgora/YQLabel.h"
#include "core/RegAccess.h"
#include "platform/base/Variant.h"
#include "platform/grid/Spread.h"
#include "ui/FormLayout.h"

using uitest::UiTest;

namespace {

// A sample form placed in twips, 15 to the pixel. The tests compare against numbers worked out
// from these literals, so moving or resizing a control here means recalculating the expected
// geometries below.
class LayoutFrm : public forms::Form {
public:
    LayoutFrm() : Form("LayoutFrm")
    {
        setBorderStyle(forms::vbSizable);
        Move(1000, 1000, 6000, 4000);
        // The Tag "L" is what holds this button in place when the form is scaled; without it the
        // left edge would go from 100 to 120 at factor 1.2.
        Locked.setTag("L");
        // Data columns count from 1 and column 0 is the header column, so the layout tests deal
        // with widths for 0 to 3.
        Grid.setMaxCols(3);
        Opt.add(0, {100, 3000, 900, 255});
        Opt.add(1, {1000, 3000, 900, 255});
    }
    forms::Label Lbl{this, "Lbl", {100, 100, 1000, 255}};
    widgora::YQLabel YLbl{this, "YLbl", {100, 400, 1000, 255}};
    entrel::Entrel Txt{this, "Txt", {1200, 100, 2000, 285}};
    forms::CommandButton Cmd{this, "Cmd", {1200, 500, 1155, 330}};
    forms::ComboBox Cbo{this, "Cbo", {1200, 900, 2000, 315}};
    forms::Line Lin{this, "Lin", 0, 1300, 5000, 1300};
    forms::CommandButton Locked{this, "Locked", {100, 1500, 1000, 330}};
    forms::CommandButton Parked{this, "Parked", {-75000, 1500, 1000, 330}};
    grid::Spread Grid{this, "Grid", {100, 1900, 5000, 1000}};
    forms::ControlArray<forms::OptionButton> Opt{this, "Opt"};
};

class LayoutTest : public UiTest {
protected:
    void TearDown() override
    {
        // Scale factor, language and main window are globals that outlive a test. The main windows
        // are locals of the test bodies and are already gone here, so the link has to be cleared
        // before the next test runs.
        core::FormScaleFactor = 1.0;
        core::glSprache.clear();
        ui::setMainWindow(nullptr);
        UiTest::TearDown();
    }
};

} // namespace

TEST_F(LayoutTest, FactorOneMovesNothingButPutsTheScreenFontAndInputSettings)
{
    core::glScreenFont = "Tahoma";
    core::glSelect = true;
    core::glInsert = false;
    core::glFillChars = true;
    LayoutFrm f;
    ui::L_FormAnpassen(f);
    EXPECT_EQ(f.geometry(), (forms::Geometry{1000, 1000, 6000, 4000}));
    // Factor 1.0 skips the rounding to pixels as well: the width of 1000 twips is 66.67 pixels and
    // still stays 1000.
    EXPECT_EQ(f.Lbl.geometry(), (forms::Geometry{100, 100, 1000, 255}));
    EXPECT_EQ(f.Cbo.geometry(), (forms::Geometry{1200, 900, 2000, 315}));
    EXPECT_EQ(f.Lbl.font().Name, "Tahoma");
    EXPECT_EQ(f.Lbl.font().Size, 8.25);
    EXPECT_EQ(f.YLbl.font().Name, "Tahoma");
    EXPECT_EQ(f.Txt.font().Name, "Tahoma");
    EXPECT_EQ(f.Cbo.font().Name, "MS Sans Serif");  // combo boxes only when scaled
    EXPECT_TRUE(f.Txt.ctrl().FocusSelect());
    EXPECT_FALSE(f.Txt.ctrl().Insert());
    EXPECT_TRUE(f.Txt.ctrl().UseFillChar());
    EXPECT_EQ(f.Txt.ctrl().FillChar(), "_");
    EXPECT_FALSE(f.Txt.ctrl().HideSelection());
}

TEST_F(LayoutTest, FactorOnePointTwoScalesPositionsToPixelsAndFonts)
{
    core::FormScaleFactor = 1.2;
    LayoutFrm f;
    ui::L_FormAnpassen(f);
    // The form itself is scaled along with its controls: 1000 becomes 1200, 6000 becomes 7200 and
    // 4000 becomes 4800.
    EXPECT_EQ(f.geometry(), (forms::Geometry{1200, 1200, 7200, 4800}));
    // 100 x 1.2 = 120 twips = 8 pixels; 255 x 1.2 = 306 -> 20.4 pixels -> 300
    EXPECT_EQ(f.Lbl.geometry(), (forms::Geometry{120, 120, 1200, 300}));
    // 1155 x 1.2 = 1386 -> 92.4 pixels -> 1380; 330 x 1.2 = 396 -> 26.4 -> 390
    EXPECT_EQ(f.Cmd.geometry(), (forms::Geometry{1440, 600, 1380, 390}));
    EXPECT_DOUBLE_EQ(f.Lbl.font().Size, 8.25 * 1.2);
    EXPECT_DOUBLE_EQ(f.YLbl.font().Size, 8.25 * 1.2);
    // Combo boxes keep their height and are not rounded to pixels.
    EXPECT_EQ(f.Cbo.geometry(), (forms::Geometry{1440, 1080, 2400, 315}));
    // A line has end points instead of a size, so these are scaled one by one: 1300 x 1.2 = 1560
    // and 5000 x 1.2 = 6000.
    EXPECT_DOUBLE_EQ(f.Lin.Y1(), 1560);
    EXPECT_DOUBLE_EQ(f.Lin.X2(), 6000);
    // A locked control stays; a parked one stays parked.
    EXPECT_EQ(f.Locked.geometry(), (forms::Geometry{100, 1500, 1000, 330}));
    // Scaled like the others it would stand at -90000.
    EXPECT_EQ(f.Parked.Left(), -75000);
}

TEST_F(LayoutTest, RussianScreensScaleFontsByPointSevenMore)
{
    core::glSprache = "Russland";
    core::FormScaleFactor = 1.2;
    // 1.2 x 0.7 = 0.84, so the font ends up smaller than its unscaled 8.25 points although the
    // factor enlarges the form.
    EXPECT_DOUBLE_EQ(ui::L_FontFactor(), 0.84);
    LayoutFrm f;
    ui::L_FormAnpassen(f);
    EXPECT_DOUBLE_EQ(f.Lbl.font().Size, 8.25 * 0.84);
}

TEST_F(LayoutTest, SystemMetricsInTwipsAndSmallHelpers)
{
    EXPECT_EQ(ui::L_GetSystemMetrics(5), 0);
    // The metric comes in pixels and is multiplied by 15 to give twips; index 5 is the exception
    // above and gives 0.
    EXPECT_EQ(ui::L_GetSystemMetrics(4), forms::GetSystemMetrics(4) * 15);
    EXPECT_EQ(ui::L_GetSystemMetrics(32), forms::GetSystemMetrics(32) * 15);
    LayoutFrm f;
    // No button of the array is chosen yet, which is reported as -1 because 0 is a valid index.
    EXPECT_EQ(ui::GetOptionIndex(f, "Opt"), -1);
    f.Opt(1).setValue(true);
    EXPECT_EQ(ui::GetOptionIndex(f, "Opt"), 1);
    // Constructing a form does not make it count as loaded; only Load does.
    EXPECT_FALSE(ui::IsFormLoaded("LayoutFrm"));
    forms::Load(f);
    EXPECT_TRUE(ui::IsFormLoaded("LayoutFrm"));
    EXPECT_FALSE(ui::IsFormLoaded("layoutfrm"));  // exact
    // The form is 6000 x 4000, below the minimum in both directions, so both sides grow.
    ui::L_FormMinSize(f, 8000, 5000);
    EXPECT_EQ(f.Width(), 8000);
    EXPECT_EQ(f.Height(), 5000);
    forms::Unload(f);
}

TEST_F(LayoutTest, CentringBesideTheQuickMenuAndInsideTheScreen)
{
    forms::Form main("MDIMain");
    main.Move(0, 0, 15000, 12000);
    forms::PictureBox qm(&main, "QMPic", {0, 0, 3000, 12000});
    ui::setMainWindow(&main);
    forms::Form dlg("Dlg");
    dlg.Move(0, 0, 4000, 2000);
    ui::L_FormZentrieren(dlg, &main);
    // The visible quick menu takes 3000 off the left, and the dialog is centred in the rest:
    // (15000 - 3000 - 4000) / 2 + 3000 = 7000.
    EXPECT_EQ(dlg.Left(), (15000 - 3000 - 4000) / 2 + 3000);
    // Vertically the screen's height counts, not the 12000 of the main window.
    EXPECT_EQ(dlg.Top(), (forms::Screen().Height() - 2000) / 2);
    // A hidden quick menu takes no room, so the dialog moves back to (15000 - 4000) / 2 = 5500.
    qm.setVisible(false);
    ui::L_FormZentrieren(dlg, &main);
    EXPECT_EQ(dlg.Left(), (15000 - 4000) / 2);
    // Past the screen's right edge: pulled in to one frame width inside.
    main.Move(0, 0, forms::Screen().Width() * 3, 12000);
    ui::L_FormZentrieren(dlg, &main);
    EXPECT_EQ(dlg.Left(), forms::Screen().Width() - 4000 - ui::L_GetSystemMetrics(32));
}

TEST_F(LayoutTest, PlacementIsSavedAndRestoredPerNameAndTag)
{
    LayoutFrm a;
    // The Tag is part of the registry key, so it has to be set before the layout is saved or
    // restored.
    a.setTag("Plan1");
    forms::Load(a);
    a.Move(500, -300, 7000, 5000);  // dragged above the screen
    a.Grid.setColWidth(0, 4);
    a.Grid.setColWidth(1, 12.5);
    a.Grid.setColWidth(2, 8);
    // ColHidden works on the current column, so column 3 is selected first, here and again when
    // the restored grid is read.
    a.Grid.setCol(3);
    a.Grid.setColHidden(true);
    ui::L_FormLayoutSave(a);
    std::string key = core::Forms + "\\LayoutFrmPlan1";
    EXPECT_EQ(ui::L_FormLayoutKey(a), key);
    // The form stands at -300, but the top is stored as 0, so a restored window cannot come up
    // above the screen.
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "Top", base::Variant())), "0");
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "Width", base::Variant())), "7000");
    std::string widths = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "Grid", base::Variant()));
    // The widths are stored as one string with "|" after each; a hidden column is stored as -1 in
    // place of its width, and column 3 is the last.
    EXPECT_EQ(widths.substr(widths.size() - 3), "-1|");
    EXPECT_NE(widths.find("12,5|"), std::string::npos);  // the locale's separator
    forms::Unload(a);

    // A second instance with the same name and Tag starts from the constructor's geometry, so the
    // values checked below can only come from the registry.
    LayoutFrm b;
    b.setTag("Plan1");
    forms::Load(b);
    ui::L_FormLayoutRestore(b);
    EXPECT_EQ(b.geometry(), (forms::Geometry{500, 0, 7000, 5000}));
    EXPECT_DOUBLE_EQ(b.Grid.ColWidth(1), 12.5);
    EXPECT_DOUBLE_EQ(b.Grid.ColWidth(3), 0);
    b.Grid.setCol(3);
    EXPECT_TRUE(b.Grid.ColHidden());
    forms::Unload(b);

    LayoutFrm other;  // another Tag: its own layout (none yet)
    other.setTag("Plan2");
    forms::Load(other);
    ui::L_FormLayoutRestore(other);
    // With nothing stored under its key, the form keeps the geometry from its constructor.
    EXPECT_EQ(other.geometry(), (forms::Geometry{1000, 1000, 6000, 4000}));
    forms::Unload(other);
}

TEST_F(LayoutTest, MaximisedWindowsStoreOnlyTheirState)
{
    LayoutFrm a;
    forms::Load(a);
    a.setWindowState(forms::vbMaximized);
    ui::L_FormLayoutSave(a);
    std::string key = ui::L_FormLayoutKey(a);
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "WindowState", base::Variant())), "2");
    // A missing value reads as an empty string, so this shows that no position was written beside
    // the state.
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "Left", base::Variant())), "");
    forms::Unload(a);
    LayoutFrm b;
    forms::Load(b);
    ui::L_FormLayoutRestore(b);
    EXPECT_EQ(b.WindowState(), forms::vbMaximized);
    forms::Unload(b);
}

TEST_F(LayoutTest, MdiChildIsCutToTheMainWindowsClientArea)
{
    forms::Form main("MDIMain");
    main.setClientSize(10000, 8000);
    ui::setMainWindow(&main);
    LayoutFrm a;
    a.setMDIChild(true);
    forms::Load(a);
    a.Move(6000, 5000, 7000, 5000);
    // Saving also changes the live form: from 6000 across and 5000 down, a client area of 10000 x
    // 8000 leaves 4000 x 3000.
    ui::L_FormLayoutSave(a);
    EXPECT_EQ(a.Width(), 4000);
    EXPECT_EQ(a.Height(), 3000);
    forms::Unload(a);
}
