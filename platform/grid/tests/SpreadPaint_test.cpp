// The grid's painted screen, pixel for pixel, on a table of sheets that
// use what painting looks at: spans, locked cells and their colours, cell
// and row colours, alignment, fonts, cut and broken texts, the selection,
// frozen and scrolled columns, hidden bands, cell types, borders, dotted
// grid lines, sort marks and a second scale. Each sheet is compared with
// the picture kept in tests/data/paint, so that a quicker paint is seen to
// put every pixel where the paint before it did. With
// CUSTRA_WRITE_PAINT_PICTURES set the pictures are written instead (only
// when the painting is meant to change).
#include "platform/grid/Spread.h"

#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// The grid is a member of the form, so one Host on the stack builds and frees both, and each test
// run starts with a grid that no other sheet has touched.
class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 6000); }
    // 6000 by 3750 twips are 400 by 250 pixels at 15 twips per pixel. The test works out the
    // picture size from the same two numbers, so a new size here has to be repeated there and
    // needs new pictures.
    grid::Spread SS{this, "SS", {0, 0, 6000, 3750}};
};

// Fills every data cell, so that a sheet then changes only what it wants to show. Column 1 gets
// number texts in mixed order (row 1 "37", row 28 "36", from 1036 % 1000), the others their place,
// row first: "Text 2/3" is row 2, column 3.
void texts(grid::Spread& g, int cols, int rows) {
    g.setMaxCols(cols);
    g.setMaxRows(rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            g.SetText(c, r, base::Variant(c == 1 ? std::to_string(r * 37 % 1000)
                                                 : "Text " + std::to_string(r) + "/" + std::to_string(c)));
}

// Addresses what the next settings or action apply to: a cell, a block, or with -1 a whole row or
// column. A second corner left at 0 repeats the first and leaves block mode off, so a later plain
// call also ends an earlier block. For this reason 0, the header, cannot be given as a second
// corner.
void at(grid::Spread& g, std::int32_t c, std::int32_t r, std::int32_t c2 = 0, std::int32_t r2 = 0) {
    g.setCol(c);
    g.setRow(r);
    g.setCol2(c2 ? c2 : c);
    g.setRow2(r2 ? r2 : r);
    g.setBlockMode(c2 != 0 || r2 != 0);
}

// One row of the table. The name serves both as the picture's file name and as the end of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct Sheet {
    const char* name;
    std::function<void(grid::Spread&)> make;
    // 15 twips per pixel are 96 dots per inch (1440 / 15); 7.5 are 192 and double the picture to
    // 800 by 500 pixels.
    double twipsPerPixel = 15.0;
};

