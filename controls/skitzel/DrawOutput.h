// The drawing output of the drawing control: printing into a host's device
// context (Print2hDC), enhanced and placeable Windows metafiles
// (SaveAsMetafile), bitmap files (SaveAsBitmap) and the placeholder
// variables of text fields (ReplaceVar).
//
// Device contexts are 32-bit handles (gfx::canvasFromHandle). The window
// side (the control's clip shapes and its PrintRTF event) is passed in as
// OutputHost, so the operations run without a visible control.
//
// What stays true:
// - Nothing is divided by a zero range: an empty drawing or a range of zero
//   width or height draws nothing in direct mode and writes no bitmap.
// - Files are written to a temporary name in their folder and renamed over
//   the target, so a failed write keeps the old file.
// - Both Print2hDC modes change the drawing (scaled and moved, or the
//   rich-text placeholders removed): hosts load it again before each call.
#pragma once

#include "platform/gfx/Canvas.h"

#include <cstdint>
#include <functional>
#include <string>

namespace skitzel {

class CDrawDocument;

// What the control window adds to the output.
struct OutputHost {
    // The event PrintRTF(hDC, VarName, X1, Y1, X2, Y2, Reserved).
    std::function<void(std::int32_t, const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t)>
        printRTF;
    // ApplyClipShapes(dc, colour): the clip shapes' outlines and clip region.
    std::function<void(gfx::Canvas&, gfx::Color)> applyClipShapes;
};

// Result codes of Print2hDC.
inline constexpr std::int32_t printDone = 1;
inline constexpr std::int32_t printNoDC = 0;
inline constexpr std::int32_t printCreateFailed = -2;
inline constexpr std::int32_t printCloseFailed = -3;
inline constexpr std::int32_t printPlayFailed = -4;
inline constexpr std::int32_t printDeleteFailed = -5;

// Whether a text field's text is a rich-text placeholder ("<#RTF", case-sensitive).
bool IsRtfPlaceholder(const std::string& text);

// Draws the drawing into (X1, Y1)-(X2, Y2) of hDC. Bit 0 of flags: record a
// metafile (rich-text fields go to host.printRTF with their rectangle as
// clip, then leave the drawing) and stretch it onto the rectangle; 0 when
// hDC names no canvas, -4 when it cannot be played. Without bit 0: scale
// and move the drawing's range onto the rectangle and draw it directly
// (an hDC naming no canvas draws nothing). Returns 1 when done.
std::int32_t Print2hDC(CDrawDocument& doc, std::int32_t hDC, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2, std::int32_t flags, const OutputHost& host);

// Bit 0: an enhanced metafile (0 when it cannot be written, with the
// message); bit 1: a placeable Windows metafile, after asking when the
// drawing holds polygons, text fields or images (declining gives 1; a
// failed write 0). 1 otherwise.
std::int16_t SaveAsMetafile(CDrawDocument& doc, const std::string& fileName, std::int32_t flags,
                            const OutputHost& host);
// The placeable Windows metafile of the drawing: 1 written, 0 failed (with the message).
std::int32_t WriteWindowsMetafile(const CDrawDocument& doc, const std::string& fileName);
// The drawing as a .bmp file in its range's size, or stretched to width x
// height with bit 0 of flags. 1 written; 0 no usable size or a failed write.
std::int32_t SaveAsBitmap(const CDrawDocument& doc, const std::string& fileName, std::int32_t width,
                          std::int32_t height, std::int32_t flags);
// CDrawDocument::ReplaceVar and its result; reserved is not used.
std::int32_t ReplaceVar(CDrawDocument& doc, const std::string& varName, const std::string& value,
                        std::int32_t reserved);

} // namespace skitzel
