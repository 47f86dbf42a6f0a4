// The grid's view: which columns and rows show where, scrolling, the cell
// rectangle and visibility queries, painting on a canvas, and the user's
// mouse and key input.
#include "platform/grid/Spread.h"

#include "platform/grid/Spread_p.h"

#include "platform/base/Error.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cmath>

namespace grid {

namespace {

// The timer of the text tip's wait.
constexpr forms::UINT kTipTimer = 0x7454;

double screenTpp() {
    double t = forms::Screen().TwipsPerPixelX();
    // 15 twips per pixel is 1440 / 96, the value for 96 dpi. The fallback also keeps the callers
    // from dividing by zero.
    return t > 0 ? t : 15.0;
}

std::string columnLetters(std::int32_t col) {
    std::string s;
    while (col > 0) {
        // There is no letter for zero, so 1 is taken off before each division. 26 gives Z and
        // ends; 28 gives B with 1 left over, which becomes A in front: "AB". Column 0 gives an
        // empty string.
        int rem = (col - 1) % 26;
        s.insert(s.begin(), static_cast<char>('A' + rem));
        col = (col - 1) / 26;
    }
    return s;
}

const Band* findBand(const std::vector<Band>& bands, std::int32_t index) {
    // Bands ascend by index; a short list is searched directly.
    for (const Band& b : bands)
        if (b.index == index) return &b;
    // The result points into the vector passed in, so the layout it came from must live as long as
    // the pointer is used.
    return nullptr;
}

} // namespace

// ----------------------------------------------------------------- layout

GridLayout Spread::layout() const {
    const Impl& im = impl();
    // The layout is in twips, measured from the control's top left corner. It is built anew at
    // each call from the scroll position, sizes and hidden marks, so there is no stored copy to
    // keep up to date.
    const double tpp = screenTpp();
    GridLayout L;
    const double border = borderStyle_ ? tpp : 0;
    L.left = border;
    L.top = border;
    L.barSize = 16 * tpp;
    const double w = std::max(0.0, Width() - 2 * border);
    const double h = std::max(0.0, Height() - 2 * border);

    // A size of 0 stands for a row header that is not shown. The painting and hit tests check the
    // size, not the setting.
    L.headerCol = Band{0, L.left, 0};
    if (rowHeadersShow_ && !im.cols[0].hidden) L.headerCol.size = ColWidthToTwips(im.cols[0].width);
    double headerHeight = 0;
    if (colHeadersShow_) {
        for (std::size_t k = 0; k < im.headers.size(); ++k) {
            if (im.headers[k].hidden) continue;
            // Row 0 is the first header row; the second has the address SpreadHeader + 1, and so
            // on. The number stays tied to the position k even when a header row before it is
            // hidden.
            std::int32_t addr = k == 0 ? 0 : SpreadHeader + static_cast<std::int32_t>(k);
            double sz = RowHeightToTwips(im.rowHeight(im.headers[k]));
            L.headerRows.push_back(Band{addr, L.top + headerHeight, sz});
            headerHeight += sz;
        }
    }

    // Bit 2 asks for the vertical bar and bit 1 for the horizontal one. Outside the extended mode
    // they are shown whether or not they are needed.
    bool wantV = (scrollBars_ & 2) != 0;
    bool wantH = (scrollBars_ & 1) != 0;
    if (scrollBarExtMode_) {
        double total = headerHeight;
        for (const RowData& r : im.rows) {
            if (!r.hidden) total += RowHeightToTwips(im.rowHeight(r));
            // Once the rows exceed the height the exact sum does not matter, so a long list is not
            // added up to its end.
            if (total > h) break;
        }
        wantV = wantV && total > h;
        double totalW = L.headerCol.size;
        for (std::size_t c = 1; c < im.cols.size() && totalW <= w; ++c)
            if (!im.cols[c].hidden) totalW += ColWidthToTwips(im.cols[c].width);
        // The vertical bar is decided first because it takes width from the columns. Columns
        // totalling 4900 in a width of 5000 fit, but with a bar of 240 only 4760 is left and the
        // horizontal bar is needed too.
        wantH = wantH && totalW > w - (wantV ? L.barSize : 0);
        // Scrolled away from the start, the bar stays so that the user can
        // scroll back to the columns or rows out of sight.
        wantV = wantV || ((scrollBars_ & 2) != 0 && topRow_ > 1);
        wantH = wantH || ((scrollBars_ & 1) != 0 && leftCol_ > std::min(colsFrozen_, im.maxCols()) + 1);
    }
    L.vbar = wantV;
    L.hbar = wantH;
    L.width = std::max(0.0, w - (wantV ? L.barSize : 0));
    L.height = std::max(0.0, h - (wantH ? L.barSize : 0));

    double x = L.left + L.headerCol.size;
    // The frozen columns first, then the scrolled ones from LeftCol.
    const std::int32_t frozen = std::min(colsFrozen_, im.maxCols());
    auto addCols = [&](std::int32_t from, std::int32_t to) {
        // Columns are added as long as they start inside the area, so the last one may be cut at
        // the right edge. IsVisible and scrollIntoView rely on such a column being in the list.
        for (std::int32_t c = from; c <= to && x < L.right(); ++c) {
            const ColData& cd = im.cols[static_cast<std::size_t>(c)];
            if (cd.hidden || cd.width <= 0) continue;
            double sz = ColWidthToTwips(cd.width);
            L.cols.push_back(Band{c, x, sz});
            x += sz;
        }
    };
    addCols(1, frozen);
    // Starting no earlier than the column after the frozen ones keeps a frozen column from being
    // listed twice when leftCol_ lies among them.
    addCols(std::max(leftCol_, frozen + 1), im.maxCols());
    double y = L.top + headerHeight;
    // As with the columns, the last row may reach below the area. Rows without height get no band
    // and can be neither hit nor painted.
    for (std::int32_t r = topRow_; r <= im.maxRows() && y < L.bottom(); ++r) {
        const RowData& rd = im.rows[static_cast<std::size_t>(r - 1)];
        if (rd.hidden) continue;
        double sz = RowHeightToTwips(im.rowHeight(rd));
        if (sz <= 0) continue;
        L.rows.push_back(Band{r, y, sz});
        y += sz;
    }
    return L;
}

void Spread::GetClientArea(double& width, double& height) const {
    GridLayout L = layout();
    width = L.width;
    height = L.height;
}

bool Spread::GetCellPos(std::int32_t col, std::int32_t row, double& x, double& y, double& width,
                        double& height) const {
    GridLayout L = layout();
    const Band* cb = nullptr;
    if (col == 0) cb = L.headerCol.size > 0 ? &L.headerCol : nullptr;
    else cb = findBand(L.cols, col);
    const Band* rb = nullptr;
    // Row 0 and SpreadHeader both name the first header row, which the layout lists as 0. Other
    // negative numbers are looked up as they are.
    if (row == 0 || row == SpreadHeader) rb = findBand(L.headerRows, 0);
    else if (row < 0) rb = findBand(L.headerRows, row);
    else rb = findBand(L.rows, row);
    // A cell that is hidden, scrolled away or past the edge has no band. The output values are
    // then left unchanged.
    if (!cb || !rb) return false;
    x = cb->pos;
    y = rb->pos;
    width = cb->size;
    height = rb->size;
    return true;
}

bool Spread::IsVisible(std::int32_t col, std::int32_t row, bool partial) const {
    double x, y, w, h;
    if (!GetCellPos(col, row, x, y, w, h)) return false;
    // A band starts inside the area or it would not be in the layout, so having a position is
    // enough for a partly visible cell.
    if (partial) return true;
    GridLayout L = layout();
    // Half a twip of tolerance keeps a cell that ends exactly on the edge from failing through
    // rounding in the sums.
    const double eps = 0.5;
    return x + w <= L.right() + eps && y + h <= L.bottom() + eps;
}

bool Spread::GetCellFromScreenCoord(double x, double y, std::int32_t& col, std::int32_t& row) const {
    GridLayout L = layout();
    // The left and top edges belong to the area and the right and bottom ones do not. The bands
    // below use the same rule, so a point on a border belongs to just one cell.
    if (x < L.left || y < L.top || x >= L.right() || y >= L.bottom()) return false;
    bool found = false;
    if (x < L.left + L.headerCol.size) {
        col = 0;
        found = true;
    }
    for (const Band& b : L.cols)
        if (!found && x >= b.pos && x < b.pos + b.size) {
            col = b.index;
            found = true;
        }
    // Right of the last column, or below the last row further down, there is no cell. In the
    // second case col has already been written, so callers must go by the result and not by the
    // values.
    if (!found) return false;
    for (const Band& b : L.headerRows)
        if (y >= b.pos && y < b.pos + b.size) {
            row = 0;  // every header row reports as row 0
            return true;
        }
    for (const Band& b : L.rows)
        if (y >= b.pos && y < b.pos + b.size) {
            row = b.index;
            return true;
        }
    return false;
}

std::int32_t Spread::visibleRowCount() const {
    GridLayout L = layout();
    std::int32_t n = 0;
    for (const Band& b : L.rows) {
        // The bands run downwards, so the first one cut at the bottom ends the count. The result
        // can be 0 in a low control, which is why the paging code takes at least 1.
        if (b.pos + b.size > L.bottom() + 0.5) break;
        ++n;
    }
    return n;
}

// ----------------------------------------------------------------- scroll

void Spread::scrollTo(std::int32_t left, std::int32_t top) {
    const std::int32_t lastCol = std::max(1, impl().maxCols());
    // The lower bound is the first column that is not frozen, held to lastCol so that the clamp
    // stays valid when the frozen columns cover the grid. With 10 columns and 2 frozen, left stays
    // within 3 to 10.
    left = std::clamp(left, std::min(colsFrozen_ + 1, lastCol), lastCol);
    top = std::clamp(top, 1, std::max(1, impl().maxRows()));
    // Without a change there is neither a repaint nor an event. This also ends the recursion if a
    // TopLeftChange handler scrolls to the same place.
    if (left == leftCol_ && top == topRow_) return;
    std::int32_t oldLeft = leftCol_, oldTop = topRow_;
    leftCol_ = left;
    topRow_ = top;
    changedView();
    // The event comes after the new position is stored, so a handler that asks the grid sees the
    // view it is told about.
    if (TopLeftChange) TopLeftChange(oldLeft, oldTop, leftCol_, topRow_);
}

void Spread::setTopRow(std::int32_t r) { scrollTo(leftCol_, r); }
void Spread::setLeftCol(std::int32_t c) { scrollTo(c, topRow_); }

void Spread::setColsFrozen(std::int32_t n) {
    colsFrozen_ = std::max<std::int32_t>(0, n);
    const std::int32_t left = leftCol_;
    scrollTo(std::max(left, colsFrozen_ + 1), topRow_);
    // scrollTo returns early when the position does not change, but the set of frozen columns may
    // still have, so a repaint is asked for here as well.
    changedView();
}

void Spread::scrollIntoView(std::int32_t col, std::int32_t row, int position, bool keepShownCol) {
    const Impl& im = impl();
    GridLayout L = layout();
    double headerH = 0;
    for (const Band& b : L.headerRows) headerH += b.size;
    // Rows scroll only in the room below the headers, and columns only in the room right of the
    // row header and the frozen columns. Both rooms are used below to work out the new start.
    const double dataH = std::max(0.0, L.height - headerH);
    double frozenW = 0;
    for (const Band& b : L.cols)
        if (b.index <= colsFrozen_) frozenW += b.size;
    const double dataW = std::max(0.0, L.width - L.headerCol.size - frozenW);
    std::int32_t top = topRow_, left = leftCol_;

    // The first row / column from which `target` ends the area of size `room`.
    auto firstRowEnding = [&](std::int32_t target, double room) {
        std::int32_t r = target;
        double used = 0;
        // The walk goes upwards from the target, skips hidden rows and stops before the room is
        // exceeded. With rows of 300, a room of 1000 and target 10 it takes 10, 9 and 8, since a
        // fourth would make 1200. The target is accepted even if it alone is too high.
        for (std::int32_t k = target; k >= 1; --k) {
            const RowData& rd = im.rows[static_cast<std::size_t>(k - 1)];
            if (rd.hidden) continue;
            used += RowHeightToTwips(im.rowHeight(rd));
            if (used > room && k != target) break;
            r = k;
        }
        return r;
    };
    auto firstColEnding = [&](std::int32_t target, double room) {
        std::int32_t c = target;
        double used = 0;
        // The same walk for columns, ending before the frozen ones, because those cannot be the
        // left column.
        for (std::int32_t k = target; k > colsFrozen_; --k) {
            const ColData& cd = im.cols[static_cast<std::size_t>(k)];
            if (cd.hidden) continue;
            used += ColWidthToTwips(cd.width);
            if (used > room && k != target) break;
            c = k;
        }
        return c;
    };

    // A grid not yet given its size shows no cell: there is nothing to bring
    // into view, and scrolling now would leave the first columns or rows out
    // of sight once it is laid out.
    if (row >= 1 && row <= im.maxRows() && dataH > 0) {
        switch (position) {
        case PositionUpperLeft:
        case PositionUpperCenter:
        case PositionUpperRight:
            top = row;
            break;
        case PositionCenterLeft:
        case PositionCenter: {
            // Centred, but never further down than the last rows fill the
            // area: a list that fits shows from its first row.
            std::int32_t last = im.maxRows();
            while (last > 1 && im.rows[static_cast<std::size_t>(last - 1)].hidden) --last;
            // With 100 equal rows and room for 20, row 50 is centred from row 41. Row 98 would
            // start at 89, but the last rows already fill the area from 81, so 81 is taken.
            top = std::min(firstRowEnding(row, dataH / 2), firstRowEnding(last, dataH));
            break;
        }
        default:  // just into view
            if (row < topRow_) {
                top = row;
            } else if (const Band* b = findBand(L.rows, row); !b || b->pos + b->size > L.bottom() + 0.5) {
                top = firstRowEnding(row, dataH);
            }
            break;
        }
    }
    // A frozen column is always in view.
    if (col > colsFrozen_ && col <= im.maxCols() && dataW > 0) {
        switch (position) {
        case PositionUpperLeft:
        case PositionCenterLeft:
            left = col;
            break;
        case PositionCenter:
        case PositionUpperCenter:
            left = firstColEnding(col, dataW / 2);
            break;
        default:
            // A column left of the view becomes the first one; one without a band is brought in at
            // the right edge. A column that is merely cut there moves only if keepShownCol is
            // false.
            if (col < leftCol_) left = col;
            else if (const Band* b = findBand(L.cols, col);
                     !b || (!keepShownCol && b->pos + b->size > L.right() + 0.5))
                left = firstColEnding(col, dataW);
            break;
        }
    }
    // Both directions go in one call, so a move sideways and down raises one TopLeftChange. A row
    // or column out of range leaves its direction as it was.
    scrollTo(left, top);
}

// ------------------------------------------------------------ view settings

void Spread::changedView() {
    // While redrawing is off a change is only noted. However many follow, setReDraw(true) then
    // asks for a single repaint.
    if (!redraw_) {
        paintPending_ = true;
        return;
    }
    Invalidate();
}

void Spread::setReDraw(bool on) {
    redraw_ = on;
    // The note is cleared before invalidating, and nothing is repainted if no change or paint
    // request came in while redrawing was off.
    if (on && paintPending_) {
        paintPending_ = false;
        Invalidate();
    }
}

void Spread::setBorderStyle(std::int16_t s) {
    borderStyle_ = s;
    changedView();
}
void Spread::setScrollBars(int s) {
    scrollBars_ = s;
    changedView();
}
void Spread::setScrollBarExtMode(bool on) {
    scrollBarExtMode_ = on;
    changedView();
}
void Spread::setGridColor(forms::OLE_COLOR c) {
    gridColor_ = c;
    changedView();
}
void Spread::setGridSolid(bool on) {
    gridSolid_ = on;
    changedView();
}
void Spread::setShadowColor(forms::OLE_COLOR c) {
    shadowColor_ = c;
    changedView();
}
void Spread::setLockBackColor(forms::OLE_COLOR c) {
    lockBack_ = c;
    changedView();
}
void Spread::setLockForeColor(forms::OLE_COLOR c) {
    lockFore_ = c;
    changedView();
}
void Spread::setGrayAreaBackColor(forms::OLE_COLOR c) {
    grayArea_ = c;
    changedView();
}
void Spread::setOperationMode(int m) {
    operationMode_ = m;
    changedView();
}

namespace {

// The widest of the texts in the grid's font on a 96-dpi canvas, as a column
// width: text plus a few pixels of padding on each side, at 15 twips per
// pixel. No text, or only empty ones, gives the padding alone.
double widestTextColWidth(const forms::Font& font, const std::vector<std::string>& texts) {
    gfx::Image img(1, 1);
    auto canvas = gfx::createImageCanvas(img, 96);
    gfx::Font f;
    f.faceName = font.Name;
    f.height = -static_cast<int>(std::lround(font.Size * 96.0 / 72.0));
    f.weight = font.Bold ? 700 : 400;
    canvas->selectFont(f);
    int widest = 0;
    for (const std::string& t : texts)
        if (!t.empty()) widest = std::max(widest, canvas->textExtent(t).cx);
    // With a widest text of 92 pixels this is (92 + 8) * 15 = 1500 twips, divided by ColUnitTwips
    // to get a column width.
    return (widest + 8) * 15.0 / ColUnitTwips;
}

} // namespace

double Spread::MaxTextColWidth(std::int32_t col) const {
    if (!impl().validCol(col)) return 0;
    std::vector<std::string> texts;
    // Captions of all header rows count as well as the data, hidden rows included. The measuring
    // uses the grid's font, not fonts set on single cells. An invalid column gives 0.
    for (std::size_t k = 0; k < impl().headers.size(); ++k) texts.emplace_back(impl().headers[k].at(col));
    for (std::int32_t r = 1; r <= impl().maxRows(); ++r) texts.push_back(displayText(col, r));
    return widestTextColWidth(font(), texts);
}

double Spread::TextColWidth(const std::vector<std::string>& texts) const {
    return widestTextColWidth(font(), texts);
}

// --------------------------------------------------------------- painting

void Spread::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&) {
    // A paint request while redrawing is off paints nothing, but is remembered like a change so
    // that it is made good when redrawing comes back on.
    if (!redraw_) {
        paintPending_ = true;
        return;
    }
    paint(canvas, screenTpp());
}

