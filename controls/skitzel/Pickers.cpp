// The palette, the preview and the style samples.
#include "controls/skitzel/Pickers.h"

#include "platform/gfx/Canvas.h"

namespace skitzel {

namespace {
// Offers colours from a fixed palette, previews the chosen fill and frame colours, and paints
// samples of brushes and pens. A button release on the palette runs from WindowProc through
// ColorFromPoint to PaletteColorAt, and the colour found goes out through the picked callback.
// Painting and hit testing share this table and the same cell spacing, so they have to change
// together. The preview keeps its two colours and redraws from them. PaintStyleSample draws into
// the caller's canvas, while the two menu functions build and return pictures of their own.
constexpr std::uint32_t paletteColors[3][8] = {
    {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF},
    {0x000000, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA},
    {0x000000, 0x640000, 0x006400, 0x646400, 0x000064, 0x640064, 0x006464, 0x646464},
};
} // namespace

// The column comes from dividing by 15, so x = 44 gives column 2, and the one-pixel gap to the
// right of a cell counts as part of it. The limit of 120 keeps the column at 7 or below.
std::optional<std::uint32_t> PaletteColorAt(int x, int y)
{
    if (x < 0 || x >= 120 || y < 0 || y > 46) return std::nullopt;
    // Stays -1 for y = 15 and y = 31, the lines between the rows.
    int row = -1;
    if (y <= 14) row = 0;
    else if (y >= 16 && y <= 30) row = 1;
    else if (y >= 32 && y <= 46) row = 2;
    if (row < 0) return std::nullopt;
    return paletteColors[row][x / 15];
}

CColorPalette::CColorPalette(forms::Parent parent, std::string name, forms::Geometry geometry)
    : forms::CustomControl(parent, std::move(name), geometry)
{
    setFocusable(false);
}

int CColorPalette::ColorFromPoint(int x, int y, std::uint32_t& color) const
{
    // Cells cut off by a control smaller than the palette cannot be hit. The caller's colour is
    // left unchanged whenever 0 is returned.
    if (x < 0 || y < 0 || x >= clientWidth() || y >= clientHeight()) return 0;
    const auto c = PaletteColorAt(x, y);
    if (!c) return 0;
    color = *c;
    return 1;
}

void CColorPalette::OnPaint(gfx::Canvas& dc, const forms::PixelRect&)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 8; ++c) {
            // Row 1, column 2 covers 30, 16 to 44, 30. These steps of 15 and 16 must match
            // PaletteColorAt, or clicks would pick a neighbouring colour.
            const gfx::Rect cell{15 * c, 16 * r, 15 * c + 14, 16 * r + 14};
            dc.fillRect(cell, gfx::solidBrush(paletteColors[r][c]));
            dc.drawEdge(cell, gfx::edge::Etched, gfx::edge::BfRect);
        }
}

forms::LRESULT CColorPalette::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    if (msg == forms::WM_LBUTTONUP || msg == forms::WM_RBUTTONUP) {
        std::uint32_t color = 0;
        // A click in a gap, or with no callback set, has no effect here; the base class still
        // receives the message afterwards.
        if (ColorFromPoint(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam), color) && picked)
            picked(color, msg == forms::WM_RBUTTONUP);
    }
    return forms::CustomControl::WindowProc(msg, wParam, lParam);
}

CColorPreview::CColorPreview(forms::Parent parent, std::string name, forms::Geometry geometry)
    : forms::CustomControl(parent, std::move(name), geometry)
{
    setFocusable(false);
}

std::uint32_t CColorPreview::SetFillColor(std::uint32_t color)
{
    const std::uint32_t old = fill_;
    fill_ = color;
    // Before the window exists the colour is only stored, and the first paint picks it up. Setting
    // the same colour again causes no repaint and is not counted.
    if (old != color && hWnd()) {
        ++repaints_;
        Invalidate();
    }
    return old;
}

std::uint32_t CColorPreview::SetFrameColor(std::uint32_t color)
{
    const std::uint32_t old = frame_;
    frame_ = color;
    if (old != color && hWnd()) {
        ++repaints_;
        Invalidate();
    }
    return old;
}

void CColorPreview::OnPaint(gfx::Canvas& dc, const forms::PixelRect&)
{
    // One rectangle call paints both colours: the brush fills and the pen draws the frame. The
    // previous pen and brush are put back afterwards.
    gfx::Pen oldPen = dc.selectPen(gfx::makePen(0, 2, frame_));
    gfx::Brush oldBrush = dc.selectBrush(gfx::solidBrush(fill_));
    dc.rectangle(0, 0, clientWidth(), clientHeight());
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
}

