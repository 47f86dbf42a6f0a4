// Label rectangles and caption format.
#include "controls/widgora/LabelGeometry.h"

#include "platform/base/Numeric.h"

#include <ostream>

namespace widgora {

namespace {
// The runtime's integer division: both operands rounded half to even.
int intDiv(double a, double b)
{
    // Rounding comes before the division: 1007.5 twips at 15 per pixel become 1008 / 15 = 67
    // pixels, with the remainder cut off.
    const long long x = static_cast<long long>(base::roundHalfEven(a));
    const long long y = static_cast<long long>(base::roundHalfEven(b));
    // A divisor that rounds to 0, such as 0.5, gives 0 instead of dividing by zero.
    return y == 0 ? 0 : static_cast<int>(x / y);
}
} // namespace

std::ostream& operator<<(std::ostream& out, const PixelBox& b)
{
    return out << '(' << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ')';
}

PixelBox labelFullRect(double widthTwips, double heightTwips, double twipsPerPixelX, double twipsPerPixelY)
{
    return {0, 0, intDiv(widthTwips, twipsPerPixelX), intDiv(heightTwips, twipsPerPixelY)};
}

PixelBox labelTextRect(const PixelBox& full, int borderStyle, int appearance, const BorderMetrics& m)
{
    PixelBox r = full;
    if (borderStyle != 1)
        return r;
    // With the default metrics and a non-zero appearance, a 100 by 20 box becomes (3, 2)-(97, 18).
    // Nothing is clamped, so a very narrow box can end with right below left.
    const int cx = appearance == 0 ? m.cxBorder : m.cxEdge;
    const int cy = appearance == 0 ? m.cyBorder : m.cyEdge;
    r.left += 1 + cx;
    r.right -= 1 + cx;
    r.top += cy;
    r.bottom -= cy;
    return r;
}

unsigned labelTextFormat(int alignment, int vertAlign)
{
    unsigned format = 0x10; // word break
    if (alignment == 2)
        format |= 0x1;
    if (alignment == 1)
        format |= 0x2;
    // Win32 text drawing honours vertical placement for single lines, hence 0x20 goes with it.
    // Alignment 2 with VertAlign 1 gives 0x35.
    if (vertAlign == 1)
        format |= 0x4 | 0x20;
    if (vertAlign == 2)
        format |= 0x8 | 0x20;
    return format;
}

} // namespace widgora
