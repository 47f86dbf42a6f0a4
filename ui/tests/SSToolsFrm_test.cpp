// The grid tools window: column codes, sorting and the shown-columns list.
#include "ui/SSToolsFrm.h"

#include "UiTestSupport.h"
#include "lang/YQ4SpracheCls.h"
#include "ui/FormLayout.h"

#include <gtest/gtest.h>

namespace {

class PlanFrm : public forms::Form {
public:
    PlanFrm() : Form("PlanFrm") {}
    grid::Spread SS{this, "SS", {0, 0, 6000, 3000}};
};

class SSToolsFrmTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria");
        g.setMaxCols(5);
        g.setMaxRows(3);
        g.setColHeaderRows(2);
        // Codes of the second header row: sortable/selectable flags, caption.
        const char* codes[] = {"|s|a|Nummer", "| |a|Text", "|s| |Datum", "| |a|", "|s|a|Gewerk"};
        for (int c = 1; c <= 5; ++c) g.SetText(c, -999, base::Variant(codes[c - 1]));
        const char* nums[] = {"3", "1", "2"};
        for (int r = 1; r <= 3; ++r) g.SetText(1, r, base::Variant(nums[r - 1]));
    }
    void open(std::int16_t aktion, std::function<void(ui::SSToolsFrm&)> play) {
        ui.onShow<ui::SSToolsFrm>("SSToolsFrm", play);
        frm.SSTabelle = &g;
        frm.Aktion = aktion;
        frm.HeaderRowToScan = -999;
        frm.Show(forms::vbModal);
    }
    PlanFrm host;
    grid::Spread& g = host.SS;
    ui::SSToolsFrm frm;
};

TEST_F(SSToolsFrmTest, SortOffersTheSortKeyColumnsAndStaysOpen) {
    open(1, [&](ui::SSToolsFrm& f) {
        ASSERT_EQ(f.Cmb(0).ListCount(), 4);  // no key, Nummer, Datum, Gewerk
        EXPECT_EQ(f.Cmb(0).List(2), "Datum");
        ui.select(f.Cmb(0), 1);
        ui.select(f.Cmb(3), 1);  // descending
        ui.click(f.Cmd(0));
        EXPECT_TRUE(f.isLoaded());
        EXPECT_EQ(g.cellText(1, 1), "3");
        EXPECT_EQ(g.cellText(1, 3), "1");
        EXPECT_EQ(g.ColUserSortIndicator(1), grid::SortIndicatorDescending);
        // All keys on the no-key entry pass key 0.
        ui.select(f.Cmb(0), 0);
        ui.click(f.Cmd(0));
        EXPECT_EQ(g.SortKey(1), 0);
        ui.click(f.Cmd(1));
    });
    EXPECT_FALSE(frm.isLoaded());
}

TEST_F(SSToolsFrmTest, ColumnListShowsAndHidesTheSelectableColumns) {
    g.setCol(2);
    g.setColHidden(true);
    open(2, [&](ui::SSToolsFrm& f) {
        // Nummer, Text and Gewerk; column 4 has no caption, column 3 no "a".
        ASSERT_EQ(f.SS.MaxRows(), 3);
        EXPECT_EQ(f.SS.cellText(1, 2), "Text");
        EXPECT_EQ(f.SS.cellText(2, 2), "0");
        EXPECT_EQ(f.SS.cellText(3, 3), "5");
        EXPECT_EQ(f.SS.ActiveCol(), 2);
        f.SS.setCol(1);
        f.SS.setRow(1);
        EXPECT_TRUE(f.SS.Lock());
        f.SS.SetText(2, 1, base::Variant("0"));
        ui.click(f.Cmd2(0));
        g.setCol(1);
        EXPECT_TRUE(g.ColHidden());
        ui.click(f.Cmd2(1));  // show all
        for (int c : {1, 2, 5}) {
            g.setCol(c);
            EXPECT_FALSE(g.ColHidden()) << c;
        }
        ui.click(f.Cmd2(2));
    });
}

// Both modes open centred over the main window, never at the screen's
// corner over the main window's menu bar.
TEST_F(SSToolsFrmTest, OpensCentredOverTheMainWindow) {
    forms::Form haupt("MDIMain");
    haupt.Move(1500, 900, 14000, 9000);
    forms::Form* vorher = ui::MainWindow();
    ui::setMainWindow(&haupt);
    for (std::int16_t aktion : {std::int16_t(1), std::int16_t(2)}) {
        SCOPED_TRACE(aktion);
        open(aktion, [&](ui::SSToolsFrm& f) {
            EXPECT_DOUBLE_EQ(f.Left(), 1500 + (14000 - f.Width()) / 2);
            EXPECT_DOUBLE_EQ(f.Top(), (forms::Screen().Height() - f.Height()) / 2);
            EXPECT_GT(f.Top(), 0);
            forms::Unload(f);
        });
    }
    ui::setMainWindow(vorher);
}

// The caption column takes the width the grid leaves beside the check
// boxes, so that the captions show whole.
TEST_F(SSToolsFrmTest, CaptionColumnFillsTheListsWidth) {
    open(2, [&](ui::SSToolsFrm& f) {
        double breite = 0, hoehe = 0;
        f.SS.GetClientArea(breite, hoehe);
        ASSERT_GT(breite, 0);
        const double belegt = grid::Spread::ColWidthToTwips(f.SS.ColWidth(0) + f.SS.ColWidth(1) + f.SS.ColWidth(2));
        // The hidden column of target numbers takes no room.
        EXPECT_NEAR(belegt + forms::Screen().TwipsPerPixelX(), breite, grid::Spread::ColWidthToTwips(0.5));
        EXPECT_GE(f.SS.ColWidth(1), 10);
        ui.click(f.Cmd2(2));
    });
}

TEST_F(SSToolsFrmTest, HeaderRowWithoutCodesGivesAnEmptyList) {
    for (int c = 1; c <= 5; ++c) g.SetText(c, -999, base::Variant("Spalte"));
    g.setCol(3);
    g.setColHidden(true);
    open(2, [&](ui::SSToolsFrm& f) {
        EXPECT_EQ(f.SS.MaxRows(), 0);
        ui.click(f.Cmd2(0));
        g.setCol(3);
        EXPECT_TRUE(g.ColHidden());
        ui.click(f.Cmd2(2));
    });
}

} // namespace