const Sheet kSheets[] = {
    {"plain",
     [](grid::Spread& g) {
         texts(g, 8, 30);
         g.setColWidth(3, 3);  // cut texts
         g.SetText(4, 2, base::Variant("Ein Text, der weit über seine Zelle hinausreicht"));
         g.SetText(5, 3, base::Variant("Maßnahme Gerüst äöü ÄÖÜ €"));
         g.SetText(2, 4, base::Variant(1234.5));
         g.SetText(6, 5, base::Variant(std::string()));
         g.SetText(0, 6, base::Variant("Kopf"));
         g.SetText(2, 0, base::Variant("Überschrift"));
         at(g, 3, 4);
         g.setAction(grid::ActionActiveCell);
     }},
    {"spans_and_header_rows",
     [](grid::Spread& g) {
         texts(g, 7, 20);
         g.setColHeaderRows(2);
         for (int c = 1; c <= 7; ++c) {
             g.SetText(c, 0, base::Variant("Spalte " + std::to_string(c)));
             // Row 0 is the first header row and SpreadHeader + 1 the second, so the group
             // captions stand below the column captions.
             g.SetText(c, grid::SpreadHeader + 1, base::Variant(c <= 3 ? "Gruppe A" : "Gruppe B"));
         }
         g.AddCellSpan(1, grid::SpreadHeader + 1, 3, 1);
         g.AddCellSpan(4, grid::SpreadHeader + 1, 4, 1);
         // Three columns by two rows, from cell 2/2 to 4/3. The covered cells still hold the texts
         // filled in above, so the picture would show them if they came through.
         g.AddCellSpan(2, 2, 3, 2);
         g.SetText(2, 2, base::Variant("Verbunden über drei Spalten und zwei Zeilen"));
         g.AddCellSpan(6, 5, 1, 3);
         g.SetText(6, 5, base::Variant("Hoch"));
     }},
    {"locked_colours_selection",
     [](grid::Spread& g) {
         texts(g, 8, 25);
         g.setLockBackColor(0xD0D0D0);
         g.setLockForeColor(0x800000);
         at(g, 1, -1);
         g.setLock(true);
         at(g, 3, 3);
         g.setLock(true);
         at(g, 4, 2);
         g.setCellBackColor(0x00FFFF);
         g.setCellForeColor(0x0000FF);
         // Row 6 crosses the locked column 1 and, below, the coloured column 5: cell 5/6 takes its
         // background from the row and its text colour from the column.
         at(g, -1, 6);
         g.setCellBackColor(0xFFE0C0);
         at(g, 5, -1);
         g.setCellForeColor(0x008000);
         g.setGridColor(0xC0C0C0);
         g.setBackColor(0xF8F8F8);
         at(g, 2, 8, 4, 11);
         g.setAction(grid::ActionSelectBlock);
         // The active cell lies outside the selected block. The block has to be selected first,
         // since this call addresses a single cell again.
         at(g, 5, 12);
         g.setAction(grid::ActionActiveCell);
     }},
    {"alignment_and_fonts",
     [](grid::Spread& g) {
         texts(g, 6, 14);
         g.setColWidth(-1, 14);
         // The two rows are made much higher than normal, because top, bottom and wrapped text can
         // hardly be told apart in a row of one line.
         g.setRowHeight(2, 30);
         g.setRowHeight(3, 30);
         at(g, 2, 2);
         g.setTypeHAlign(grid::HAlignCenter);
         g.setTypeVAlign(grid::VAlignTop);
         at(g, 3, 2);
         g.setTypeHAlign(grid::HAlignRight);
         g.setTypeVAlign(grid::VAlignBottom);
         at(g, 4, 3);
         g.setTypeEditMultiLine(true);
         g.SetText(4, 3, base::Variant("Mehrere Wörter, die in die nächste Zeile umbrechen"));
         at(g, 2, 4);
         g.setFontBold(true);
         at(g, 3, 4);
         g.setFontItalic(true);
         at(g, 4, 4);
         g.setFontUnderline(true);
         at(g, 5, 4);
         g.setFontStrikethru(true);
         at(g, -1, 5);
         g.setFontSize(12);
         at(g, 2, 6);
         g.setFontName("Courier New");
         at(g, 3, 6);
         g.setFontName("Arial");
         g.setFontSize(10);
         // Written after row 5, the column adds bold and centring in cell 6/5, while the size of
         // 12 still comes from the row.
         at(g, 6, -1);
         g.setFontBold(true);
         g.setTypeHAlign(grid::HAlignCenter);
     }},
    {"frozen_scrolled_hidden_dotted",
     [](grid::Spread& g) {
         texts(g, 15, 60);
         g.setColsFrozen(2);
         g.setLeftCol(6);
         g.setTopRow(9);
         g.setGridSolid(false);
         g.setGridColor(0x0000FF);
         // Column 8 and row 12 lie inside the scrolled view, which begins at column 6 and row 9,
         // so the picture shows the bands around them closing up. The sort marks sit on columns 7
         // and 9, the hidden column's neighbours.
         at(g, 8, -1);
         g.setColHidden(true);
         at(g, -1, 12);
         g.setRowHidden(true);
         g.setShadowColor(0x00C8FF);
         g.setColUserSortIndicator(7, grid::SortIndicatorAscending);
         g.setColUserSortIndicator(9, grid::SortIndicatorDescending);
     }},
    {"cell_types_and_borders",
     [](grid::Spread& g) {
         texts(g, 7, 16);
         at(g, 1, -1);
         g.setCellType(grid::CellTypeFloat);
         g.setTypeFloatDecimalPlaces(2);
         g.setTypeFloatSeparator(true);
         for (int r = 1; r <= 16; ++r) g.SetText(1, r, base::Variant(r * 1234.567));
         at(g, 2, -1);
         g.setCellType(grid::CellTypeCheckBox);
         g.setTypeHAlign(grid::HAlignCenter);
         // Rows 3, 6, 9, 12 and 15 are unchecked, the rest checked, so both states are painted.
         for (int r = 1; r <= 16; ++r) g.SetText(2, r, base::Variant(r % 3 ? "1" : "0"));
         at(g, 3, -1);
         g.setCellType(grid::CellTypeComboBox);
         at(g, 4, -1);
         g.setCellType(grid::CellTypeButton);
         at(g, 5, 3, 6, 5);
         g.setCellBorderStyle(grid::BorderStyleSolid);
         g.setCellBorderType(grid::BorderTypeLeft | grid::BorderTypeRight | grid::BorderTypeTop |
                             grid::BorderTypeBottom);
         g.setCellBorderColor(0xFF0000);
         // Style, sides and colour only describe the border; this action puts it on the addressed
         // block, so it comes after them.
         g.setAction(grid::ActionSetCellBorder);
         at(g, 7, -1);
         g.setCellType(grid::CellTypeNumber);
     }},
    {"row_mode_on_a_finer_screen",
     [](grid::Spread& g) {
         texts(g, 6, 20);
         g.setOperationMode(grid::OpModeRow);
         at(g, 2, 4);
         g.setAction(grid::ActionActiveCell);
         at(g, 3, 7);
         g.setFontBold(true);
     },
     7.5},
};