// The background is painted first, then the sample, then the text over it. When selected, the
// system highlight colours replace the entry's own colour. Any kind other than 1 is drawn as a
// pen.
void PaintStyleSample(gfx::Canvas& dc, const gfx::Rect& r, int kind, const StyleEntry& e, bool selected)
{
    const gfx::Color highlightText = gfx::resolveColor(gfx::sysColor(gfx::ColorHighlightText));
    dc.fillRect(r, gfx::solidBrush(gfx::resolveColor(gfx::sysColor(selected ? gfx::ColorHighlight : gfx::ColorWindow))));
    const gfx::Color ink = selected ? highlightText : e.color;
    if (kind == 1) {
        // Styles other than 0 and 2 get the null brush, so only the outline shows, drawn with
        // whatever pen the caller's canvas holds.
        const gfx::Brush b = e.style == 0   ? gfx::solidBrush(ink)
                             : e.style == 2 ? gfx::hatchBrush(e.hatch, ink)
                                            : gfx::nullBrush();
        gfx::Brush old = dc.selectBrush(b);
        dc.rectangle(r.left, r.top, r.right, r.bottom);
        dc.selectBrush(old);
    } else {
        gfx::Pen old = dc.selectPen(gfx::makeGeometricPen(static_cast<gfx::PenStyle>(e.style), 3, ink));
        const int y = r.top + r.height() / 2;
        dc.moveTo(r.left + r.width() / 10, y);
        dc.lineTo(r.right - r.width() / 10, y);
        dc.selectPen(old);
    }
    if (!e.text.empty()) {
        // Keeps the sample visible behind the letters; an opaque mode would paint a box over it.
        const gfx::BkMode mode = dc.setBkMode(gfx::BkMode::Transparent);
        const gfx::Color oldText = dc.setTextColor(selected ? highlightText : 0);
        gfx::Rect t = r;
        dc.drawText(e.text, t, gfx::dt::Center | gfx::dt::VCenter | gfx::dt::SingleLine);
        dc.setTextColor(oldText);
        dc.setBkMode(mode);
    }
}

namespace {
// A checked item gets only the sunken edge, since the callers create their pictures already filled
// with the menu colour.
void itemBackground(gfx::Canvas& dc, const gfx::Rect& r, bool checked)
{
    if (checked) dc.drawEdge(r, gfx::edge::Sunken, gfx::edge::BfRect);
    else dc.fillRect(r, gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorMenu))));
}

// Font and background mode are restored, but the text colour stays at 0; both callers use a canvas
// of their own and draw no further text on it.
void transparentText(gfx::Canvas& dc, gfx::Rect r)
{
    const gfx::Font old = dc.selectFont(gfx::defaultGuiFont());
    const gfx::BkMode mode = dc.setBkMode(gfx::BkMode::Transparent);
    dc.setTextColor(0);
    dc.drawText("Transparent", r, gfx::dt::Center | gfx::dt::VCenter | gfx::dt::SingleLine);
    dc.setBkMode(mode);
    dc.selectFont(old);
}
} // namespace

gfx::Image FillPatternItemPicture(std::uint32_t data, bool checked)
{
    gfx::Image img(80, 30, gfx::resolveColor(gfx::sysColor(gfx::ColorMenu)));
    auto dc = gfx::createImageCanvas(img);
    const gfx::Rect r{0, 0, 80, 30};
    itemBackground(*dc, r, checked);
    // A tenth is left free at the sides and a fifth above and below: 8, 6 to 72, 24.
    const gfx::Rect inner{r.left + r.width() / 10, r.top + r.height() / 5, r.right - r.width() / 10,
                          r.bottom - r.height() / 5};
    // The high word picks the kind and the low word the hatch, so 0x00020003 draws hatch 3. High
    // words above 2 are drawn as hatched too.
    switch (data >> 16) {
    case 0: transparentText(*dc, inner); break;
    case 1: dc->fillRect(inner, gfx::solidBrush(0)); break;
    default: dc->fillRect(inner, gfx::hatchBrush(static_cast<int>(data & 0xFFFF), 0)); break;
    }
    dc.reset();
    return img;
}

gfx::Image PenStyleItemPicture(std::int32_t penStyle, bool checked)
{
    gfx::Image img(80, 20, gfx::resolveColor(gfx::sysColor(gfx::ColorMenu)));
    auto dc = gfx::createImageCanvas(img);
    const gfx::Rect r{0, 0, 80, 20};
    itemBackground(*dc, r, checked);
    // Style 5 is shown as a word instead of a line; other styles draw a line from x = 8 to x = 72
    // at y = 10.
    if (penStyle == 5) {
        transparentText(*dc, r);
    } else {
        const gfx::Pen old = dc->selectPen(gfx::makePen(penStyle, 1, 0));
        const int y = r.top + r.height() / 2;
        dc->moveTo(r.left + r.width() / 10, y);
        dc->lineTo(r.right - r.width() / 10, y);
        dc->selectPen(old);
    }
    dc.reset();
    return img;
}

} // namespace skitzel
