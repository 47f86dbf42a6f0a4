// The colour and style pickers of the drawing control: the 24-colour
// palette, the colour preview, and the entries of the style lists.
#pragma once

#include "platform/forms/CustomControl.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace skitzel {

// The palette's colour at a client point: three rows of eight cells 14
// pixels square, 15 apart across and 16 down; nothing between the rows or
// outside the 120 x 46 area.
std::optional<std::uint32_t> PaletteColorAt(int x, int y);

class CColorPalette : public forms::CustomControl {
public:
    CColorPalette(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "ColorPalette"; }
    // 1 and the colour when the client point lies on a cell, else 0.
    int ColorFromPoint(int x, int y, std::uint32_t& color) const;
    // A release of the left (fill) or right (frame) button on a cell.
    std::function<void(std::uint32_t color, bool frame)> picked;
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;
};

class CColorPreview : public forms::CustomControl {
public:
    CColorPreview(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "ColorPreview"; }
    // Store the colour, repaint when it changed; the previous colour.
    std::uint32_t SetFillColor(std::uint32_t color);
    std::uint32_t SetFrameColor(std::uint32_t color);
    std::uint32_t GetFillColor() const { return fill_; }
    std::uint32_t GetFrameColor() const { return frame_; }
    int repaints() const { return repaints_; }
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;

private:
    std::uint32_t fill_ = 0xFFFFFF;
    std::uint32_t frame_ = 0x000000;
    int repaints_ = 0;
};

// One entry of a style list: brush (kind 1) or pen (kind 2) sample.
struct StyleEntry {
    std::int32_t style = 0;
    std::uint32_t color = 0;
    std::int32_t hatch = 0;
    std::string text;
};

// Paints a style sample into r: a filled rectangle (kind 1) or a 3-pixel
// line across the middle (kind 2), then the entry's text centred.
void PaintStyleSample(gfx::Canvas& dc, const gfx::Rect& r, int kind, const StyleEntry& entry, bool selected);

// The owner-drawn entries of the fill-pattern menu (80 x 30; item data:
// high word 0 null, 1 solid, 2 hatched with the low word as hatch) and of
// the pen-style menu (80 x 20; a pen style), as pictures.
gfx::Image FillPatternItemPicture(std::uint32_t data, bool checked);
gfx::Image PenStyleItemPicture(std::int32_t penStyle, bool checked);

} // namespace skitzel
