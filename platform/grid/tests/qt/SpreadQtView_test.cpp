// The grid on the Qt backend (offscreen): realised as a custom-painted
// widget, painted through QPainter, and saved as a picture into the build
// folder.
#include "platform/grid/Spread.h"

#include "platform/gfx/Image.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Input.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

class ListFrm : public forms::Form {
public:
    ListFrm() : Form("ListFrm") { setClientSize(6300, 3300); }
    grid::Spread SS{this, "SS", {150, 150, 6000, 3000}};
};

TEST(SpreadQtView, PaintsTwoHeaderRowsLockedHiddenAndTypedColumnsOnTheScreen) {
    qtbackend::Session session;
    ListFrm f;
    grid::Spread& g = f.SS;
    g.setMaxCols(5);
    g.setMaxRows(20);
    g.setColHeaderRows(2);
    const char* caps[] = {"Nr", "Bezeichnung", "Betrag", "Intern", "Erledigt"};
    for (int c = 1; c <= 5; ++c) {
        g.SetText(c, 0, base::Variant(caps[c - 1]));
        g.SetText(c, -999, base::Variant(c <= 2 ? "Position" : "Werte"));
    }
    g.setColWidth(-1, 11);
    g.setLockBackColor(0xD0D0D0);
    g.setCol(1);
    g.setRow(-1);
    g.setLock(true);
    g.setCol(3);
    g.setCellType(grid::CellTypeFloat);
    g.setCol(4);
    g.setColHidden(true);
    g.setCol(5);
    g.setCellType(grid::CellTypeCheckBox);
    g.setTypeHAlign(grid::HAlignCenter);
    for (int r = 1; r <= 20; ++r) {
        g.SetText(1, r, base::Variant(std::to_string(r)));
        g.SetText(2, r, base::Variant("Schutzgerüst " + std::to_string(r)));
        g.SetText(3, r, base::Variant(r * 10.5));
        g.SetText(5, r, base::Variant(r % 3 ? "1" : "0"));
    }
    f.Show();
    qtbackend::processEvents();
    const std::string path = std::string(CUSTRA_BINARY_DIR) + "/grid_qt_view.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(qtbackend::saveFormImage(f, path));
    gfx::Image img = gfx::Image::load(path);
    ASSERT_FALSE(img.isNull());
    // The locked column shows its lock colour where the grid put the cell.
    double x, y, w, h;
    ASSERT_TRUE(g.GetCellPos(1, 2, x, y, w, h));
    const int px = static_cast<int>((g.Left() + x) / 15) + 3, py = static_cast<int>((g.Top() + y) / 15) + 3;
    EXPECT_EQ(img.pixel(px, py), 0xD0D0D0u);
    forms::Unload(f);
}

// The headers take the shadow colour; dotted grid lines leave gaps where
// solid ones are unbroken.
TEST(SpreadQtView, ShadowColorPaintsTheHeadersAndGridSolidChoosesTheLineStyle) {
    qtbackend::Session session;
    auto gridLinePixels = [](bool solid) {
        ListFrm f;
        grid::Spread& g = f.SS;
        g.setMaxCols(3);
        g.setMaxRows(5);
        g.setGridColor(0x0000FF);
        g.setShadowColor(0x00C8FF);
        g.setGridSolid(solid);
        f.Show();
        qtbackend::processEvents();
        const std::string path = std::string(CUSTRA_BINARY_DIR) + "/grid_qt_lines.png";
        std::filesystem::remove(path);
        EXPECT_TRUE(qtbackend::saveFormImage(f, path));
        gfx::Image img = gfx::Image::load(path);
        double x, y, w, h;
        EXPECT_TRUE(g.GetCellPos(1, 0, x, y, w, h));
        const int hx = static_cast<int>((g.Left() + x) / 15) + 4, hy = static_cast<int>((g.Top() + y) / 15) + 3;
        EXPECT_EQ(img.pixel(hx, hy), 0x00C8FFu) << "header colour";
        // The bottom line of cell (1, 2), walked along its width.
        EXPECT_TRUE(g.GetCellPos(1, 2, x, y, w, h));
        const int left = static_cast<int>((g.Left() + x) / 15), bottom = static_cast<int>((g.Top() + y + h) / 15) - 1;
        int red = 0;
        for (int px = left + 2; px < left + 42; ++px)
            if (img.pixel(px, bottom) == 0x0000FFu) ++red;
        forms::Unload(f);
        return red;
    };
    EXPECT_EQ(gridLinePixels(true), 40);
    const int dotted = gridLinePixels(false);
    EXPECT_GT(dotted, 10);
    EXPECT_LT(dotted, 30);
}

