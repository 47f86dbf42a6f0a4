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
    // The classic desktop scheme, by system colour index; the one table of
    // the program (the forms runtime and every self-painting control use it).
    static constexpr Color table[] = {
        rgb(212, 208, 200), // 0 scroll bar
        rgb(58, 110, 165),  // 1 desktop
        rgb(10, 36, 106),   // 2 active caption
        rgb(128, 128, 128), // 3 inactive caption
        rgb(212, 208, 200), // 4 menu
        rgb(255, 255, 255), // 5 window
        rgb(0, 0, 0),       // 6 window frame
        rgb(0, 0, 0),       // 7 menu text
        rgb(0, 0, 0),       // 8 window text
        rgb(255, 255, 255), // 9 caption text
        rgb(212, 208, 200), // 10 active border
        rgb(212, 208, 200), // 11 inactive border
        rgb(128, 128, 128), // 12 application workspace
        rgb(10, 36, 106),   // 13 highlight
        rgb(255, 255, 255), // 14 highlight text
        rgb(212, 208, 200), // 15 button face
        rgb(128, 128, 128), // 16 button shadow
        rgb(128, 128, 128), // 17 grey text
        rgb(0, 0, 0),       // 18 button text
        rgb(212, 208, 200), // 19 inactive caption text
        rgb(255, 255, 255), // 20 button highlight
        rgb(64, 64, 64),    // 21 3-D dark shadow
        rgb(212, 208, 200), // 22 3-D light
        rgb(0, 0, 0),       // 23 tool-tip text
        rgb(255, 255, 225), // 24 tool-tip background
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
