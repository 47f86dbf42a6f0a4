// The array viewer: modes, incremental search, word filter, search column,
// the answers and the window's size limits.
#include "HelpTestSupport.h"
#include "UiTestSupport.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/base/Variant.h"
#include "ui/YQ4ArrayViewerFrm.h"
#include "ui/YQ4InputBoxFrm.h"

#include <algorithm>
#include <functional>

using uitest::UiTest;

namespace {

// With captions the array starts at row 0, otherwise at row 1; the data begins at row 1 either
// way. Column 0 exists but is not used.
base::Variant table(const std::vector<std::pair<std::string, std::string>>& rows, bool captions = false)
{
    base::Variant w = base::Variant::array({{captions ? 0 : 1, static_cast<std::int32_t>(rows.size())}, {0, 2}});
    if (captions) {
        w.at(0, 1) = base::Variant(std::string("Code      "));
        w.at(0, 2) = base::Variant(std::string("Text                "));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        w.at(static_cast<std::int32_t>(i + 1), 1) = base::Variant(rows[i].first);
        w.at(static_cast<std::int32_t>(i + 1), 2) = base::Variant(rows[i].second);
    }
    return w;
}

// Codes and texts are chosen so that searches have more than one candidate: AX and ABC begin with
// A, and "Dach" occurs in rows 2 and 3.
const std::vector<std::pair<std::string, std::string>> kRows = {
    {"BX", "Beton innen"}, {"CD", "Dach"}, {"AX", "Abbruch Dach"}, {"DE", "Decke"}, {"EF", "Estrich"},
    {"FG", "Fassade"},     {"ABC", "Aushub Decke"}, {"GH", "Gerüst"}};

} // namespace

// Typed letters are compared with the beginning of column 1, although the search column, which
// serves the filter, is 2.
TEST_F(UiTest, ArrayViewerIncrementalSearchGoesOnFromTheLastMatch)
{
    std::int32_t row = 0;
    bool ok = false;
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ(f.SS.MaxCols(), 2);
        EXPECT_EQ(f.SS.MaxRows(), 8);
        EXPECT_EQ(f.searchColumn(), 2);  // default with more than one column
        ui.type(f.SS, "a");
        EXPECT_EQ(f.SS.ActiveRow(), 3);  // AX
        ui.type(f.SS, "b");
        EXPECT_EQ(f.SS.ActiveRow(), 7);  // ABC, searched on from AX
        EXPECT_EQ(f.searchText(), "AB");
        ui.type(f.SS, " ");  // a blank is ignored
        EXPECT_EQ(f.searchText(), "AB");
        ui.press(f.SS, forms::vbKeyDown);  // a new search begins
        EXPECT_EQ(f.searchText(), "");
        // FG in row 6 contains a G but does not begin with it, so the search goes on to GH.
        ui.type(f.SS, "g");
        EXPECT_EQ(f.SS.ActiveRow(), 8);
        ui.press(f.SS, forms::vbKeyReturn);
    });
    ui::ShowArrayViewer(2, "Gewerk suchen", table(kRows), row, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(row, 8);
}

// Of the 17 typed letters the first 15 are kept, upper-cased; further ones are ignored.
TEST_F(UiTest, ArrayViewerSearchTextStopsAtFifteenCharacters)
{
    std::int32_t row = 0;
    // Starts as true so that the check after Escape proves that the flag was cleared.
    bool ok = true;
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        ui.type(f.SS, "abcdefghijklmnopq");
        EXPECT_EQ(f.searchText(), "ABCDEFGHIJKLMNO");
        ui.press(f.SS, forms::vbKeyEscape);
    });
    ui::ShowArrayViewer(2, "T", table(kRows), row, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(row, 0);
}

// Three dialogs are scripted before the viewer opens. Each F3 inside the viewer's script opens an
// input box, which is answered by the next of the two input box scripts in the order of their
// registration.
TEST_F(UiTest, ArrayViewerWordFilterNarrowsAndShowAllRestores)
{
    std::int32_t row = 0;
    bool ok = false;
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        ui.press(f.SS, forms::vbKeyF3);
        EXPECT_TRUE(f.Cmd(2).Visible());
        EXPECT_EQ(f.filterText(), "DACH");
        std::vector<int> shown;
        for (std::int32_t r = 1; r <= 8; ++r) {
            // RowHidden reads the row chosen by setRow, so the row has to be set before each
            // query.
            f.SS.setRow(r);
            if (!f.SS.RowHidden())
                shown.push_back(r);
        }
        EXPECT_EQ(shown, (std::vector<int>{2, 3}));
        EXPECT_EQ(f.SS.ActiveRow(), 2);
        // The second answer is "abbruch dach". Row 2 has only one of the two words and disappears;
        // row 3 has both.
        ui.press(f.SS, forms::vbKeyF3);  // a second filter narrows further
        f.SS.setRow(2);
        EXPECT_TRUE(f.SS.RowHidden());
        f.SS.setRow(3);
        EXPECT_FALSE(f.SS.RowHidden());
        ui.click(f.Cmd(2));
        for (std::int32_t r = 1; r <= 8; ++r) {
            f.SS.setRow(r);
            EXPECT_FALSE(f.SS.RowHidden()) << r;
        }
        EXPECT_FALSE(f.Cmd(2).Visible());
        ui.click(f.Cmd(0));
    });
    ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [&](ui::YQ4InputBoxFrm& f) {
        ui.type(f.Im, "dach");
        ui.press(f.Im, forms::vbKeyReturn);
    });
    ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [&](ui::YQ4InputBoxFrm& f) {
        EXPECT_EQ(f.Im.Text(), "DACH");  // the last filter is offered again
        f.Im.setText("");
        ui.type(f.Im, "abbruch dach");
        ui.press(f.Im, forms::vbKeyReturn);
    });
    ui::ShowArrayViewer(2, "T", table(kRows), row, ok);
    EXPECT_TRUE(ok);
}