void Spread::paint(gfx::Canvas& canvas, double twipsPerPixel) const {
    ++paintCount_;
    // The painter's scale is pixels per twip, the inverse of the value passed in: 15 twips per
    // pixel give 1 / 15.
    paintLayout(*this, impl(), canvas, layout(), 1.0 / twipsPerPixel, true);
}

namespace {

struct Painter {
    // The painter keeps references to the grid, canvas and layout, so it must not outlive the call
    // that made it. The screen flag separates the two uses: without it there are no scroll bars,
    // selection, active cell or drop-down buttons.
    const Spread& g;
    const Spread::Impl& im;
    gfx::Canvas& cv;
    const GridLayout& L;
    double scale;
    bool screen;
    int dpi;

    // Printers have no bitmap fonts: the screen's "MS Sans Serif" prints
    // in the metric-compatible outline face, as printer drivers substitute it.
    std::string face(const std::string& name) const {
        return !screen && name == "MS Sans Serif" ? std::string("Arial") : name;
    }

    int px(double t) const { return static_cast<int>(std::lround(t * scale)); }
    // The edges are rounded, not the width, so neighbours meet without gaps. At 15 twips per pixel
    // a cell from 100 to 200 covers pixels 7 to 13, and the next one starts at 13.
    gfx::Rect rect(double x, double y, double w, double h) const { return {px(x), px(y), px(x + w), px(y + h)}; }
    static gfx::Color rgbOf(forms::OLE_COLOR c) { return gfx::resolveColor(static_cast<gfx::Color>(c)); }

