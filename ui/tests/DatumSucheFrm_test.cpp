// The date picker: answers and placement.
#include "UiTestSupport.h"

#include "platform/base/Clock.h"
#include "ui/DatumSucheFrm.h"
#include "ui/FormLayout.h"

using uitest::UiTest;

namespace {

class DatumTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        base::setFixedClock(base::DateSerial(2004, 3, 5) + 0.5);
        main.Move(0, 0, 12000, 15600);
        ui::setMainWindow(&main);
    }
    void TearDown() override
    {
        ui::setMainWindow(nullptr);
        base::clearFixedClock();
        UiTest::TearDown();
    }
    forms::Form main{"MDIMain"};
};

} // namespace

TEST_F(DatumTest, AnswersByButtonKeysAndCloseBox)
{
    struct Case {
        const char* preset;
        int how;  // 0 cancel, 1 OK, 2 Esc, 3 Enter in the calendar, 4 close box, 5 double click
        const char* expected;
    } cases[] = {
        {"", 1, "05.03.2004"},            // empty preset: today, with leading zeros
        {"", 0, ""},
        {"1.2.2010", 2, "01.02.2010"},    // cancel gives the preset in its normal form
        {"01.02.2010", 3, "01.02.2010"},
        {"15.07.2011", 4, "15.07.2011"},  // the close box takes the date shown
        {"kein Datum", 5, "05.03.2004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ui.onShow<ui::DatumSucheFrm>("DatumSucheFrm", [&](ui::DatumSucheFrm& f) {
            switch (c.how) {
            case 0: ui.click(f.Cmd(0)); break;
            case 1: ui.click(f.Cmd(1)); break;
            case 2: ui.press(f, forms::vbKeyEscape); break;
            case 3: ui.press(f.monthView, forms::vbKeyReturn); break;
            case 4: ui.closeBox(f); break;
            default: ui.dblClick(f.monthView); break;
            }
        });
        std::int32_t x = -1, y = -1;
        EXPECT_EQ(ui::ShowDatumSuche(c.preset, 0, 0, x, y), c.expected);
    }
}

TEST_F(DatumTest, PlacementByCornerInsideTheMainWindow)
{
    const double c = ui::L_GetSystemMetrics(4);
    struct Case {
        int mode;
        int x, y;
        const char* what;
    } cases[] = {{1, 3000, 2000, "top-left"}, {2, 6000, 2000, "top-right"}, {4, 6000, 6000, "bottom-right"},
                 {3, 3000, 8990, "bottom-left"}, {2, -1, -1, "no point"}, {0, 3000, 2000, "mode 0"},
                 {1, 100, 15500, "below the main window"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ui.onShow<ui::DatumSucheFrm>("DatumSucheFrm", [&](ui::DatumSucheFrm& f) {
            forms::Form centred("x");
            centred.Move(0, 0, f.Width(), f.Height());
            ui::L_FormZentrieren(centred, &main);
            switch (k.mode == 0 || k.x == -1 ? 0 : k.mode) {
            case 0:
                EXPECT_EQ(f.Left(), centred.Left());
                EXPECT_EQ(f.Top(), centred.Top());
                break;
            case 1:
                EXPECT_EQ(f.Left(), k.x);
                EXPECT_EQ(f.Top(), k.y + f.Height() > 15600 ? 15600 - f.Height() - c : k.y);
                break;
            case 2:
                EXPECT_EQ(f.Left() + f.Width(), k.x);
                EXPECT_EQ(f.Top(), k.y);
                break;
            case 3:
                EXPECT_EQ(f.Left(), k.x);
                EXPECT_EQ(f.Top() + f.Height(), k.y);
                break;
            case 4:
                EXPECT_EQ(f.Left() + f.Width(), k.x);
                EXPECT_EQ(f.Top() + f.Height(), k.y);
                break;
            }
            ui.click(f.Cmd(0));
        });
        std::int32_t x = k.x, y = k.y;
        ui::ShowDatumSuche("", 0, k.mode, x, y);
        EXPECT_EQ(x, k.x);  // without a window the point passes unchanged
    }
}

TEST_F(DatumTest, ThePointOfAControlIsMappedIntoTheMainWindow)
{
    forms::Load(main);
    forms::Form mask("Maske");
    mask.Move(3000, 1500, 6000, 4000);
    forms::TextBox field(&mask, "Feld", {600, 450, 1500, 300});
    forms::Load(mask);
    std::int32_t x = 0, y = 300;
    std::int32_t mx = 0, my = 300 + 2 * ui::L_GetSystemMetrics(4);
    ASSERT_EQ(ui::L_MapPointTwips(field.hWnd(), main.hWnd(), mx, my), 1);
    EXPECT_EQ(mx, static_cast<std::int32_t>(3000 + mask.frameWidth() + 600 - main.frameWidth()));
    ui.onShow<ui::DatumSucheFrm>("DatumSucheFrm", [&](ui::DatumSucheFrm& f) {
        EXPECT_EQ(f.Left(), mx);  // mode 1: the top-left corner at the mapped point
        ui.click(f.Cmd(0));
    });
    ui::ShowDatumSuche("", field.hWnd(), 1, x, y);
    EXPECT_EQ(x, mx);
    EXPECT_EQ(y, my);
    std::int32_t a = 5, b = 6;
    EXPECT_EQ(ui::L_MapPointTwips(0, main.hWnd(), a, b), 0);
    EXPECT_EQ(a, 5);
    forms::Unload(mask);
    forms::Unload(main);
}
