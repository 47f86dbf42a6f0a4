// The grid sort dialog: sorting by the chosen keys, showing and hiding
// columns from the list, and filtering marked rows.
#include "ui/frmSortSS.h"

#include "UiTestSupport.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/grid/Spread.h"

#include <gtest/gtest.h>

namespace {

// A host form with a single grid, the one the dialog works on in these tests.
class QueryFrm : public forms::Form {
public:
    QueryFrm() : Form("QueryFrm") {}
    grid::Spread SS{this, "SS", {0, 0, 6000, 3000}};
};

class frmSortSSTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria");
        g.setMaxCols(5);
        g.setMaxRows(4);
        // The two header rows are addressed as -1000 and -999 below.
        g.setColHeaderRows(2);
        // First header row: captions; the second one differs.
        const char* first[] = {"Name", "Ort", "", "   ", " Intern"};
        const char* second[] = {"Name2", "Name2", "X", "Y", "Z"};
        for (int c = 1; c <= 5; ++c) {
            g.SetText(c, -1000, base::Variant(first[c - 1]));
            g.SetText(c, -999, base::Variant(second[c - 1]));
        }
        // "Huber" stands twice, with Linz in row 2 and Graz in row 4, so that a second sort key
        // has something to decide.
        const char* names[] = {"Maier", "Huber", "Berger", "Huber"};
        const char* towns[] = {"Wien", "Linz", "Graz", "Graz"};
        for (int r = 1; r <= 4; ++r) {
            g.SetText(1, r, base::Variant(names[r - 1]));
            g.SetText(2, r, base::Variant(towns[r - 1]));
        }
        // Puts the current cell at column 3, row 2; the sort test checks that it is back there
        // afterwards.
        g.setCol(3);
        g.setRow(2);
        // The dialog gets its grid through this global pointer, so it has to be set before open()
        // shows the dialog.
        ui::gSortGrid = &g;
    }
    void TearDown() override {
        // Cleared while the grid still exists, so the pointer does not outlive the fixture that
        // owns the grid.
        ui::gSortGrid = nullptr;
        uitest::UiTest::TearDown();
    }
    // Shows the dialog modally and lets play operate it while it is open. aktion picks the part
    // under test: 1 sorts, 2 works on the column list, 3 filters rows. With scanRow 0 the captions
    // come from the first header row, with -999 from the second.
    void open(std::int16_t aktion, std::int16_t scanRow, std::function<void(ui::frmSortSS&)> play) {
        // Registered before Show, because the modal call does not return until the dialog is
        // finished.
        ui.onShow<ui::frmSortSS>("frmSortSS", play);
        dlg.setScanHeaderRow(scanRow);
        dlg.setAktion(aktion);
        dlg.Show(forms::vbModal);
        if (dlg.isLoaded()) forms::Unload(dlg);
    }
    QueryFrm host;
    // Refers into host, so host must stay declared before it: members are initialised in the order
    // of declaration.
    grid::Spread& g = host.SS;
    ui::frmSortSS dlg;
};

TEST_F(frmSortSSTest, SortsByTheChosenKeysAndShowsTheIndicator) {
    open(1, 0, [&](ui::frmSortSS& f) {
        // Offered: "Name" and "Ort"; not the empty, blank or blank-led captions.
        ASSERT_EQ(f.Cmb(0).ListCount(), 3);
        // Entry 0 stands for no key, which makes three entries for two usable captions.
        EXPECT_EQ(f.Cmb(0).List(0), "(kein Sortierbegriff)");
        EXPECT_EQ(f.Cmb(0).List(1), "Name");
        EXPECT_EQ(f.Cmb(3).List(1), "absteigend");
        // Cmb(0) and Cmb(1) pick the first and second key. The direction sits three further on, so
        // Cmb(4) belongs to Cmb(1), and its entry 1 is descending.
        ui.select(f.Cmb(0), 1);  // Name ascending
        ui.select(f.Cmb(1), 2);  // then Ort descending
        ui.select(f.Cmb(4), 1);
        ui.click(f.Cmd(0));
    });
    EXPECT_FALSE(dlg.isLoaded());  // a sort closes the dialog
    // Expected order: Berger/Graz, Huber/Linz, Huber/Graz, Maier/Wien. The descending second key
    // puts Linz ahead of Graz between the two Hubers.
    EXPECT_EQ(g.cellText(1, 1), "Berger");
    EXPECT_EQ(g.cellText(2, 2), "Linz");
    EXPECT_EQ(g.cellText(2, 3), "Graz");
    EXPECT_EQ(g.cellText(1, 4), "Maier");
    // The first key's column carries the indicator; column 2, although it is the second key, shows
    // none.
    EXPECT_EQ(g.ColUserSortIndicator(1), grid::SortIndicatorAscending);
    EXPECT_EQ(g.ColUserSortIndicator(2), grid::SortIndicatorNone);
    EXPECT_EQ(g.SortKey(2), 2);
    EXPECT_EQ(g.SortKeyOrder(2), grid::SortKeyOrderDescending);
    // The current cell comes back; ScanHeaderRow is reset.
    EXPECT_EQ(g.Col(), 3);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(dlg.ScanHeaderRow(), 0);
}

