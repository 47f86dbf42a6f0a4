// Symbols and pictures of the schedule plan picture: the kind symbols of
// the coordination lines, and logo and plan-graphic files (enhanced
// metafiles, placeable Windows metafiles, bitmaps) fitted into a cell.
//
// Picture files are named by project data and may come from anywhere:
// they are read only, through the bounded readers of platform/gfx, and a
// damaged or unreadable file draws nothing.
#pragma once

#include "platform/gfx/Canvas.h"

#include <cstdint>
#include <string>

namespace printing {

// The marker of kind Art (1 cross, 2 square outline, 3 circle, 4 triangle
// with its apex up; others nothing) in the largest square of the box: at
// its left edge when the box is wider than high, else centred vertically.
// Pen width 2 in Farbe on the target of the WMF_* routines.
void SymbolZeichnen(const gfx::Rect& box, int Art, gfx::Color Farbe);

// Where a picture of w x h units goes in box: its left edge at the box's
// left edge; Ausrichtung 1 top, 2 centred, 3 bottom; scaled by the smaller
// of the two box-to-picture ratios when Einpassen, else 1.
gfx::Rect BildZiel(const gfx::Rect& box, double w, double h, int Ausrichtung, bool Einpassen);

// The picture file drawn into box on hDC. A size of 0 (an empty picture, a
// Windows metafile without its placeable header) shows "Die Bilddatei
// '<NAME>' kann nicht gedruckt werden. " / "Division durch NULL!" and draws
// nothing; a missing or damaged file draws nothing and says nothing.
void BildEMFZeichnen(std::int32_t hDC, const std::string& Datei, const gfx::Rect& box, int Ausrichtung,
                     bool Einpassen);
void BildWMFZeichnen(std::int32_t hDC, const std::string& Datei, const gfx::Rect& box, int Ausrichtung,
                     bool Einpassen);
void BildBMPZeichnen(std::int32_t hDC, const std::string& Datei, const gfx::Rect& box, int Ausrichtung,
                     bool Einpassen);
// By the last four characters of the name (any case): ".EMF", ".WMF",
// ".BMP"; any other ending draws nothing. False when nothing was tried.
bool BildZeichnen(std::int32_t hDC, const std::string& Datei, const gfx::Rect& box, int Ausrichtung,
                  bool Einpassen);

} // namespace printing