    void fill(const gfx::Rect& r, forms::OLE_COLOR c) const { cv.fillRect(r, gfx::solidBrush(rgbOf(c))); }

    void line(int x1, int y1, int x2, int y2, forms::OLE_COLOR c, int style = 0) const {
        cv.selectPen(gfx::makePen(style, 0, rgbOf(c)));
        cv.moveTo(x1, y1);
        cv.lineTo(x2, y2);
    }

    void selectFont(std::int32_t col, std::int32_t row) const {
        gfx::Font f;
        // The grid's own font supplies the value for each property that has no setting for the
        // cell. The size is in points and becomes pixels by dpi / 72, so 10 points are 13 pixels
        // at 96 dpi.
        f.faceName = face(im.resolve(&Fmt::fontName, col, row, g.font().Name));
        double size = im.resolve(&Fmt::fontSize, col, row, g.font().Size);
        f.height = -static_cast<int>(std::lround(size * dpi / 72.0));
        f.weight = im.resolve(&Fmt::bold, col, row, g.font().Bold) ? 700 : 400;
        f.italic = im.resolve(&Fmt::italic, col, row, g.font().Italic);
        f.underline = im.resolve(&Fmt::underline, col, row, g.font().Underline);
        f.strikeOut = im.resolve(&Fmt::strike, col, row, g.font().Strikethrough);
        cv.selectFont(f);
    }

    void text(const std::string& t, gfx::Rect r, int halign, int valign, bool multi, forms::OLE_COLOR color) const {
        if (t.empty()) return;
        // The inset is 30 twips on each side, 2 pixels at 96 dpi and at least one. printColWidths
        // reckons with the same inset when it widens columns.
        int pad = std::max(1, px(30));
        r.left += pad;
        r.right -= pad;
        // A cell too narrow for the padding shows no text; the rectangle would otherwise be empty
        // or turned inside out.
        if (r.right <= r.left) return;
        unsigned flags = gfx::dt::NoPrefix;
        flags |= halign == HAlignRight ? gfx::dt::Right : halign == HAlignCenter ? gfx::dt::Center : gfx::dt::Left;
        if (multi) {
            // Wrapped text starts at the top of the cell, since vertical alignment applies to
            // single-line text only.
            flags |= gfx::dt::WordBreak;
        } else {
            flags |= gfx::dt::SingleLine;
            flags |= valign == VAlignTop ? gfx::dt::Top : valign == VAlignBottom ? gfx::dt::Bottom : gfx::dt::VCenter;
        }
        cv.setBkMode(gfx::BkMode::Transparent);
        cv.setTextColor(rgbOf(color));
        cv.drawText(t, r, flags);
    }

    // The font of a column-header cell: the grid's font, with what was set
    // on the header row or on the cell itself (a symbol font for a row of
    // marks, say). Column and sheet settings belong to the data cells.
    gfx::Font headerFont(std::int32_t col, std::int32_t headerRow) const {
        gfx::Font f;
        std::string name = g.font().Name;
        double size = g.font().Size;
        bool bold = g.font().Bold;
        if (const RowData* r = im.rowRef(headerRow)) {
            // Takes the later of the row's setting and the cell's own by their stamps. With 5 on
            // the row and 3 on the cell the row wins, and with 3 and 5 the cell does. On equal
            // stamps the row's stays, and a stamp of 0 counts as not set, which leaves the grid's
            // font.
            auto newest = [&](auto Fmt::*slot, auto& value) {
                std::uint32_t stamp = 0;
                if (r->fmt && (r->fmt.get()->*slot).stamp > stamp) {
                    stamp = (r->fmt.get()->*slot).stamp;
                    value = (r->fmt.get()->*slot).v;
                }
                std::remove_cvref_t<decltype(r->fmt.get()->*slot)> own;
                if (im.cellSlot(*r, col, slot, own) && own.stamp > stamp) value = own.v;
            };
            newest(&Fmt::fontName, name);
            newest(&Fmt::fontSize, size);
            newest(&Fmt::bold, bold);
        }
        f.faceName = face(name);
        f.height = -static_cast<int>(std::lround(size * dpi / 72.0));
        f.weight = bold ? 700 : 400;
        return f;
    }

    // The span of header row hr that covers column col: its first column and
    // its column count (a span may be addressed with 0 or -1000 for the
    // first header row). Spans over more than one header row are not drawn.
    bool headerSpan(std::int32_t col, std::int32_t hr, std::int32_t& first, std::int32_t& count) const {
        for (const Span& sp : im.spans) {
            // first and count are written only when a span is found, so the caller must test the
            // result before using them.
            const bool thisRow = sp.row == hr || (hr == 0 && sp.row == SpreadHeader);
            if (thisRow && sp.rows == 1 && col >= sp.col && col < sp.col + sp.cols) {
                first = sp.col;
                count = sp.cols;
                return true;
            }
        }
        return false;
    }

