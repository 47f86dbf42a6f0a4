// The grid on the Qt backend (offscreen): realised as a custom-painted
// widget, painted through QPainter, and saved as a picture into the build
// folder.
#include "platform/grid/Spread.h"

#include "platform/gfx/Image.h"
#include "platform/forms/Forms.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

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

} // namespace
