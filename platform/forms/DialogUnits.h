// Positions of dialog templates: dialog units of the template's font turned
// into twips. For "MS Sans Serif" 8 a horizontal unit is a quarter of the
// font's average character width (6 pixels) and a vertical unit an eighth
// of its height (13 pixels), at 15 twips per pixel.
#pragma once

#include "platform/forms/Types.h"

namespace forms {

inline constexpr double twipsPerDialogUnitX = 6.0 / 4.0 * 15.0;
inline constexpr double twipsPerDialogUnitY = 13.0 / 8.0 * 15.0;

// The geometry of a template control at (x, y) with size (w, h) in dialog units.
inline Geometry dialogUnits(double x, double y, double w, double h)
{
    return Geometry{x * twipsPerDialogUnitX, y * twipsPerDialogUnitY, w * twipsPerDialogUnitX, h * twipsPerDialogUnitY};
}

} // namespace forms
