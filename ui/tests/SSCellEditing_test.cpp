// The in-cell editor in a window wired as the editing windows wire it:
// keys of the editor move it through SetSSUnReDo, clicks on the grid open
// it, and the grid's scrolling makes it follow.
#include "ui/SSRoutines.h"

#include "UiTestSupport.h"
#include "platform/grid/Spread.h"

#include <gtest/gtest.h>

namespace {

// A window with a grid of 4 columns and 30 rows and one editor shared by all cells. The grid's Col
// and Row say which cell the editor belongs to, and the handlers read the old cell from there
// before each move.
class EditFrm : public forms::Form {
public:
    EditFrm() : Form("EditFrm") {
        setClientSize(9000, 3200);
        SS.setMaxCols(4);
        SS.setMaxRows(30);
        // Column -1 stands for all columns.
        SS.setColWidth(-1, 12);
        // One row per grid column, counted from 1: the field kind as used in a control's Tag, then
        // a number. The date test replaces the pair for column 2 with "D" and 10.
        settings = base::Variant::array({{1, 4}, {1, 2}});
        for (int c = 1; c <= 4; ++c) {
            settings.at(c, 1) = base::Variant("");
            settings.at(c, 2) = base::Variant(std::int32_t{30});
        }
        It.KeyDown = [this](std::int16_t& KeyCode, std::int16_t Shift) {
            std::int16_t shift = Shift;
            // This has to run before the switch, because it rewrites keys: Shift+Tab arrives as
            // Tab with Shift and leaves as Left with Alt.
            ui::E_KeyDown("T", It, KeyCode, shift);
            std::int32_t oc = SS.Col(), orow = SS.Row(), nc = oc, nr = orow;
            switch (KeyCode) {
            case forms::vbKeyTab:
            case forms::vbKeyReturn: nc = oc + 1; break;
            case forms::vbKeyLeft:
                // A plain Left is not a cell move and stays with the editor, for the caret; only
                // the rewritten Shift+Tab goes on to the previous column.
                if (shift != forms::vbAltMask) return;
                nc = oc - 1;
                break;
            case forms::vbKeyDown: nr = orow + 1; break;
            case forms::vbKeyUp: nr = orow - 1; break;
            default: return;
            }
            // The key is used up here, so the editor does not act on it as well.
            KeyCode = 0;
            // The target may lie outside the grid, such as column 5 after column 4 or column 0
            // before column 1. SetSSUnReDo settles that, and it skips locked cells and stores the
            // text of the old cell.
            ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, settings);
        };
        SS.CellClick = [this](std::int32_t col, std::int32_t row) {
            // The check gets copies, so the clicked column and row reach SetSSUnReDo below just as
            // they came.
            std::int32_t c = col, r = row;
            if (ui::SS_EditCheck(SS, c, r) && c != 0) {
                ui::SS_CellEditor(2, SS, It, 0, settings);
                std::int32_t oc = SS.Col(), orow = SS.Row();
                ui::SetSSUnReDo(SS, It, oc, orow, col, row, settings);
            } else {
                // A click that opens no cell, as on a header, passes -1 for the old cell and the
                // current cell as the target, so the editor stays where it was.
                std::int32_t a = -1, b = -1, tc = SS.Col(), tr = SS.Row();
                ui::SetSSUnReDo(SS, It, a, b, tc, tr, settings);
            }
        };
        SS.TopLeftChange = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
            ui::SS_CellEditor(1, SS, It, 0, settings);
        };
    }
    grid::Spread SS{this, "SS", {0, 0, 8000, 3000}};
    entrel::Entrel It{this, "It", {0, 0, 1000, 255}};
    base::Variant settings;
};

class SSCellEditingTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // The routines are told that the left mouse button is up, so the result does not depend on
        // a real mouse.
        ui::setLeftButtonSource([] { return false; });
        // Hidden before the form is shown, so an editor seen later was opened by the grid
        // routines.
        f.It.setVisible(false);
        f.Show();
        // The cell has to be selected first, as the editor opens on the grid's current cell.
        f.SS.setCol(1);
        f.SS.setRow(1);
        ui::SS_CellEditor(2, f.SS, f.It, 0, f.settings);
    }
    void TearDown() override {
        ui::setLeftButtonSource(nullptr);
        forms::Unload(f);
        uitest::UiTest::TearDown();
    }
    // Locking works on the current cell, so Col and Row are saved and put back. Otherwise the next
    // key would start from the locked cell instead of the editor's.
    void lockCell(std::int32_t col, std::int32_t row) {
        std::int32_t c = f.SS.Col(), r = f.SS.Row();
        f.SS.setCol(col);
        f.SS.setRow(row);
        f.SS.setLock(true);
        f.SS.setCol(c);
        f.SS.setRow(r);
    }
    std::pair<int, int> at() const { return {f.SS.ActiveCol(), f.SS.ActiveRow()}; }
    EditFrm f;
};