TEST_F(UiTest, ArrayViewerHeaderClickMovesTheSearchColumnAndCaptionsComeFromRowZero)
{
    // The variable carries the preselected row in and the answer out. Confirming without moving
    // therefore gives 5 again.
    std::int32_t row = 5;
    bool ok = false;
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ(f.SS.MaxRows(), 8);  // row 0 is no data row
        EXPECT_EQ(f.SS.cellText(1, grid::SpreadHeader + 1), "Code      ");
        EXPECT_EQ(f.SS.ActiveRow(), 5);  // preselected
        // Two header rows are in use: the one at SpreadHeader holds the "$" that marks the search
        // column, and the next one holds the captions.
        EXPECT_EQ(f.SS.cellText(2, grid::SpreadHeader), "$");
        // CellClick takes the column first and then the row. Row 0 counts as a header here, while
        // the click on row 4 further down does not.
        f.SS.CellClick(1, 0);
        EXPECT_EQ(f.searchColumn(), 1);
        EXPECT_EQ(f.SS.cellText(1, grid::SpreadHeader), "$");
        EXPECT_EQ(f.SS.cellText(2, grid::SpreadHeader), " ");
        f.SS.CellClick(2, 4);  // a data row does not move it
        EXPECT_EQ(f.searchColumn(), 1);
        ui.click(f.Cmd(0));
    });
    ui::ShowArrayViewer(2, "T", table(kRows, true), row, ok);
    EXPECT_EQ(row, 5);
    // The search column is kept for the next opening.
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ(f.searchColumn(), 1);
        ui.click(f.Cmd(1));
    });
    ui::ShowArrayViewer(2, "T", table(kRows), row, ok);
    EXPECT_FALSE(ok);
}

TEST_F(UiTest, ArrayViewerSizeLimitsAndMissingElements)
{
    std::vector<std::pair<std::string, std::string>> many;
    // With 1200 rows the table would be far higher than the window allows, so the upper limit of
    // the height must apply.
    for (int i = 0; i < 1200; ++i)
        many.push_back({"K" + std::to_string(i), "Text"});
    std::int32_t row = 0;
    bool ok = false;
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_LE(f.SS.Height(), 5200);
        EXPECT_GE(f.SS.Width(), 6200);
        EXPECT_LE(f.SS.Width(), 9000);
        ui.click(f.Cmd(1));
    });
    ui::ShowArrayViewer(2, "T", table(many), row, ok);
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        // A single short row would need little space; here the lower limit of the height applies.
        EXPECT_GE(f.SS.Height(), 900);
        ui.click(f.Cmd(1));
    });
    ui::ShowArrayViewer(1, "T", table({{"A", "x"}}), row, ok);
    // Mode 3 reads captions from row 0: without one, error 9 to the caller.
    EXPECT_THROW(ui::ShowArrayViewer(3, "T", table(kRows), row, ok), base::RuntimeError);
}

namespace {

using Row = std::vector<base::Variant>;

// A two-dimensional array whose rows start at firstRow (0: a caption row),
// columns at 0 (column 0 unused) up to the widest row.
base::Variant arrayOf(std::int32_t firstRow, const std::vector<Row>& rows)
{
    // The widest row sets the number of columns. In shorter rows the remaining elements stay
    // empty, so {""} next to a row of three values still has three columns.
    size_t cols = 0;
    for (const auto& r : rows)
        cols = std::max(cols, r.size());
    // The upper bound is inclusive: three rows from 0 give 0 to 2, and three rows from 1 give 1 to
    // 3.
    base::Variant w = base::Variant::array(
        {{firstRow, firstRow + static_cast<std::int32_t>(rows.size()) - 1}, {0, static_cast<std::int32_t>(cols)}});
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j)
            w.at(firstRow + static_cast<std::int32_t>(i), static_cast<std::int32_t>(j + 1)) = rows[i][j];
    return w;
}

// Expected captions are looked up by number in the same language tables as the program uses, so
// the tests do not fix their wording.
std::string res(std::int32_t nr) { return lang::Sprache().ResS(nr); }

// Settings of a cell of the viewer's table.
struct Cell {
    grid::Spread& ss;
    std::int32_t col;
    std::int32_t row = 1;
    // Changes the grid's current column and row as a side effect, which matters to code that reads
    // settings afterwards without setting them.
    Cell& at() { ss.setCol(col), ss.setRow(row); return *this; }
    std::int32_t maxLen() { return at().ss.TypeMaxEditLen(); }
    int halign() { return at().ss.TypeHAlign(); }
    int type() { return at().ss.CellType(); }
    bool hidden() { return at().ss.ColHidden(); }
    bool multiLine() { return at().ss.TypeEditMultiLine(); }
    std::string shown() { return ss.displayText(col, row); }
};

