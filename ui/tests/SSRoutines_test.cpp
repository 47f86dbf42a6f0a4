// The grid routines: formatting, values and widths, and the in-cell editor's
// navigation and write-back through the test backend.
#include "ui/SSRoutines.h"

#include "UiTestSupport.h"
#include "platform/grid/Spread.h"

#include <gtest/gtest.h>

namespace {

// A window with one editable grid of 5 columns and 8 rows and its editor.
class GridFrm : public forms::Form {
public:
    GridFrm() : Form("GridFrm") {
        setClientSize(9000, 4000);
        SS.setMaxCols(5);
        SS.setMaxRows(8);
        SS.setColWidth(-1, 10);
    }
    grid::Spread SS{this, "SS", {0, 0, 8000, 3000}};
    entrel::Entrel It{this, "It", {0, 0, 1000, 255}};
};

class SSRoutinesTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        ui::setLeftButtonSource([this] { return leftDown; });
        forms::Load(f);
        // Kinds: 1 text, 2 number "#,##0.00", 3 locked "L", 4 date, 5 yes/no.
        const char* kinds[] = {"", "#,##0.00", "L", "D", "J"};
        settings = base::Variant::array({{1, 5}, {1, 3}});
        for (int c = 1; c <= 5; ++c) {
            settings.at(c, 1) = base::Variant(kinds[c - 1]);
            settings.at(c, 2) = base::Variant(std::int32_t{20});
            settings.at(c, 3) = base::Variant("");
        }
        f.SS.setCol(3);
        f.SS.setRow(-1);
        f.SS.setLock(true);
        f.SS.setCol(1);
        f.SS.setRow(1);
    }
    void TearDown() override {
        ui::setLeftButtonSource(nullptr);
        uitest::UiTest::TearDown();
    }
    // Moves the editor from the current cell to (col, row); returns the cell reached.
    std::pair<int, int> move(std::int32_t col, std::int32_t row) {
        std::int32_t oc = f.SS.Col(), orow = f.SS.Row();
        ui::SetSSUnReDo(f.SS, f.It, oc, orow, col, row, settings);
        return {col, row};
    }
    void lay(std::int32_t col, std::int32_t row) {
        std::int32_t a = -1, b = -1;
        ui::SetSSUnReDo(f.SS, f.It, a, b, col, row, settings);
    }
    void lock(std::int32_t col, std::int32_t row) {
        std::int32_t c = f.SS.Col(), r = f.SS.Row();
        f.SS.setCol(col);
        f.SS.setRow(row);
        f.SS.setLock(true);
        f.SS.setCol(c);
        f.SS.setRow(r);
    }
    GridFrm f;
    base::Variant settings;
    bool leftDown = false;
};

TEST_F(SSRoutinesTest, TabSkipsLockedCellsAndWrapsToTheNextRow) {
    lay(2, 1);
    EXPECT_EQ(move(3, 1), std::make_pair(4, 1));  // column 3 is locked
    EXPECT_EQ(f.SS.ActiveCol(), 4);
    EXPECT_EQ(move(5, 1), std::make_pair(5, 1));
    EXPECT_EQ(move(6, 1), std::make_pair(1, 2));  // past the last column
    // With the next row hidden the search starts again in the same row.
    lay(5, 2);
    f.SS.setRow(3);
    f.SS.setRowHidden(true);
    f.SS.setRow(2);
    EXPECT_EQ(move(6, 2), std::make_pair(1, 2));
}

TEST_F(SSRoutinesTest, ColumnSearchStopsAfterOneFruitlessWrap) {
    // Row 2 has no editable cell and row 3 is hidden: the search used to
    // start again in row 2 for ever.
    for (int c = 1; c <= 5; ++c) lock(c, 2);
    f.SS.setCol(-1);
    f.SS.setRow(3);
    f.SS.setRowHidden(true);
    lay(5, 1);
    lock(5, 1);  // the current cell became locked too
    auto reached = move(6, 1);
    // It stays in the old cell's column and finds an unlocked row there.
    EXPECT_EQ(reached.first, 5);
    EXPECT_NE(reached.second, 2);
    EXPECT_NE(reached.second, 3);
}