    void header(const gfx::Rect& r, const std::string& t, int indicator, bool active,
                std::int32_t col = -1, std::int32_t headerRow = 1) const {
        fill(r, active ? 0xA0A0A0 : g.ShadowColor());
        line(r.right - 1, r.top, r.right - 1, r.bottom, forms::vbButtonShadow);
        line(r.left, r.bottom - 1, r.right, r.bottom - 1, forms::vbButtonShadow);
        gfx::Rect tr = r;
        // The triangle takes a strip of three times s from the right of the caption's rectangle,
        // so that text and mark do not overlap. At 96 dpi s is 4 and the strip 12 pixels.
        if (indicator != SortIndicatorNone) {
            int s = std::max(3, px(60));
            int cx = r.right - 2 * s, cy = (r.top + r.bottom) / 2;
            cv.selectPen(gfx::makePen(0, 0, 0));
            cv.selectBrush(gfx::solidBrush(0x404040));
            std::vector<gfx::Point> tri;
            if (indicator == SortIndicatorAscending) tri = {{cx - s, cy + s / 2}, {cx + s, cy + s / 2}, {cx, cy - s / 2}};
            else tri = {{cx - s, cy - s / 2}, {cx + s, cy - s / 2}, {cx, cy + s / 2}};
            cv.polygon(tri);
            tr.right -= 3 * s;
        }
        // Only column headers pass a column and a header row of 0 or below. Row headers and the
        // corner use the default arguments and get the grid's face and size without bold or
        // italic.
        cv.selectFont(headerRow <= 0 && col >= 0 ? headerFont(col, headerRow) : [&] {
            gfx::Font f;
            f.faceName = face(g.font().Name);
            f.height = -static_cast<int>(std::lround(g.font().Size * dpi / 72.0));
            return f;
        }());
        headerText(t, tr);
    }

    // A header caption centred in its cell: on one line when it fits, else
    // broken at its spaces and line breaks into the lines the cell holds,
    // the block centred vertically.
    void headerText(const std::string& t, gfx::Rect r) const {
        if (t.empty()) return;
        int pad = std::max(1, px(30));
        r.left += pad;
        r.right -= pad;
        if (r.right <= r.left) return;
        const bool breaks = t.find('\n') != std::string::npos;
        gfx::Rect one = r;
        // CalcRect only measures: it draws nothing and changes the rectangle to the size needed.
        // That is why a copy is passed and r stays whole for the drawing.
        cv.drawText(t, one, gfx::dt::NoPrefix | gfx::dt::SingleLine | gfx::dt::CalcRect);
        if (!breaks && one.right - one.left <= r.right - r.left) {
            // Drawn into the rectangle it was measured against (text()
            // would take the padding off a second time and cut the caption).
            cv.setBkMode(gfx::BkMode::Transparent);
            cv.setTextColor(rgbOf(forms::vbButtonText));
            cv.drawText(t, r, gfx::dt::NoPrefix | gfx::dt::SingleLine | gfx::dt::Center | gfx::dt::VCenter);
            return;
        }
        gfx::Rect need = r;
        const unsigned flags = gfx::dt::NoPrefix | gfx::dt::WordBreak | gfx::dt::Center;
        cv.drawText(t, need, flags | gfx::dt::CalcRect);
        const int h = need.bottom - need.top;
        gfx::Rect box = r;
        // A block lower than the cell moves down by half the difference: 26 pixels in a cell of 40
        // start 7 below the top. A higher one starts at the top, so its first lines are the ones
        // kept.
        if (h < r.bottom - r.top) box.top = r.top + (r.bottom - r.top - h) / 2;
        cv.setBkMode(gfx::BkMode::Transparent);
        cv.setTextColor(rgbOf(forms::vbButtonText));
        cv.drawText(t, box, flags);
    }

    // The rectangle of a span anchored at (col, row), from the layout's bands.
    gfx::Rect spanRect(const Band& cb, const Band& rb, std::int32_t cols, std::int32_t rows) const {
        double w = 0, h = 0;
        // The sizes are added up from the grid and not from the bands, because a span may reach
        // past the edge of the view where there are none. Hidden columns and rows add nothing.
        for (std::int32_t c = cb.index; c < cb.index + cols && c <= im.maxCols(); ++c) {
            const ColData& cd = im.cols[static_cast<std::size_t>(c)];
            if (!cd.hidden) w += Spread::ColWidthToTwips(cd.width);
        }
        for (std::int32_t r = rb.index; r < rb.index + rows && r <= im.maxRows(); ++r) {
            const RowData& rd = im.rows[static_cast<std::size_t>(r - 1)];
            if (!rd.hidden) h += Spread::RowHeightToTwips(im.rowHeight(rd));
        }
        return rect(cb.pos, rb.pos, w, h);
    }

    bool selected(std::int32_t col, std::int32_t row) const {
        if (!screen) return false;
        // The modes from OpModeSingle on mark whole rows by a flag in the row, so the column plays
        // no part. Row mode marks the active row, and the remaining modes look at the selected
        // block.
        if (g.OperationMode() >= OpModeSingle) return im.rows[static_cast<std::size_t>(row - 1)].selected;
        if (g.OperationMode() == OpModeRow) return row == g.ActiveRow();
        if (!g.hasBlockSelection()) return false;
        auto inside = [](std::int32_t v, std::int32_t a, std::int32_t b) {
            // A start of -1 takes in the whole direction, so a block can cover full rows or
            // columns. The ends may come in either order: a block from row 5 to row 2 contains row
            // 3.
            return a == -1 || (v >= std::min(a, b) && v <= std::max(a, b));
        };
        return inside(col, g.SelBlockCol(), g.SelBlockCol2()) && inside(row, g.SelBlockRow(), g.SelBlockRow2());
    }