// Modes are tested by opening the viewer, checking it from inside and leaving it by the cancel
// button. The search column outlives a window, so tests that depend on it set it themselves or
// open the viewers in a fixed order.
class ArrayViewerModes : public UiTest {
protected:
    // Opens the viewer on values in mode, runs check while it is shown and
    // cancels; script adds the dialogs that the check opens in turn.
    void open(std::int16_t mode, const base::Variant& values, const std::function<void(ui::YQ4ArrayViewerFrm&)>& check,
              const std::function<void()>& script = {})
    {
        std::int32_t row = 0;
        // Starts as true, so the check at the end shows that cancelling cleared it.
        bool ok = true;
        ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
            check(f);
            ui.click(f.Cmd(1));
        });
        // Runs before the viewer opens, because ShowArrayViewer returns only after the window is
        // closed and all answers have to be queued by then.
        if (script)
            script();
        ui::ShowArrayViewer(mode, "Liste", values, row, ok);
        EXPECT_FALSE(ok);
    }
};

} // namespace

// Opens each mode three times: cancelled after the checks of the table, confirmed by Enter and
// left by Escape. The confirmed row must come back unchanged, and Escape must turn it into 0.
TEST_F(ArrayViewerModes, ColumnsCaptionsAndRowsOfEveryMode)
{
    // The expected row count leaves out a caption row 0. In modes 103 and 104 it is the number of
    // rows whose first value is not empty: 3 of 5 and 1 of 3.
    struct Case {
        std::int16_t mode;
        base::Variant values;
        std::int32_t rows;
        std::vector<std::string> captions;
    } cases[] = {
        {1, arrayOf(1, {{"Maier Franz"}, {"Huber"}}), 2, {" "}},
        {2, arrayOf(1, {{"AB", "Abbruch"}, {"CD", "Dach"}}), 2, {res(3360), res(1585)}},
        {2, arrayOf(0, {{"Nr  ", "Bezeichnung    "}, {"AB", "Abbruch"}}), 1, {"Nr  ", "Bezeichnung    "}},
        {3, arrayOf(0, {{"Nr", "Firma", "Name"}, {"1", "Bau AG", "Maier"}}), 1, {"Nr", "Firma", "Name"}},
        {21, arrayOf(1, {{"1", "Eins"}}), 1, {res(3200), res(1585)}},
        {22, arrayOf(1, {{"{Datum}", "Heute"}}), 1, {"Variable", res(1585)}},
        {23, arrayOf(1, {{"3 x 4", 12.0}}), 1, {"Ansatz", "Ergebnis"}},
        {31, arrayOf(1, {{"AB", "Abbruch", 12.5}}), 1, {res(15970), res(15975), res(6075) + "%"}},
        {32, arrayOf(1, {{"K1", "01.02.2020", "Bemerkung"}}), 1, {res(4190), res(1245), res(14045)}},
        {33, arrayOf(1, {{"K1", "V2", "Beschreibung"}}), 1, {res(4190), res(15980), res(7480)}},
        {41, arrayOf(1, {{"Herr", "Franz", "Maier", "m"}}), 1, {"Anrede", "Vorname", "Nach", "Geschl."}},
        {42, arrayOf(1, {{"1", "Lärm", "dB", "1.1", 85.0, 1.0}}), 1,
         {"Nr", "Bezeichnung", "EH", "Pos. Nr.", "Grenzwert", "Umr. Faktor"}},
        {103, arrayOf(1, {{"Plan A", "P", "01.02.2020"}, {"", "", ""}, {"Plan B", "", ""}, {"Plan C"}, {""}}), 3,
         {res(15985), res(15990), res(15995)}},
        {104, arrayOf(1, {{""}, {"1", "Erdarbeiten", "1.200,00"}, {""}}), 1, {res(5050), res(1585), res(16000)}},
        {105, arrayOf(1, {{"K1", "Stk", "Stück"}}), 1, {res(3360), res(16005), res(1585)}},
        {106, arrayOf(0, {{"Nr", "Text", "Betrag"}, {"1", "A", 1.0}}), 1, {"Nr", "Text", "Betrag"}},
        {200, arrayOf(1, {{"F1", "Feld eins", "Wert"}}), 1, {"Feld", "Bezeichnung", "Wert"}},
        {1000, arrayOf(0, {{"A", "B", "C", "D"}, {"1", "2", "3", "4"}}), 1, {"A", "B", "C", "D"}},
        {7, arrayOf(1, {{"x", "y"}}), 1, {}},  // an unknown mode: no columns
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        open(c.mode, c.values, [&](ui::YQ4ArrayViewerFrm& f) {
            EXPECT_EQ(f.Caption(), "Liste  (" + res(16010) + ")");
            ASSERT_EQ(f.SS.MaxCols(), static_cast<std::int32_t>(c.captions.size()));
            EXPECT_EQ(f.SS.MaxRows(), c.rows);
            // Captions come from row 0 of the array in modes that read it there, and from
            // resources or fixed texts otherwise. Mode 2 appears twice because it takes row 0 if
            // there is one and has its own captions if not.
            for (size_t j = 0; j < c.captions.size(); ++j)
                EXPECT_EQ(f.SS.cellText(static_cast<std::int32_t>(j + 1), grid::SpreadHeader + 1), c.captions[j]) << j;
            // Data rows show the array rows from row 1 on.
            for (std::int32_t j = 1; j <= f.SS.MaxCols() && c.rows > 0; ++j) {
                // Numbers are left out since their cells are formatted; ColumnSettingsOfTheModes
                // checks how they are shown.
                if (!c.values.at(1, j).isNumberType()) {
                    EXPECT_EQ(f.SS.cellText(j, 1), base::CStr(c.values.at(1, j))) << j;
                }
            }
            // The search column is kept from the last opening: here only
            // that mode 3 sets it and that it always lies in the table.
            if (c.mode == 3) {
                EXPECT_EQ(f.searchColumn(), 3);
            }
            EXPECT_GE(f.searchColumn(), 1);
            // The unknown mode 7 has no columns, yet the search column does not fall below 1,
            // hence the lower bound of the comparison.
            EXPECT_LE(f.searchColumn(), std::max(f.SS.MaxCols(), 1));
            for (std::int32_t j = 1; j <= f.SS.MaxCols(); ++j)
                EXPECT_EQ(f.SS.cellText(j, grid::SpreadHeader), j == f.searchColumn() ? "$" : " ") << j;
        });
        // The last shown row, preselected and confirmed by Enter, is the answer;
        // Esc answers nothing.
        std::int32_t row = c.rows;
        // Starts as false and must be set by Enter. The same variable then goes into the Escape
        // call as true and must be cleared there.
        bool ok = false;
        ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
            EXPECT_EQ(f.SS.ActiveRow(), c.rows);
            ui.press(f.SS, forms::vbKeyReturn);
        });
        ui::ShowArrayViewer(c.mode, "Liste", c.values, row, ok);
        EXPECT_EQ(row, c.rows);
        EXPECT_TRUE(ok);
        ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm",
                                         [&](ui::YQ4ArrayViewerFrm& f) { ui.press(f.SS, forms::vbKeyEscape); });
        ui::ShowArrayViewer(c.mode, "Liste", c.values, row, ok);
        EXPECT_EQ(row, 0);
        EXPECT_FALSE(ok);
    }
}