TEST_F(SSRoutinesTest, RowSearchContinuesInTheDirectionOfTheMove) {
    lay(1, 1);
    lock(1, 2);
    lock(1, 3);
    EXPECT_EQ(move(1, 2), std::make_pair(1, 4));  // down over two locked cells
    lay(1, 4);
    lock(1, 4);
    // Laying the editor again on a cell that became locked searches upwards.
    EXPECT_EQ(move(1, 4), std::make_pair(1, 1));
    // A target beyond the last row falls back to the old cell.
    lay(2, 8);
    EXPECT_EQ(move(6, 8), std::make_pair(2, 8));
}

TEST_F(SSRoutinesTest, WriteBackFormatsByTheColumnKind) {
    struct Case {
        std::int32_t col;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {1, "Text", "Text"},
        {2, "1 234,5", "1.234,50"},  // blanks compacted, formatted by the pattern
        {2, "abc", ""},              // not a number: an empty cell
        {5, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        lay(c.col, 1);
        f.It.setText(c.typed);
        move(c.col, 2);
        EXPECT_EQ(f.SS.cellText(c.col, 1), c.stored);
    }
    // Laid over the number again, the thousands separators are gone.
    f.SS.SetText(2, 3, base::Variant("1.234,50"));
    lay(2, 3);
    EXPECT_EQ(f.It.Text(), "1234,50");
    EXPECT_EQ(ui::gFokusText, "1234,50");
}

TEST_F(SSRoutinesTest, LockedColumnKindIsNeverFormattedOrWrittenBack) {
    f.SS.SetText(3, 1, base::Variant("Gewerk A"));
    lay(2, 1);
    // Laying the editor over the locked column's cell by a direct target
    // and leaving it again must not change the cell.
    f.SS.setCol(3);
    f.SS.setRow(1);
    f.It.setText("Gewerk A");
    std::int32_t oc = 3, orow = 1, nc = 3, nr = 2;
    ui::SetSSUnReDo(f.SS, f.It, oc, orow, nc, nr, settings);
    EXPECT_EQ(f.SS.cellText(3, 1), "Gewerk A");
}

TEST_F(SSRoutinesTest, DateAndYesNoColumns) {
    lay(4, 1);
    EXPECT_EQ(f.It.ctrl().Mask(), "%%.%%.%%%%");
    // Only the mask's literals: the cell is emptied.
    f.SS.SetText(4, 1, base::Variant("old"));
    move(4, 2);
    EXPECT_EQ(f.SS.cellText(4, 1), "");
    // A bad date is refused with message 17020.
    ui.answerMsgBox(forms::vbOK);
    f.It.ctrl().setRawData("31022024");
    move(4, 3);
    EXPECT_EQ(f.SS.cellText(4, 2), "");
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    // ... and the editor stays on that cell with the text to correct.
    EXPECT_EQ(f.SS.ActiveCol(), 4);
    EXPECT_EQ(f.SS.ActiveRow(), 2);
    EXPECT_EQ(f.It.Text(), "31.02.2024");
    f.It.ctrl().setRawData("28022024");
    move(4, 3);
    EXPECT_EQ(f.SS.cellText(4, 2), "28.02.2024");
    EXPECT_EQ(f.SS.ActiveRow(), 3);
    // A yes/no cell holding "0" shows an empty editor.
    f.SS.SetText(5, 4, base::Variant("0"));
    lay(5, 4);
    EXPECT_EQ(f.It.Text(), "");
}

TEST_F(SSRoutinesTest, ReadOnlyEditorStoresNothingAndTakesTheGridColours) {
    lay(1, 1);
    f.It.ctrl().setReadOnly(true);
    f.It.setText("changed");
    move(1, 2);
    EXPECT_EQ(f.SS.cellText(1, 1), "");
    EXPECT_EQ(f.It.ctrl().BackColor(), f.SS.BackColor());
}

TEST_F(SSRoutinesTest, TheEditorLiesOverTheCellAndFollowsScrolling) {
    f.It.setVisible(false);
    f.SS.setCol(1);
    f.SS.setRow(2);
    f.SS.setAction(grid::ActionActiveCell);
    ui::SS_CellEditor(2, f.SS, f.It, 0, settings);
    ASSERT_TRUE(f.It.Visible());
    double x, y, w, h;
    ASSERT_TRUE(f.SS.GetCellPos(1, 2, x, y, w, h));
    EXPECT_DOUBLE_EQ(f.It.Left(), x + 15);
    EXPECT_DOUBLE_EQ(f.It.Top(), y + 15);
    EXPECT_DOUBLE_EQ(f.It.Width(), w + 15);
    // Typed text survives the cell leaving the view, the editor hides...
    f.It.setText("abc");
    f.SS.setTopRow(5);
    ui::SS_CellEditor(1, f.SS, f.It, 0, settings);
    EXPECT_FALSE(f.It.Visible());
    EXPECT_EQ(f.SS.OperationMode(), grid::OpModeReadOnly);
    EXPECT_EQ(f.SS.cellText(1, 2), "abc");
    // ... and comes back with the cell.
    f.SS.setTopRow(1);
    ui::SS_CellEditor(1, f.SS, f.It, 0, settings);
    EXPECT_TRUE(f.It.Visible());
    EXPECT_EQ(f.It.Text(), "abc");
    EXPECT_EQ(f.SS.OperationMode(), grid::OpModeNormal);
    // A skip flag or a running move leaves it alone.
    f.SS.setTopRow(5);
    ui::SS_CellEditor(1, f.SS, f.It, 1, settings);
    EXPECT_TRUE(f.It.Visible());
}

TEST_F(SSRoutinesTest, HeaderClickIsNotEditableAndForgetsTheButton) {
    leftDown = true;
    std::int32_t col = 2, row = 0;
    f.SS.setCol(1);
    f.SS.setRow(3);
    EXPECT_FALSE(ui::SS_EditCheck(f.SS, col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 3);
    EXPECT_FALSE(ui::leftButtonDown());
    leftDown = false;
    EXPECT_FALSE(ui::leftButtonDown());
    leftDown = true;
    EXPECT_TRUE(ui::leftButtonDown());
    // A locked cell is refused too; an unlocked one accepted.
    col = 3;
    row = 2;
    EXPECT_FALSE(ui::SS_EditCheck(f.SS, col, row));
    col = 2;
    row = 2;
    EXPECT_TRUE(ui::SS_EditCheck(f.SS, col, row));
    // In a row mode every cell counts as editable.
    f.SS.setOperationMode(grid::OpModeRow);
    EXPECT_TRUE(ui::SS_CellEditable(f.SS, 3, 2));
}

TEST_F(SSRoutinesTest, MouseWheelKeepsTheTopRowInsideTheSheet) {
    f.SS.setMaxRows(20);
    ui::SS_MouseWheel(f.It, f.SS, 1, 0, settings);
    EXPECT_EQ(f.SS.TopRow(), 1);
    for (int i = 0; i < 10; ++i) ui::SS_MouseWheel(f.It, f.SS, -1, 0, settings);
    EXPECT_EQ(f.SS.TopRow(), 18);
    EXPECT_FALSE(ui::gSSBusy);
}

TEST_F(SSRoutinesTest, VisibleRowsAndNextFreeRow) {
    std::int16_t n = ui::SS_VisibleRows(f.SS);
    EXPECT_EQ(n, 8);  // all eight rows fit
    f.SS.SetText(1, 1, base::Variant("a"));
    f.SS.SetText(1, 2, base::Variant("b"));
    lay(1, 6);
    ui::SS_GotoNextFreeRow(f.SS, f.It, settings);
    EXPECT_EQ(f.SS.ActiveRow(), 3);
}

// ------------------------------------------------------------ formatting

TEST_F(SSRoutinesTest, SetBlockBoldComparesWithTheFirstCellOnly) {
    f.SS.setCol(2);
    f.SS.setRow(2);
    f.SS.setFontBold(true);
    // First cell (1,1) not bold, value False: nothing changes, (2,2) stays bold.
    ui::SS_SetBlock(f.SS, 2, base::Variant(false), 1, 3, 1, 3);
    f.SS.setCol(2);
    f.SS.setRow(2);
    EXPECT_TRUE(f.SS.FontBold());
    ui::SS_SetBlock(f.SS, 2, base::Variant(true), 1, 3, 1, 3);
    f.SS.setCol(3);
    f.SS.setRow(3);
    EXPECT_TRUE(f.SS.FontBold());
}

TEST_F(SSRoutinesTest, SetBlockActionsAndRestoredAddressing) {
    f.SS.setCol(4);
    f.SS.setRow(5);
    ui::SS_SetBlock(f.SS, 5, base::Variant(true), 1, 2, 1, 2, base::Variant(std::int32_t{0x00FF00}));
    EXPECT_EQ(f.SS.Col(), 4);
    EXPECT_EQ(f.SS.Row(), 5);
    EXPECT_FALSE(f.SS.BlockMode());
    f.SS.setCol(2);
    f.SS.setRow(2);
    EXPECT_EQ(f.SS.CellBackColor(), 0x00FF00u);
    ui::SS_SetBlock(f.SS, 1, base::Variant(true), 6, 6, -1, -1);
    f.SS.setCol(1);
    f.SS.setRow(6);
    EXPECT_TRUE(f.SS.Lock());
    // An unknown code only addresses the block.
    ui::SS_SetBlock(f.SS, 99, base::Variant(true), 1, 1, 1, 1);
    f.SS.setCol(1);
    f.SS.setRow(1);
    EXPECT_FALSE(f.SS.Lock());
    // Separator line: top border and a row 1.5 times the header's height.
    ui::SS_SetBlock(f.SS, 3, base::Variant(true), 4, 4, -1, -1);
    EXPECT_DOUBLE_EQ(f.SS.RowHeight(4), 1.5 * f.SS.RowHeight(0));
    EXPECT_TRUE(f.SS.ReDraw());
}

TEST_F(SSRoutinesTest, NumValueAndSetCellValue) {
    struct Case {
        base::Variant in;
        const char* shown;
    };
    const Case cases[] = {{base::Variant(0.0), ""}, {base::Variant(2E20), ""}, {base::Variant("abc"), ""},
                          {base::Variant(0.5), "0,5"}, {base::Variant(1E-10), ""}, {base::Variant(-3.0), "-3"}};
    for (const Case& c : cases) {
        base::Variant v = c.in;
        SCOPED_TRACE(base::CStr(c.in));
        EXPECT_EQ(base::CStr(ui::SS_NumValue(v)), c.shown);
    }
    base::Variant big(2E20);
    ui::SS_NumValue(big);
    EXPECT_EQ(base::CDbl(big), 0);
    ui::SS_SetCellValue(f.SS, 1, 1, base::Variant::date(45000));
    EXPECT_EQ(f.SS.cellText(1, 1), "");
    ui::SS_SetCellValue(f.SS, 1, 2, base::Variant("  x  "));
    EXPECT_EQ(f.SS.cellText(1, 2), "x");
    ui::SS_SetCellValue(f.SS, 1, 3, base::Variant(0.0), true);
    EXPECT_EQ(f.SS.cellText(1, 3), "");
    ui::SS_SetCellValue(f.SS, 1, 4, base::Variant(std::int32_t{7}));
    EXPECT_EQ(f.SS.cellText(1, 4), "7");
}

TEST_F(SSRoutinesTest, ColumnTypesAndWidths) {
    f.SS.setRow(-1);
    ui::SS_SetColType(f.SS, 4, 0, grid::CellTypeCheckBox);
    f.SS.setRow(2);
    EXPECT_EQ(f.SS.CellType(), grid::CellTypeCheckBox);
    EXPECT_EQ(f.SS.TypeHAlign(), grid::HAlignCenter);
    EXPECT_EQ(ui::SS_ColsWidth(f.SS, 1, 2), 2100);
    f.SS.setColWidth(1, 0);
    EXPECT_EQ(ui::SS_ColsWidth(f.SS, 1, 1), 8000);  // the grid's width
    // Too wide: the column gives back the excess but keeps at least 3.
    f.SS.setColWidth(-1, 30);
    ui::SS_FitColumn(f.SS, 2);
    EXPECT_DOUBLE_EQ(f.SS.ColWidth(2), 3);
    // Too narrow: the column takes what is left of the client area.
    f.SS.setColWidth(-1, 5);
    ui::SS_FitColumn(f.SS, 2);
    double cw, ch;
    f.SS.GetClientArea(cw, ch);
    double total = 0;
    for (int c = 0; c <= 5; ++c) total += grid::Spread::ColWidthToTwips(f.SS.ColWidth(c));
    EXPECT_NEAR(total + 4 * 15, cw, 1);
}

} // namespace