TEST_F(SSCellEditingTest, TypingAndTabWriteTheCellAndSkipLockedCells) {
    ASSERT_TRUE(f.It.Visible());
    lockCell(2, 1);
    lockCell(3, 1);
    ui.type(f.It, "Gerüst");
    ui.press(f.It, forms::vbKeyTab);
    EXPECT_EQ(f.SS.cellText(1, 1), "Gerüst");
    // Columns 2 and 3 are locked, so Tab from column 1 lands on 4.
    EXPECT_EQ(at(), std::make_pair(4, 1));
    ui.type(f.It, "x");
    ui.press(f.It, forms::vbKeyReturn);  // Enter goes on like Tab
    EXPECT_EQ(f.SS.cellText(4, 1), "x");
    // Column 4 is the last, so the move goes on in column 1 of the next row.
    EXPECT_EQ(at(), std::make_pair(1, 2));
    // Shift+Tab (Alt+Left for the editor) in column 1 has no column to go
    // back to: the editor stays in column 1.
    ui.press(f.It, forms::vbKeyTab, forms::vbShiftMask);
    EXPECT_EQ(at().first, 1);
    ui.press(f.It, forms::vbKeyDown);
    // Row 3 after one Down also shows that the Shift+Tab before it left the row at 2.
    EXPECT_EQ(at(), std::make_pair(1, 3));
    // The editor lies over the active cell.
    double x, y, w, h;
    ASSERT_TRUE(f.SS.GetCellPos(1, 3, x, y, w, h));
    // The editor starts one pixel, 15 twips, below the top of the cell; the grid itself stands at
    // 0.
    EXPECT_DOUBLE_EQ(f.It.Top(), y + 15);
}

TEST_F(SSCellEditingTest, ScrollingMovesTheEditorOffAndBackOn) {
    ui.type(f.It, "oben");
    f.SS.setTopRow(10);  // the grid scrolls: the editor's cell left the view
    EXPECT_FALSE(f.It.Visible());
    // The text is written to the cell when the editor is hidden, and is read back when the row
    // returns to view.
    EXPECT_EQ(f.SS.cellText(1, 1), "oben");
    f.SS.setTopRow(1);
    EXPECT_TRUE(f.It.Visible());
    EXPECT_EQ(f.It.Text(), "oben");
    // Moving down past the last shown row scrolls, and the editor follows.
    for (int i = 0; i < 15; ++i) ui.press(f.It, forms::vbKeyDown);
    EXPECT_EQ(f.SS.ActiveRow(), 16);
    EXPECT_GT(f.SS.TopRow(), 1);
    EXPECT_TRUE(f.It.Visible());
    double x, y, w, h;
    ASSERT_TRUE(f.SS.GetCellPos(1, 16, x, y, w, h));
    EXPECT_DOUBLE_EQ(f.It.Top(), y + 15);
}

// A column cut at the grid's right edge takes the editor without scrolling
// sideways; the editor covers the shown part of the cell and stays on it
// while the rows scroll.
TEST_F(SSCellEditingTest, TheEditorOverACutColumnCoversItsShownPartAndFollowsTheRows) {
    double x, y, w, h, areaW, areaH;
    ASSERT_TRUE(f.SS.GetCellPos(4, 1, x, y, w, h));
    f.SS.GetClientArea(areaW, areaH);
    // Narrows the grid so that its client area ends in the middle of column 4.
    f.SS.Move(0, 0, f.SS.Width() - (areaW - (x + w / 2)), f.SS.Height());
    // With true a partly shown cell counts as visible, with false it has to be shown in full; the
    // pair proves that the column is cut.
    ASSERT_TRUE(f.SS.IsVisible(4, 5, true));
    ASSERT_FALSE(f.SS.IsVisible(4, 5, false));
    // Measured again, because the width has changed since the first call.
    f.SS.GetClientArea(areaW, areaH);
    for (int i = 0; i < 4; ++i) ui.press(f.It, forms::vbKeyDown);
    for (int i = 0; i < 3; ++i) ui.press(f.It, forms::vbKeyTab);
    EXPECT_EQ(at(), std::make_pair(4, 5));
    EXPECT_EQ(f.SS.LeftCol(), 1);
    EXPECT_TRUE(f.It.Visible());
    // The client area begins inside the border, so a border moves its right edge by one pixel.
    const double rand = f.SS.BorderStyle() ? 15 : 0;
    EXPECT_LE(f.It.Left() + f.It.Width(), f.SS.Left() + rand + areaW);
    ui.type(f.It, "rechts");
    f.SS.setTopRow(2);
    EXPECT_TRUE(f.It.Visible());
    EXPECT_EQ(f.It.Text(), "rechts");
    ASSERT_TRUE(f.SS.GetCellPos(4, 5, x, y, w, h));
    EXPECT_DOUBLE_EQ(f.It.Top(), y + 15);
    EXPECT_EQ(f.SS.LeftCol(), 1);
}

