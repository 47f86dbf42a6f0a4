// The plain values of the canvas: colours, rectangles, pens, brushes, fonts,
// and the parts of Canvas that follow from its virtual members.
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cmath>

namespace gfx {

Color resolveColor(Color c)
{
    if (c == invalidColor)
        return 0;
    if (!isSysColor(c))
        return c & 0x00FFFFFFu;
    // The classic desktop scheme ("Windows Standard"), by system colour index.
    static constexpr Color table[] = {
        0xC8C8C8, // 0 scroll bar
        0x808000, // 1 desktop
        0x800000, // 2 active caption
        0x808080, // 3 inactive caption
        0xC0C0C0, // 4 menu
        0xFFFFFF, // 5 window
        0x000000, // 6 window frame
        0x000000, // 7 menu text
        0x000000, // 8 window text
        0xFFFFFF, // 9 caption text
        0xC0C0C0, // 10 active border
        0xC0C0C0, // 11 inactive border
        0x808080, // 12 application workspace
        0x800000, // 13 highlight
        0xFFFFFF, // 14 highlight text
        0xC0C0C0, // 15 button face
        0x808080, // 16 button shadow
        0x808080, // 17 grey text
        0x000000, // 18 button text
        0xC0C0C0, // 19 inactive caption text
        0xFFFFFF, // 20 button highlight
        0x000000, // 21 3-D dark shadow
        0xC0C0C0, // 22 3-D light
        0x000000, // 23 tool-tip text
        0xE1FFFF, // 24 tool-tip background
    };
    const Color index = c & 0x00FFFFFFu;
    if (index >= std::size(table))
        return 0;
    return table[index];
}

Rect Rect::normalized() const
{
    return Rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

Rect intersect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r.isEmpty() ? Rect{} : r;
}

Rect unite(const Rect& a, const Rect& b)
{
    if (a.isEmpty())
        return b.isEmpty() ? Rect{} : b;
    if (b.isEmpty())
        return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

Pen makePen(int style, int width, Color color)
{
    Pen p;
    p.style = (style >= 0 && style <= 6) ? static_cast<PenStyle>(style) : PenStyle::Solid;
    p.width = std::max(0, width);
    p.color = color;
    return p;
}

Pen makeGeometricPen(PenStyle style, int width, Color color, LineCap cap, LineJoin join)
{
    Pen p;
    p.style = style;
    p.width = std::max(0, width);
    p.color = color;
    p.geometric = true;
    p.cap = cap;
    p.join = join;
    return p;
}

Brush solidBrush(Color color) { return Brush{BrushStyle::Solid, color, HatchStyle::Horizontal}; }

Brush hatchBrush(int hatch, Color color)
{
    const HatchStyle h = (hatch >= 0 && hatch <= 5) ? static_cast<HatchStyle>(hatch) : HatchStyle::Horizontal;
    return Brush{BrushStyle::Hatched, color, h};
}

Brush nullBrush() { return Brush{BrushStyle::Null, 0, HatchStyle::Horizontal}; }

Pen blackPen() { return makePen(0, 0, 0x000000); }
Pen whitePen() { return makePen(0, 0, 0xFFFFFF); }
Pen nullPen() { return makePen(5, 0, 0x000000); }
Brush whiteBrush() { return solidBrush(0xFFFFFF); }
Brush blackBrush() { return solidBrush(0x000000); }
Brush grayBrush() { return solidBrush(0x808080); }
Brush lightGrayBrush() { return solidBrush(0xC0C0C0); }
Brush darkGrayBrush() { return solidBrush(0x404040); }

Font defaultGuiFont()
{
    Font f;
    f.faceName = "MS Sans Serif";
    f.height = -11; // 8 points at 96 dpi
    return f;
}

Rect Canvas::lpToDp(const Rect& r) const
{
    const Point a = lpToDp(Point{r.left, r.top});
    const Point b = lpToDp(Point{r.right, r.bottom});
    return Rect{a.x, a.y, b.x, b.y};
}

Rect Canvas::dpToLp(const Rect& r) const
{
    const Point a = dpToLp(Point{r.left, r.top});
    const Point b = dpToLp(Point{r.right, r.bottom});
    return Rect{a.x, a.y, b.x, b.y};
}

int Canvas::fontHeightForPoints(double points) const
{
    // Device pixels of the em height, then back through the mapping.
    const double pixels = points * deviceCaps().dpiY / 72.0;
    const Point origin = dpToLp(Point{0, 0});
    const Point down = dpToLp(Point{0, 10000});
    const double logicalPerPixel = std::abs(down.y - origin.y) / 10000.0;
    const long h = std::lround(pixels * logicalPerPixel);
    return -static_cast<int>(std::max(1L, h));
}

} // namespace gfx
