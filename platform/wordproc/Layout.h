// Layout of a document into lines and pages without a display, on the text
// metrics of a gfx::Canvas (the screen's, or the printer's once the control
// formats for a printer), and painting of its pages on any canvas.
//
// All lengths are twips. Lines break at blanks; a word wider than the line
// breaks between characters, and a line holds at least one character, so
// layout ends, in time linear in the text, for any width (zero and negative
// widths included) and any paragraph length. Tabs go to the paragraph's tab
// stops, beyond the last one to multiples of the document's default tab.
// A line that would pass the bottom of the text area begins a new page,
// unless it is the first of its page.
//
// A note (Note.h) shows its number raised where its mark stands; a
// footnote stands at the foot of the page of the line that holds its mark
// (lines give way to it), endnotes follow the text.
//
// A table row stands as one block: its cells side by side, each cell's
// paragraphs laid out in the cell's width less a gap on both sides; the row
// is as high as its highest cell and moves to the next page as a whole
// when it does not fit (unless it is the first of its page).
//
// update() lays out only the paragraphs whose revision changed since the
// last call (the rest comes from the cache), so that a typed character costs
// one paragraph and the pass over the line list.
#pragma once

#include "platform/wordproc/Document.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {
class Canvas;
}

namespace wordproc {

struct LineInfo {
    std::uint32_t para = 0;
    std::uint32_t start = 0;  // offset in the paragraph
    std::uint32_t length = 0; // characters of the line (its break blank included)
    std::size_t position = 0; // document position of its first character
    int page = 0;             // from 0
    int top = 0;              // from the top of the page's text area
    int height = 0;
    int ascent = 0;
    int left = 0;             // from the text area's left edge, alignment applied
    int width = 0;            // of its characters without trailing blanks
    float blankExtra = 0;     // justified: twips added to each blank after the last tab, before the trailing ones
    int tabShift = 0;         // how far right of where its tabs were laid out the line stands (alignment, table cell)
    int cellLeft = 0;         // a line in a table cell: the cell's edges from the text area's left
    int cellRight = 0;        // edge (both 0 outside tables)
    int rowBottom = 0;        // and the bottom of its row
};

// Where a position shows: its page, the caret's left edge, top and height.
struct CaretPlace {
    int page = 0;
    int x = 0;
    int top = 0;
    int height = 0;
    std::size_t line = 0;
};

// A picture placed on the page (PlacedPicture.h): its anchor, and its box
// on the page its anchor paragraph begins on.
struct PlacedBox {
    std::size_t para = 0; // the anchor paragraph
    std::size_t raw = 0;  // the index of its raw part there
    std::size_t position = 0; // the document position of the raw part
    int page = 0;
    int left = 0, top = 0, right = 0, bottom = 0; // twips from the text area's top left corner
    bool behindText = false;
    int textFlow = 3;                // 2: the lines of its page go round it
    std::array<int, 4> distance{};   // kept free round it: left, top, right, bottom; twips
};

// What painting adds to the text.
struct PaintOptions {
    std::size_t selStart = 0;
    std::size_t selLength = 0;
    bool controlChars = false; // show blanks, tabs and paragraph ends
    int placedSelected = -1;   // index of a placed picture framed as selected
    bool tableGrid = false;    // the screen's grey lines round every table cell
};

class Layout {
public:
    explicit Layout(const Document& doc);
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // The canvas whose font metrics lay the text out; nullptr uses fixed
    // metrics (every character half an em wide), which tests rely on. The
    // canvas must outlive its use here.
    void setMetricsCanvas(gfx::Canvas* canvas);
    // Forgets every laid-out paragraph (page set-up or metrics changed).
    void invalidate();
    // Lays out what changed; cheap when nothing did.
    void update();

    const std::vector<LineInfo>& lines() const { return lines_; }
    int pageCount() const { return pages_; }
    // The document position where line `index` (from 0) begins; the text's
    // length when there is no such line.
    std::size_t lineStart(std::size_t index) const;
    // The height of the laid-out text (all pages stacked, twips).
    long long totalHeight() const;
    // The number of paragraphs the last update() laid out afresh.
    std::size_t paragraphsLaidOut() const { return laidOut_; }

    // The line of a position and the caret's place there.
    CaretPlace caret(std::size_t pos) const;
    // The position nearest to (x, y) of a page's text area.
    std::size_t positionAt(int page, int x, int y) const;
    // The position at x on line `line`.
    std::size_t positionInLine(std::size_t line, int x) const;

    // The placed pictures in text order, with their boxes.
    std::vector<PlacedBox> placedPictures() const;

    // Paints one page: the text area's top left corner at (originX,
    // originY) in the canvas's logical units, which must be twips (a
    // mapping chosen by the caller gives zoom and resolution).
    void paintPage(gfx::Canvas& canvas, int page, int originX, int originY, const PaintOptions& options) const;

    struct Impl;

private:
    bool updateInPlace(int area);
    // One pass over the paragraphs: lines, pages, table rows; lines beside
    // the pictures the text goes round (Impl's obstacles) keep clear of them.
    void paginate(int area, int pageHeight);
    void moveObstacles(std::size_t para);
    bool freeStretch(int page, int top, int bottom, int& left, int& right, int& pushTo) const;
    // Lays out the table row that begins at paragraph first; the paragraph
    // behind it.
    std::size_t layRow(std::size_t first, int pageHeight, int& pageNo, int& y, std::size_t& pos);
    // The footnotes at the foot of page and the endnotes on it.
    void paintNotes(gfx::Canvas& canvas, int page, int originX, int originY) const;
    // The lines of a cell's sides, for the cell from x0 between y0 and y1.
    void cellRules(const CellRef& c, int pageNo, int x0, int y0, int y1);
    const Document& doc_;
    std::unique_ptr<Impl> impl_;
    std::vector<LineInfo> lines_;
    int pages_ = 1;
    std::size_t laidOut_ = 0;
    bool flowing_ = false; // some picture has the text go round it
};

} // namespace wordproc
