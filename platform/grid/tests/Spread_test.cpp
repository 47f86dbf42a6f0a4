// The grid model: block addressing and settings levels, action codes,
// sorting by up to three keys, hidden rows and columns, locked cells,
// header rows, spans, insertion and deletion, and the view queries.
#include "platform/grid/Spread.h"

#include "platform/base/Error.h"
#include "platform/forms/Input.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 6000); }
    grid::Spread SS{this, "SS", {0, 0, 6000, 3000}};
};

class SpreadTest : public forms::FormsTest {
protected:
    SpreadTest() {
        g.setMaxCols(4);
        g.setMaxRows(6);
    }
    void fillColumn(std::int32_t col, const std::vector<std::string>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) g.SetText(col, static_cast<std::int32_t>(i) + 1, base::Variant(texts[i]));
    }
    std::vector<std::string> column(std::int32_t col) {
        std::vector<std::string> out;
        for (std::int32_t r = 1; r <= g.MaxRows(); ++r) out.push_back(g.cellText(col, r));
        return out;
    }
    Host host;
    grid::Spread& g = host.SS;
};

TEST_F(SpreadTest, BlockModeWritesEveryCellOfTheBlockAndOnlyThose) {
    g.setCol(2);
    g.setRow(2);
    g.setCol2(3);
    g.setRow2(4);
    g.setBlockMode(true);
    g.setLock(true);
    g.setText("x");
    g.setBlockMode(false);
    for (std::int32_t r = 1; r <= 6; ++r)
        for (std::int32_t c = 1; c <= 4; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << c << "/" << r);
            bool inside = c >= 2 && c <= 3 && r >= 2 && r <= 4;
            g.setCol(c);
            g.setRow(r);
            EXPECT_EQ(g.Lock(), inside);
            EXPECT_EQ(g.cellText(c, r), inside ? "x" : "");
        }
    // Without block mode only the current cell is written.
    g.setCol(1);
    g.setRow(1);
    g.setCol2(4);
    g.setRow2(6);
    g.setLock(true);
    g.setRow(6);
    EXPECT_FALSE(g.Lock());
}

TEST_F(SpreadTest, RowsCutOffAndGrownAgainComeBackEmpty) {
    // Rows 3..6 carry texts, cell and row settings, a height, the hidden
    // flag and a selection; cut off and grown again they hold none of them.
    const double normal = g.RowHeight(1);
    for (std::int32_t kurz : {2, 0}) {
        SCOPED_TRACE(kurz);
        for (std::int32_t r = 1; r <= 6; ++r)
            for (std::int32_t c = 1; c <= 4; ++c)
                g.SetText(c, r, base::Variant("z" + std::to_string(r) + std::to_string(c)));
        g.setCol(2), g.setRow(4);
        g.setFontBold(true);
        g.setCellType(grid::CellTypeStaticText);
        g.setCol(-1), g.setRow(5);
        g.setLock(true);
        g.setRowHidden(true);
        g.setRowHeight(6, 30);
        g.setOperationMode(grid::OpModeMulti);
        g.setRow(3);
        g.setSelModeSelected(true);
        ASSERT_TRUE(g.isRowMarked(3));
        g.setMaxRows(kurz);
        g.setMaxRows(6);
        for (std::int32_t r = kurz + 1; r <= 6; ++r) {
            SCOPED_TRACE(r);
            for (std::int32_t c = 1; c <= 4; ++c) EXPECT_EQ(g.cellText(c, r), "");
            g.setCol(2), g.setRow(r);
            EXPECT_FALSE(g.FontBold());
            EXPECT_EQ(g.CellType(), grid::CellTypeEdit);
            EXPECT_FALSE(g.Lock());
            EXPECT_FALSE(g.RowHidden());
            EXPECT_DOUBLE_EQ(g.RowHeight(r), normal);
            EXPECT_FALSE(g.isRowMarked(r));
        }
        for (std::int32_t r = 1; r <= kurz; ++r) EXPECT_EQ(g.cellText(1, r), "z" + std::to_string(r) + "1");
        // Written again, a reused row holds only the new text.
        g.SetText(3, 6, base::Variant(std::string("neu")));
        EXPECT_EQ(g.cellText(3, 6), "neu");
        EXPECT_EQ(g.cellText(4, 6), "");
        g.setOperationMode(grid::OpModeNormal);
    }
}