    void cell(const Band& cb, const Band& rb) const {
        const std::int32_t col = cb.index, row = rb.index;
        gfx::Rect r = rect(cb.pos, rb.pos, cb.size, rb.size);
        if (!im.spans.empty()) {
            std::int32_t ac, ar, nc, nr;
            // In a joined area only the anchor cell paints, over the rectangle of the whole span.
            // Without the early return the other cells would paint over its text.
            if (g.GetCellSpan(col, row, ac, ar, nc, nr)) {
                if (ac != col || ar != row) return;  // painted with its anchor
                r = spanRect(cb, rb, nc, nr);
            }
        }
        const bool locked = im.resolve(&Fmt::lock, col, row, false);
        // 0xFFFFFFFF stands for no colour set. The later steps override the earlier ones: first
        // the cell's or the grid's colour, then the lock colours for locked cells, then the
        // highlight of the selection.
        forms::OLE_COLOR back = im.resolve(&Fmt::back, col, row, 0xFFFFFFFFu);
        forms::OLE_COLOR fore = im.resolve(&Fmt::fore, col, row, 0xFFFFFFFFu);
        if (back == 0xFFFFFFFFu) back = g.BackColor();
        if (fore == 0xFFFFFFFFu) fore = g.ForeColor();
        if (locked && g.LockBackColor() != 0xFFFFFFFFu) back = g.LockBackColor();
        if (locked && g.LockForeColor() != 0xFFFFFFFFu) fore = g.LockForeColor();
        if (selected(col, row)) {
            back = forms::vbHighlight;
            fore = forms::vbHighlightText;
        }
        fill(r, back);
        // Lines are drawn on the right and bottom edge only, so neighbouring cells share one line
        // instead of showing two. On paper they depend on PrintGrid.
        if (screen || g.PrintGrid) {
            const int style = g.GridSolid() ? 0 : static_cast<int>(gfx::PenStyle::Dot);
            line(r.right - 1, r.top, r.right - 1, r.bottom, g.GridColor(), style);
            line(r.left, r.bottom - 1, r.right, r.bottom - 1, g.GridColor(), style);
        }
        const int type = im.resolve(&Fmt::type, col, row, CellTypeEdit);
        // Number types stand on the right unless an alignment has been set for the cell.
        const int halign = im.resolve(&Fmt::halign, col, row,
                                      type == CellTypeFloat || type == CellTypeNumber ? HAlignRight : HAlignLeft);
        const int valign = im.resolve(&Fmt::valign, col, row, VAlignCenter);
        if (type == CellTypeCheckBox) {
            // The box is 13 pixels at 96 dpi and grows with the resolution, to 81 at 600 dpi, so
            // that it has about the same size on paper.
            int s = std::max(7, static_cast<int>(std::lround(13.0 * dpi / 96.0)));
            int x = halign == HAlignCenter ? (r.left + r.right - s) / 2
                    : halign == HAlignRight ? r.right - s - px(45)
                                            : r.left + px(45);
            int y = (r.top + r.bottom - s) / 2;
            cv.selectPen(gfx::makePen(0, 0, 0x404040));
            cv.selectBrush(gfx::solidBrush(0xFFFFFF));
            cv.rectangle(x, y, x + s, y + s);
            // "1" as the grid's own clicks store it, "-1" as hosts that keep
            // a Boolean mark write it.
            const std::string mark = base_trim(g.cellText(col, row));
            if (mark == "1" || mark == "-1") {
                cv.selectPen(gfx::makePen(0, std::max(1, s / 7), 0));
                cv.moveTo(x + s / 4, y + s / 2);
                cv.lineTo(x + s / 2 - 1, y + 3 * s / 4);
                cv.lineTo(x + 3 * s / 4 + 1, y + s / 4);
            }
        } else if (type == CellTypeButton) {
            gfx::Rect br{r.left + 1, r.top + 1, r.right - 2, r.bottom - 2};
            fill(br, forms::vbButtonFace);
            cv.drawEdge(br, gfx::edge::Raised, gfx::edge::BfRect);
            selectFont(col, row);
            text(g.cellText(col, row), br, HAlignCenter, VAlignCenter, false, forms::vbButtonText);
        } else {
            gfx::Rect tr = r;
            // The drop-down button belongs to cells that can be edited on screen. Where it is
            // drawn, the text's rectangle ends at its left edge so that long texts do not run
            // under it.
            if (type == CellTypeComboBox && screen && !locked) {
                int bw = std::max(8, px(16 * 15));
                gfx::Rect btn{r.right - 1 - bw, r.top, r.right - 1, r.bottom - 1};
                fill(btn, forms::vbButtonFace);
                cv.drawEdge(btn, gfx::edge::Raised, gfx::edge::BfRect);
                int cx = (btn.left + btn.right) / 2, cy = (btn.top + btn.bottom) / 2, a = std::max(2, bw / 4);
                cv.selectPen(gfx::makePen(0, 0, 0));
                cv.selectBrush(gfx::solidBrush(0));
                std::vector<gfx::Point> tri{{cx - a, cy - a / 2}, {cx + a, cy - a / 2}, {cx, cy + a / 2}};
                cv.polygon(tri);
                tr.right = btn.left;
            }
            selectFont(col, row);
            text(g.displayText(col, row), tr, halign, valign, im.resolve(&Fmt::multiLine, col, row, false), fore);
        }
        // Borders come last so that they cover the fill and the grid lines. The type is a set of
        // bits, so one cell can have several sides, and for a span r is the joined rectangle.
        const int btype = im.resolve(&Fmt::borderType, col, row, 0);
        if (btype != 0 && im.resolve(&Fmt::borderStyle, col, row, 0) != BorderStyleNone) {
            forms::OLE_COLOR bc = im.resolve(&Fmt::borderColor, col, row, static_cast<std::uint32_t>(forms::vbBlack));
            if (btype & BorderTypeTop) line(r.left, r.top, r.right, r.top, bc);
            if (btype & BorderTypeBottom) line(r.left, r.bottom - 1, r.right, r.bottom - 1, bc);
            if (btype & BorderTypeLeft) line(r.left, r.top, r.left, r.bottom, bc);
            if (btype & BorderTypeRight) line(r.right - 1, r.top, r.right - 1, r.bottom, bc);
        }
    }

    static std::string base_trim(const std::string& s) {
        auto b = s.find_first_not_of(' ');
        // A text of spaces alone must be caught here, since the last-character search below would
        // find nothing either. Only spaces are removed, not tabs or line breaks.
        if (b == std::string::npos) return {};
        return s.substr(b, s.find_last_not_of(' ') - b + 1);
    }

    void run() const {
        // The scroll bars and the frame lie outside the cell area: painted
        // first, before the cell area's clip.
        if (screen) bars();
        // The saved state is restored at the end, which takes the clip off the canvas again. On
        // paper this matters because the caller may go on drawing on the same canvas.
        const int level = cv.saveDC();
        gfx::Rect area = rect(L.left, L.top, L.width, L.height);
        cv.intersectClipRect(area.left, area.top, area.right, area.bottom);
        // The ground is painted first and stays visible right of the last column and below the
        // last row. On paper it is white.
        fill(area, screen ? g.GrayAreaBackColor() : forms::vbWhite);
        const bool showColHeaders = !L.headerRows.empty();
        for (const Band& hr : L.headerRows) {
            if (L.headerCol.size > 0) header(rect(L.headerCol.pos, hr.pos, L.headerCol.size, hr.size), {}, 0, false);
            for (std::size_t i = 0; i < L.cols.size(); ++i) {
                const Band& cb = L.cols[i];
                std::int32_t first = 0, count = 0;
                if (headerSpan(cb.index, hr.index, first, count)) {
                    // A joined caption: drawn once, from the first shown
                    // column of the span over every shown column it covers,
                    // with the text of its first column (which may be hidden).
                    auto inSpan = [&](const Band& b) { return b.index >= first && b.index < first + count; };
                    // If the previous shown column is in the span too, the caption has already
                    // been drawn. Testing the bands and not the span's first column also works
                    // when that one is hidden or scrolled away.
                    if (i > 0 && inSpan(L.cols[i - 1])) continue;
                    double width = 0;
                    for (std::size_t j = i; j < L.cols.size() && inSpan(L.cols[j]); ++j) width += L.cols[j].size;
                    header(rect(cb.pos, hr.pos, width, hr.size), g.cellText(first, hr.index), SortIndicatorNone,
                           false, first, hr.index);
                    continue;
                }
                std::string t = g.cellText(cb.index, hr.index);
                // Letters replace a missing caption only on screen and only in the first header
                // row. On paper the cell stays blank, while rows without a text get their number
                // in both cases.
                if (t.empty() && hr.index == 0 && screen) t = columnLetters(cb.index);
                int ind = hr.index == 0 ? g.ColUserSortIndicator(cb.index) : SortIndicatorNone;
                header(rect(cb.pos, hr.pos, cb.size, hr.size), t, ind, false, cb.index, hr.index);
            }
        }
        (void)showColHeaders;
        for (const Band& rb : L.rows) {
            if (L.headerCol.size > 0) {
                std::string t = g.cellText(0, rb.index);
                if (t.empty()) t = std::to_string(rb.index);
                header(rect(L.headerCol.pos, rb.pos, L.headerCol.size, rb.size), t, 0,
                       screen && rb.index == g.ActiveRow() && g.OperationMode() <= OpModeReadOnly);
            }
            for (const Band& cb : L.cols) cell(cb, rb);
        }
        // The frame of the active cell follows after the cells, because their fill would cover it.
        // Two nested frames make it two pixels thick. The modes above OpModeReadOnly show no cell
        // frame.
        if (screen && g.OperationMode() <= OpModeReadOnly) {
            const Band* cb = findBand(L.cols, g.ActiveCol());
            const Band* rb = findBand(L.rows, g.ActiveRow());
            if (cb && rb) {
                gfx::Rect r = rect(cb->pos, rb->pos, cb->size, rb->size);
                cv.frameRect(r, gfx::solidBrush(0));
                cv.frameRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, gfx::solidBrush(0));
            }
        }
        cv.restoreDC(level);

    }

