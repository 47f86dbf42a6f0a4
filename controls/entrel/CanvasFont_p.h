// The drawing font for the control's font on a given canvas.
#pragma once

#include "controls/entrel/EntrelCtrl.h"
#include "platform/gfx/Canvas.h"

namespace entrel::detail {

inline gfx::Font canvasFontOf(const EntrelFont& f, const gfx::Canvas& canvas)
{
    gfx::Font font;
    font.faceName = f.name;
    font.height = canvas.fontHeightForPoints(f.size);
    font.weight = f.bold ? 700 : 400;
    font.italic = f.italic;
    font.underline = f.underline;
    font.strikeOut = f.strikethrough;
    return font;
}

} // namespace entrel::detail