// A new grid has 500 rows and 500 columns, whichever use comes first; a
// reset brings them back.
TEST_F(SpreadTest, ANewGridHas500RowsAndColumnsWhicheverUseComesFirst) {
    struct Case {
        const char* name;
        std::function<void(grid::Spread&)> first;
        std::int32_t rows, cols;
    };
    const Case cases[] = {
        {"nothing", [](grid::Spread&) {}, 500, 500},
        {"a text in the last cell", [](grid::Spread& s) { s.SetText(500, 500, base::Variant("x")); }, 500, 500},
        {"a header text", [](grid::Spread& s) { s.SetText(2, 0, base::Variant("Kopf")); }, 500, 500},
        {"fewer rows", [](grid::Spread& s) { s.setMaxRows(3); }, 3, 500},
        {"more rows", [](grid::Spread& s) { s.setMaxRows(600); }, 600, 500},
        {"fewer columns", [](grid::Spread& s) { s.setMaxCols(3); }, 500, 3},
        {"more columns", [](grid::Spread& s) { s.setMaxCols(700); }, 500, 700},
        {"a column width", [](grid::Spread& s) { s.setColWidth(2, 20); }, 500, 500},
        {"a header row's height", [](grid::Spread& s) { s.setRowHeight(0, 30); }, 500, 500},
        {"the sheet's row height", [](grid::Spread& s) { s.setRowHeight(-1, 20); }, 500, 500},
        {"reset after a size and a text",
         [](grid::Spread& s) {
             s.setMaxRows(2);
             s.setMaxCols(2);
             s.SetText(1, 1, base::Variant("weg"));
             s.setAction(grid::ActionReset);
         },
         500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid::Spread s{&host, "Neu"};
        c.first(s);
        EXPECT_EQ(s.MaxRows(), c.rows);
        EXPECT_EQ(s.MaxCols(), c.cols);
        EXPECT_EQ(s.ColWidth(0), 5.0);
        EXPECT_EQ(s.ColWidth(c.cols), 9.0);
        EXPECT_EQ(s.cellText(1, 1), "");
        // Every row and column is there: the last cell takes a text, a
        // cell past them none.
        s.SetText(c.cols, c.rows, base::Variant("z"));
        EXPECT_EQ(s.cellText(c.cols, c.rows), "z");
        s.SetText(c.cols + 1, c.rows, base::Variant("z"));
        s.SetText(c.cols, c.rows + 1, base::Variant("z"));
        EXPECT_EQ(s.cellText(c.cols + 1, c.rows), "");
        EXPECT_EQ(s.cellText(c.cols, c.rows + 1), "");
        EXPECT_EQ(s.MaxRows(), c.rows);
        EXPECT_EQ(s.MaxCols(), c.cols);
    }
    // Heights set before the rows are made hold for them: the header's, and
    // the sheet's for rows made by a text or by a size.
    for (const bool durchText : {true, false}) {
        SCOPED_TRACE(durchText ? "rows made by a text" : "rows made by a size");
        grid::Spread h{&host, "Hoehe"};
        h.setRowHeight(0, 30);
        h.setRowHeight(-1, 20);
        if (durchText)
            h.SetText(1, 500, base::Variant("x"));
        else
            h.setMaxRows(600);
        EXPECT_EQ(h.RowHeight(0), 30.0);
        EXPECT_EQ(h.RowHeight(1), 20.0);
        EXPECT_EQ(h.RowHeight(h.MaxRows()), 20.0);
    }
    grid::Spread k{&host, "Kopf"};
    k.SetText(2, 0, base::Variant("Kopf"));
    k.setMaxRows(10);
    k.setMaxCols(4);
    EXPECT_EQ(k.cellText(2, 0), "Kopf");
    EXPECT_EQ(k.MaxRows(), 10);
}

TEST_F(SpreadTest, TheSettingWrittenLastWinsAcrossSheetColumnRowAndCell) {
    // Column 2 locked, then row 3 unlocked: the row wins in column 2.
    g.setCol(2);
    g.setRow(-1);
    g.setLock(true);
    g.setCol(-1);
    g.setRow(3);
    g.setLock(false);
    auto locked = [&](std::int32_t c, std::int32_t r) {
        g.setCol(c);
        g.setRow(r);
        return g.Lock();
    };
    EXPECT_TRUE(locked(2, 2));
    EXPECT_FALSE(locked(2, 3));
    // Locking column 2 again after the row locks the row's cell too.
    g.setCol(2);
    g.setRow(-1);
    g.setLock(true);
    EXPECT_TRUE(locked(2, 3));
    // A single cell set afterwards beats both; the whole sheet last beats all.
    g.setCol(2);
    g.setRow(4);
    g.setLock(false);
    EXPECT_FALSE(locked(2, 4));
    g.setCol(-1);
    g.setRow(-1);
    g.setLock(false);
    EXPECT_FALSE(locked(2, 2));
    EXPECT_FALSE(locked(1, 1));
}

TEST_F(SpreadTest, CellTypeAlignmentAndFontsFollowTheAddressing) {
    g.setCol(3);
    g.setRow(-1);
    g.setCellType(grid::CellTypeCheckBox);
    g.setTypeHAlign(grid::HAlignCenter);
    g.setCol(-1);
    g.setRow(2);
    g.setFontBold(true);
    g.setCol(3);
    g.setRow(5);
    EXPECT_EQ(g.CellType(), grid::CellTypeCheckBox);
    EXPECT_EQ(g.TypeHAlign(), grid::HAlignCenter);
    EXPECT_FALSE(g.FontBold());
    g.setRow(2);
    EXPECT_TRUE(g.FontBold());
    g.setCol(1);
    EXPECT_EQ(g.CellType(), grid::CellTypeEdit);
}

TEST_F(SpreadTest, FloatCellsShowTheirDecimalsAndCheckBoxesNoText) {
    g.setCol(1);
    g.setRow(-1);
    g.setCellType(grid::CellTypeFloat);
    g.setTypeFloatDecimalPlaces(2);
    g.SetText(1, 1, base::Variant(1234.5));
    g.SetText(1, 2, base::Variant("abc"));
    EXPECT_EQ(g.cellText(1, 1), "1234,5");
    EXPECT_EQ(g.displayText(1, 1), "1234,50");
    EXPECT_EQ(g.displayText(1, 2), "abc");
    // With the separator shown, the locale groups the thousands; the cell
    // text (what GetText and sorting see) stays the plain number.
    g.setCol(1);
    g.setTypeFloatSeparator(true);
    g.SetText(1, 3, base::Variant(-1234567.891));
    EXPECT_EQ(g.displayText(1, 1), "1.234,50");
    EXPECT_EQ(g.displayText(1, 3), "-1.234.567,89");
    EXPECT_EQ(g.cellText(1, 1), "1234,5");
    g.setCol(2);
    g.setCellType(grid::CellTypeCheckBox);
    g.SetText(2, 1, base::Variant("1"));
    EXPECT_EQ(g.displayText(2, 1), "");
    base::Variant v;
    EXPECT_TRUE(g.GetText(2, 1, v));
    EXPECT_EQ(base::CStr(v), "1");
    EXPECT_FALSE(g.GetText(5, 1, v));
    EXPECT_FALSE(g.GetText(1, 7, v));
}

TEST_F(SpreadTest, HeaderRowsAreAddressedAsMinus1000AndMinus999) {
    g.setColHeaderRows(2);
    g.SetText(1, 0, base::Variant("Nummer"));
    g.SetText(1, -999, base::Variant("| |a|Nummer"));
    EXPECT_EQ(g.cellText(1, grid::SpreadHeader), "Nummer");
    EXPECT_EQ(g.cellText(1, -999), "| |a|Nummer");
    EXPECT_EQ(g.cellText(1, -998), "");  // no third header row
    g.setCol(-1);
    g.setRow(-999);
    g.setRowHidden(true);
    EXPECT_TRUE(g.RowHidden());
    g.setRow(0);
    EXPECT_FALSE(g.RowHidden());
    EXPECT_THROW(g.setColHeaderRows(0), base::RuntimeError);
}

struct SortCase {
    const char* name;
    std::vector<std::int32_t> keys;
    std::vector<int> orders;
    std::vector<std::string> col1;  // expected column 1 after the sort
};

class SpreadSortTest : public SpreadTest, public testing::WithParamInterface<SortCase> {};

TEST_P(SpreadSortTest, SortsRowsByUpToThreeKeys) {
    // col1 names the row; col2, col3, col4 are the keys.
    fillColumn(1, {"a", "b", "c", "d", "e", "f"});
    fillColumn(2, {"2", "1", "2", "1", "", "10"});
    fillColumn(3, {"x", "y", "x", "x", "z", "y"});
    fillColumn(4, {"Beta", "alpha", "alpha", "beta", "a", "b"});
    const SortCase& c = GetParam();
    // The same order from the key texts alone (keys the sheet has).
    std::vector<std::vector<std::string>> texte;
    std::vector<int> ordnungen;
    for (std::size_t k = 0; k < c.keys.size(); ++k)
        if (c.keys[k] >= 1 && c.keys[k] <= 4) {
            texte.push_back(column(c.keys[k]));
            ordnungen.push_back(c.orders[k]);
        }
    std::vector<std::vector<std::string_view>> schluessel;
    for (const auto& t : texte)
        schluessel.emplace_back(t.begin(), t.end());
    const std::vector<std::string> namen = column(1);
    std::vector<std::string> nachReihenfolge;
    if (!schluessel.empty())
        for (std::int32_t i : grid::Spread::SortOrder(schluessel, ordnungen))
            nachReihenfolge.push_back(namen[static_cast<std::size_t>(i)]);
    g.Sort(-1, -1, -1, -1, grid::SortByRow, c.keys, c.orders);
    EXPECT_EQ(column(1), c.col1);
    if (!schluessel.empty()) {
        EXPECT_EQ(nachReihenfolge, c.col1);
    }
}

const SortCase kSortCases[] = {
    // Numbers compare as numbers (10 after 2); the empty cell comes last.
    {"OneKeyAscending", {2}, {1}, {"b", "d", "a", "c", "f", "e"}},
    {"OneKeyDescending", {2}, {2}, {"f", "a", "c", "b", "d", "e"}},
    // Ties on the first key are broken by the second, then the third
    // (texts without case).
    {"TwoKeys", {2, 3}, {1, 2}, {"b", "d", "a", "c", "f", "e"}},
    {"ThreeKeys", {3, 2, 4}, {1, 1, 1}, {"d", "c", "a", "b", "f", "e"}},
    {"ThirdKeyDecides", {3, 0, 4}, {1, 1, 2}, {"a", "d", "c", "f", "b", "e"}},
    // Key 0 everywhere: nothing moves.
    {"NoKeys", {0, 0, 0}, {1, 1, 1}, {"a", "b", "c", "d", "e", "f"}},
    // A key outside the sheet is skipped.
    {"KeyOutsideSheet", {9, 2}, {1, 1}, {"b", "d", "a", "c", "f", "e"}},
};
INSTANTIATE_TEST_SUITE_P(Keys, SpreadSortTest, testing::ValuesIn(kSortCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpreadTest, SortActionUsesTheKeysAndMovesRowSettingsAlong) {
    fillColumn(1, {"c", "a", "b", "", "", ""});
    g.setCol(-1);
    g.setRow(1);
    g.setLock(true);  // the row "c" is locked
    g.setSortKey(1, 1);
    g.setSortKeyOrder(1, grid::SortKeyOrderAscending);
    g.setSortKey(2, 0);
    g.setSortKey(3, 0);
    g.setCol(1);
    g.setRow(1);
    g.setCol2(-1);
    g.setRow2(3);
    g.setAction(grid::ActionSort);
    EXPECT_EQ(column(1), (std::vector<std::string>{"a", "b", "c", "", "", ""}));
    g.setCol(1);
    g.setRow(3);
    EXPECT_TRUE(g.Lock());
    g.setRow(1);
    EXPECT_FALSE(g.Lock());
    EXPECT_THROW(g.setSortKey(4, 1), base::RuntimeError);
}

TEST_F(SpreadTest, SortOfAColumnBlockLeavesTheOtherColumns) {
    fillColumn(1, {"3", "1", "2"});
    fillColumn(2, {"c", "a", "b"});
    g.Sort(2, 1, 2, 3, grid::SortByRow, {2}, {2});
    EXPECT_EQ(g.cellText(1, 1), "3");
    EXPECT_EQ(g.cellText(2, 1), "c");
    EXPECT_EQ(g.cellText(2, 3), "a");
}

TEST_F(SpreadTest, ClearActionsEmptyTheBlockButKeepSettings) {
    fillColumn(1, {"1", "2", "3"});
    fillColumn(2, {"a", "b", "c"});
    g.setCol(1);
    g.setRow(2);
    g.setLock(true);
    g.setCol(1);
    g.setRow(2);
    g.setCol2(2);
    g.setRow2(3);
    g.setAction(grid::ActionClear);
    EXPECT_EQ(column(1), (std::vector<std::string>{"1", "", "", "", "", ""}));
    EXPECT_EQ(g.cellText(2, 1), "a");
    EXPECT_EQ(g.cellText(2, 2), "");
    g.setCol(1);
    g.setRow(2);
    EXPECT_TRUE(g.Lock());
    // -1 clears everything.
    g.setCol(-1);
    g.setRow(-1);
    g.setAction(grid::ActionClear);
    EXPECT_EQ(g.cellText(1, 1), "");
}

TEST_F(SpreadTest, InsertAndDeleteRowsShiftCellsSettingsAndSpans) {
    fillColumn(1, {"a", "b", "c"});
    g.setCol(1);
    g.setRow(2);
    g.setLock(true);
    g.AddCellSpan(2, 3, 2, 1);
    g.setRow(2);
    g.setAction(grid::ActionInsertRow);
    EXPECT_EQ(g.MaxRows(), 7);
    EXPECT_EQ(column(1), (std::vector<std::string>{"a", "", "b", "c", "", "", ""}));
    g.setCol(1);
    g.setRow(3);
    EXPECT_TRUE(g.Lock());
    std::int32_t ac, ar, nc, nr;
    ASSERT_TRUE(g.GetCellSpan(3, 4, ac, ar, nc, nr));
    EXPECT_EQ(ar, 4);
    g.DeleteRows(1, 2);
    EXPECT_EQ(g.MaxRows(), 5);
    EXPECT_EQ(g.cellText(1, 1), "b");
    ASSERT_TRUE(g.GetCellSpan(2, 2, ac, ar, nc, nr));
    EXPECT_EQ(ac, 2);
    EXPECT_EQ(nc, 2);
    // Deleting beyond the end removes what is there.
    g.DeleteRows(4, 10);
    EXPECT_EQ(g.MaxRows(), 3);
}

TEST_F(SpreadTest, InsertAndDeleteColumnsShiftTextsAndWidths) {
    g.SetText(1, 1, base::Variant("a"));
    g.SetText(2, 1, base::Variant("b"));
    g.setColWidth(2, 20);
    g.InsertCols(2, 1);
    EXPECT_EQ(g.MaxCols(), 5);
    EXPECT_EQ(g.cellText(3, 1), "b");
    EXPECT_EQ(g.ColWidth(3), 20);
    g.DeleteCols(1, 2);
    EXPECT_EQ(g.cellText(1, 1), "b");
}

// Settings of single cells move with their columns, go with deleted ones,
// and are gone when the sheet shrinks past them.
TEST_F(SpreadTest, CellSettingsFollowInsertedAndDeletedColumns) {
    auto bold = [&](std::int32_t c, std::int32_t r) {
        g.setCol(c);
        g.setRow(r);
        return g.FontBold();
    };
    g.setCol(2);
    g.setRow(1);
    g.setFontBold(true);
    g.setCol(4);
    g.setFontBold(true);
    g.InsertCols(2, 2);  // 2 -> 4, 4 -> 6
    EXPECT_FALSE(bold(2, 1));
    EXPECT_FALSE(bold(3, 1));
    EXPECT_TRUE(bold(4, 1));
    EXPECT_TRUE(bold(6, 1));
    g.DeleteCols(3, 2);  // 4 goes, 6 -> 4
    EXPECT_FALSE(bold(3, 1));
    EXPECT_TRUE(bold(4, 1));
    EXPECT_FALSE(bold(2, 1));
    g.setMaxCols(3);
    g.setMaxCols(4);
    EXPECT_FALSE(bold(4, 1));
    EXPECT_FALSE(bold(4, 2));
}

// Whole-column settings are kept only for columns that got one: they move
// with inserted and deleted columns, a new column has none, and a column
// without one reads the sheet's setting whichever was set first.
TEST_F(SpreadTest, ColumnSettingsFollowInsertedAndDeletedColumns) {
    auto at = [&](std::int32_t c, std::int32_t r) {
        g.setCol(c);
        g.setRow(r);
    };
    g.setMaxCols(6);
    g.setMaxRows(3);
    at(-1, -1);
    g.setCellBackColor(0x111111u);  // the sheet, older than the columns below
    at(2, -1);
    g.setFontBold(true);
    g.setCellBackColor(0x80000005u);
    at(4, -1);
    g.setTypeMaxEditLen(7);
    g.setFontSize(11.5);
    g.InsertCols(3, 1);  // 4 -> 5
    struct Row {
        std::int32_t col;
        bool bold;
        forms::OLE_COLOR back;
        std::int32_t maxLen;
        double size;
    };
    const double normal = g.FontSize();
    const Row want[] = {
        {1, false, 0x111111u, 60, normal}, {2, true, 0x80000005u, 60, normal}, {3, false, 0x111111u, 60, normal},
        {4, false, 0x111111u, 60, normal}, {5, false, 0x111111u, 7, 11.5},     {7, false, 0x111111u, 60, normal},
    };
    for (const Row& w : want) {
        SCOPED_TRACE(w.col);
        for (std::int32_t r : {1, 3}) {
            at(w.col, r);
            EXPECT_EQ(g.FontBold(), w.bold);
            EXPECT_EQ(g.CellBackColor(), w.back);
            EXPECT_EQ(g.TypeMaxEditLen(), w.maxLen);
            EXPECT_DOUBLE_EQ(g.FontSize(), w.size);
        }
    }
    g.DeleteCols(1, 2);  // 2 goes, 5 -> 3
    at(1, 2);
    EXPECT_FALSE(g.FontBold());
    EXPECT_EQ(g.CellBackColor(), 0x111111u);
    at(3, 2);
    EXPECT_EQ(g.TypeMaxEditLen(), 7);
    // A later sheet setting is newer than every column's.
    at(-1, -1);
    g.setTypeMaxEditLen(9);
    at(3, 2);
    EXPECT_EQ(g.TypeMaxEditLen(), 9);
}

// Cell settings of every kind of value (flags, numbers, colours with the
// high bit, fractional sizes and texts, which the grid keeps in pools),
// on neighbouring cells with equal and different values, moved by a block
// sort and overridden by a later column setting.
TEST_F(SpreadTest, CellSettingsOfEveryKindKeepTheirValues) {
    struct Cell {
        std::int32_t row;
        const char* key;
        bool bold;
        std::int32_t maxLen;
        forms::OLE_COLOR back;
        double size;
        const char* font;
        const char* combo;
    };
    const Cell cells[] = {
        {1, "c", true, 43, 0x80000005u, 10.5, "Arial", "a\tb"},
        {2, "a", false, 1, 0xE0E0E0u, 12.25, "Arial", ""},
        {3, "b", true, 32767, 0x80000000u, 10.5, "Courier New", "a\tb"},
    };
    auto at = [&](std::int32_t c, std::int32_t r) {
        g.setCol(c);
        g.setRow(r);
    };
    at(3, 6);
    const forms::OLE_COLOR plainBack = g.CellBackColor();
    const double plainSize = g.FontSize();
    for (const Cell& c : cells) {
        g.SetText(1, c.row, base::Variant(std::string(c.key)));
        at(2, c.row);
        g.setFontBold(c.bold);
        g.setTypeMaxEditLen(c.maxLen);
        g.setCellBackColor(c.back);
        g.setFontSize(c.size);
        g.setFontName(c.font);
        g.setTypeComboBoxList(c.combo);
    }
    auto expectCell = [&](std::int32_t row, const Cell& c) {
        SCOPED_TRACE(std::string("row ") + std::to_string(row) + " holding " + c.key);
        at(2, row);
        EXPECT_EQ(g.FontBold(), c.bold);
        EXPECT_EQ(g.TypeMaxEditLen(), c.maxLen);
        EXPECT_EQ(g.CellBackColor(), c.back);
        EXPECT_EQ(g.FontSize(), c.size);
        EXPECT_EQ(g.FontName(), c.font);
        EXPECT_EQ(g.TypeComboBoxList(), c.combo);
        at(3, row);  // the neighbour has none of them
        EXPECT_FALSE(g.FontBold());
        EXPECT_EQ(g.CellBackColor(), plainBack);
        EXPECT_EQ(g.FontSize(), plainSize);
    };
    for (const Cell& c : cells) expectCell(c.row, c);
    // Columns 1 and 2 sorted by column 1: the settings move with the texts.
    g.Sort(1, 1, 2, 3, grid::SortByRow, {1}, {grid::SortKeyOrderAscending});
    expectCell(1, cells[1]);
    expectCell(2, cells[2]);
    expectCell(3, cells[0]);
    // A column setting written later wins over every cell's own.
    at(2, -1);
    g.setFontSize(8);
    for (std::int32_t r = 1; r <= 3; ++r) {
        at(2, r);
        EXPECT_EQ(g.FontSize(), 8);
    }
}

TEST_F(SpreadTest, ShrinkingTheSheetDropsCellsBeyondIt) {
    g.SetText(4, 6, base::Variant("x"));
    g.setMaxCols(3);
    g.setMaxRows(5);
    g.setMaxCols(4);
    g.setMaxRows(6);
    EXPECT_EQ(g.cellText(4, 6), "");
    EXPECT_THROW(g.setMaxRows(-1), base::RuntimeError);
}

TEST_F(SpreadTest, HiddenColumnsAndRowsTakeNoRoomAndAreSkippedByTheKeys) {
    forms::Load(host);
    g.setColWidth(-1, 10);
    g.setCol(2);
    g.setColHidden(true);
    g.setRow(2);
    g.setRowHidden(true);
    EXPECT_TRUE(g.ColHidden());
    EXPECT_TRUE(g.RowHidden());
    double x1, y1, w1, h1, x3, y3, w3, h3;
    ASSERT_TRUE(g.GetCellPos(1, 1, x1, y1, w1, h1));
    EXPECT_FALSE(g.GetCellPos(2, 1, x3, y3, w3, h3));
    ASSERT_TRUE(g.GetCellPos(3, 3, x3, y3, w3, h3));
    EXPECT_DOUBLE_EQ(x3, x1 + w1);  // column 3 follows column 1
    EXPECT_DOUBLE_EQ(y3, y1 + h1);  // row 3 follows row 1
    g.setCol(1);
    g.setRow(1);
    g.setAction(grid::ActionActiveCell);
    g.WindowProc(forms::WM_KEYDOWN, forms::vbKeyRight, 0);
    EXPECT_EQ(g.ActiveCol(), 3);
    g.WindowProc(forms::WM_KEYDOWN, forms::vbKeyDown, 0);
    EXPECT_EQ(g.ActiveRow(), 3);
}

// A centred go-to scrolls the row to the middle of a long list, but a list
// that fits shows from its first row, and near the end the last rows fill
// the area: the list opened scrolled so that only the chosen row showed.
TEST_F(SpreadTest, ACentredGotoNeverScrollsPastTheLastRow) {
    forms::Load(host);
    g.setMaxRows(200);
    std::int32_t sichtbar = 0;  // rows the area shows in full
    while (g.IsVisible(1, sichtbar + 1, false))
        ++sichtbar;
    ASSERT_GT(sichtbar, 4);
    auto gehe = [&](std::int32_t zeilen, std::int32_t ziel) {
        g.setMaxRows(zeilen);
        g.setTopRow(1);
        g.setCol(1);
        g.setRow(ziel);
        g.setPosition(grid::PositionCenterLeft);
        g.setAction(grid::ActionGotoCell);
        EXPECT_TRUE(g.IsVisible(1, ziel, false));
    };
    // A list that fits shows from row 1, whichever row is chosen.
    for (std::int32_t ziel : {1, sichtbar - 1, sichtbar}) {
        SCOPED_TRACE(ziel);
        gehe(sichtbar, ziel);
        EXPECT_EQ(g.TopRow(), 1);
    }
    // The middle of a long list comes to the middle.
    gehe(200, 100);
    EXPECT_GT(g.TopRow(), 100 - sichtbar);
    EXPECT_LT(g.TopRow(), 100);
    EXPECT_TRUE(g.IsVisible(1, 101, false));
    // The last row of a long list ends the area: one row more above would
    // push it out.
    gehe(200, 200);
    const std::int32_t oben = g.TopRow();
    g.setTopRow(oben - 1);
    EXPECT_FALSE(g.IsVisible(1, 200, false));
}

TEST_F(SpreadTest, GotoCellAndActiveCellScrollTheCellIntoView) {
    forms::Load(host);
    g.setMaxRows(200);
    std::vector<std::int32_t> tops;
    g.TopLeftChange = [&](std::int32_t, std::int32_t, std::int32_t, std::int32_t newTop) { tops.push_back(newTop); };
    EXPECT_FALSE(g.IsVisible(1, 100, true));
    g.setCol(1);
    g.setRow(100);
    g.setPosition(grid::PositionUpperLeft);
    g.setAction(grid::ActionGotoCell);
    EXPECT_EQ(g.TopRow(), 100);
    // The active cell below the view: it becomes the last fully shown row.
    g.setTopRow(1);
    g.setRow(50);
    g.setAction(grid::ActionActiveCell);
    EXPECT_EQ(g.ActiveRow(), 50);
    EXPECT_TRUE(g.IsVisible(1, 50, false));
    EXPECT_FALSE(g.IsVisible(1, 51, false));
    EXPECT_EQ(tops.size(), 3u);
    // Cells and clicks map onto each other.
    double x, y, w, h;
    ASSERT_TRUE(g.GetCellPos(2, 50, x, y, w, h));
    std::int32_t c = 0, r = 0;
    ASSERT_TRUE(g.GetCellFromScreenCoord(x + 10, y + 10, c, r));
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 50);
    ASSERT_TRUE(g.GetCellFromScreenCoord(x + 10, 30, c, r));
    EXPECT_EQ(r, 0);  // the header row reports row 0
}

// A column cut at the right edge is in view for the active cell and for a
// click: the grid does not scroll sideways, so that the release of a press
// and the next click find the column the user saw there. A column not shown
// at all is still scrolled into view whole.
TEST_F(SpreadTest, ACutColumnKeepsTheGridWhereItIsSideways) {
    forms::Load(host);
    g.setMaxCols(30);
    g.setMaxRows(200);
    g.setColWidth(-1, 13);
    std::int32_t cut = 1;
    while (cut <= 30 && g.IsVisible(cut, 1, false)) ++cut;
    ASSERT_LE(cut, 30);
    ASSERT_TRUE(g.IsVisible(cut, 1, true)) << "no column is cut at the right edge";
    std::vector<std::pair<int, int>> clicks;
    g.CellClick = [&](std::int32_t c, std::int32_t r) { clicks.emplace_back(c, r); };
    for (int wie = 0; wie < 2; ++wie) {
        SCOPED_TRACE(wie == 0 ? "active cell" : "click");
        g.setLeftCol(1);
        g.setTopRow(1);
        if (wie == 0) {
            g.setCol(cut);
            g.setRow(2);
            g.setAction(grid::ActionActiveCell);
        } else {
            double x, y, w, h;
            ASSERT_TRUE(g.GetCellPos(cut, 2, x, y, w, h));
            const int px = static_cast<int>((x + 2 * 15) / 15), py = static_cast<int>((y + h / 2) / 15);
            ui.mouseDown(g, forms::vbLeftButton, px, py);
            ui.mouseUp(g, forms::vbLeftButton, px, py);
            ASSERT_EQ(clicks.size(), 1u);
            EXPECT_EQ(clicks[0], std::make_pair(cut, 2));
        }
        EXPECT_EQ(g.ActiveCol(), cut);
        EXPECT_EQ(g.LeftCol(), 1);
    }
    // The column after it is out of sight: it comes into view whole, and
    // rows below the view still scroll up to the active cell.
    g.setLeftCol(1);
    g.setCol(cut + 1);
    g.setRow(100);
    g.setAction(grid::ActionActiveCell);
    EXPECT_GT(g.LeftCol(), 1);
    EXPECT_TRUE(g.IsVisible(cut + 1, 100, false));
}

TEST_F(SpreadTest, AGridWithoutSizeIsNotScrolledByTheActiveCell) {
    // A window sets its active cell while loading, before it sizes the grid:
    // laid out later, the grid must start with its first columns and rows.
    forms::Load(host);
    g.Move(0, 0, 0, 0);
    g.setCol(4);
    g.setRow(6);
    g.setAction(grid::ActionActiveCell);
    EXPECT_EQ(g.ActiveCol(), 4);
    EXPECT_EQ(g.ActiveRow(), 6);
    EXPECT_EQ(g.LeftCol(), 1);
    EXPECT_EQ(g.TopRow(), 1);
}

TEST_F(SpreadTest, ScrolledAwayTheBarStaysWhileEverythingWouldFit) {
    // With bars shown only when needed, a grid scrolled to column 3 whose
    // columns all fit keeps its bar: its left arrow brings column 2 back.
    forms::Load(host);
    g.setScrollBarExtMode(true);
    g.setColWidth(-1, 5);
    g.setLeftCol(3);
    ASSERT_EQ(g.LeftCol(), 3);
    const int px = 2, py = static_cast<int>(g.Height() / 15) - 4;  // the bar's left arrow
    ui.mouseDown(g, forms::vbLeftButton, px, py);
    ui.mouseUp(g, forms::vbLeftButton, px, py);
    EXPECT_EQ(g.LeftCol(), 2);
    ui.mouseDown(g, forms::vbLeftButton, px, py);
    ui.mouseUp(g, forms::vbLeftButton, px, py);
    EXPECT_EQ(g.LeftCol(), 1);
}

TEST_F(SpreadTest, ClickMakesTheCellActiveAndReportsIt) {
    forms::Load(host);
    std::vector<std::pair<int, int>> clicks;
    g.CellClick = [&](std::int32_t c, std::int32_t r) { clicks.emplace_back(c, r); };
    double x, y, w, h;
    ASSERT_TRUE(g.GetCellPos(3, 4, x, y, w, h));
    int px = static_cast<int>((x + w / 2) / 15), py = static_cast<int>((y + h / 2) / 15);
    ui.mouseDown(g, forms::vbLeftButton, px, py);
    ui.mouseUp(g, forms::vbLeftButton, px, py);
    EXPECT_EQ(g.ActiveCol(), 3);
    EXPECT_EQ(g.ActiveRow(), 4);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(3, 4));
}

