// The grid's text tips on the test backend: the pointer rests over a cell,
// the fake clock runs the wait, and the backend records the tip window.
#include "platform/grid/Spread.h"

#include "platform/base/Error.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 6000); }
    grid::Spread SS{this, "SS", {0, 0, 6000, 3000}};
    // Lies below the grid and is there to take the focus away from it.
    forms::TextBox Other{this, "Other", {0, 3200, 1200, 300}};
};

class SpreadTipTest : public forms::FormsTest {
protected:
    // Common ground for the tests: two cells with text, the others empty, tips only with the
    // focus, and a wait of 250 on the fake clock. A test about another mode changes it first.
    SpreadTipTest() {
        g.setMaxCols(4);
        g.setMaxRows(6);
        g.SetText(2, 3, base::Variant(std::string("Gerüst an der Nordseite, Lage 3 bis 7")));
        g.SetText(3, 4, base::Variant(std::string("Kran")));
        g.setTextTip(grid::TextTipFloatingFocusOnly);
        g.setTextTipDelay(250);
        g.SetTextTipAppearance("Arial", 10, false, false, 0x00C0FFFF, 0x00000080);
        host.Show();
    }
    // Pixels of the middle of cell (col, row) in the grid's client area.
    void pointAt(std::int32_t col, std::int32_t row) {
        // The cell's place comes in twips and the backend wants pixels, hence the division by 15.
        // The cell must be in view; if it is not, the assertion leaves only this helper and the
        // test itself runs on.
        double x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(g.GetCellPos(col, row, x, y, w, h));
        ui.mouseMove(g, 0, static_cast<int>((x + w / 2) / 15), static_cast<int>((y + h / 2) / 15));
    }
    // Null while no tip is up. The tests ask again after each step instead of keeping the pointer.
    const forms::TipWindow* tip() { return ui.tipShown(g); }

    Host host;
    grid::Spread& g = host.SS;
};

TEST_F(SpreadTipTest, TheTipShowsTheCellsTextAfterTheDelayInItsFontAndColours) {
    ui.setFocus(g);
    pointAt(2, 3);
    // One tick short of the delay and then the last one pin the wait to exactly 250.
    ui.advance(249);
    EXPECT_EQ(tip(), nullptr);
    ui.advance(1);
    const forms::TipWindow* t = tip();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "Gerüst an der Nordseite, Lage 3 bis 7");
    EXPECT_EQ(t->font.Name, "Arial");
    EXPECT_EQ(t->font.Size, 10);
    EXPECT_FALSE(t->font.Bold);
    EXPECT_FALSE(t->font.Italic);
    EXPECT_EQ(t->back, 0x00C0FFFFu);
    EXPECT_EQ(t->fore, 0x00000080u);
    std::int32_t c = 0, r = 0;
    ASSERT_TRUE(g.textTipCell(c, r));
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 3);
}

TEST_F(SpreadTipTest, FocusOnlyTipsStayAwayWhileAnotherControlHasTheFocus) {
    ui.setFocus(host.Other);
    pointAt(2, 3);
    // Four times the delay, so that a tip that is merely late would be caught too.
    ui.advance(1000);
    EXPECT_EQ(tip(), nullptr);
    // The same mode shows it once the grid has the focus and the pointer
    // comes to rest again.
    ui.setFocus(g);
    pointAt(3, 4);
    ui.advance(250);
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->text, "Kran");
}

TEST_F(SpreadTipTest, FloatingTipsShowWithoutTheFocus) {
    // The mode is the only difference from the test before: the focus stays with the other control
    // and the tip comes all the same.
    g.setTextTip(grid::TextTipFloating);
    ui.setFocus(host.Other);
    pointAt(3, 4);
    ui.advance(250);
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->text, "Kran");
}

TEST_F(SpreadTipTest, MovingToAnotherCellStartsTheWaitAfresh) {
    ui.setFocus(g);
    pointAt(2, 3);
    ui.advance(200);
    pointAt(3, 4);
    // 400 have passed since the pointer first came to rest, but only 200 over this cell. The next
    // 50 complete its own 250.
    ui.advance(200);
    EXPECT_EQ(tip(), nullptr);
    ui.advance(50);
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->text, "Kran");
    // A move inside the cell keeps the tip.
    double x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(g.GetCellPos(3, 4, x, y, w, h));
    // Two pixels inside the cell's top left corner, away from its middle. The clock stands still,
    // so this tip is the old one and not a new one after another wait.
    ui.mouseMove(g, 0, static_cast<int>(x / 15) + 2, static_cast<int>(y / 15) + 2);
    EXPECT_NE(tip(), nullptr);
}