TEST_F(ArrayViewerModes, ColumnSettingsOfTheModes)
{
    // Maximum text lengths from the values (modes 1, 2, 105) or fixed.
    open(1, arrayOf(1, {{"Maier Franz"}, {"Huber"}}), [](ui::YQ4ArrayViewerFrm& f) {
        // The longest value counts: "Maier Franz" has 11 characters, "Huber" only 5.
        EXPECT_EQ((Cell{f.SS, 1}.maxLen()), 11);
    });
    open(2, arrayOf(1, {{"AB", "Abbruch"}}), [](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ((Cell{f.SS, 1}.maxLen()), 2);
        EXPECT_EQ((Cell{f.SS, 2}.maxLen()), 7);
    });
    open(2, arrayOf(0, {{"Nr", "Bezeichnung         "}, {"AB", "Abbruch"}}), [](ui::YQ4ArrayViewerFrm& f) {
        // "Bezeichnung" has 11 characters and 9 trailing blanks. The blanks count, so a caller can
        // widen a column through its caption; the value "Abbruch" would give only 7.
        EXPECT_EQ((Cell{f.SS, 2}.maxLen()), 20);  // the caption's length
    });
    // Mode 23: the result with two decimals and thousands separators.
    open(23, arrayOf(1, {{"3 x 411,5", 1234.5}, {"1/3", 0.333}}), [](ui::YQ4ArrayViewerFrm& f) {
        // Comma and point are the separators of the Austrian settings from UiTest::SetUp. The
        // second value, 0.333, is rounded to two decimals.
        EXPECT_EQ((Cell{f.SS, 2, 1}.shown()), "1.234,50");
        EXPECT_EQ((Cell{f.SS, 2, 2}.shown()), "0,33");
        EXPECT_EQ((Cell{f.SS, 2}.type()), grid::CellTypeNumber);  // numbers stay numbers
        EXPECT_EQ((Cell{f.SS, 1}.shown()), "3 x 411,5");
    });
    open(31, arrayOf(1, {{"AB12", "Abbruch", 12.5}}), [](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ((Cell{f.SS, 1}.maxLen()), 4);
        EXPECT_EQ((Cell{f.SS, 2}.maxLen()), 40);
        EXPECT_EQ((Cell{f.SS, 3}.type()), grid::CellTypeFloat);
        EXPECT_EQ((Cell{f.SS, 3}.shown()), "12,50");
    });
    open(42, arrayOf(1, {{"1", "Lärm", "dB", "1.1", 85.0, 1.5}}), [](ui::YQ4ArrayViewerFrm& f) {
        // These lengths belong to the mode and not to the values: the first value has one
        // character, but the column allows 5.
        const std::int32_t lengths[] = {5, 40, 4, 14};
        for (std::int32_t j = 1; j <= 4; ++j)
            EXPECT_EQ((Cell{f.SS, j}.maxLen()), lengths[j - 1]) << j;
        EXPECT_EQ((Cell{f.SS, 5}.shown()), "85,00");
        // The factor is shown with four decimals, the limit value before it with two.
        EXPECT_EQ((Cell{f.SS, 6}.shown()), "1,5000");
        EXPECT_NE(f.SS.ColWidth(2), 30);  // widened to fill the table
    });
    open(103, arrayOf(1, {{"Plan A", "P", "01.02.2020"}}), [](ui::YQ4ArrayViewerFrm& f) {
        const std::int32_t lengths[] = {60, 1, 10};
        for (std::int32_t j = 1; j <= 3; ++j)
            EXPECT_EQ((Cell{f.SS, j}.maxLen()), lengths[j - 1]) << j;
        EXPECT_EQ((Cell{f.SS, 1}.halign()), grid::HAlignLeft);
        EXPECT_EQ((Cell{f.SS, 2}.halign()), grid::HAlignCenter);
        EXPECT_EQ((Cell{f.SS, 3}.halign()), grid::HAlignCenter);
        EXPECT_NE(f.SS.ColWidth(1), 50);
    });
    open(104, arrayOf(1, {{"1", "Erdarbeiten", "1.200,00"}}), [](ui::YQ4ArrayViewerFrm& f) {
        // Fixed lengths as well. The amount is passed as text, already formatted, and is only
        // aligned to the right.
        const std::int32_t lengths[] = {6, 21, 13};
        for (std::int32_t j = 1; j <= 3; ++j)
            EXPECT_EQ((Cell{f.SS, j}.maxLen()), lengths[j - 1]) << j;
        EXPECT_EQ((Cell{f.SS, 3}.halign()), grid::HAlignRight);
        EXPECT_EQ((Cell{f.SS, 3}.shown()), "1.200,00");
    });
    open(105, arrayOf(1, {{"K12", "Stk", "Stück groß"}}), [](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ((Cell{f.SS, 1}.maxLen()), 3);
        // The text takes 12 bytes in UTF-8, because ü and ß need two each; counting bytes would
        // give a wrong length.
        EXPECT_EQ((Cell{f.SS, 3}.maxLen()), 10);  // characters, not bytes
    });
    // Mode 106 with three columns: the last one is the number column with
    // separators; lengths come from the last array row.
    open(106, arrayOf(0, {{"Nr", "Text", "Betrag"}, {"1", "Abc", 1234.5}, {"22", "A", 12.0}}),
         [](ui::YQ4ArrayViewerFrm& f) {
             EXPECT_EQ((Cell{f.SS, 3, 1}.shown()), "1.234,50");
             EXPECT_EQ((Cell{f.SS, 3, 2}.shown()), "12,00");
             // The last row holds "22" and "A", so the lengths are 2 and 1, although "Abc" in the
             // row before is longer.
             EXPECT_EQ((Cell{f.SS, 1}.maxLen()), 2);
             EXPECT_EQ((Cell{f.SS, 2}.maxLen()), 1);
         });
    // With four columns the separators go to column 4, which is text:
    // column 3 shows its number with two decimals only.
    open(106, arrayOf(0, {{"Nr", "Text", "Betrag", "Hinweis"}, {"1", "A", 1234.5, "frei"}}),
         [](ui::YQ4ArrayViewerFrm& f) {
             EXPECT_EQ((Cell{f.SS, 3}.type()), grid::CellTypeNumber);
             EXPECT_EQ((Cell{f.SS, 3}.shown()), "1234,50");
             EXPECT_EQ((Cell{f.SS, 4}.shown()), "frei");
         });
    open(200, arrayOf(1, {{"F1", "Feld eins", "Wert\r\nzweite Zeile"}}), [](ui::YQ4ArrayViewerFrm& f) {
        // The second column is filled but hidden, so column numbers stay the same as in the array.
        EXPECT_TRUE((Cell{f.SS, 2}.hidden()));
        EXPECT_FALSE((Cell{f.SS, 3}.hidden()));
        EXPECT_TRUE((Cell{f.SS, 3}.multiLine()));
    });
}

