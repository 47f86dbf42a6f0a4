// The pictures of the editor's tool bars, drawn with the program's picture
// strokes on 16 x 16 cells of the image lists' mask colour.
#include "textserver/TextoraFrm.h"

#include "platform/comctl/PicturePainter.h"
#include "platform/gfx/Image.h"

namespace textserver {
namespace {

using namespace comctl::palette;
using comctl::addDrawnPicture;
using comctl::PicturePainter;

// Fills the window's two image lists, one for the tool bar and one for the header and footer bar,
// with pictures drawn in code instead of loaded from files. Each entry pairs a key with a function
// that paints one 16 x 16 cell. Shapes are painted in the order of their calls, so a later one
// covers an earlier one where they overlap.
constexpr gfx::Color kMask = 0xC0C0C0;

// Draws four text lines: y runs 4, 7, 10, 13 and stops before 16.
void lines(PicturePainter& p, int l, int r)
{
    for (int y = 4; y < 14; y += 3)
        p.line(l, y, r, y, kInk);
}

void addDocument(comctl::ImageList& list, const char* key, comctl::DocumentPicture which)
{
    // The lambda copies the enumerator, so it doesn't depend on this function's parameter.
    addDrawnPicture(list, key, [which](PicturePainter& p) { comctl::drawDocumentPicture(p, which, 16); });
}

} // namespace

void TextoraFrm::buildPictures()
{
    comctl::ImageList& m = imlToolbarIcons;
    m.setMaskColor(kMask);
    addDocument(m, "New", comctl::DocumentPicture::New);
    addDocument(m, "Open", comctl::DocumentPicture::Open);
    addDocument(m, "Save", comctl::DocumentPicture::Save);
    addDocument(m, "Mail", comctl::DocumentPicture::Mail);
    addDocument(m, "Print", comctl::DocumentPicture::Print);
    addDocument(m, "Preview", comctl::DocumentPicture::Preview);
    addDrawnPicture(m, "SpellCheck", [](PicturePainter& p) { p.text(0, 0, 16, 16, "ABC", kBlue, 7); });
    addDrawnPicture(m, "Cut", [](PicturePainter& p) {
        p.line(5, 1, 10, 10, kInk);
        p.line(10, 1, 5, 10, kInk);
        p.ring(2, 10, 7, 15, kInk);
        p.ring(9, 10, 14, 15, kInk);
    });
    // The front sheet comes second, so its paper hides the lower right corner of the first.
    addDrawnPicture(m, "Copy", [](PicturePainter& p) {
        p.box(1, 1, 9, 11, kPaper, kInk);
        p.box(6, 5, 14, 15, kPaper, kInk);
    });
    addDrawnPicture(m, "Paste", [](PicturePainter& p) {
        p.box(2, 2, 12, 15, kBrown, kInk);
        p.box(5, 1, 9, 4, kLightGrey, kInk);
        p.box(7, 6, 15, 15, kPaper, kInk);
    });
    addDrawnPicture(m, "Paint", [](PicturePainter& p) {
        p.box(2, 1, 14, 6, kYellow, kInk);
        p.line(8, 6, 8, 10, kInk, 2);
        p.box(6, 10, 10, 15, kBrown, kInk);
    });
    // The arrow head's tip is at x = 1, so it points left. Redo mirrors each x to 16 - x: the tip
    // moves from 1 to 15 and the downstroke from 12 to 4.
    addDrawnPicture(m, "Undo", [](PicturePainter& p) {
        p.line(4, 6, 12, 6, kBlue, 2);
        p.line(12, 6, 12, 13, kBlue, 2);
        p.poly({{5, 2}, {5, 10}, {1, 6}}, kBlue, kBlue);
    });
    addDrawnPicture(m, "Redo", [](PicturePainter& p) {
        p.line(4, 6, 12, 6, kBlue, 2);
        p.line(4, 6, 4, 13, kBlue, 2);
        p.poly({{11, 2}, {11, 10}, {15, 6}}, kBlue, kBlue);
    });
    addDrawnPicture(m, "FontLarger", [](PicturePainter& p) { p.text(0, 1, 16, 16, "A+", kInk, 11); });
    addDrawnPicture(m, "FontSmaller", [](PicturePainter& p) { p.text(0, 3, 16, 16, "A-", kInk, 8); });
    addDrawnPicture(m, "Magnifier", [](PicturePainter& p) {
        p.disc(1, 1, 10, 10, kSky, kInk);
        p.line(9, 9, 14, 14, kInk, 3);
    });
    addDrawnPicture(m, "IndentSmaller", [](PicturePainter& p) {
        // Starting at x = 7 keeps the text lines clear of the arrow, which takes x = 1 to 5.
        lines(p, 7, 15);
        p.poly({{5, 4}, {5, 12}, {1, 8}}, kBlue, kBlue);
    });
    addDrawnPicture(m, "IndentLarger", [](PicturePainter& p) {
        lines(p, 7, 15);
        // Same columns as IndentSmaller, but the tip is now at x = 5 and points right, towards the
        // text.
        p.poly({{1, 4}, {1, 12}, {5, 8}}, kBlue, kBlue);
    });
    addDrawnPicture(m, "Hyperlink", [](PicturePainter& p) {
        p.ring(1, 5, 9, 11, kBlue, 2);
        p.ring(7, 5, 15, 11, kBlue, 2);
    });
    addDrawnPicture(m, "Table", [](PicturePainter& p) {
        p.box(1, 2, 15, 14, kPaper, kInk);
        // The coloured heading comes before the grid; drawn later it would paint over the tops of
        // the column lines.
        p.fill(2, 3, 14, 6, kSky);
        p.line(1, 6, 14, 6, kInk);
        p.line(1, 10, 14, 10, kInk);
        p.line(6, 2, 6, 13, kInk);
        p.line(10, 2, 10, 13, kInk);
    });
    addDrawnPicture(m, "Fields", [](PicturePainter& p) { p.text(0, 0, 16, 16, "{}", kGreen, 12); });

    comctl::ImageList& h = imlHeaderFooter;
    h.setMaskColor(kMask);
    addDrawnPicture(h, "ID_CURPAGE", [](PicturePainter& p) {
        p.sheet(3, 1, 14, 16);
        p.text(3, 5, 13, 15, "#", kInk, 9);
    });
    addDrawnPicture(h, "ID_PAGENUMS", [](PicturePainter& p) {
        p.sheet(3, 1, 14, 16);
        p.text(3, 5, 13, 15, "++", kInk, 8);
    });
    addDrawnPicture(h, "ID_DATE", [](PicturePainter& p) {
        p.box(1, 2, 15, 15, kPaper, kInk);
        p.fill(2, 3, 14, 6, kRed);
        p.text(1, 6, 15, 15, "12", kInk, 8);
    });
    addDrawnPicture(h, "ID_TIME", [](PicturePainter& p) {
        p.disc(1, 1, 15, 15, kPaper, kInk);
        // Both hands start at the centre (8, 8). The longer goes up and the shorter right, which
        // reads three o'clock.
        p.line(8, 8, 8, 3, kInk);
        p.line(8, 8, 12, 8, kInk);
    });
    addDrawnPicture(h, "ID_JUMP", [](PicturePainter& p) {
        p.box(2, 1, 14, 5, kSky, kInk);
        p.box(2, 11, 14, 15, kSky, kInk);
        p.line(8, 5, 8, 11, kInk);
    });
    addDrawnPicture(h, "ID_PREV", [](PicturePainter& p) { p.poly({{11, 3}, {11, 13}, {4, 8}}, kBlue, kBlue); });
    // ID_PREV mirrored by the same rule, 16 - x: the tip moves from 4 to 12.
    addDrawnPicture(h, "ID_NEXT", [](PicturePainter& p) { p.poly({{5, 3}, {5, 13}, {12, 8}}, kBlue, kBlue); });
}

} // namespace textserver