TEST_F(SpreadTest, TheUserResizesColumnsAndRowsAtTheirHeaderBorders) {
    forms::Load(host);
    std::vector<std::pair<int, int>> widths, heights;
    g.ColWidthChange = [&](std::int32_t a, std::int32_t b) { widths.emplace_back(a, b); };
    g.RowHeightChange = [&](std::int32_t a, std::int32_t b) { heights.emplace_back(a, b); };
    double x, y, w, h;
    ASSERT_TRUE(g.GetCellPos(2, 0, x, y, w, h));
    int edge = static_cast<int>((x + w) / 15), mid = static_cast<int>((y + h / 2) / 15);
    ui.mouseDown(g, forms::vbLeftButton, edge, mid);
    ui.mouseMove(g, forms::vbLeftButton, edge + 14, mid);
    ui.mouseUp(g, forms::vbLeftButton, edge + 14, mid);
    EXPECT_NEAR(g.ColWidth(2), 9 + 14 * 15 / grid::ColUnitTwips, 0.2);
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_EQ(widths[0], std::make_pair(2, 2));
    ASSERT_TRUE(g.GetCellPos(0, 3, x, y, w, h));
    int bottom = static_cast<int>((y + h) / 15), inHeader = static_cast<int>((x + w / 2) / 15);
    ui.mouseDown(g, forms::vbLeftButton, inHeader, bottom);
    ui.mouseMove(g, forms::vbLeftButton, inHeader, bottom + 10);
    ui.mouseUp(g, forms::vbLeftButton, inHeader, bottom + 10);
    EXPECT_NEAR(g.RowHeight(3), 12.75 + 10 * 15 / grid::RowUnitTwips, 0.5);
    ASSERT_EQ(heights.size(), 1u);
    // Without UserResize the border does nothing.
    g.setUserResize(0);
    ASSERT_TRUE(g.GetCellPos(1, 0, x, y, w, h));
    edge = static_cast<int>((x + w) / 15);
    ui.mouseDown(g, forms::vbLeftButton, edge, mid);
    ui.mouseMove(g, forms::vbLeftButton, edge + 14, mid);
    ui.mouseUp(g, forms::vbLeftButton, edge + 14, mid);
    EXPECT_DOUBLE_EQ(g.ColWidth(1), 9);
}