// Error 9 is a subscript out of range and error 6 an overflow. The viewer passes both on to its
// caller instead of showing an incomplete table.
TEST_F(ArrayViewerModes, MissingElementsAndRowCountOverflowReachTheCaller)
{
    std::int32_t row = 0;
    bool ok = false;
    // The cases miss the caption row 0, the first data row, a column that the mode fills, or the
    // second dimension.
    struct Case {
        std::int16_t mode;
        base::Variant values;
        int error;
    } cases[] = {
        {3, arrayOf(1, {{"1", "2", "3"}}), 9},         // no caption row
        {106, arrayOf(1, {{"1", "2", "3"}}), 9},
        {1000, arrayOf(1, {{"1", "2"}}), 9},
        {1, arrayOf(0, {{"Caption"}}), 9},              // no row 1
        {105, arrayOf(0, {{"a", "b", "c"}}), 9},
        {200, arrayOf(0, {{"a", "b", "c"}}), 9},
        {31, arrayOf(1, {{"AB", "Abbruch"}}), 9},     // fewer columns than the mode fills
        {42, arrayOf(1, {{"1", "2", "3", "4", "5"}}), 9},
        {2, base::Variant::arrayOf({base::Variant("x")}), 9},  // not two-dimensional
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(base::test::errorNumberOf([&] { ui::ShowArrayViewer(c.mode, "T", c.values, row, ok); }), c.error);
    }
    // More than 32,767 non-empty values overflow the row counter of 103.
    base::Variant many = base::Variant::array({{1, 32768}, {0, 3}});
    // A signed 16-bit counter ends at 32,767, so 32,768 filled rows are the smallest number that
    // overflows it.
    for (std::int32_t i = 1; i <= 32768; ++i)
        many.at(i, 1) = base::Variant("x");
    EXPECT_EQ(base::test::errorNumberOf([&] { ui::ShowArrayViewer(103, "T", many, row, ok); }), 6);
}