TEST_F(frmSortSSTest, SortWithNoKeysPassesColumnZero) {
    open(1, 0, [&](ui::frmSortSS& f) { ui.click(f.Cmd(0)); });
    // Keys left at entry 0 arrive in the grid as column 0, and the first row stays where it was.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(g.SortKey(k), 0);
    EXPECT_EQ(g.cellText(1, 1), "Maier");
}

TEST_F(frmSortSSTest, ColumnListAndShowSelection) {
    open(2, 0, [&](ui::frmSortSS& f) {
        // Listed: Name, Ort, the empty caption and " Intern"; not "   ".
        ASSERT_EQ(f.List1.ListCount(), 4);
        EXPECT_EQ(f.List1.List(2), "");
        EXPECT_EQ(f.List1.List(3), " Intern");
        // List positions are not column numbers: column 4 is not listed, so entry 3 belongs to
        // column 5.
        for (int i = 0; i < 4; ++i) f.List1.setSelected(i, false);
        ui.click(f.Cmd2(0));
        for (int c : {1, 2, 3, 5}) {
            // ColHidden() answers for the current column, so the column has to be set first.
            g.setCol(c);
            EXPECT_TRUE(g.ColHidden()) << c;
            EXPECT_EQ(g.ColWidth(c), 0);
        }
        // Column 4 is not in the list, so applying an empty selection must leave it visible.
        g.setCol(4);
        EXPECT_FALSE(g.ColHidden());
        // Show all: every column whose caption does not begin with a blank.
        ui.click(f.Cmd2(1));
        for (int c : {1, 2, 3}) {
            g.setCol(c);
            EXPECT_FALSE(g.ColHidden()) << c;
            EXPECT_GT(g.ColWidth(c), 1.5);
        }
        // " Intern" is listed, yet its leading blank keeps it out of show all; it stays hidden
        // from the step before.
        g.setCol(5);
        EXPECT_TRUE(g.ColHidden());
        ui.click(f.Cmd2(2));
    });
}

TEST_F(frmSortSSTest, DuplicateCaptionsActOnTheFirstColumn) {
    open(2, -999, [&](ui::frmSortSS& f) {
        ASSERT_EQ(f.List1.List(0), "Name2");
        ASSERT_EQ(f.List1.List(1), "Name2");
        // Both entries resolve to column 1: entry 0 hides it, then entry 1 shows it again. Column
        // 2 is not touched by either and stays visible.
        f.List1.setSelected(0, false);
        f.List1.setSelected(1, true);  // the later entry decides
        ui.click(f.Cmd2(0));
        ui.click(f.Cmd2(2));
    });
    g.setCol(1);
    EXPECT_FALSE(g.ColHidden());
    g.setCol(2);
    EXPECT_FALSE(g.ColHidden());
}

TEST_F(frmSortSSTest, MarkedRowsFilter) {
    // Row 2 is the only marked row, so the filters can be told apart by it.
    g.setOperationMode(grid::OpModeMulti);
    g.setRow(2);
    g.setSelModeSelected(true);
    // Moves the grid's current row as a side effect, since RowHidden() answers for the current
    // row.
    auto hidden = [&](int r) {
        g.setRow(r);
        return g.RowHidden();
    };
    open(3, 0, [&](ui::frmSortSS& f) {
        EXPECT_TRUE(f.Opt(0).Value());
        ui.click(f.Cmd3(0));  // only marked rows
        EXPECT_TRUE(hidden(1));
        EXPECT_FALSE(hidden(2));
        // This filter adds to the one before: rows 1, 3 and 4 are still hidden, and now row 2 goes
        // as well.
        ui.click(f.Opt(1));
        ui.click(f.Cmd3(0));  // hide marked rows too: all hidden
        for (int r = 1; r <= 4; ++r) EXPECT_TRUE(hidden(r));
        ui.click(f.Opt(2));
        ui.click(f.Cmd3(0));
        for (int r = 1; r <= 4; ++r) EXPECT_FALSE(hidden(r));
        ui.press(f, forms::vbKeyEscape);
    });
    EXPECT_FALSE(dlg.isLoaded());
}

} // namespace
