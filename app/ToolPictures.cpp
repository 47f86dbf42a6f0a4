// The main window's pictures, drawn with the program's own canvas: the
// tool-picture grid (16 x 16 cells on the mask colour), the 32 x 32 quick
// menu pictures and the product picture. Pictures without a drawing of
// their own in the grid show a neutral mark, so every image number shows
// something.
#include "app/ToolPictures.h"

#include "platform/base/Variant.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/PicturePainter.h"
#include "platform/forms/Form.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "ui/ToolBarInit.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

namespace app {

namespace {

using gfx::Color;
using gfx::rgb;

using namespace comctl::palette;
// Canvases in this file start out filled with this colour, and drawPictures hands the same value
// to the picture clip and the image lists as their mask. A pixel that is never painted, or is
// painted over with kMask, therefore counts as background. A drawing must not use this colour for
// something that should be seen.
constexpr Color kMask = kTbMaskColor;

// Drawing on one picture: the strokes every window's pictures share; an
// inside of the mask colour leaves a rounded box hollow.
class Painter : public comctl::PicturePainter {
public:
    using comctl::PicturePainter::PicturePainter;
    // Declaring this name hides the base class's roundBox, so calls through Painter take seven
    // arguments and the mask colour is always the one added here. An inside equal to kMask is how
    // drawing 73 gets an outline only.
    void roundBox(int l, int t, int r, int b, int corner, Color inside, Color edge) {
        comctl::PicturePainter::roundBox(l, t, r, b, corner, inside, edge, kMask);
    }
};

// ---------------------------------------------------------------- motifs
// Each draws into the box (l, t)..(r, b) of a 16-pixel cell.

void sheet(Painter& p, int l, int t, int r, int b) {
    // The right and bottom limits are exclusive, so the outline runs on r - 1 and b - 1. sheet(p,
    // 1, 1, 11, 15) has the corners (1,1), (7,1), (10,4), (10,14) and (1,14); the slanted step
    // from (7,1) to (10,4) is the cut corner.
    p.poly({{l, t}, {r - 4, t}, {r - 1, t + 3}, {r - 1, b - 1}, {l, b - 1}}, kPaper, kInk);
    // These two strokes close the cut corner to a small triangle, the folded ear. They come after
    // the polygon because its paper fill would cover them.
    p.line(r - 4, t, r - 4, t + 3, kInk);
    p.line(r - 4, t + 3, r - 1, t + 3, kInk);
}
void textLines(Painter& p, int l, int t, int r, int b) {
    // Every second row gets a line and b itself is left out: t = 2 and b = 14 give the rows 2, 4,
    // 6, 8, 10 and 12. With t at or beyond b nothing is drawn.
    for (int y = t; y < b; y += 2) p.line(l, y, r, y, kGrey);
}
void magnifier(Painter& p, int l, int t, int size) {
    // The size is that of the lens alone; the handle reaches three pixels further. For l = 1, t =
    // 1 and size 10 the lens box ends at 11 and the handle runs from (9,9) to (14,14), so l + size
    // + 3 and t + size + 3 have to stay below 16 in a tool cell.
    p.disc(l, t, l + size, t + size, kSky, kInk);
    p.line(l + size - 2, t + size - 2, l + size + 3, t + size + 3, kInk, 3);
}
void arrowRight(Painter& p, int l, int y, int r, Color c) {
    // The shaft stops at r - 3, one pixel inside the head, so that no gap shows between them and
    // the thick line does not blunt the tip at r. The head takes three rows above and below y:
    // with y = 12 it covers rows 9 to 15.
    p.line(l, y, r - 3, y, c, 2);
    p.poly({{r - 4, y - 3}, {r, y}, {r - 4, y + 3}}, c, c);
}
// Here l is the tip and r the upright base, while in triangleRight l is the base and r the tip.
// The rows are fixed at 3 to 12 with the tip on 8, so only the horizontal place can be chosen.
void triangleLeft(Painter& p, int l, int r, Color c) { p.poly({{r, 3}, {r, 12}, {l, 8}}, c, c); }
void triangleRight(Painter& p, int l, int r, Color c) { p.poly({{l, 3}, {l, 12}, {r, 8}}, c, c); }
void printer(Painter& p) {
    // The order makes the depth: the body hides the lower edge of the sheet going in, and the
    // sheet coming out is painted over the body. The top sheet spans rows 1 to 7 and the body
    // starts at 6.
    p.box(4, 1, 12, 7, kPaper, kInk);
    p.box(1, 6, 15, 12, kLightGrey, kInk);
    p.fill(11, 8, 13, 9, kGreen);
    p.box(4, 10, 12, 15, kPaper, kInk);
}
void pencil(Painter& p, int x1, int y1, int x2, int y2) {
    // The first point is the writing end. The dark tip is laid over the yellow shaft and always
    // leans one pixel right and up, so it lines up only with a pencil whose second point lies to
    // the upper right, as in the calls here.
    p.line(x1, y1, x2, y2, kYellow, 3);
    p.line(x1, y1, x1 + 1, y1 - 1, kInk, 2);
}
void cross(Painter& p, int l, int t, int r, int b, int width) {
    p.line(l, t, r, b, kRed, width);
    p.line(r, t, l, b, kRed, width);
}
void star(Painter& p, int cx, int cy, int s) {
    // Ten corners, outer and inner in turn, clockwise from the top. The divisions are integer
    // divisions, so small stars are coarse: s = 7 gives the offsets 2, 3, 1 and 4 for s / 3, s /
    // 2, s / 4 and 2 * s / 3, s = 4 gives 1, 2, 1 and 2. The star reaches s pixels from its
    // centre, so (8, 8) with s = 7 spans 1 to 15.
    p.poly({{cx, cy - s},
            {cx + s / 3, cy - s / 3},
            {cx + s, cy - s / 3},
            {cx + s / 2, cy + s / 4},
            {cx + (2 * s) / 3, cy + s},
            {cx, cy + s / 2},
            {cx - (2 * s) / 3, cy + s},
            {cx - s / 2, cy + s / 4},
            {cx - s, cy - s / 3},
            {cx - s / 3, cy - s / 3}},
           kYellow, kBrown);
}
void person(Painter& p, int l, int t, Color body) {
    // The figure has a fixed size, ten columns from l to l + 9 and thirteen rows from t to t + 12,
    // with the head centred over the shoulders.
    p.disc(l + 2, t, l + 7, t + 5, kFolder, kInk);
    p.poly({{l, t + 12}, {l + 1, t + 6}, {l + 8, t + 6}, {l + 9, t + 12}}, body, kInk);
}
void brush(Painter& p) {
    // The lower right of the cell stays free on purpose of drawing 69, which reuses this brush and
    // puts its red patch at (10,10).
    p.box(2, 1, 13, 6, kSky, kInk);
    p.line(7, 6, 7, 9, kInk, 2);
    p.line(7, 9, 7, 14, kBrown, 3);
}

// The tool pictures by image number (cell number + 1).
using Drawing = std::function<void(Painter&)>;
// The map is built on the first call and then kept. Only the numbers 1 to 120 are looked up by
// drawToolGrid, and a number missing here gets the neutral mark. If a number is entered twice, one
// of the two drawings is dropped without an error.
const std::map<int, Drawing>& toolDrawings() {
    static const std::map<int, Drawing> d = {
        // time scale: a calendar sheet
        {1, [](Painter& p) {
             p.box(1, 2, 15, 15, kPaper, kInk);
             p.fill(2, 3, 14, 6, kRed);
             // The day marks stand at x = 3, 6, 9, 12 and y = 8, 11, eight squares of two pixels.
             for (int y = 8; y < 14; y += 3)
                 for (int x = 3; x < 13; x += 3) p.fill(x, y, x + 2, y + 2, kGrey);
         }},
        // positions from a template: a sheet passing its content on
        {2, [](Painter& p) {
             sheet(p, 0, 0, 9, 11);
             sheet(p, 7, 5, 16, 16);
             arrowRight(p, 3, 12, 9, kGreen);
         }},
        {3, [](Painter& p) { magnifier(p, 1, 1, 10); }},
        {4, [](Painter& p) {
             textLines(p, 1, 2, 14, 14);
             magnifier(p, 4, 3, 8);
         }},
        {5, [](Painter& p) {
             sheet(p, 1, 1, 10, 12);
             sheet(p, 6, 4, 15, 15);
         }},
        // cut: scissors
        {6, [](Painter& p) {
             p.line(5, 10, 11, 1, kGrey, 2);
             p.line(10, 10, 4, 1, kGrey, 2);
             p.ring(1, 9, 7, 15, kBlue, 2);
             p.ring(9, 9, 15, 15, kBlue, 2);
         }},
        // paste: clipboard with a sheet
        {7, [](Painter& p) {
             p.box(1, 2, 12, 15, kFolder, kBrown);
             p.box(4, 1, 9, 4, kLightGrey, kInk);
             sheet(p, 7, 6, 16, 16);
         }},
        // display: coloured bars
        {8, [](Painter& p) {
             p.box(1, 2, 9, 6, kRed, kInk);
             p.box(1, 6, 13, 10, kGreen, kInk);
             p.box(1, 10, 15, 14, kBlue, kInk);
         }},
        {9, [](Painter& p) {
             p.fill(3, 3, 5, 13, kInk);
             triangleLeft(p, 6, 12, kInk);
         }},
        {10, [](Painter& p) { triangleLeft(p, 4, 11, kInk); }},
        {11, [](Painter& p) { triangleRight(p, 5, 12, kInk); }},
        {12, [](Painter& p) {
             triangleRight(p, 4, 10, kInk);
             p.fill(11, 3, 13, 13, kInk);
         }},
        {13, [](Painter& p) { cross(p, 4, 4, 11, 11, 2); }},
        {14, [](Painter& p) {
             sheet(p, 2, 1, 13, 15);
             star(p, 11, 4, 4);
         }},
        {17, [](Painter& p) { printer(p); }},
        {18, [](Painter& p) {
             sheet(p, 1, 1, 11, 15);
             textLines(p, 3, 5, 8, 13);
             pencil(p, 7, 14, 14, 6);
         }},
        // undo and redo: a bent arrow
        {19, [](Painter& p) {
             p.line(5, 6, 12, 6, kBlue, 2);
             p.line(12, 6, 12, 13, kBlue, 2);
             p.poly({{1, 6}, {5, 2}, {5, 10}}, kBlue, kBlue);
         }},
        {20, [](Painter& p) {
             p.line(3, 6, 10, 6, kBlue, 2);
             p.line(3, 6, 3, 13, kBlue, 2);
             p.poly({{14, 6}, {10, 2}, {10, 10}}, kBlue, kBlue);
         }},
        // import: an arrow into a tray
        {21, [](Painter& p) {
             // The tray goes first, since the arrow's tip at row 11 reaches below the tray's upper
             // edge at row 9 and would otherwise be covered.
             p.box(1, 9, 15, 15, kLightGrey, kInk);
             p.line(8, 1, 8, 7, kGreen, 2);
             p.poly({{4, 6}, {12, 6}, {8, 11}}, kGreen, kGreen);
         }},
        // positions from the template project
        {24, [](Painter& p) {
             sheet(p, 0, 0, 9, 11);
             p.box(7, 7, 16, 16, kFolder, kBrown);
             arrowRight(p, 3, 12, 12, kGreen);
         }},
        {25, [](Painter& p) { cross(p, 3, 3, 12, 12, 3); }},
        // table columns
        {27, [](Painter& p) {
             p.box(1, 2, 15, 14, kPaper, kInk);
             p.fill(6, 3, 10, 13, kSky);
             // The column lines fall on x = 5 and 10, either side of the sky-blue column filled
             // just before.
             for (int x = 5; x < 15; x += 5) p.line(x, 2, x, 13, kInk);
             p.line(1, 5, 14, 5, kInk);
         }},
        // schedule chart: bars in time
        {28, [](Painter& p) {
             p.box(1, 1, 15, 15, kPaper, kInk);
             p.fill(2, 3, 8, 5, kBlue);
             p.fill(5, 7, 12, 9, kGreen);
             p.fill(9, 11, 14, 13, kRed);
         }},
        // refresh: a ring with an arrow head
        {29, [](Painter& p) {
             p.ring(2, 2, 14, 14, kGreen, 2);
             // Painting with the mask colour cuts a gap into the finished ring, and the arrow head
             // then goes into it. Without this step the ring would show as closed behind the head.
             p.fill(10, 1, 15, 7, kMask);
             p.poly({{9, 1}, {14, 4}, {9, 7}}, kGreen, kGreen);
         }},
        {30, [](Painter& p) { sheet(p, 2, 1, 14, 15); }},
        // open: a folder
        {31, [](Painter& p) {
             p.poly({{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 14}, {1, 14}}, kFolder, kBrown);
             p.poly({{3, 8}, {15, 8}, {13, 14}, {1, 14}}, kYellow, kBrown);
         }},
        {34, [](Painter& p) {
             p.disc(1, 1, 15, 15, kBlue, kBlue);
             p.text(1, 1, 15, 15, "?", kPaper, 12);
         }},
        {35, [](Painter& p) {
             sheet(p, 1, 1, 12, 15);
             textLines(p, 3, 5, 9, 13);
             pencil(p, 8, 14, 15, 7);
         }},
        {36, [](Painter& p) { p.text(0, 0, 16, 16, "\xC2\xB6", kInk, 14); }},
        // drawing mode: a big pencil
        {37, [](Painter& p) { pencil(p, 3, 13, 13, 3); }},
        // common responsibilities: two people
        {38, [](Painter& p) {
             // The two figures overlap in columns 6 to 9; the one drawn second stands in front.
             person(p, 0, 3, kBlue);
             person(p, 6, 1, kGreen);
         }},
        {44, [](Painter& p) {
             p.box(1, 2, 15, 14, kPaper, kInk);
             p.text(1, 2, 15, 14, "A", kInk, 11);
         }},
        // copy as text to the clipboard
        {47, [](Painter& p) {
             p.box(1, 2, 13, 15, kFolder, kBrown);
             p.box(4, 1, 10, 4, kLightGrey, kInk);
             p.box(3, 5, 11, 14, kPaper, kInk);
             textLines(p, 4, 7, 9, 13);
         }},
        // preview: a sheet under a magnifier
        {48, [](Painter& p) {
             sheet(p, 1, 1, 12, 15);
             textLines(p, 3, 5, 9, 13);
             magnifier(p, 6, 6, 6);
         }},
        // spelling: lines and a check mark
        {57, [](Painter& p) {
             textLines(p, 1, 2, 12, 8);
             p.line(3, 11, 6, 14, kGreen, 2);
             p.line(6, 14, 13, 7, kGreen, 2);
         }},
        // label
        {63, [](Painter& p) {
             p.poly({{1, 4}, {11, 4}, {15, 8}, {11, 12}, {1, 12}}, kYellow, kInk);
             p.disc(10, 7, 13, 10, kPaper, kInk);
         }},
        {64, [](Painter& p) { brush(p); }},
        {69, [](Painter& p) {
             brush(p);
             p.fill(10, 10, 15, 15, kRed);
         }},
        {70, [](Painter& p) { p.line(2, 13, 13, 2, kInk, 2); }},
        {71, [](Painter& p) { p.frame(2, 3, 14, 13, kInk); }},
        {72, [](Painter& p) { p.ring(1, 3, 15, 13, kInk); }},
        {73, [](Painter& p) { p.roundBox(1, 3, 15, 13, 6, kMask, kInk); }},
        // select drawing objects: the pointer
        {74, [](Painter& p) {
             p.poly({{4, 1}, {4, 13}, {7, 10}, {10, 15}, {12, 14}, {9, 9}, {13, 9}}, kPaper, kInk);
         }},
        // picture: a landscape in a frame
        {75, [](Painter& p) {
             p.box(1, 2, 15, 14, kSky, kInk);
             p.disc(9, 3, 13, 7, kYellow, kYellow);
             p.poly({{2, 13}, {6, 6}, {10, 13}}, kGreen, kGreen);
         }},
        {83, [](Painter& p) { p.poly({{8, 2}, {14, 10}, {2, 10}}, kBlue, kBlue); p.fill(6, 10, 11, 14, kBlue); }},
        {84, [](Painter& p) { p.poly({{8, 14}, {14, 6}, {2, 6}}, kBlue, kBlue); p.fill(6, 2, 11, 6, kBlue); }},
        // split a bar
        {85, [](Painter& p) {
             p.fill(1, 6, 7, 11, kBlue);
             p.fill(10, 6, 15, 11, kBlue);
             p.line(8, 2, 8, 14, kRed, 1);
         }},
        // master sheet print: printer with a person
        {93, [](Painter& p) {
             printer(p);
             p.disc(6, 2, 10, 6, kFolder, kInk);
         }},
        {109, [](Painter& p) { star(p, 8, 8, 7); }},
        // template manager: a stack of sheets
        {110, [](Painter& p) {
             // The sheets are drawn from back to front, each two pixels further left and lower, so
             // that the upper and right edges of the earlier ones remain visible.
             sheet(p, 5, 0, 16, 11);
             sheet(p, 3, 2, 14, 13);
             sheet(p, 1, 4, 12, 16);
         }},
    };
    return d;
}

// The neutral mark of image numbers without a drawing of their own.
void neutral(Painter& p) {
    p.box(4, 4, 12, 12, kLightGrey, kGrey);
}

gfx::Image drawToolGrid() {
    // With 10 columns and 12 rows of 16 pixels the grid is 160 wide and 192 high. TbPicClip is
    // later told the same rows and columns, and cuts the cells out again by them.
    gfx::Image grid(kTbPicCols * kTbPicCell, kTbPicRows * kTbPicCell, kMask);
    const auto& drawings = toolDrawings();
    for (int k = 0; k < kTbPicRows * kTbPicCols; ++k) {
        // Each drawing gets an image of its own, so its coordinates start at 0 and a stroke that
        // runs past the edge cannot reach the neighbouring cell.
        gfx::Image cell(kTbPicCell, kTbPicCell, kMask);
        {
            // The inner block ends the painter before the pixels are copied, so none is still
            // attached to the cell while it is read.
            Painter p(cell);
            // Cells count from 0, drawings from 1: cell 5 shows drawing 6, the scissors.
            auto it = drawings.find(k + 1);
            if (it != drawings.end())
                it->second(p);
            else
                neutral(p);
        }
        // Cells run along a row first, then down. Cell 13 lies in column 3 of row 1, so its left
        // is 48 and its top 16; the last cell, 119, starts at (144,176).
        const int left = (k % kTbPicCols) * kTbPicCell, top = (k / kTbPicCols) * kTbPicCell;
        for (int y = 0; y < kTbPicCell; ++y)
            for (int x = 0; x < kTbPicCell; ++x) grid.setPixel(left + x, top + y, cell.pixel(x, y));
    }
    return grid;
}

// ------------------------------------------------------- 32 x 32 pictures

gfx::Image picture32(const std::function<void(Painter&)>& draw) {
    // The drawing function runs at once and is not kept. What it leaves unpainted stays mask
    // colour in the returned picture.
    gfx::Image img(32, 32, kMask);
    {
        Painter p(img);
        draw(p);
    }
    return img;
}

void bigSheet(Painter& p, int l, int t, int r, int b) {
    // The same shape as sheet with a larger ear: the cut takes seven pixels, so bigSheet(p, 5, 2,
    // 27, 30) slants from (19,2) to (26,9). The limits r and b are exclusive here too.
    p.poly({{l, t}, {r - 8, t}, {r - 1, t + 7}, {r - 1, b - 1}, {l, b - 1}}, kPaper, kInk);
    p.line(r - 8, t, r - 8, t + 7, kInk);
    p.line(r - 8, t + 7, r - 1, t + 7, kInk);
}
void bigLines(Painter& p, int l, int t, int r, int b) {
    // Lines are two pixels thick and four apart; t = 12 and b = 27 give the rows 12, 16, 20 and
    // 24.
    for (int y = t; y < b; y += 4) p.line(l, y, r, y, kGrey, 2);
}
void globe(Painter& p) {
    p.disc(3, 3, 29, 29, kSky, kBlue, 2);
    // The narrower ring has the same height as the disc and so reads as a pair of meridians.
    p.ring(10, 3, 22, 29, kBlue);
    p.line(4, 16, 28, 16, kBlue);
    p.line(16, 4, 16, 28, kBlue);
}
void envelope(Painter& p, int l, int t, int r, int b) {
    p.box(l, t, r, b, kPaper, kInk);
    // Both flap strokes meet in the middle of the box, computed in whole pixels: for (2,7) to
    // (30,25) that is (16,16).
    p.line(l, t, (l + r) / 2, (t + b) / 2, kInk);
    p.line((l + r) / 2, (t + b) / 2, r - 1, t, kInk);
}
void helmet(Painter& p) {
    // The inside is blue here, not the mask colour, so the tile is filled and only its rounded
    // corners remain background. The rib comes last because it has to lie over the crown.
    p.roundBox(0, 0, 32, 32, 10, kBlue, kBlue);
    p.poly({{6, 20}, {7, 13}, {11, 8}, {16, 6}, {21, 8}, {25, 13}, {26, 20}}, kYellow, kBrown);
    p.fill(3, 20, 29, 24, kYellow);
    p.frame(3, 20, 29, 24, kBrown);
    p.fill(15, 6, 17, 20, kBrown);
}

// A vector and not a map, because the order counts: drawPictures adds the pictures in this order
// and QuickMenuPictureIds reports the ids in it. A new entry here reaches both without further
// changes.
const std::vector<std::pair<std::string, std::function<void(Painter&)>>>& quickMenuDrawings() {
    static const std::vector<std::pair<std::string, std::function<void(Painter&)>>> d = {
        {"QM_SG_PrjDat", [](Painter& p) {
             bigSheet(p, 5, 2, 27, 30);
             bigLines(p, 9, 12, 22, 27);
             p.disc(8, 4, 15, 11, kBlue, kBlue);
         }},
        {"QM_SG_SiGePlan", [](Painter& p) {
             p.box(2, 3, 30, 29, kPaper, kInk);
             p.fill(5, 7, 15, 11, kBlue);
             p.fill(11, 14, 24, 18, kGreen);
             p.fill(18, 21, 28, 25, kRed);
         }},
        {"QM_SG_Unterlagen", [](Painter& p) {
             // Three sheets from back to front, each four pixels left and three down; only the
             // front one needs lines.
             bigSheet(p, 10, 2, 30, 24);
             bigSheet(p, 6, 5, 26, 27);
             bigSheet(p, 2, 8, 22, 30);
             bigLines(p, 5, 17, 18, 28);
         }},
        {"QM_SG_DokuVw", [](Painter& p) {
             // Folder back, sheet, folder front, in this order: the front starts at row 14 and
             // hides the lower part of the sheet, which therefore seems to stick in the folder.
             p.poly({{2, 6}, {12, 6}, {14, 9}, {29, 9}, {29, 27}, {2, 27}}, kFolder, kBrown);
             bigSheet(p, 8, 3, 24, 20);
             p.poly({{5, 14}, {31, 14}, {28, 27}, {2, 27}}, kYellow, kBrown);
         }},
        {"QM_SG_ÄProt", [](Painter& p) {
             bigSheet(p, 3, 2, 23, 30);
             bigLines(p, 7, 11, 18, 27);
             p.line(16, 28, 29, 12, kYellow, 5);
             p.line(15, 29, 17, 27, kInk, 3);
         }},
        {"QM_SG_Gewerke", [](Painter& p) {
             p.line(6, 27, 20, 13, kBrown, 4);
             p.poly({{15, 6}, {25, 3}, {29, 9}, {20, 17}}, kGrey, kInk);
         }},
        {"QM_ADR_Bearb", [](Painter& p) {
             p.box(2, 6, 30, 26, kPaper, kInk);
             p.disc(6, 9, 14, 17, kFolder, kInk);
             p.poly({{5, 23}, {6, 18}, {14, 18}, {15, 23}}, kBlue, kInk);
             bigLines(p, 17, 11, 27, 24);
         }},
        {"QM_Exit", [](Painter& p) {
             p.box(5, 2, 21, 30, kBrown, kInk);
             p.fill(16, 15, 18, 18, kYellow);
             p.line(14, 16, 27, 16, kRed, 3);
             p.poly({{24, 10}, {31, 16}, {24, 22}}, kRed, kRed);
         }},
        {"QM_Prj_Vw", [](Painter& p) {
             p.poly({{2, 4}, {11, 4}, {13, 7}, {26, 7}, {26, 20}, {2, 20}}, kFolder, kBrown);
             p.poly({{6, 12}, {15, 12}, {17, 15}, {30, 15}, {30, 29}, {6, 29}}, kYellow, kBrown);
         }},
        {"QM_VKN_Zelm_www", [](Painter& p) { globe(p); }},
        {"QM_VKN_Zelm_mail", [](Painter& p) { envelope(p, 2, 7, 30, 25); }},
        {"QM_VKN_Div_www", [](Painter& p) {
             globe(p);
             p.box(18, 18, 31, 31, kPaper, kInk);
             bigLines(p, 20, 21, 29, 30);
         }},
        {"QM_VKN_Div_Mail", [](Painter& p) {
             envelope(p, 8, 3, 30, 18);
             envelope(p, 2, 12, 24, 28);
         }},
        {"QM_Primeva", [](Painter& p) {
             p.box(5, 2, 27, 30, kLightGrey, kInk);
             p.box(8, 5, 24, 11, kPaper, kInk);
             // Three rows at y = 14, 19, 24 and three columns at x = 8, 14, 20 make nine keys of
             // four pixels.
             for (int y = 14; y < 28; y += 5)
                 for (int x = 8; x < 24; x += 6) p.box(x, y, x + 4, y + 4, kPaper, kInk);
         }},
        {"QM_Talvo", [](Painter& p) {
             p.disc(2, 2, 30, 30, kPaper, kInk, 2);
             p.line(16, 16, 16, 6, kInk, 2);
             p.line(16, 16, 23, 19, kRed, 2);
         }},
        {"QM_VKN_Text", [](Painter& p) {
             bigSheet(p, 4, 2, 28, 30);
             bigLines(p, 8, 11, 23, 28);
         }},
        {"QM_VKN_Tabelle", [](Painter& p) {
             p.box(2, 4, 30, 28, kPaper, kInk);
             p.fill(3, 5, 29, 10, kGreen);
             // The verticals fall on x = 11, 20 and 29, the last on the frame's right edge. The
             // horizontals below start at row 10, right under the green heading.
             for (int x = 11; x < 30; x += 9) p.line(x, 4, x, 27, kInk);
             for (int y = 10; y < 28; y += 6) p.line(2, y, 29, y, kInk);
         }},
    };
    return d;
}

// The first three stores get their pictures from drawPictures. tbImageList gets only its mask
// colour there and its images from BuildToolPictures. The flag drawn tells whether drawPictures
// has completed.
struct Stores {
    comctl::ImageList imLi;
    comctl::ImageList imLi32;
    comctl::PictureClip tbPicClip;
    comctl::ImageList tbImageList;
    bool drawn = false;
};

// The object is created on the first call, not at program start, and lives until the process ends.
// References and pointers to its members, such as the one given to the tool-bar builder, stay
// valid for that time.
Stores& stores() {
    static Stores s;
    return s;
}

void drawPictures(Stores& s) {
    // The stores are filled once. Without this return each accessor call would append the same
    // pictures again and reset the grid.
    if (s.drawn) return;
    s.tbPicClip.setPicture(drawToolGrid());
    // These counts must match the layout drawToolGrid used, or GraphicCell would cut across the
    // drawings.
    s.tbPicClip.setRows(kTbPicRows);
    s.tbPicClip.setCols(kTbPicCols);
    s.tbPicClip.setMaskColor(kMask);
    s.tbPicClip.setUseMaskColor(true);
    s.tbImageList.setMaskColor(kMask);

    s.imLi32.setMaskColor(kMask);
    // The index is left empty, so pictures line up in table order, and the quick-menu id becomes
    // the key.
    for (const auto& [id, draw] : quickMenuDrawings())
        s.imLi32.listImages().Add(base::Variant(), base::Variant(id), picture32(draw));

    // The first three pictures have no key and can be told apart only by position, so a new
    // picture belongs after them; put in front, it would shift their numbers.
    s.imLi.setMaskColor(kMask);
    // 1: a position taken from a template grid, 2: it may be dropped here,
    // 3: not here; then the product picture.
    s.imLi.listImages().Add(base::Variant(), base::Variant(), picture32([](Painter& p) {
        bigSheet(p, 6, 2, 26, 28);
        bigLines(p, 10, 11, 21, 25);
    }));
    s.imLi.listImages().Add(base::Variant(), base::Variant(), picture32([](Painter& p) {
        bigSheet(p, 2, 2, 22, 28);
        p.line(15, 22, 20, 28, kGreen, 3);
        p.line(20, 28, 30, 14, kGreen, 3);
    }));
    s.imLi.listImages().Add(base::Variant(), base::Variant(), picture32([](Painter& p) {
        p.ring(4, 4, 28, 28, kRed, 4);
        p.line(9, 9, 23, 23, kRed, 4);
    }));
    // BuildToolPictures looks the window icon up by this very key, so both places have to change
    // together.
    s.imLi.listImages().Add(base::Variant(), base::Variant("FrmIcoZELM"), picture32(helmet));
    // Set last, so that it is true only once all the steps above have gone through.
    s.drawn = true;
}

} // namespace

// The picture stores draw their pictures on first use; the tool image list
// is filled by the main window's load.
comctl::ImageList& ImLi() {
    // Drawing comes before the reference is handed out, so a caller never sees an empty list.
    // After the first use this is only a test of the flag.
    drawPictures(stores());
    return stores().imLi;
}
comctl::ImageList& ImLi_32_32() {
    drawPictures(stores());
    return stores().imLi32;
}
comctl::PictureClip& TbPicClip() {
    drawPictures(stores());
    return stores().tbPicClip;
}
// Unlike its neighbours this accessor draws nothing. Before drawPictures has run the list also
// lacks its mask colour.
comctl::ImageList& TbImageList() { return stores().tbImageList; }

const std::vector<std::string>& QuickMenuPictureIds() {
    // The lambda runs once, on the first call, and copies the ids from the drawing table. No
    // picture is drawn for it, so asking for the ids is cheap and leaves the stores untouched.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const auto& entry : quickMenuDrawings()) v.push_back(entry.first);
        return v;
    }();
    return ids;
}