TEST_F(SpreadTest, CheckBoxCellsToggleOnClickUnlessLocked) {
    forms::Load(host);
    g.setCol(2);
    g.setRow(-1);
    g.setCellType(grid::CellTypeCheckBox);
    g.setRow(2);
    g.setLock(true);
    int changes = 0;
    g.CellChange = [&](std::int32_t, std::int32_t) { ++changes; };
    auto clickCell = [&](std::int32_t c, std::int32_t r) {
        double x, y, w, h;
        ASSERT_TRUE(g.GetCellPos(c, r, x, y, w, h));
        ui.mouseDown(g, forms::vbLeftButton, static_cast<int>((x + w / 2) / 15), static_cast<int>((y + h / 2) / 15));
    };
    clickCell(2, 1);
    EXPECT_EQ(g.cellText(2, 1), "1");
    clickCell(2, 1);
    EXPECT_EQ(g.cellText(2, 1), "0");
    clickCell(2, 2);
    EXPECT_EQ(g.cellText(2, 2), "");
    EXPECT_EQ(changes, 2);
}

TEST_F(SpreadTest, SelectionModesMarkRows) {
    g.setOperationMode(grid::OpModeMulti);
    g.setRow(2);
    g.setSelModeSelected(true);
    EXPECT_TRUE(g.isRowMarked(2));
    EXPECT_FALSE(g.isRowMarked(3));
    g.setCol(-1);
    g.setRow(4);
    g.setCol2(-1);
    g.setRow2(5);
    g.setAction(grid::ActionSelectBlock);
    EXPECT_TRUE(g.isRowMarked(5));
    g.setAction(grid::ActionDeselectBlock);
    g.setAction(grid::ActionSelModeClear);
    EXPECT_FALSE(g.isRowMarked(2));
    EXPECT_FALSE(g.isRowMarked(5));
}

