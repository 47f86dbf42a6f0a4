// Geometry of the label user control: its full and text rectangles in
// pixels from the extender's size in twips, and the text format of its
// caption. Kept apart from painting so that it can be checked on its own.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace widgora {

struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};
// "(left, top)-(right, bottom)", for failed comparisons in tests.
std::ostream& operator<<(std::ostream& out, const PixelBox& b);

// The system's border and three-dimensional edge sizes.
struct BorderMetrics {
    int cxBorder = 1;
    int cyBorder = 1;
    int cxEdge = 2;
    int cyEdge = 2;
};

// 0, 0 to width \ twipsPerPixelX, height \ twipsPerPixelY; both operands of
// the integer division are rounded to whole numbers first.
PixelBox labelFullRect(double widthTwips, double heightTwips, double twipsPerPixelX, double twipsPerPixelY);
// The full rectangle, set in for BorderStyle 1: left and right by 1 + cx,
// top and bottom by cy; cx, cy the border metrics for a flat appearance and
// the edge metrics for a three-dimensional one.
PixelBox labelTextRect(const PixelBox& full, int borderStyle, int appearance, const BorderMetrics& m);
// Word break, plus centre (Alignment 2) or right (1), plus vertical centre
// or bottom with a single line (VertAlign 1 or 2).
unsigned labelTextFormat(int alignment, int vertAlign);

} // namespace widgora
