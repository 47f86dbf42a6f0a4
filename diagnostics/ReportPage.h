// The fonts and line steps that the report page and the products' sections
// share. Everything is in the target device's units: the screen view and a
// printed page run the same paint routine, only the origin, the columns and
// the font heights follow the device.
#pragma once

#include "platform/gfx/Canvas.h"

namespace diagnostics {

// True while painting on a printer page, into a PDF or into a recording
// (the print server's pages); false on the screen and on images.
bool IsPrinting(const gfx::Canvas& dc);

// An "Arial" font of points for the device, height -(points x vertical dpi
// / 72, rounded). False when the device reports no vertical resolution:
// no height can be worked out, so there is no font.
bool MakeReportFont(const gfx::Canvas& dc, int points, int weight, bool underline, gfx::Font& font);

// AdvanceLine with the height of "Äg" in the font selected on dc, the
// printer rule at the end of the first page when printing.
void AdvanceReportLine(const gfx::Canvas& dc, int& y, double factor);

} // namespace diagnostics
