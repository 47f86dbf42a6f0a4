// The date picker: answers and placement.
#include "UiTestSupport.h"

#include "platform/base/Clock.h"
#include "platform/forms/Input.h"
#include "ui/DatumSucheFrm.h"
#include "ui/FormLayout.h"

#include <utility>
#include <vector>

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
        {"kein Datum", 5, "18.03.2004"},  // the double click picks the day under it, the middle's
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

// The day the user picks is the day returned: a click on a day, then OK or
// Enter; the arrow and Page keys, then Enter; a double click on a day (its
// first click picks it). Clicks on the title, the weekday names and the
// empty cells pick nothing.
TEST_F(DatumTest, TheDayPickedByClickKeyOrDoubleClickIsTheDayReturned)
{
    // March 2004 begins on a Monday: day d stands in column (d - 1) % 7 of
    // week row (d - 1) / 7, below the title and the weekday names.
    const auto mitte = [](ui::DatumSucheFrm& f, int tag) {
        const int w = int(f.monthView.Width() / forms::Screen().TwipsPerPixelX() / 7);
        const int h = int(f.monthView.Height() / forms::Screen().TwipsPerPixelY() / 8);
        return std::pair{((tag - 1) % 7) * w + w / 2, (2 + (tag - 1) / 7) * h + h / 2};
    };
    struct Case {
        const char* preset;
        std::vector<int> tage;                // days clicked, in order (0: the title)
        std::vector<std::int16_t> tasten;     // keys pressed in the calendar after them
        int ende;                             // 0 OK, 1 Enter, 2 double click on the last day
        const char* erwartet;
    } cases[] = {
        {"05.03.2004", {17}, {}, 0, "17.03.2004"},
        {"", {31}, {}, 1, "31.03.2004"},
        {"05.03.2004", {}, {forms::vbKeyRight}, 1, "06.03.2004"},
        {"05.03.2004", {}, {forms::vbKeyLeft, forms::vbKeyUp}, 1, "26.02.2004"},
        {"05.03.2004", {}, {forms::vbKeyDown, forms::vbKeyDown}, 1, "19.03.2004"},
        {"31.01.2004", {}, {forms::vbKeyPageDown}, 1, "29.02.2004"},  // the month's last day
        {"05.03.2004", {}, {forms::vbKeyPageUp}, 1, "05.02.2004"},
        {"", {9}, {}, 2, "09.03.2004"},
        {"05.03.2004", {0}, {}, 0, "05.03.2004"},  // the title picks nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.erwartet);
        ui.onShow<ui::DatumSucheFrm>("DatumSucheFrm", [&](ui::DatumSucheFrm& f) {
            for (int tag : c.tage) {
                const auto [x, y] = tag == 0 ? std::pair{10, 2} : mitte(f, tag);
                ui.mouseDown(f.monthView, forms::vbLeftButton, x, y);
                ui.mouseUp(f.monthView, forms::vbLeftButton, x, y);
            }
            for (std::int16_t k : c.tasten)
                ui.press(f.monthView, k);
            switch (c.ende) {
            case 0: ui.click(f.Cmd(1)); break;
            case 1: ui.press(f.monthView, forms::vbKeyReturn); break;
            default: forms::input::dblClick(f.monthView); break;  // after the click on the day
            }
        });
        std::int32_t x = -1, y = -1;
        EXPECT_EQ(ui::ShowDatumSuche(c.preset, 0, 0, x, y), c.erwartet);
    }
}

TEST_F(DatumTest, DayAtFindsEachDayOfTheMonthAndNothingBesideThem)
{
    ui::DatumSucheFrm f;
    f.monthView.setValue(base::DateSerial(2004, 2, 10));  // February 2004 begins on a Sunday
    const int w = int(f.monthView.Width() / forms::Screen().TwipsPerPixelX() / 7);
    const int h = int(f.monthView.Height() / forms::Screen().TwipsPerPixelY() / 8);
    EXPECT_EQ(f.monthView.dayAt(6 * w + 1, 2 * h + 1), 1);
    EXPECT_EQ(f.monthView.dayAt(0, 3 * h), 2);
    EXPECT_EQ(f.monthView.dayAt(6 * w + w - 1, 6 * h + 1), 29);
    EXPECT_EQ(f.monthView.dayAt(w / 2, 2 * h + h / 2), 0);   // the empty cell before day 1
    EXPECT_EQ(f.monthView.dayAt(w / 2, h + h / 2), 0);       // the weekday names
    EXPECT_EQ(f.monthView.dayAt(7 * w + 2, 3 * h), 0);       // right of the last column
    EXPECT_EQ(f.monthView.dayAt(w, 7 * h + 1), 0);           // after the last day
}
