// Layout adaptation and saved layouts of the common controls: the tab
// strip and list view take the screen font and scale, the slider and tool
// bar only scale, the spread grid gets its fixed colours; list-view header
// widths are saved and restored beside the grid's column widths.
#include "UiTestSupport.h"

#include "core/RegAccess.h"
#include "platform/base/Variant.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PropertyList.h"
#include "platform/comctl/SmartList.h"
#include "platform/comctl/Slider.h"
#include "platform/comctl/TabStrip.h"
#include "platform/comctl/ToolBar.h"
#include "platform/grid/Spread.h"
#include "ui/FormLayout.h"

using uitest::UiTest;

namespace {

class KindsFrm : public forms::Form {
public:
    KindsFrm() : Form("KindsFrm")
    {
        setBorderStyle(forms::vbFixedDialog);  // as the options dialog: not sizable
        Move(0, 0, 8000, 5100);
        setBackColor(forms::RGB(200, 210, 220));
        List.setView(comctl::lvwReport);
        List.ColumnHeaders().Add(-1, "NAME", "Verzeichnis", 2142);
        List.ColumnHeaders().Add(-1, "PATH", "Pfad", 2677.5);
        Grid.setMaxCols(3);
    }
    comctl::TabStrip Strip{this, "Strip", {0, 0, 6735, 4635}};
    comctl::ListView List{this, "ListView1", {60, 360, 5355, 3675}};
    comctl::Slider Factor{this, "Slider1", {1980, 900, 1635, 255}};
    comctl::ToolBar Bar{this, "Bar", {0, 4700, 6000, 420}};
    grid::Spread Grid{this, "Grid", {100, 1900, 5000, 1000}};
    comctl::SmartList Panel{this, "Panel", {6800, 0, 1100, 2000}};
    comctl::PropertyList Props{this, "Props", {6800, 2100, 1100, 2000}};
};

class FormLayoutKindsTest : public UiTest {
protected:
    void TearDown() override
    {
        core::FormScaleFactor = 1.0;
        UiTest::TearDown();
    }
    std::string stored(const forms::Form& f, const std::string& value)
    {
        return base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, ui::L_FormLayoutKey(f), value, base::Variant()));
    }
};

} // namespace

TEST_F(FormLayoutKindsTest, ListViewAndGridWidthsAreSavedAndRestoredUnderNameAndTag)
{
    KindsFrm a;
    a.setTag("Optionen");
    forms::Load(a);
    a.Grid.setColWidth(0, 4);
    a.Grid.setColWidth(1, 12.5);
    a.Grid.setCol(2);
    a.Grid.setColHidden(true);
    a.Grid.setColWidth(3, 8);
    ui::L_FormLayoutSave(a);
    EXPECT_EQ(ui::L_FormLayoutKey(a), core::Forms + "\\KindsFrmOptionen");
    // Header widths in the locale's number format, one "w|" per column.
    EXPECT_EQ(stored(a, "ListView1"), "2142|2677,5|");
    EXPECT_EQ(stored(a, "Grid"), "4|12,5|-1|8|");
    forms::Unload(a);

    KindsFrm b;
    b.setTag("Optionen");
    b.List.ColumnHeaders().Item(1).setWidth(500);
    b.List.ColumnHeaders().Item(2).setWidth(600);
    b.Move(100, 100, 8000, 5100);
    forms::Load(b);
    ui::L_FormLayoutRestore(b);
    EXPECT_EQ(b.List.ColumnHeaders().Item(1).Width(), 2142);
    EXPECT_EQ(b.List.ColumnHeaders().Item(2).Width(), 2677.5);
    EXPECT_DOUBLE_EQ(b.Grid.ColWidth(1), 12.5);
    EXPECT_DOUBLE_EQ(b.Grid.ColWidth(2), 0);
    b.Grid.setCol(2);
    EXPECT_TRUE(b.Grid.ColHidden());
    EXPECT_DOUBLE_EQ(b.Grid.ColWidth(3), 8);
    // A fixed dialog keeps its own place and size.
    EXPECT_EQ(b.geometry(), (forms::Geometry{100, 100, 8000, 5100}));
    forms::Unload(b);

    KindsFrm other;  // another Tag: nothing stored, the widths stay
    other.setTag("Andere");
    forms::Load(other);
    ui::L_FormLayoutRestore(other);
    EXPECT_EQ(other.List.ColumnHeaders().Item(1).Width(), 2142);
    forms::Unload(other);
}

TEST_F(FormLayoutKindsTest, ShortOrDamagedWidthListsChangeOnlyTheColumnsTheyDescribe)
{
    struct Case {
        const char* list;
        double first, second, third;
    } cases[] = {
        {"1000|", 1000, 2677.5, 1440},        // fewer entries: the rest keep theirs
        {"abc|1500|900|", 2142, 1500, 900},   // a bad entry is skipped, the next go on
        {"-5|1500|", 2142, 1500, 1440},       // no negative widths
        {"", 2142, 2677.5, 1440},             // an empty list restores nothing
        {"1|2|3|4|5|", 1, 2, 3},              // more entries than columns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        KindsFrm f;
        f.List.ColumnHeaders().Add(-1, "X", "Dritte");  // default 1440
        forms::Load(f);
        core::Reg_SetValue(core::HKEY_CURRENT_USER, ui::L_FormLayoutKey(f), "WindowState", base::Variant("0"));
        core::Reg_SetValue(core::HKEY_CURRENT_USER, ui::L_FormLayoutKey(f), "ListView1", base::Variant(c.list));
        ui::L_FormLayoutRestore(f);
        EXPECT_EQ(f.List.ColumnHeaders().Item(1).Width(), c.first);
        EXPECT_EQ(f.List.ColumnHeaders().Item(2).Width(), c.second);
        EXPECT_EQ(f.List.ColumnHeaders().Item(3).Width(), c.third);
        forms::Unload(f);
    }
}