TEST_F(SpreadTest, ReDrawOffDefersPaintingUntilSwitchedOn) {
    forms::Load(host);
    g.setReDraw(false);
    g.SetText(1, 1, base::Variant("x"));
    EXPECT_TRUE(g.paintPending());
    g.setReDraw(true);
    EXPECT_FALSE(g.paintPending());
}

// A whole fill with ReDraw off asks for no repaint per cell: one request
// when ReDraw comes back.
TEST_F(SpreadTest, FillWithReDrawOffInvalidatesOnceAtTheEnd) {
    forms::Load(host);
    g.setReDraw(false);
    const int vorher = ui.invalidations();
    for (std::int32_t r = 1; r <= g.MaxRows(); ++r) {
        g.setCellText(1, r, "a");
        g.SetText(2, r, base::Variant(r));
        g.setRow(r);
        g.setCol(3);
        g.setFontBold(true);
    }
    EXPECT_EQ(ui.invalidations(), vorher);
    g.setReDraw(true);
    EXPECT_EQ(ui.invalidations(), vorher + 1);
    g.setCellText(1, 1, "b");  // the request is still outstanding
    EXPECT_EQ(ui.invalidations(), vorher + 1);
    gfx::Image img(50, 50);
    auto canvas = gfx::createImageCanvas(img, 96);
    forms::input::paint(g, *canvas, forms::PixelRect{0, 0, 50, 50});
    EXPECT_EQ(g.paintCount(), 1);
    g.setCellText(1, 1, "c");  // painted since: with ReDraw on it asks again
    EXPECT_EQ(ui.invalidations(), vorher + 2);
}