    void bars() const {
        const int bar = px(L.barSize);
        if (L.vbar) {
            gfx::Rect r = rect(L.right(), L.top, L.barSize, L.height);
            fill(r, 0xE0E0E0);
            gfx::Rect up{r.left, r.top, r.right, r.top + bar}, down{r.left, r.bottom - bar, r.right, r.bottom};
            fill(up, forms::vbButtonFace);
            fill(down, forms::vbButtonFace);
            cv.drawEdge(up, gfx::edge::Raised, gfx::edge::BfRect);
            cv.drawEdge(down, gfx::edge::Raised, gfx::edge::BfRect);
            // Two arrows and the thumb each take one bar width, so the thumb's start can move over
            // what remains.
            const int track = std::max(0, r.height() - 3 * bar);
            const int rows = std::max(1, im.maxRows());
            // With 100 rows, a track of 200 pixels and TopRow 51 the thumb stands 100 pixels below
            // the upper arrow. mouseDownAt computes the same place in twips to tell a press above
            // the thumb from one below; keep the two alike.
            int ty = r.top + bar + static_cast<int>(static_cast<double>(track) * (g.TopRow() - 1) / rows);
            gfx::Rect thumb{r.left, ty, r.right, ty + bar};
            fill(thumb, forms::vbButtonFace);
            cv.drawEdge(thumb, gfx::edge::Raised, gfx::edge::BfRect);
        }
        if (L.hbar) {
            gfx::Rect r = rect(L.left, L.bottom(), L.width, L.barSize);
            fill(r, 0xE0E0E0);
            gfx::Rect lf{r.left, r.top, r.left + bar, r.bottom}, rt{r.right - bar, r.top, r.right, r.bottom};
            fill(lf, forms::vbButtonFace);
            fill(rt, forms::vbButtonFace);
            cv.drawEdge(lf, gfx::edge::Raised, gfx::edge::BfRect);
            cv.drawEdge(rt, gfx::edge::Raised, gfx::edge::BfRect);
            const int track = std::max(0, r.width() - 3 * bar);
            const int cols = std::max(1, im.maxCols());
            int tx = r.left + bar + static_cast<int>(static_cast<double>(track) * (g.LeftCol() - 1) / cols);
            gfx::Rect thumb{tx, r.top, tx + bar, r.bottom};
            fill(thumb, forms::vbButtonFace);
            cv.drawEdge(thumb, gfx::edge::Raised, gfx::edge::BfRect);
        }
        // With both bars shown, the corner between them belongs to neither and would otherwise
        // keep its old picture.
        if (L.vbar && L.hbar) fill(rect(L.right(), L.bottom(), L.barSize, L.barSize), forms::vbButtonFace);
        if (g.BorderStyle()) {
            gfx::Rect all{0, 0, px(g.Width()), px(g.Height())};
            cv.frameRect(all, gfx::solidBrush(0x808080));
        }
    }
};

} // namespace

void paintLayout(const Spread& grid, const Spread::Impl& im, gfx::Canvas& canvas, const GridLayout& layout,
                 double scale, bool screen) {
    // Screen and print share this entry. The font resolution follows from the scale: 1 / 15 pixel
    // per twip times 1440 gives 96 dpi.
    Painter p{grid, im, canvas, layout, scale, screen, static_cast<int>(std::lround(scale * 1440.0))};
    p.run();
}

// ------------------------------------------------------------------ input