void BuildToolPictures(forms::Form& mainWindow) {
    Stores& s = stores();
    // This has to come first: both the icon lookup and the cells read below depend on pictures
    // that exist only after it.
    drawPictures(s);
    // Step 1: the window icon is the product picture.
    mainWindow.setIcon(s.imLi.listImages()(base::Variant("FrmIcoZELM")).pictureFile());
    // Step 2: every cell of the grid in the order of its number, cell k as
    // image k + 1.
    s.tbImageList.listImages().Clear();
    // The list was emptied just before, so a repeated call numbers from 1 again instead of adding
    // a second set. The clip reports 12 x 10 = 120 cells.
    const std::int32_t cells = s.tbPicClip.cellCount();
    // Going upwards, the index k + 1 is always the next free place at the end of the list: cell 0
    // becomes image 1, cell 119 image 120.
    for (std::int32_t k = 0; k < cells; ++k)
        s.tbImageList.listImages().Add(base::Variant(k + 1), base::Variant(), s.tbPicClip.GraphicCell(k));
    // Registered only after the list is complete. The builder receives the address of the one
    // static list, the same on each call.
    ui::SetToolImageList(&s.tbImageList);
}

// Only the registration is taken back. The pictures and the filled list remain, so a later
// BuildToolPictures does not have to draw again.
void ReleaseToolPictures() { ui::SetToolImageList(nullptr); }

} // namespace app