// Three ways confirm and three cancel. A confirmed row is returned as it was, while each way of
// cancelling gives row 0, whatever was preselected.
TEST_F(ArrayViewerModes, AnswersOfEveryWayOut)
{
    enum class Way { OkButton, Enter, DoubleClick, Escape, CancelButton, CloseBox };
    struct Case {
        const char* name;
        Way way;
        std::int32_t preselect;
        std::int32_t row;
        bool ok;
    } cases[] = {
        {"OK", Way::OkButton, 2, 2, true},
        {"Enter", Way::Enter, 3, 3, true},
        {"double click", Way::DoubleClick, 1, 1, true},
        {"Esc", Way::Escape, 2, 0, false},
        {"cancel", Way::CancelButton, 2, 0, false},
        {"close box", Way::CloseBox, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t row = c.preselect;
        // Starts as the opposite of the expected value, so a flag that was never written makes the
        // case fail.
        bool ok = !c.ok;
        ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
            EXPECT_EQ(f.SS.ActiveRow(), c.preselect);
            switch (c.way) {
            case Way::OkButton: ui.click(f.Cmd(0)); break;
            case Way::Enter: ui.press(f.SS, forms::vbKeyReturn); break;
            // The event handler is called directly with column and row, since no mouse position is
            // involved.
            case Way::DoubleClick: f.SS.CellDblClick(1, c.preselect); break;
            case Way::Escape: ui.press(f.SS, forms::vbKeyEscape); break;
            case Way::CancelButton: ui.click(f.Cmd(1)); break;
            case Way::CloseBox: ui.closeBox(f); break;
            }
        });
        ui::ShowArrayViewer(2, "T", table(kRows), row, ok);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(ok, c.ok);
    }
    // Confirming in an empty table, where no row is active: row 0 and the
    // OK flag cleared.
    std::int32_t row = 0;
    // Both rows passed below have an empty first value, so mode 103 shows no row. The flag starts
    // as true and has to be cleared even though the OK button was used.
    bool ok = true;
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ(f.SS.MaxRows(), 0);
        ui.click(f.Cmd(0));
    });
    ui::ShowArrayViewer(103, "T", arrayOf(1, {{"", "a", "b"}, {""}}), row, ok);
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(ok);
}

// The cases test the edges of the accepted range: 33 and 122 are taken, 32 and 123 are not. Of the
// codes above 127, ä, ö, ü and ß are taken, but the capital umlauts 196, 214 and 220 are refused.
TEST_F(ArrayViewerModes, IncrementalSearchTakesOnlyItsCharacters)
{
    struct Case {
        std::int16_t key;
        bool taken;
    } cases[] = {
        {32, false},  {33, true},   {'0', true},   {'z', true}, {122, true}, {123, false}, {126, false},
        {228, true},  {246, true},  {252, true},   {223, true}, {196, false}, {214, false}, {220, false},
        {8, false},   {13, false},  {127, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Each key gets a newly opened viewer, so the search text is empty before it and shows by
        // itself whether the key was taken.
        open(2, table(kRows), [&](ui::YQ4ArrayViewerFrm& f) {
            // KeyPress takes the code by reference and may change it, so the table of cases is not
            // passed directly.
            std::int16_t k = c.key;
            f.SS.KeyPress(k);
            EXPECT_EQ(f.searchText().empty(), !c.taken);
        });
    }
}

// The value in column 1 is cut to the length of the search text and upper-cased before the
// comparison, so "Ab" and "abd" are found like "ABC".
TEST_F(ArrayViewerModes, IncrementalSearchMatchesTheBeginningOfColumnOneUpperCased)
{
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"bx", "1"}, {"Ärger", "2"}, {"Ab", "3"}, {"ABC", "4"}, {"abd", "5"}, {"Straße", "6"}};
    open(2, table(rows), [&](ui::YQ4ArrayViewerFrm& f) {
        // Calls the handler with the exact code, which also allows umlauts by number. The
        // parameter is a copy that the handler may change.
        auto key = [&](std::int16_t k) { f.SS.KeyPress(k); };
        key('a');
        EXPECT_EQ(f.SS.ActiveRow(), 3);  // "Ab": cut to one character and upper-cased
        EXPECT_EQ(f.SS.TopRow(), 3);
        EXPECT_EQ(f.L.Caption(), "A");
        key('b');
        EXPECT_EQ(f.SS.ActiveRow(), 3);  // the last match itself is tested again
        // The text is now "ABD". The search goes on from row 3, passes ABC in row 4 and stops at
        // abd in row 5.
        key('d');
        EXPECT_EQ(f.SS.ActiveRow(), 5);
        key('x');  // no match: nothing moves, the character stays
        EXPECT_EQ(f.SS.ActiveRow(), 5);
        EXPECT_EQ(f.searchText(), "ABDX");
        // A new search after Up starts again at row 1.
        ui.press(f.SS, forms::vbKeyUp);
        EXPECT_EQ(f.L.Caption(), "");
        // "Ärger" is found only by Ä; the plain A typed before went past row 2.
        key(228);  // ä
        EXPECT_EQ(f.searchText(), "Ä");
        EXPECT_EQ(f.SS.ActiveRow(), 2);
        // Page Down also begins a new search. Without it the next letters would be added to "Ä".
        ui.press(f.SS, forms::vbKeyPageDown);
        for (std::int16_t k : {std::int16_t{'s'}, std::int16_t{'t'}, std::int16_t{'r'}, std::int16_t{'a'}, std::int16_t{223}})
            key(k);
        // The typed text keeps the ß as its two UTF-8 bytes, and the value "Straße" keeps it too
        // when upper-cased, so both sides match.
        EXPECT_EQ(f.searchText(), "STRA\xC3\x9F");  // ß has no upper case
        EXPECT_EQ(f.SS.ActiveRow(), 6);
    });
}

