// The balloon tool tip of ShowToolTipWindow: a rounded box with a small
// triangular stem whose tip points at a position in its parent window. It
// is a shaped child window of the forms runtime (the parent shows around
// the balloon), painted on a canvas, and takes no mouse or keyboard input.
// One exists per process at most (held by the exports).
//
// Geometry in window pixels, W x H the window's size, b the stem's base:
//   stem 1  top,    b = W * 0.1  box (0, 15)-(W, H)      stem (b,15) (b,0) (b+15,15)
//   stem 2  top,    b = W * 0.9  box (0, 15)-(W, H)      stem (b,15) (b,0) (b-15,15)
//   stem 3  bottom, b = W * 0.9  box (0, 0)-(W, H-14)    stem (b,H-15) (b,H) (b-15,H-15)
//   other   bottom, b = W * 0.1  box (0, 0)-(W, H-14)    stem (b,H-15) (b,H) (b+15,H-15)
// (products truncated toward zero); corners rounded with a 10 x 10 ellipse.
#pragma once

#include "platform/forms/CustomControl.h"
#include "platform/gfx/Canvas.h"

#include <array>
#include <cstdint>
#include <string>

namespace utilor {

inline constexpr int kStemHeight = 15;
inline constexpr int kStemWidth = 15;

// The window's place in the parent's client pixels for the stem's tip at
// (x, y) and a measured text of textWidth x textHeight pixels (its ink
// box): W = textWidth + 10 + 20, H = textHeight + 10 + 10 + 15, at least
// 50 wide so that the stem lies between the rounded corners.
gfx::Rect balloonPlacement(int x, int y, std::int16_t stem, int textWidth, int textHeight);

// The box and the stem of a W x H window.
struct BalloonShape {
    gfx::Rect box;
    std::array<gfx::Point, 3> stem;  // base, tip, base
};
BalloonShape balloonShape(int width, int height, std::int16_t stem);

// The tool-tip window.
class ToolTipWindow : public forms::CustomControl {
public:
    ToolTipWindow(forms::Parent parent, const gfx::Rect& place, std::int16_t stem, std::string text,
                  std::string fontName, std::int16_t fontSize);

    std::string_view TypeName() const override { return "ToolTip"; }
    std::string windowText() const override { return "ToolTip"; }
    bool windowShape(gfx::Region& shape) const override;
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

    // The font at the given vertical resolution: height -(size x dpi / 72,
    // rounded), normal weight.
    gfx::Font font(int dpiY) const;
    std::int16_t stem() const { return stem_; }
    const std::string& text() const { return text_; }

private:
    std::int16_t stem_;
    std::string text_;
    std::string fontName_;
    std::int16_t fontSize_;
};

// The ink box of text drawn in font at dpi (its path's points), as width
// and height in pixels; 0 x 0 for an empty text.
gfx::Size measureBalloonText(const std::string& text, const gfx::Font& font, int dpi);

} // namespace utilor