// setCellText stores what SetText stores for the same text: in place over
// longer and shorter texts, header cells, date cells in their display form,
// nothing outside the sheet.
TEST_F(SpreadTest, FastTextWritesEqualSetText) {
    grid::Spread h(&host, "H");
    h.setMaxCols(4);
    h.setMaxRows(6);
    for (grid::Spread* s : {&g, &h}) {
        s->setCol(4);
        s->setRow(-1);
        s->setCellType(grid::CellTypeDate);
    }
    struct Fall {
        std::int32_t col, row;
        std::string text;
    };
    const Fall faelle[] = {
        {1, 1, "Position 00012 mit einer langen Bezeichnung"}, {1, 1, "kurz"}, {1, 1, ""},
        {2, 3, "Maßnahme"}, {0, 2, "Kopf"}, {3, 0, "Spalte"}, {4, 2, "1.2.2024"}, {4, 3, "29-02-2000"},
        {4, 4, "kein Datum"}, {5, 1, "außen"}, {1, 7, "außen"}, {-1, 1, "außen"}, {4, 5, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        g.SetText(f.col, f.row, base::Variant(f.text));
        h.setCellText(f.col, f.row, f.text);
        for (std::int32_t r = 0; r <= 6; ++r)
            for (std::int32_t c = 0; c <= 4; ++c)
                ASSERT_EQ(h.cellText(c, r), g.cellText(c, r)) << c << "/" << r;
    }
    EXPECT_EQ(h.cellText(4, 2), g.cellText(4, 2));
    EXPECT_NE(h.cellText(4, 2), "1.2.2024");  // brought to the date form
}

// A row given another row's cell settings has them as if set on it cell by
// cell at that moment: newer than a column setting made after the first
// row was styled, a date cell's text in the date form, the row's earlier
// cell settings gone; the source row keeps its own.
TEST_F(SpreadTest, CopiedCellSettingsAreWrittenAnew) {
    auto at = [&](std::int32_t c, std::int32_t r) {
        g.setCol(c);
        g.setRow(r);
    };
    struct Fall {
        std::int32_t col, row;
        bool settings;
    };
    for (const Fall& f : {Fall{1, 1, false}, Fall{0, 0, false}, Fall{1, 7, false}}) {
        SCOPED_TRACE(f.row);
        EXPECT_EQ(g.hasRowSettings(f.row), f.settings);
    }
    at(2, 1);
    g.setFontBold(true);
    at(3, 1);
    g.setCellType(grid::CellTypeDate);
    at(-1, 4);
    g.setFontItalic(true);
    EXPECT_TRUE(g.hasRowSettings(1));
    EXPECT_TRUE(g.hasRowSettings(4));
    EXPECT_FALSE(g.hasRowSettings(2));
    at(2, -1);
    g.setFontBold(false);  // newer than row 1's cell, older than the copies
    at(4, 3);
    g.setLock(true);
    g.SetText(3, 3, base::Variant("1.2.2024"));
    g.copyCellSettings(1, 3);
    g.copyCellSettings(1, 2);
    g.copyCellSettings(1, 99);  // outside: nothing
    g.copyCellSettings(2, 2);
    for (std::int32_t r : {2, 3}) {
        SCOPED_TRACE(r);
        at(2, r);
        EXPECT_TRUE(g.FontBold());
        at(3, r);
        EXPECT_EQ(g.CellType(), grid::CellTypeDate);
        at(4, r);
        EXPECT_FALSE(g.Lock());
    }
    EXPECT_EQ(g.cellText(3, 3), "01.02.2024");
    at(2, 1);
    EXPECT_FALSE(g.FontBold());
    at(3, 1);
    EXPECT_EQ(g.CellType(), grid::CellTypeDate);
}

TEST_F(SpreadTest, WidthsConvertBetweenUnitsAndTwips) {
    EXPECT_DOUBLE_EQ(grid::Spread::ColWidthToTwips(10), 1050);
    EXPECT_DOUBLE_EQ(grid::Spread::TwipsToColWidth(1050), 10);
    EXPECT_DOUBLE_EQ(grid::Spread::RowHeightToTwips(12), 240);
    g.setColWidth(-1, 4);
    EXPECT_DOUBLE_EQ(g.ColWidth(3), 4);
    EXPECT_THROW(g.ColWidth(5), base::RuntimeError);
    EXPECT_THROW(g.setColWidth(1, -1), base::RuntimeError);
    g.SetText(1, 1, base::Variant(std::string(30, 'W')));
    EXPECT_GT(g.MaxTextColWidth(1), g.MaxTextColWidth(2));
}

TEST_F(SpreadTest, PaintsAGridWithTwoHeaderRowsLockedHiddenAndTypedColumns) {
    // An offscreen picture of the grid, written into the build folder.
    forms::Load(host);
    g.setMaxCols(6);
    g.setMaxRows(12);
    g.setColHeaderRows(2);
    const char* caps[] = {"Nummer", "Bezeichnung", "Menge", "Fertig", "Intern", "Art"};
    for (int c = 1; c <= 6; ++c) {
        g.SetText(c, 0, base::Variant(caps[c - 1]));
        g.SetText(c, -999, base::Variant(std::string("Gruppe ") + std::to_string((c + 1) / 2)));
    }
    g.setColWidth(-1, 11);
    g.setLockBackColor(0xE0E0E0);
    g.setLockForeColor(0x800000);
    g.setCol(1);
    g.setRow(-1);
    g.setLock(true);
    g.setCol(3);
    g.setCellType(grid::CellTypeFloat);
    g.setTypeFloatDecimalPlaces(2);
    g.setCol(4);
    g.setCellType(grid::CellTypeCheckBox);
    g.setTypeHAlign(grid::HAlignCenter);
    g.setCol(5);
    g.setColHidden(true);
    g.setCol(6);
    g.setCellType(grid::CellTypeComboBox);
    for (int r = 1; r <= 12; ++r) {
        g.SetText(1, r, base::Variant(std::to_string(100 + r)));
        g.SetText(2, r, base::Variant("Position " + std::to_string(r)));
        g.SetText(3, r, base::Variant(r * 1.25));
        g.SetText(4, r, base::Variant(r % 2 ? "1" : "0"));
        g.SetText(6, r, base::Variant("Maßnahme"));
    }
    gfx::Image img(400, 200);
    auto canvas = gfx::createImageCanvas(img, 96);
    g.paint(*canvas, 15.0);
    std::string path = std::string(CUSTRA_BINARY_DIR) + "/grid_offscreen.png";
    img.save(path);
    // Locked column 1 shows the lock colour, the header the button face.
    double x, y, w, h;
    ASSERT_TRUE(g.GetCellPos(1, 1, x, y, w, h));
    EXPECT_EQ(img.pixel(static_cast<int>(x / 15) + 2, static_cast<int>(y / 15) + 2), 0xE0E0E0u);
    ASSERT_TRUE(g.GetCellPos(2, 1, x, y, w, h));
    EXPECT_EQ(img.pixel(static_cast<int>(x / 15) + 2, static_cast<int>(y / 15) + 2), 0xFFFFFFu);
    ASSERT_TRUE(g.GetCellPos(2, -999, x, y, w, h));
    EXPECT_EQ(img.pixel(static_cast<int>(x / 15) + 2, static_cast<int>(y / 15) + 2),
              gfx::resolveColor(forms::vbButtonFace));
    // The vertical scroll bar's track at the right edge.
    EXPECT_EQ(img.pixel(400 - 1 - 8, 100), 0xE0E0E0u);
    // The hidden column 5 is not painted: column 6 follows column 4.
    double x4, x6, d;
    ASSERT_TRUE(g.GetCellPos(4, 1, x4, d, w, d));
    ASSERT_TRUE(g.GetCellPos(6, 1, x6, d, d, d));
    EXPECT_DOUBLE_EQ(x6, x4 + w);
}

} // namespace