// Four viewers are opened one after the other. In each, the answers to the input box are queued in
// the order in which F3 asks for them.
TEST_F(ArrayViewerModes, FilterEdgeCases)
{
    // kRows: 1 BX Beton innen, 2 CD Dach, 3 AX Abbruch Dach, 4 DE Decke,
    // 5 EF Estrich, 6 FG Fassade, 7 ABC Aushub Decke, 8 GH Gerüst.
    auto shown = [](ui::YQ4ArrayViewerFrm& f) {
        std::vector<int> rows;
        for (std::int32_t r = 1; r <= f.SS.MaxRows(); ++r) {
            // Moves the grid's current row, which RowHidden refers to. The active row is separate
            // and is not changed by this.
            f.SS.setRow(r);
            if (!f.SS.RowHidden())
                rows.push_back(r);
        }
        return rows;
    };
    auto answer = [&](const std::string& text) {
        // The text is captured by value, because the script runs later, when answer() has long
        // returned and its argument no longer exists.
        ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [text, this](ui::YQ4InputBoxFrm& b) {
            // The box offers the last filter again, so it is emptied first; otherwise the new
            // words could be added to the old ones.
            b.Im.setText("");
            ui.type(b.Im, text);
            ui.press(b.Im, forms::vbKeyReturn);
        });
    };
    // Clicks a caption cell to choose the column. It is set in each viewer, since the column left
    // by an earlier opening may still be in force.
    auto searchColumn = [](ui::YQ4ArrayViewerFrm& f, std::int32_t col) { f.SS.CellClick(col, grid::SpreadHeader + 1); };
    // No match: every row hidden, the active row stays; show all brings
    // them back and keeps the filter as the next preset.
    open(
        2, table(kRows),
        [&](ui::YQ4ArrayViewerFrm& f) {
            searchColumn(f, 2);
            // Row and column are only chosen here; the action then makes this cell the active one.
            // Row 4 is not the starting row, so an unwanted move would be noticed.
            f.SS.setRow(4);
            f.SS.setCol(1);
            f.SS.setAction(grid::ActionActiveCell);
            ui.press(f.SS, forms::vbKeyF3);
            EXPECT_EQ(shown(f), std::vector<int>{});
            EXPECT_EQ(f.SS.ActiveRow(), 4);
            EXPECT_EQ(f.L.Caption(), "ZIEGEL");
            ui.click(f.Cmd(2));
            EXPECT_EQ(shown(f).size(), 8u);
            EXPECT_EQ(f.L.Caption(), "");
            EXPECT_FALSE(f.Cmd(2).Visible());
            EXPECT_EQ(f.filterText(), "ZIEGEL");
            // An empty answer changes nothing in the table.
            ui.press(f.SS, forms::vbKeyF3);
            EXPECT_EQ(shown(f).size(), 8u);
            EXPECT_FALSE(f.Cmd(2).Visible());
            // The empty answer leaves the rows alone but does replace the preset, so "ZIEGEL" is
            // not offered a third time.
            EXPECT_EQ(f.filterText(), "");
        },
        [&] {
            answer("Ziegel");
            answer("");
        });
    // Words in any order, each anywhere in the text, umlauts of either case.
    open(
        2, table(kRows),
        [&](ui::YQ4ArrayViewerFrm& f) {
            searchColumn(f, 2);
            ui.press(f.SS, forms::vbKeyF3);
            // "abbr" is found inside "Abbruch" and "dach" behind it, although they were typed the
            // other way round. Row 2 has only "Dach".
            EXPECT_EQ(shown(f), std::vector<int>{3});
            // Filters narrow the rows still shown, so all rows have to be brought back before
            // "gerüst" can find row 8.
            ui.click(f.Cmd(2));
            ui.press(f.SS, forms::vbKeyF3);
            EXPECT_EQ(shown(f), std::vector<int>{8});
        },
        [&] {
            answer("dach abbr");
            answer("gerüst");
        });
    // The first match is counted over all rows, a row hidden by the first
    // filter included: it becomes the active row while it stays hidden.
    open(
        2, table(kRows),
        [&](ui::YQ4ArrayViewerFrm& f) {
            searchColumn(f, 2);
            ui.press(f.SS, forms::vbKeyF3);
            EXPECT_EQ(shown(f), (std::vector<int>{2, 3}));
            ui.press(f.SS, forms::vbKeyF3);
            // Of the rows 2 and 3 left by "dach", only "Abbruch Dach" contains a b.
            EXPECT_EQ(shown(f), std::vector<int>{3});
            EXPECT_EQ(f.SS.ActiveRow(), 1);  // Beton innen, hidden by "dach"
        },
        [&] {
            answer("dach");
            answer("b");
        });
    // After a header click the filter tests the chosen column.
    open(
        2, table(kRows),
        [&](ui::YQ4ArrayViewerFrm& f) {
            searchColumn(f, 1);
            ui.press(f.SS, forms::vbKeyF3);
            EXPECT_EQ(shown(f), (std::vector<int>{3, 7}));  // AX, ABC
            EXPECT_EQ(f.SS.ActiveRow(), 3);
            EXPECT_EQ(f.SS.TopRow(), 3);
        },
        [&] { answer("a"); });
}

