// What the control kinds of this folder share: the collection errors, the
// screen's pixel measure, fonts for the canvas and text measuring, colours,
// and the shift state of a key message. Private to platform/comctl.
#pragma once

#include "platform/forms/Types.h"
#include "platform/gfx/Canvas.h"

#include <cstdint>
#include <string>

namespace comctl::detail {

// Raises a collection error (35600 index out of bounds, 35601 element not
// found, 35602 key not unique) with its text and what was asked.
[[noreturn]] void raiseCollectionError(int number, const std::string& context);

// Twips per screen pixel and the screen's dots per inch.
double tppX();
double tppY();
int screenDpi();

// The canvas font of a control font at the screen's dpi.
gfx::Font canvasFont(const forms::Font& f, bool bold);
// Height of a text line and width of a text in pixels for a font.
int lineHeight(const forms::Font& f);
int textWidth(const forms::Font& f, const std::string& text, bool prefix = false);

// The RGB value of an OLE colour (system colours resolved).
gfx::Color rgb(forms::OLE_COLOR c);
void fill(gfx::Canvas& cv, const gfx::Rect& r, forms::OLE_COLOR c);
void line(gfx::Canvas& cv, int x1, int y1, int x2, int y2, forms::OLE_COLOR c);

// The width of a vertical scroll bar (pixels).
int barWidth();

// Where a vertical scroll bar over the rows [top, bottom) puts its thumb:
// the track between the arrow buttons starts at trackTop, the thumb stands
// at thumbTop with thumbHeight (at least 8 pixels, its share of the track
// the visible share of the count rows), and may move span pixels. first is
// the 0-based row at the top.
struct BarThumb {
    int trackTop = 0;
    int thumbTop = 0;
    int thumbHeight = 0;
    int span = 0;
};
BarThumb barThumb(int top, int bottom, int count, int visible, int first);

// Paints a vertical scroll bar in the column [x0, x0 + width) from top to
// bottom: two arrow buttons, the track and the thumb at
// [thumbTop, thumbTop + thumbHeight); grey arrows when disabled.
void paintVerticalBar(gfx::Canvas& cv, int x0, int width, int top, int bottom, int thumbTop, int thumbHeight,
                      bool enabled);

// The shift mask (vbShiftMask, vbCtrlMask, vbAltMask) held now.
std::int16_t shiftNow();

// Pixel <-> twips of the client area.
inline double toTwipsX(int px) { return px * tppX(); }
inline double toTwipsY(int px) { return px * tppY(); }

} // namespace comctl::detail