TEST_F(SSCellEditingTest, ClickOnACellMovesTheEditorThereAndAHeaderClickDoesNot) {
    ui.type(f.It, "a");
    double x, y, w, h;
    ASSERT_TRUE(f.SS.GetCellPos(3, 4, x, y, w, h));
    // GetCellPos gives twips and the mouse calls take pixels, hence the division by 15. The point
    // is the middle of the cell.
    const int px = static_cast<int>((x + w / 2) / 15), py = static_cast<int>((y + h / 2) / 15);
    ui.mouseDown(f.SS, forms::vbLeftButton, px, py);
    ui.mouseUp(f.SS, forms::vbLeftButton, px, py);
    EXPECT_EQ(f.SS.cellText(1, 1), "a");
    EXPECT_EQ(f.SS.Col(), 3);
    EXPECT_EQ(f.SS.Row(), 4);
    // Row 0 is the header row.
    ASSERT_TRUE(f.SS.GetCellPos(2, 0, x, y, w, h));
    ui.mouseDown(f.SS, forms::vbLeftButton, static_cast<int>((x + 5) / 15), static_cast<int>((y + 5) / 15));
    ui.mouseUp(f.SS, forms::vbLeftButton, static_cast<int>((x + 5) / 15), static_cast<int>((y + 5) / 15));
    EXPECT_EQ(f.SS.Col(), 3);
    EXPECT_EQ(f.SS.Row(), 4);
}

TEST_F(SSCellEditingTest, AnEmptyTextCellAfterADateCellOpensEmpty) {
    // The settings are read when the editor moves to a cell, so they are changed before the Tab
    // that enters column 2.
    f.settings.at(2, 1) = base::Variant("D");
    f.settings.at(2, 2) = base::Variant(std::int32_t{10});
    ui.press(f.It, forms::vbKeyTab);
    ASSERT_EQ(at(), std::make_pair(2, 1));
    // Only digits are typed; the date mask brings the points.
    ui.type(f.It, "01022027");
    EXPECT_EQ(f.It.Text(), "01.02.2027");
    ui.press(f.It, forms::vbKeyTab);
    EXPECT_EQ(f.SS.cellText(2, 1), "01.02.2027");
    ASSERT_EQ(at(), std::make_pair(3, 1));
    // The mask of the date cell must not stay in the editor, or this empty cell would not open
    // empty and would not take a name.
    EXPECT_EQ(f.It.Text(), "");
    ui.type(f.It, "Maier");
    EXPECT_EQ(f.It.Text(), "Maier");
    // Back by a click on the date cell, then a click on another empty text cell.
    double x, y, w, h;
    for (const std::pair<int, int>& cell : {std::make_pair(2, 1), std::make_pair(4, 1)}) {
        // The position is fetched for each click, as the cells differ.
        ASSERT_TRUE(f.SS.GetCellPos(cell.first, cell.second, x, y, w, h));
        const int px = static_cast<int>((x + w / 2) / 15), py = static_cast<int>((y + h / 2) / 15);
        ui.mouseDown(f.SS, forms::vbLeftButton, px, py);
        ui.mouseUp(f.SS, forms::vbLeftButton, px, py);
    }
    // The first click left column 3 and stored its text; the second left the date cell with its
    // date unchanged.
    EXPECT_EQ(f.SS.cellText(3, 1), "Maier");
    EXPECT_EQ(f.SS.cellText(2, 1), "01.02.2027");
    ASSERT_EQ(at(), std::make_pair(4, 1));
    EXPECT_EQ(f.It.Text(), "");
}

} // namespace