// FormsTest already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class SpreadPaint : public forms::FormsTest, public ::testing::WithParamInterface<Sheet> {};

TEST_P(SpreadPaint, PaintsEveryPixelAsTheKeptPicture) {
    const Sheet& sheet = GetParam();
    Host host;
    grid::Spread& g = host.SS;
    sheet.make(g);
    const int w = static_cast<int>(6000 / sheet.twipsPerPixel), h = static_cast<int>(3750 / sheet.twipsPerPixel);
    // The image starts in a colour that no sheet sets, so a pixel the grid fails to paint stands
    // out.
    gfx::Image img(w, h, 0x123456);
    auto canvas = gfx::createImageCanvas(img, static_cast<int>(1440 / sheet.twipsPerPixel));
    g.paint(*canvas, sheet.twipsPerPixel);
    // The canvas is let go before the image is saved or compared, so that no drawing is still
    // outstanding.
    canvas.reset();
    const std::string kept = std::string(CUSTRA_TEST_DATA) + "/paint/" + sheet.name + ".png";
    // Being set is enough, even to an empty value. The test is then skipped, not passed, so a
    // writing run cannot be taken for a comparison.
    if (std::getenv("CUSTRA_WRITE_PAINT_PICTURES")) {
        img.save(kept);
        GTEST_SKIP() << "written " << kept;
    }
    ASSERT_TRUE(std::filesystem::exists(kept)) << kept;
    const gfx::Image want = gfx::Image::load(kept);
    // Both sizes must agree before the loop, which reads the two images at the same coordinates.
    ASSERT_EQ(want.width(), img.width());
    ASSERT_EQ(want.height(), img.height());
    int differ = 0, fx = -1, fy = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.pixel(x, y) != want.pixel(x, y)) {
                // The old count is tested, so only the first difference, going row by row from the
                // top, leaves its place for the message.
                if (differ++ == 0) fx = x, fy = y;
            }
    // A failed picture goes to the build folder, where it can be held against the kept one without
    // replacing it.
    if (differ) img.save(std::string(CUSTRA_BINARY_DIR) + "/grid_paint_" + sheet.name + ".png");
    EXPECT_EQ(differ, 0) << "first at " << fx << "," << fy;
}

INSTANTIATE_TEST_SUITE_P(Sheets, SpreadPaint, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<Sheet>& i) { return std::string(i.param.name); });

} // namespace