TEST_F(ArrayViewerModes, F1OpensTheWindowsHelpTopic)
{
    // Names the topic for the window in a help index inside the test folder. The path is written
    // with a backslash, and the page is expected with a forward slash.
    uitest::HelpIndex help(dir, {{"YQ4ArrayViewerFrm", "html\\auswahl.htm"}});
    open(2, table(kRows), [&](ui::YQ4ArrayViewerFrm& f) {
        ui.press(f.SS, forms::vbKeyF1);
        // The viewer must still be open after F1: help does not end the choice.
        EXPECT_TRUE(f.Visible());
    });
    EXPECT_EQ(help.pages, std::vector<std::string>{help.page("html/auswahl.htm")});
}

// The order of the openings matters, because each one starts with the column that the one before
// left behind: 3, then 4, then 2 by default, then 1.
TEST_F(ArrayViewerModes, SearchColumnIsKeptBetweenOpeningsWhileItFitsTheTable)
{
    const base::Variant three = arrayOf(0, {{"Nr", "Firma", "Name"}, {"1", "Bau AG", "Maier"}});
    const base::Variant four = arrayOf(0, {{"A", "B", "C", "D"}, {"1", "2", "3", "4"}});
    // Mode 3 sets the search column to 3 itself, whatever was kept, which gives the following
    // openings a known start.
    open(3, three, [](ui::YQ4ArrayViewerFrm& f) { EXPECT_EQ(f.searchColumn(), 3); });
    open(1000, four, [](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ(f.searchColumn(), 3);  // kept
        f.SS.CellClick(4, grid::SpreadHeader + 1);
        EXPECT_EQ(f.SS.cellText(4, grid::SpreadHeader), "$");
        EXPECT_EQ(f.SS.cellText(3, grid::SpreadHeader), " ");
    });
    open(1000, four, [](ui::YQ4ArrayViewerFrm& f) { EXPECT_EQ(f.searchColumn(), 4); });
    // Column 4 does not exist in a table of two columns: the default 2.
    open(2, table(kRows), [](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ(f.searchColumn(), 2);
        f.SS.CellClick(0, grid::SpreadHeader + 1);  // the row-number column moves nothing
        // Column 0 passes the test for a header row but is no column of the array, so the search
        // column stays at 2.
        EXPECT_EQ(f.searchColumn(), 2);
        f.SS.CellClick(1, grid::SpreadHeader);  // the marker row is a header cell too
        EXPECT_EQ(f.searchColumn(), 1);
    });
    // A single column allows only 1, which also fits the table of two columns opened next and is
    // therefore kept there.
    open(1, arrayOf(1, {{"A"}}), [](ui::YQ4ArrayViewerFrm& f) { EXPECT_EQ(f.searchColumn(), 1); });
    open(2, table(kRows), [](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ(f.searchColumn(), 1);
        // Leaves column 2 behind for whatever opens the viewer next.
        f.SS.CellClick(2, grid::SpreadHeader + 1);
    });
}

TEST_F(ArrayViewerModes, SearchAndFilterScrollTheMatchToTheUpperLeft)
{
    // Twelve wide columns: more than the table shows at once.
    Row captions, values1, values2;
    // The trailing blanks make each caption at least 28 characters long, and the captions decide
    // the width. "Abbruch" and "Dach" alternate by row, so each search has a known first match.
    for (int j = 1; j <= 12; ++j) {
        captions.push_back(base::Variant("Spalte " + std::to_string(j) + std::string(20, ' ')));
        values1.push_back(base::Variant("Abbruch"));
        values2.push_back(base::Variant("Dach"));
    }
    const base::Variant wide = arrayOf(0, {captions, values1, values2, values1, values2});
    open(
        1000, wide,
        [&](ui::YQ4ArrayViewerFrm& f) {
            f.SS.setLeftCol(5);
            // Stops the test if the table did not scroll. Without this the later checks for column
            // 1 would succeed even if the search never scrolled back.
            ASSERT_EQ(f.SS.LeftCol(), 5);
            std::int16_t key = 'd';
            // KeyPress takes a reference, so the key needs a variable. It finds "Dach" in row 2,
            // the first row that begins with D.
            f.SS.KeyPress(key);
            EXPECT_EQ(f.SS.ActiveRow(), 2);
            EXPECT_EQ(f.SS.TopRow(), 2);
            EXPECT_EQ(f.SS.LeftCol(), 1);
            f.SS.setLeftCol(5);
            // The search column is moved to 2, so the filter finds its match outside the first
            // column. The table must still scroll back to column 1.
            f.SS.CellClick(2, grid::SpreadHeader + 1);
            ui.press(f.SS, forms::vbKeyF3);
            // "Abbruch" stands in rows 1 and 3; the first of them becomes active, moving up from
            // row 2 where the search had stopped.
            EXPECT_EQ(f.SS.ActiveRow(), 1);
            EXPECT_EQ(f.SS.LeftCol(), 1);
        },
        [&] {
            ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [this](ui::YQ4InputBoxFrm& b) {
                ui.type(b.Im, "abbruch");
                ui.press(b.Im, forms::vbKeyReturn);
            });
        });
}