namespace {

TEST_F(SpreadTest, FrozenColumnsStayInViewWhenTheGridScrollsSideways)
{
    g.setMaxCols(12);
    for (std::int32_t c = 1; c <= 12; ++c)
        g.setColWidth(c, 12);
    g.setColsFrozen(2);
    EXPECT_EQ(g.LeftCol(), 3);
    double x1, y1, w1, h1, x3, y3, w3, h3;
    ASSERT_TRUE(g.GetCellPos(1, 1, x1, y1, w1, h1));
    g.setLeftCol(8);
    EXPECT_EQ(g.LeftCol(), 8);
    double xa, ya, wa, ha;
    ASSERT_TRUE(g.GetCellPos(1, 1, xa, ya, wa, ha));
    EXPECT_DOUBLE_EQ(xa, x1);  // column 1 has not moved
    ASSERT_TRUE(g.GetCellPos(2, 1, x3, y3, w3, h3));
    ASSERT_TRUE(g.GetCellPos(8, 1, xa, ya, wa, ha));
    EXPECT_DOUBLE_EQ(xa, x3 + w3);  // the scrolled part begins after them
    EXPECT_FALSE(g.GetCellPos(5, 1, xa, ya, wa, ha));
    // The scrolled part cannot reach into the frozen columns; going to a
    // frozen column does not scroll.
    g.setLeftCol(1);
    EXPECT_EQ(g.LeftCol(), 3);
    g.setLeftCol(9);
    g.setCol(1);
    g.setRow(1);
    g.setAction(grid::ActionActiveCell);
    EXPECT_EQ(g.LeftCol(), 9);
    // A click on a frozen column finds it.
    std::int32_t c = 0, r = 0;
    ASSERT_TRUE(g.GetCellFromScreenCoord(x3 + 10, y3 + 10, c, r));
    EXPECT_EQ(c, 2);
    g.setColsFrozen(0);
    g.setLeftCol(1);
    EXPECT_EQ(g.LeftCol(), 1);
}

} // namespace

