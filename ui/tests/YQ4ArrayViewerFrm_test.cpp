// The array viewer: modes, incremental search, word filter, search column,
// the answers and the window's size limits.
#include "UiTestSupport.h"

#include "platform/base/Error.h"
#include "platform/base/Variant.h"
#include "ui/YQ4ArrayViewerFrm.h"
#include "ui/YQ4InputBoxFrm.h"

using uitest::UiTest;

namespace {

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

const std::vector<std::pair<std::string, std::string>> kRows = {
    {"BX", "Beton innen"}, {"CD", "Dach"}, {"AX", "Abbruch Dach"}, {"DE", "Decke"}, {"EF", "Estrich"},
    {"FG", "Fassade"},     {"ABC", "Aushub Decke"}, {"GH", "Gerüst"}};

} // namespace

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
        ui.type(f.SS, "g");
        EXPECT_EQ(f.SS.ActiveRow(), 8);
        ui.press(f.SS, forms::vbKeyReturn);
    });
    ui::ShowArrayViewer(2, "Gewerk suchen", table(kRows), row, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(row, 8);
}

TEST_F(UiTest, ArrayViewerSearchTextStopsAtFifteenCharacters)
{
    std::int32_t row = 0;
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
            f.SS.setRow(r);
            if (!f.SS.RowHidden())
                shown.push_back(r);
        }
        EXPECT_EQ(shown, (std::vector<int>{2, 3}));
        EXPECT_EQ(f.SS.ActiveRow(), 2);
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
    std::int32_t row = 5;
    bool ok = false;
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ(f.SS.MaxRows(), 8);  // row 0 is no data row
        EXPECT_EQ(f.SS.cellText(1, grid::SpreadHeader + 1), "Code      ");
        EXPECT_EQ(f.SS.ActiveRow(), 5);  // preselected
        EXPECT_EQ(f.SS.cellText(2, grid::SpreadHeader), "$");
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
        EXPECT_GE(f.SS.Height(), 900);
        ui.click(f.Cmd(1));
    });
    ui::ShowArrayViewer(1, "T", table({{"A", "x"}}), row, ok);
    // Mode 3 reads captions from row 0: without one, error 9 to the caller.
    EXPECT_THROW(ui::ShowArrayViewer(3, "T", table(kRows), row, ok), base::RuntimeError);
}