// A caption of two words in a header row two lines high: both lines show,
// centred, and nothing of it touches the cell's left or right border.
TEST(SpreadQtView, HeaderCaptionsBreakIntoTheLinesTheirRowHoldsInsteadOfBeingCut) {
    qtbackend::Session session;
    ListFrm f;
    grid::Spread& g = f.SS;
    g.setMaxCols(3);
    g.setMaxRows(3);
    g.setShadowColor(0xFFFFFF);  // white headers: every dark pixel is text
    g.setColWidth(1, 10);
    g.setColWidth(2, 10);
    g.SetText(1, 0, base::Variant("Gemein- samkeit"));
    g.SetText(2, 0, base::Variant("Zuständig"));
    g.setRowHeight(0, 2.5 * g.RowHeight(1));
    f.Show();
    qtbackend::processEvents();
    const std::string path = std::string(CUSTRA_BINARY_DIR) + "/grid_qt_header.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(qtbackend::saveFormImage(f, path));
    gfx::Image img = gfx::Image::load(path);
    ASSERT_FALSE(img.isNull());
    struct Ink {
        int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
    };
    auto ink = [&](int col) {
        double x, y, w, h;
        EXPECT_TRUE(g.GetCellPos(col, 0, x, y, w, h));
        const int l = static_cast<int>((g.Left() + x) / 15), t = static_cast<int>((g.Top() + y) / 15);
        const int r = static_cast<int>((g.Left() + x + w) / 15) - 2, b = static_cast<int>((g.Top() + y + h) / 15) - 2;
        Ink k;
        for (int py = t + 1; py < b; ++py)
            for (int px = l + 1; px < r; ++px) {
                gfx::Color c = img.pixel(px, py);
                if ((c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80) {
                    k.top = std::min(k.top, py - t);
                    k.bottom = std::max(k.bottom, py - t);
                    k.left = std::min(k.left, px - l);
                    k.right = std::max(k.right, r - px);
                }
            }
        return std::pair{k, b - t};
    };
    auto [zwei, hoehe] = ink(1);
    ASSERT_GE(zwei.bottom, 0) << "no caption drawn";
    // Two lines: the ink reaches well over one line's height, centred.
    EXPECT_GT(zwei.bottom - zwei.top, hoehe / 2);
    EXPECT_NEAR(zwei.top, hoehe - zwei.bottom, 4);
    // Neither side cut: a margin of blank pixels on both.
    EXPECT_GE(zwei.left, 2);
    EXPECT_GE(zwei.right, 2);
    auto [eine, h2] = ink(2);
    ASSERT_GE(eine.bottom, 0);
    EXPECT_LT(eine.bottom - eine.top, h2 / 2);  // a caption that fits stays on one line
    EXPECT_NEAR(eine.top, h2 - eine.bottom, 4);
    forms::Unload(f);
}

} // namespace