namespace {

// Whether any pixel of the rectangle (twips of the grid, 15 per pixel)
// differs from the colour c.
bool inkedOtherThan(const gfx::Image& img, double x, double y, double w, double h, gfx::Color c)
{
    for (int py = int(y / 15) + 2; py < int((y + h) / 15) - 2; ++py)
        for (int px = int(x / 15) + 2; px < int((x + w) / 15) - 2; ++px)
            if (img.pixel(px, py) != c)
                return true;
    return false;
}

TEST_F(SpreadTest, HeaderSpansWerePaintedAsSingleCellsWithColumnLetters)
{
    // Header row 1 joins columns 1 to 3 under the caption of column 1,
    // which is hidden, and columns 4 to 6 under no caption; header row 2
    // holds the captions. Each span is one cell: no border between its
    // columns, its caption drawn although its first column is hidden, no
    // column letters under an empty span.
    g.setMaxCols(7);
    g.setColHeaderRows(2);
    for (std::int32_t c = 1; c <= 7; ++c)
        g.setColWidth(c, 8);
    g.AddCellSpan(1, grid::SpreadHeader, 3, 1);
    g.AddCellSpan(4, 0, 3, 1);
    g.SetText(1, grid::SpreadHeader, base::Variant(std::string("Projekt")));
    g.setCol(1);
    g.setColHidden(true);
    gfx::Image img(500, 200);
    auto canvas = gfx::createImageCanvas(img, 96);
    g.paint(*canvas, 15.0);
    const gfx::Color face = gfx::resolveColor(forms::vbButtonFace);
    double x2, y, w, h, x3, x4, x5, x7, d;
    ASSERT_TRUE(g.GetCellPos(2, -1000, x2, y, w, h));
    ASSERT_TRUE(g.GetCellPos(3, -1000, x3, d, d, d));
    ASSERT_TRUE(g.GetCellPos(4, -1000, x4, d, d, d));
    ASSERT_TRUE(g.GetCellPos(5, -1000, x5, d, d, d));
    ASSERT_TRUE(g.GetCellPos(7, -1000, x7, d, d, d));
    const int mitte = int((y + h / 2) / 15);
    const gfx::Color shadow = gfx::resolveColor(forms::vbButtonShadow);
    EXPECT_NE(img.pixel(int(x3 / 15) - 1, mitte), shadow) << "border inside the first span";
    EXPECT_NE(img.pixel(int(x5 / 15) - 1, mitte), shadow) << "border inside the second span";
    EXPECT_EQ(img.pixel(int(x4 / 15) - 1, mitte), shadow) << "border between the spans";
    EXPECT_TRUE(inkedOtherThan(img, x2, y, x4 - x2, h, face)) << "caption of the hidden first column";
    EXPECT_FALSE(inkedOtherThan(img, x4, y, x7 - x4, h, face)) << "letters under the empty span";
    EXPECT_TRUE(inkedOtherThan(img, x7, y, w, h, face)) << "letter of the column outside the spans";
}

} // namespace