forms::LRESULT Spread::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) {
    const double tpp = screenTpp();
    // lParam holds a pointer position only in mouse messages. For others x and y are computed but
    // not used.
    const double x = forms::GET_X_LPARAM(lParam) * tpp;
    const double y = forms::GET_Y_LPARAM(lParam) * tpp;
    switch (msg) {
    case forms::WM_LBUTTONDOWN:
    case forms::WM_RBUTTONDOWN:
    case forms::WM_KEYDOWN:
    case forms::WM_MOUSEWHEEL:
    case forms::WM_MOUSELEAVE:
    case forms::WM_KILLFOCUS:
    case forms::WM_DESTROY:
        // These messages take the tip away before they are handled, so a click, key or scroll does
        // not leave it over a changed view. For WM_DESTROY this also stops the timer while the
        // window handle is still there.
        hideTextTip();
        break;
    case forms::WM_TIMER:
        // Only the grid's own timer is consumed. Others go on to the base class through the second
        // switch.
        if (wParam == kTipTimer) {
            tipDue();
            return 0;
        }
        break;
    default:
        break;
    }
    switch (msg) {
    case forms::WM_LBUTTONDOWN: {
        // A press near a border starts a resize and must be tested first, since the point also
        // lies on a header cell. The capture keeps moves and the release coming when the pointer
        // leaves the control.
        if (startResize(x, y)) {
            SetCapture();
            return CustomControl::WindowProc(msg, wParam, lParam);
        }
        std::int16_t shift = 0;
        if (wParam & forms::MK_SHIFT) shift |= forms::vbShiftMask;
        if (wParam & forms::MK_CONTROL) shift |= forms::vbCtrlMask;
        mouseDownAt(forms::vbLeftButton, shift, x, y);
        return CustomControl::WindowProc(msg, wParam, lParam);
    }
    case forms::WM_MOUSEMOVE:
        if (resizeCol_ || resizeRow_) {
            // The border follows the pointer; never below zero.
            if (resizeCol_) impl().cols[static_cast<std::size_t>(resizeCol_)].width =
                std::max(0.0, resizeStart_ + TwipsToColWidth(x - resizeFrom_));
            else if (RowData* rd = impl().rowRef(resizeRow_))
                rd->height = std::max(0.0, resizeStart_ + TwipsToRowHeight(y - resizeFrom_));
            changedView();
        } else {
            tipPointerAt(x, y);
        }
        return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_LBUTTONUP: {
        if (resizeCol_ || resizeRow_) {
            // The numbers are copied and the fields cleared before the capture is released and the
            // events run, so a handler does not meet the grid in the middle of a resize. The
            // events come once, at the release.
            std::int32_t col = resizeCol_, row = resizeRow_;
            resizeCol_ = resizeRow_ = 0;
            ReleaseCapture();
            forms::LRESULT res = CustomControl::WindowProc(msg, wParam, lParam);
            if (col && ColWidthChange) ColWidthChange(col, col);
            if (row && RowHeightChange) RowHeightChange(row, row);
            return res;
        }
        std::int32_t c = 0, r = 0;
        // The cell is found before the base class handles the message, because handlers run from
        // there may scroll or change the grid. The clicks report the cell that was under the
        // pointer at the release.
        bool hit = GetCellFromScreenCoord(x, y, c, r);
        forms::LRESULT res = CustomControl::WindowProc(msg, wParam, lParam);
        if (hit && CellClick) CellClick(c, r);
        // Sorting starts on the release over a column header, after CellClick has run. A release
        // that ended a resize has returned above and does not sort.
        if (hit && r == 0 && c >= 1 && userColAction_ == UserColActionSort) userSort(c);
        return res;
    }
    case forms::WM_LBUTTONDBLCLK: {
        std::int32_t c = 0, r = 0;
        bool hit = GetCellFromScreenCoord(x, y, c, r);
        forms::LRESULT res = CustomControl::WindowProc(msg, wParam, lParam);
        if (hit && CellDblClick) CellDblClick(c, r);
        return res;
    }
    case forms::WM_KEYDOWN: {
        auto key = static_cast<std::int16_t>(wParam);
        std::int16_t shift = 0;
        // GetKeyState returns a negative value while the key is held down.
        if (forms::GetKeyState(forms::vbKeyShift) < 0) shift |= forms::vbShiftMask;
        if (forms::GetKeyState(forms::vbKeyControl) < 0) shift |= forms::vbCtrlMask;
        if (forms::GetKeyState(forms::vbKeyMenu) < 0) shift |= forms::vbAltMask;
        if (KeyDown) KeyDown(key, shift);
        // The key is tested again after the event: a handler that sets it to 0 keeps the grid from
        // acting on it. The message ends here without reaching the base class.
        if (key != 0) keyDown(key, shift);
        return 0;
    }
    case forms::WM_MOUSEWHEEL: {
        // The high word must be read as signed, since turning the wheel towards the user gives
        // negative values. A notch is 120 and moves 3 rows; scrollTo limits the result to the rows
        // there are.
        int delta = static_cast<std::int16_t>(forms::HIWORD(wParam));
        scrollTo(leftCol_, topRow_ - 3 * delta / 120);
        return 0;
    }
    default:
        return CustomControl::WindowProc(msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------- text tips

void Spread::setTextTip(int mode) {
    // The mode is checked before anything changes, so a wrong value raises error 380 and leaves a
    // shown tip and the old mode in place.
    if (mode < TextTipOff || mode > TextTipFloatingFocusOnly) base::raiseError(380, "TextTip");
    if (mode == TextTipOff) hideTextTip();
    textTip_ = mode;
}

void Spread::setTextTipDelay(std::int32_t ms) {
    if (ms < 0) base::raiseError(380, "TextTipDelay");
    textTipDelay_ = ms;
}

void Spread::SetTextTipAppearance(const std::string& fontName, double fontSize, bool bold, bool italic,
                                  forms::OLE_COLOR backColor, forms::OLE_COLOR foreColor) {
    // Written as a negation so that a value that is not a number is refused too, not only zero and
    // below.
    if (!(fontSize > 0)) base::raiseError(380, "SetTextTipAppearance");
    // Starting from the grid's font keeps the properties that are not passed in. Underline and
    // strikethrough are switched off, so that they do not carry over from the grid.
    forms::Font f = font();
    f.Name = fontName;
    f.Size = fontSize;
    f.Bold = bold;
    f.Weight = bold ? 700 : 400;
    f.Italic = italic;
    f.Underline = false;
    f.Strikethrough = false;
    tipFont_ = f;
    tipFontSet_ = true;
    tipBack_ = backColor;
    tipFore_ = foreColor;
}

void Spread::setVisible(bool v) {
    // The tip is shown through the backend and not painted by the grid, so it has to be taken down
    // separately when the grid disappears.
    if (!v) hideTextTip();
    CustomControl::setVisible(v);
}

bool Spread::textTipCell(std::int32_t& col, std::int32_t& row) const {
    // A cell that is still waiting for its delay does not count: the answer is true only while the
    // tip is shown, and otherwise col and row keep their values.
    if (!tipShown_) return false;
    col = tipCol_;
    row = tipRow_;
    return true;
}

void Spread::tipPointerAt(double x, double y) {
    if (textTip_ == TextTipOff) return;
    std::int32_t c = 0, r = 0;
    // Tips are for the sheet's cells, not for the headers.
    if (!GetCellFromScreenCoord(x, y, c, r) || c < 1 || r < 1) {
        hideTextTip();
        return;
    }
    // Moving within the same cell neither restarts the wait nor moves a shown tip. If no tip came
    // up for the cell, none is tried again until the pointer has left it or hideTextTip has
    // cleared the cell.
    if (c == tipCol_ && r == tipRow_) return;
    // The old tip must go before the new cell is stored, because hideTextTip sets tipCol_ and
    // tipRow_ back to 0.
    hideTextTip();
    tipCol_ = c;
    tipRow_ = r;
    tipX_ = x;
    tipY_ = y;
    // A delay of 0 is allowed by setTextTipDelay but is passed to the timer as 1 millisecond.
    if (hWnd()) forms::SetTimer(hWnd(), kTipTimer, static_cast<forms::UINT>(std::max<std::int32_t>(textTipDelay_, 1)));
}

void Spread::tipDue() {
    // Windows timers repeat until they are stopped. Killing it first makes the wait run out once,
    // whatever is decided below.
    if (hWnd()) forms::KillTimer(hWnd(), kTipTimer);
    if (tipShown_ || tipCol_ < 1 || tipRow_ < 1 || textTip_ == TextTipOff) return;
    const bool focusOnly = textTip_ == TextTipFixedFocusOnly || textTip_ == TextTipFloatingFocusOnly;
    if (focusOnly && form().ActiveControl() != this) return;
    // Rows or columns may have been removed during the wait, so the stored cell is checked against
    // the present size before its text is read.
    if (tipCol_ > impl().maxCols() || tipRow_ > impl().maxRows()) return;
    std::int16_t multiLine = 0;
    std::int32_t tipWidth = 0;
    std::string text = cellText(tipCol_, tipRow_);
    bool show = true;
    // The handler gets the cell's text and may replace it or refuse the tip. The test for an empty
    // text follows the event, so a handler can also supply a tip for an empty cell.
    if (TextTipFetch) TextTipFetch(tipCol_, tipRow_, multiLine, tipWidth, text, show);
    if (!show || text.empty()) return;
    forms::TipWindow tip;
    tip.text = std::move(text);
    tip.font = TextTipFont();
    tip.back = tipBack_;
    tip.fore = tipFore_;
    const double tpp = screenTpp();
    double cx = 0, cy = 0, cw = 0, ch = 0;
    const bool fixed = textTip_ == TextTipFixed || textTip_ == TextTipFixedFocusOnly;
    // If the cell has no position in the view, the fixed modes fall back to the place at the
    // pointer. Positions are stored in twips and given to the tip in pixels.
    if (fixed && GetCellPos(tipCol_, tipRow_, cx, cy, cw, ch)) {
        // Below the cell, from its left edge.
        tip.x = static_cast<int>(std::lround(cx / tpp));
        tip.y = static_cast<int>(std::lround((cy + ch) / tpp));
    } else {
        // Below and right of the pointer, clear of the cursor picture.
        tip.x = static_cast<int>(std::lround(tipX_ / tpp)) + 2;
        tip.y = static_cast<int>(std::lround(tipY_ / tpp)) + 20;
    }
    tipShown_ = true;
    forms::backend().showTip(*this, tip);
}

void Spread::hideTextTip() {
    // A cell number of 0 means that no timer was started, so there is nothing to stop. Calling
    // this without a tip is harmless, and many paths do so.
    if (hWnd() && tipCol_) forms::KillTimer(hWnd(), kTipTimer);
    tipCol_ = tipRow_ = 0;
    if (!tipShown_) return;
    tipShown_ = false;
    forms::backend().hideTip(*this);
}

bool Spread::startResize(double x, double y) {
    GridLayout L = layout();
    // The grip reaches 3 pixels to both sides of a border, so a press just inside the next column
    // still takes the border on its left.
    const double grip = 3 * screenTpp();
    double headerBottom = L.top;
    for (const Band& b : L.headerRows) headerBottom = b.pos + b.size;
    // On the header row(s): the right border of a column.
    if ((userResize_ & 1) && y >= L.top && y < headerBottom) {
        for (const Band& b : L.cols)
            if (std::abs(x - (b.pos + b.size)) <= grip) {
                resizeCol_ = b.index;
                resizeFrom_ = x;
                // The start size is kept in the column's own unit while the pointer position is in
                // twips. WindowProc converts the difference before adding it.
                resizeStart_ = impl().cols[static_cast<std::size_t>(b.index)].width;
                return true;
            }
    }
    // On the row-header column: the bottom border of a row.
    if ((userResize_ & 2) && x >= L.left && x < L.left + L.headerCol.size) {
        for (const Band& b : L.rows)
            if (std::abs(y - (b.pos + b.size)) <= grip) {
                resizeRow_ = b.index;
                resizeFrom_ = y;
                resizeStart_ = impl().rowHeight(impl().rows[static_cast<std::size_t>(b.index - 1)]);
                return true;
            }
    }
    return false;
}

void Spread::mouseDownAt(std::int16_t button, std::int16_t shift, double x, double y) {
    GridLayout L = layout();
    // Scroll bars: arrows step by one, the track by a page.
    if (L.vbar && x >= L.right() && x < L.right() + L.barSize && y >= L.top && y < L.bottom()) {
        std::int32_t page = std::max(1, visibleRowCount());
        if (y < L.top + L.barSize) scrollTo(leftCol_, topRow_ - 1);
        else if (y >= L.bottom() - L.barSize) scrollTo(leftCol_, topRow_ + 1);
        else {
            double track = std::max(1.0, L.height - 3 * L.barSize);
            // This is the thumb's place as Painter::bars draws it, in twips. With 100 rows, a
            // track of 3000 and top row 51 it starts 1500 below the arrow; a press above goes back
            // by a page, others go forward.
            double thumb = L.top + L.barSize + track * (topRow_ - 1) / std::max(1, impl().maxRows());
            scrollTo(leftCol_, y < thumb ? topRow_ - page : topRow_ + page);
        }
        return;
    }
    if (L.hbar && y >= L.bottom() && y < L.bottom() + L.barSize && x >= L.left && x < L.right()) {
        if (x < L.left + L.barSize) scrollTo(leftCol_ - 1, topRow_);
        else if (x >= L.right() - L.barSize) scrollTo(leftCol_ + 1, topRow_);
        else scrollTo(x < L.left + L.width / 2 ? leftCol_ - std::max<std::int32_t>(1, L.cols.size())
                                               : leftCol_ + std::max<std::int32_t>(1, L.cols.size()),
                      topRow_);
        return;
    }
    std::int32_t col = 0, row = 0;
    // A press on a header changes nothing here; sorting is left to the release.
    if (!GetCellFromScreenCoord(x, y, col, row) || row < 1 || col < 1) return;
    Impl& im = impl();
    // The handler may refuse the move, so it is asked before the active cell or a selection mark
    // changes.
    if (!leaving(col, row)) return;
    switch (operationMode_) {
    case OpModeNormal:
    case OpModeReadOnly:
    case OpModeRow:
        activeCol_ = col;
        activeRow_ = row;
        selectBlock(0, 0, 0, 0);
        break;
    case OpModeSingle:
        // Single selection clears each row's mark before setting the new one, so no more than one
        // row stays marked.
        for (auto& r : im.rows) r.selected = false;
        im.rows[static_cast<std::size_t>(row - 1)].selected = true;
        activeCol_ = col;
        activeRow_ = row;
        break;
    case OpModeMulti:
        im.rows[static_cast<std::size_t>(row - 1)].selected = !im.rows[static_cast<std::size_t>(row - 1)].selected;
        activeCol_ = col;
        activeRow_ = row;
        break;
    default: {  // extended: Ctrl toggles, Shift extends from the active row
        if (shift & forms::vbShiftMask) {
            for (auto& r : im.rows) r.selected = false;
            // The active row is left where it is and serves as the fixed end. With row 5 active,
            // Shift on row 8 selects 5 to 8, and Shift on row 3 after that selects 3 to 5.
            for (std::int32_t r = std::min(row, activeRow_); r <= std::max(row, activeRow_); ++r)
                im.rows[static_cast<std::size_t>(r - 1)].selected = true;
        } else if (shift & forms::vbCtrlMask) {
            im.rows[static_cast<std::size_t>(row - 1)].selected = !im.rows[static_cast<std::size_t>(row - 1)].selected;
            // With Ctrl the other marks stay, and the row pressed becomes the fixed end for a
            // later Shift, even if its mark was just taken off.
            activeRow_ = row;
        } else {
            for (auto& r : im.rows) r.selected = false;
            im.rows[static_cast<std::size_t>(row - 1)].selected = true;
            activeRow_ = row;
        }
        activeCol_ = col;
        break;
    }
    }
    // A press on a column cut at the right edge does not scroll sideways: the
    // release must find the cell that was pressed.
    scrollIntoView(col, row, -1, true);
    changedView();
    const int type = im.resolve(&Fmt::type, col, row, CellTypeEdit);
    // The lock mark takes effect for input only while the grid is protected. Check boxes and
    // buttons react in normal mode and to the left button alone.
    const bool locked = im.resolve(&Fmt::lock, col, row, false) && protect_;
    if (operationMode_ == OpModeNormal && !locked && button == forms::vbLeftButton) {
        if (type == CellTypeCheckBox) {
            RowData& rd = im.rows[static_cast<std::size_t>(row - 1)];
            rd.set(col, rd.at(col) == "1" ? "0" : "1");
            changedView();
            // The new value is stored before the events, so handlers read the state after the
            // click. ButtonClicked comes before CellChange.
            if (ButtonClicked) ButtonClicked(col, row, rd.at(col) == "1" ? 1 : 0);
            if (CellChange) CellChange(col, row);
        } else if (type == CellTypeButton) {
            if (ButtonClicked) ButtonClicked(col, row, 1);
        }
    }
}

void Spread::keyDown(std::int16_t keyCode, std::int16_t shift) {
    const Impl& im = impl();
    // An empty grid has no cell to move to, and the clamps below need an upper bound of at least
    // 1.
    if (im.maxRows() < 1 || im.maxCols() < 1) return;
    auto rowShown = [&](std::int32_t r) { return !im.rows[static_cast<std::size_t>(r - 1)].hidden; };
    auto colShown = [&](std::int32_t c) {
        const ColData& cd = im.cols[static_cast<std::size_t>(c)];
        return !cd.hidden && cd.width > 0;
    };
    std::int32_t col = std::clamp(activeCol_, 1, im.maxCols()), row = std::clamp(activeRow_, 1, im.maxRows());
    auto stepRow = [&](std::int32_t from, int dir, std::int32_t count) {
        std::int32_t r = from;
        // Only shown rows count as steps. With rows 4 and 5 hidden, one step down from 3 leads to
        // 6. If fewer rows are left than asked for, the move ends on the last shown one.
        for (std::int32_t moved = 0; moved < count;) {
            std::int32_t next = r + dir;
            while (next >= 1 && next <= im.maxRows() && !rowShown(next)) next += dir;
            if (next < 1 || next > im.maxRows()) break;
            r = next;
            ++moved;
        }
        return r;
    };
    auto stepCol = [&](std::int32_t from, int dir) {
        std::int32_t c = from + dir;
        while (c >= 1 && c <= im.maxCols() && !colShown(c)) c += dir;
        // When no shown column lies in that direction the starting column is returned, which means
        // no move.
        return c < 1 || c > im.maxCols() ? from : c;
    };
    const std::int32_t page = std::max(1, visibleRowCount());
    switch (keyCode) {
    case forms::vbKeyUp: row = stepRow(row, -1, 1); break;
    case forms::vbKeyDown: row = stepRow(row, 1, 1); break;
    case forms::vbKeyLeft: col = stepCol(col, -1); break;
    case forms::vbKeyRight: col = stepCol(col, 1); break;
    case forms::vbKeyPageUp: row = stepRow(row, -1, page); break;
    case forms::vbKeyPageDown: row = stepRow(row, 1, page); break;
    case forms::vbKeyHome:
        // The search starts one place outside the grid, at 0 or at the count plus 1, so that the
        // first step finds the outermost row or column that is not hidden. Without Ctrl the row
        // stays.
        if (shift & forms::vbCtrlMask) row = stepRow(0, 1, 1);
        col = stepCol(0, 1);
        break;
    case forms::vbKeyEnd:
        if (shift & forms::vbCtrlMask) row = stepRow(im.maxRows() + 1, -1, 1);
        col = stepCol(im.maxCols() + 1, -1);
        break;
    default:
        // Keys that do not move the cell end here, before LeaveCell can be raised.
        return;
    }
    if (col == activeCol_ && row == activeRow_) return;
    // LeaveCell comes only for a real change of cell and before the new one is stored. A refusal
    // leaves the active cell and the scroll position as they were.
    if (!leaving(col, row)) return;
    activeCol_ = col;
    activeRow_ = row;
    scrollIntoView(col, row, -1);
    changedView();
}

bool Spread::leaving(std::int32_t col, std::int32_t row) {
    // Without a handler, or when the cell stays the same, the move is allowed. Callers must ask
    // before they change activeCol_ and activeRow_, because these are reported as the cell being
    // left.
    if (!LeaveCell || (col == activeCol_ && row == activeRow_)) return true;
    bool cancel = false;
    LeaveCell(activeCol_, activeRow_, col, row, cancel);
    return !cancel;
}

void Spread::userSort(std::int32_t col) {
    Impl& im = impl();
    if (userColAction_ != UserColActionSort || !im.validCol(col) || col < 1) return;
    std::int32_t defaultAction = 1;
    // The handler may set the action to 0 to do without the sort. The indicators then stay as they
    // are and AfterUserSort is not raised.
    if (BeforeUserSort) BeforeUserSort(col, ColUserSortIndicator(col), defaultAction);
    if (defaultAction == 0) return;
    // A column sorted upwards is turned round, and one sorted downwards or not at all is sorted
    // upwards, so repeated clicks switch between the two orders.
    const int order = ColUserSortIndicator(col) == SortIndicatorAscending ? SortKeyOrderDescending
                                                                          : SortKeyOrderAscending;
    // The row count may have been cut by BeforeUserSort: only the rows
    // there now are sorted.
    if (im.maxRows() >= 1) Sort(1, 1, im.maxCols(), im.maxRows(), SortByRow, {col}, {order});
    // The marks of the other columns are cleared first, so that only the column just sorted shows
    // a triangle. The new mark is what the next click reads to choose its order.
    for (std::int32_t c = 1; c <= im.maxCols(); ++c) setColUserSortIndicator(c, SortIndicatorNone);
    setColUserSortIndicator(col, order == SortKeyOrderAscending ? SortIndicatorAscending : SortIndicatorDescending);
    changedView();
    if (AfterUserSort) AfterUserSort(col);
}

} // namespace grid