namespace {

// Over a range of column widths, a caption either breaks into two lines or,
// when it stays on one, shows whole: as wide as in a roomy column, centred.
TEST(SpreadQtView, AOneLineHeaderCaptionIsNeverCutAtAnyColumnWidth) {
    qtbackend::Session session;
    ListFrm f;
    grid::Spread& g = f.SS;
    g.setMaxCols(2);
    g.setMaxRows(2);
    g.setShadowColor(0xFFFFFF);  // white headers: every dark pixel is text
    g.SetText(1, 0, base::Variant("Ende [Tag]"));
    g.setRowHeight(0, 2.5 * g.RowHeight(1));
    f.Show();
    const std::string path = std::string(CUSTRA_BINARY_DIR) + "/grid_qt_header_fit.png";
    struct Ink {
        int top = 1 << 30, bottom = -1, links = 1 << 30, rechts = 1 << 30, breite = 0;
    };
    auto ink = [&](double breite, int& hoehe) {
        g.setColWidth(1, breite);
        qtbackend::processEvents();
        std::filesystem::remove(path);
        EXPECT_TRUE(qtbackend::saveFormImage(f, path));
        gfx::Image img = gfx::Image::load(path);
        double x, y, w, h;
        EXPECT_TRUE(g.GetCellPos(1, 0, x, y, w, h));
        const int l = static_cast<int>((g.Left() + x) / 15), t = static_cast<int>((g.Top() + y) / 15);
        const int r = static_cast<int>((g.Left() + x + w) / 15) - 2, b = static_cast<int>((g.Top() + y + h) / 15) - 2;
        hoehe = b - t;
        Ink k;
        int rechtsAussen = -1;
        for (int py = t + 1; py < b; ++py)
            for (int px = l + 1; px < r; ++px) {
                gfx::Color c = img.pixel(px, py);
                if ((c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80) {
                    k.top = std::min(k.top, py);
                    k.bottom = std::max(k.bottom, py);
                    k.links = std::min(k.links, px - l);
                    rechtsAussen = std::max(rechtsAussen, px);
                }
            }
        k.rechts = r - rechtsAussen;
        k.breite = rechtsAussen - (l + k.links);
        return k;
    };
    int hoehe = 0;
    const Ink ganz = ink(20, hoehe);
    ASSERT_GE(ganz.bottom, 0) << "no caption drawn";
    int eineZeile = 0;
    for (double breite = 5; breite <= 10; breite += 0.125) {
        SCOPED_TRACE(breite);
        const Ink k = ink(breite, hoehe);
        ASSERT_GE(k.bottom, 0) << "no caption drawn";
        if (k.bottom - k.top >= hoehe / 2) continue;  // broken into two lines
        ++eineZeile;
        EXPECT_NEAR(k.breite, ganz.breite, 1);
        EXPECT_GE(k.links, 2);
        EXPECT_GE(k.rechts, 1);
        EXPECT_NEAR(k.links, k.rechts, 3);
    }
    EXPECT_GT(eineZeile, 0);
    forms::Unload(f);
}

// The pointer resting on a cell of the focused grid brings up a real tip
// window with the cell's text in the tip's font and colours.
TEST(SpreadQtView, TheTextTipIsAToolWindowInTheTipsFontAndColours) {
    qtbackend::Session session;
    ListFrm f;
    grid::Spread& g = f.SS;
    g.setMaxCols(3);
    g.setMaxRows(4);
    g.SetText(2, 2, base::Variant(std::string("Fanggerüst über dem Eingang")));
    g.setTextTip(grid::TextTipFloatingFocusOnly);
    g.setTextTipDelay(1);
    g.SetTextTipAppearance("DejaVu Sans", 12, false, false, 0x00C0FFFF, 0x00000080);
    f.Show();
    g.SetFocus();
    qtbackend::processEvents();
    double x, y, w, h;
    ASSERT_TRUE(g.GetCellPos(2, 2, x, y, w, h));
    forms::input::mouseMove(g, 0, 0, static_cast<int>((x + w / 2) / 15), static_cast<int>((y + h / 2) / 15));
    // The wait runs on a real timer of one millisecond.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!qtbackend::tipInfo(g).shown && std::chrono::steady_clock::now() < deadline) qtbackend::processEvents();
    const qtbackend::TipInfo tip = qtbackend::tipInfo(g);
    ASSERT_TRUE(tip.shown);
    EXPECT_EQ(tip.text, "Fanggerüst über dem Eingang");
    EXPECT_EQ(tip.fontFamily, "DejaVu Sans");
    EXPECT_EQ(tip.pointSize, 12);
    EXPECT_FALSE(tip.bold);
    EXPECT_FALSE(tip.italic);
    EXPECT_EQ(tip.backPixel, 0x00C0FFFFu);
    EXPECT_EQ(tip.fore, 0x00000080u);
    // Leaving the grid takes it away.
    forms::input::mouseLeave(g);
    qtbackend::processEvents();
    EXPECT_FALSE(qtbackend::tipInfo(g).shown);
    forms::Unload(f);
}

} // namespace