TEST_F(FormLayoutKindsTest, FactorOneLeavesPositionsButPutsTheScreenFontOnTabStripAndListView)
{
    core::glScreenFont = "Tahoma";
    KindsFrm f;
    ui::L_FormAnpassen(f);
    EXPECT_EQ(f.Strip.geometry(), (forms::Geometry{0, 0, 6735, 4635}));
    EXPECT_EQ(f.List.geometry(), (forms::Geometry{60, 360, 5355, 3675}));
    EXPECT_EQ(f.Factor.geometry(), (forms::Geometry{1980, 900, 1635, 255}));
    EXPECT_EQ(f.Strip.font().Name, "Tahoma");
    EXPECT_EQ(f.List.font().Name, "Tahoma");
    EXPECT_EQ(f.List.font().Size, 8.25);
    EXPECT_EQ(f.Factor.font().Name, "MS Sans Serif");  // position only
    EXPECT_EQ(f.Bar.font().Name, "MS Sans Serif");
}

TEST_F(FormLayoutKindsTest, FactorOnePointTwoScalesTheKindsToWholePixels)
{
    core::glScreenFont = "Tahoma";
    core::FormScaleFactor = 1.2;
    KindsFrm f;
    const forms::Geometry barBefore = f.Bar.geometry();
    ui::L_FormAnpassen(f);
    // 6735 x 1.2 = 8082 -> 538.8 pixels -> 8085; 4635 x 1.2 = 5562 -> 370.8 -> 5565
    EXPECT_EQ(f.Strip.geometry(), (forms::Geometry{0, 0, 8085, 5565}));
    // 60 -> 72 -> 4.8 px -> 75; 360 -> 432 -> 28.8 -> 435; 5355 -> 6426 -> 428.4 -> 6420; 3675 -> 4410
    EXPECT_EQ(f.List.geometry(), (forms::Geometry{75, 435, 6420, 4410}));
    // 1980 -> 2376 -> 158.4 -> 2370; 900 -> 1080; 1635 -> 1962 -> 130.8 -> 1965; 255 -> 306 -> 20.4 -> 300
    EXPECT_EQ(f.Factor.geometry(), (forms::Geometry{2370, 1080, 1965, 300}));
    EXPECT_DOUBLE_EQ(f.Strip.font().Size, 8.25 * 1.2);
    EXPECT_DOUBLE_EQ(f.List.font().Size, 8.25 * 1.2);
    EXPECT_DOUBLE_EQ(f.Factor.font().Size, 8.25);
    EXPECT_EQ(f.Bar.Left(), barBefore.Left * 1.2);
    EXPECT_EQ(f.Bar.Top(), 5640);  // 4700 x 1.2
    EXPECT_DOUBLE_EQ(f.Bar.font().Size, 8.25);
    // The client area of the strip grows with it: panels laid over it later fit.
    EXPECT_GT(f.Strip.ClientWidth(), 6735);
}

TEST_F(FormLayoutKindsTest, SpreadGridGetsAllCellsAddressedAndTheFixedColours)
{
    KindsFrm f;
    f.Grid.setCol(2);
    f.Grid.setRow(3);
    ASSERT_EQ(f.Grid.UserResize(), 3);
    ui::L_FormAnpassen(f);
    EXPECT_EQ(f.Grid.Col(), -1);
    EXPECT_EQ(f.Grid.Row(), -1);
    EXPECT_EQ(f.Grid.GrayAreaBackColor(), forms::RGB(200, 210, 220));
    EXPECT_EQ(f.Grid.BackColor(), 0x80000005u);
    EXPECT_EQ(f.Grid.ForeColor(), 0x80000008u);
    EXPECT_EQ(f.Grid.UserResize(), 1);  // rows no longer resized by the user
    EXPECT_EQ(f.Grid.ShadowColor(), forms::RGB(200, 210, 220));
    EXPECT_FALSE(f.Grid.GridSolid());
}

// The picture-list bars take the screen font and scale unless locked, and
// follow the theme setting.
TEST_F(FormLayoutKindsTest, PictureListBarsTakeFontUnlessLockedScaleAndFollowTheTheme)
{
    const bool theme = core::glXPTheme;
    const std::string screenFont = core::glScreenFont;
    core::glScreenFont = "Liberation Sans";
    core::glXPTheme = false;
    core::FormScaleFactor = 1.2;
    KindsFrm f;
    f.Props.setTag("L");
    const double panelSize = f.Panel.font().Size, propsSize = f.Props.font().Size;
    const std::string propsFont = f.Props.font().Name;
    ui::L_FormAnpassen(f);
    EXPECT_EQ(f.Panel.font().Name, "Liberation Sans");
    EXPECT_DOUBLE_EQ(f.Panel.font().Size, panelSize * 1.2);
    EXPECT_EQ(f.Props.font().Name, propsFont);  // locked: keeps its font
    EXPECT_DOUBLE_EQ(f.Props.font().Size, propsSize);
    EXPECT_EQ(f.Props.Top(), 2100);  // and its place
    EXPECT_NEAR(f.Panel.Width(), 1100 * 1.2, 15);
    EXPECT_FALSE(f.Panel.XP());
    EXPECT_FALSE(f.Props.XP());
    core::glXPTheme = theme;
    core::glScreenFont = screenFont;
}