TEST_F(SpreadTipTest, TheTipGoesOnAClickAKeyLeavingTheGridAndLosingTheFocus) {
    // Each case ends a tip in its own way. The actions get the backend and the form handed in, so
    // the table captures nothing.
    const struct {
        const char* what;
        std::function<void(forms::TestBackend&, Host&)> act;
    } cases[] = {
        {"click", [](forms::TestBackend& ui, Host& h) { ui.mouseDown(h.SS, forms::vbLeftButton, 5, 5); }},
        {"key", [](forms::TestBackend& ui, Host& h) { ui.press(h.SS, forms::vbKeyDown); }},
        {"leave", [](forms::TestBackend& ui, Host& h) { ui.mouseLeave(h.SS); }},
        {"focus", [](forms::TestBackend& ui, Host& h) { ui.setFocus(h.Other); }},
        {"off", [](forms::TestBackend&, Host& h) { h.SS.setTextTip(grid::TextTipOff); }},
        {"hidden", [](forms::TestBackend&, Host& h) { h.SS.setVisible(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.setFocus(g);
        pointAt(2, 3);
        ui.advance(250);
        ASSERT_NE(tip(), nullptr);
        c.act(ui, host);
        // No time passes after the action: the tip must go at once, and the grid must no longer
        // name a cell for it.
        EXPECT_EQ(tip(), nullptr);
        std::int32_t col = 0, row = 0;
        EXPECT_FALSE(g.textTipCell(col, row));
        // Undoes what the "off" and "hidden" cases changed. Leaving the grid makes the next
        // round's move to the same cell a new arrival with its own wait.
        g.setTextTip(grid::TextTipFloatingFocusOnly);
        g.setVisible(true);
        ui.mouseLeave(g);
    }
}

TEST_F(SpreadTipTest, TheFetchEventGivesTheTextOrRefusesTheTip) {
    std::int32_t askedCol = 0, askedRow = 0;
    std::string offered;
    // The text arrives holding the cell's own and is replaced through the reference; clearing show
    // refuses the tip. Row 3 therefore shows "Zeile 3", while row 4 is asked about and shows
    // nothing.
    g.TextTipFetch = [&](std::int32_t col, std::int32_t row, std::int16_t&, std::int32_t&, std::string& text,
                         bool& show) {
        askedCol = col;
        askedRow = row;
        // Kept before the text is overwritten below, to prove what the grid offered.
        offered = text;
        if (row == 4) show = false;
        else text = "Zeile " + std::to_string(row);
    };
    ui.setFocus(g);
    pointAt(2, 3);
    ui.advance(250);
    EXPECT_EQ(askedCol, 2);
    EXPECT_EQ(askedRow, 3);
    EXPECT_EQ(offered, "Gerüst an der Nordseite, Lage 3 bis 7");
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->text, "Zeile 3");
    pointAt(3, 4);
    ui.advance(250);
    EXPECT_EQ(askedRow, 4);
    EXPECT_EQ(tip(), nullptr);
}

TEST_F(SpreadTipTest, EmptyCellsHeadersAndTheOffModeShowNoTip) {
    ui.setFocus(g);
    pointAt(1, 1);  // empty
    ui.advance(1000);
    EXPECT_EQ(tip(), nullptr);
    // The header gets a text so that an empty cell cannot be the reason why no tip comes.
    g.SetText(2, 0, base::Variant(std::string("Bezeichnung")));
    pointAt(2, 0);  // column header
    ui.advance(1000);
    EXPECT_EQ(tip(), nullptr);
    g.setTextTip(grid::TextTipOff);
    // This cell has a text and showed a tip in the tests above, so only the mode can hold it back.
    pointAt(2, 3);
    ui.advance(1000);
    EXPECT_EQ(tip(), nullptr);
}

TEST_F(SpreadTipTest, FixedTipsSitBelowTheCellFloatingOnesBelowThePointer) {
    g.setTextTip(grid::TextTipFixedFocusOnly);
    ui.setFocus(g);
    double x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(g.GetCellPos(2, 3, x, y, w, h));
    // The pointer stands 30 pixels right of the cell's left edge and near its top, so a tip placed
    // by the cell and one placed by the pointer cannot land on the same spot.
    ui.mouseMove(g, 0, static_cast<int>(x / 15) + 30, static_cast<int>(y / 15) + 3);
    ui.advance(250);
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->x, static_cast<int>(x / 15));
    EXPECT_EQ(tip()->y, static_cast<int>((y + h) / 15));
    ui.mouseLeave(g);
    g.setTextTip(grid::TextTipFloatingFocusOnly);
    ui.mouseMove(g, 0, static_cast<int>(x / 15) + 30, static_cast<int>(y / 15) + 3);
    ui.advance(250);
    ASSERT_NE(tip(), nullptr);
    // Only the side is checked, right of and below the pointer; the exact distance is left open.
    EXPECT_GT(tip()->x, static_cast<int>(x / 15) + 30);
    EXPECT_GT(tip()->y, static_cast<int>(y / 15) + 3);
}

TEST_F(SpreadTipTest, WithoutAnAppearanceTheTipUsesTheGridsFont) {
    // A grid of its own, because the fixture has already given the shared one a tip appearance.
    grid::Spread fresh{&host, "Fresh", {0, 0, 3000, 2000}};
    // Named through the base class to set the control's font: the grid's own setFontName and
    // setFontSize work on the addressed cells.
    fresh.forms::Component::setFontName("Tahoma");
    fresh.forms::Component::setFontSize(9);
    EXPECT_EQ(fresh.TextTipFont().Name, "Tahoma");
    EXPECT_EQ(fresh.TextTipFont().Size, 9);
    EXPECT_EQ(fresh.TextTipBackColor(), forms::vbInfoBackground);
}

TEST_F(SpreadTipTest, OutOfRangeTipSettingsRaise380) {
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"mode -1", [this] { g.setTextTip(-1); }},
        {"mode 5", [this] { g.setTextTip(5); }},
        {"delay -1", [this] { g.setTextTipDelay(-1); }},
        {"size 0", [this] { g.SetTextTipAppearance("Arial", 0, false, false, 0, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.act();
            // Reached only if the setter accepted the value. The failure does not end the test, so
            // the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 380);
        }
    }
    // A refused value must leave the earlier setting in place: these are still the ones from the
    // fixture.
    EXPECT_EQ(g.TextTip(), grid::TextTipFloatingFocusOnly);
    EXPECT_EQ(g.TextTipDelay(), 250);
}

} // namespace
