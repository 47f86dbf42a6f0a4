// Symbols and picture files in the schedule plan picture.
#include "printing/plan/BZPlanBilder.h"

#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Wmf.h"
#include "printing/plan/PrintWMFBas.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace printing {

namespace {

// Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
int rund(double v) { return static_cast<int>(base::roundHalfEven(v)); }

std::string gross(std::string s)
{
    // The parameter is unsigned char because toupper is undefined for negative values, which the
    // bytes of UTF-8 umlauts would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

void nichtDruckbar(const std::string& Datei)
{
    forms::MsgBox("Die Bilddatei '" + gross(Datei) + "' kann nicht gedruckt werden. \nDivision durch NULL!",
                  forms::vbCritical, "Achtung");
}

} // namespace

void SymbolZeichnen(const gfx::Rect& box, int Art, gfx::Color Farbe)
{
    const int w = std::abs(box.right - box.left), h = std::abs(box.bottom - box.top);
    int x1, y1, seite;
    if (w >= h) {
        x1 = box.left;
        y1 = box.top;
        seite = h;
    } else {
        x1 = box.left;
        // A box 20 wide and 50 high from top 0 gives y1 = 15, so the square runs from 15 to 35.
        y1 = rund((h - w) / 2.0 + box.top);
        seite = w;
    }
    const int x2 = x1 + seite, y2 = y1 + seite;
    // Middle of the square's width, where the triangle has its apex.
    const int m = rund(x1 + seite / 2.0);
    switch (Art) {
    case 1:
        WMF_Line(x1, y1, x2, y2, 2, 0, Farbe);
        WMF_Line(x2, y1, x1, y2, 2, 0, Farbe);
        break;
    case 2:
        WMF_Rectangle(x1, y1, x2, y2, 2, 0, Farbe);
        break;
    case 3:
        WMF_Ellipse(x1, y1, x2, y2, 2, 0, Farbe);
        break;
    case 4:
        WMF_Line(m, y1, x1, y2, 2, 0, Farbe);
        WMF_Line(x1, y2, x2, y2, 2, 0, Farbe);
        WMF_Line(x2, y2, m, y1, 2, 0, Farbe);
        break;
    default:
        break; // another kind has no symbol
    }
}

// Example: a 200 x 50 picture fitted into a box from (0, 0) to (100, 50) has the ratios 0.5 and 1,
// so s is 0.5 and the right edge 100. Centred, its top is 12.5, rounded to 12, and its bottom 37.
// When fitting, w and h must not be 0; the drawing routines below check this before they call.
gfx::Rect BildZiel(const gfx::Rect& box, double w, double h, int Ausrichtung, bool Einpassen)
{
    double s = 1.0;
    // The factor may exceed 1, so a small picture is enlarged; without fitting, a large one may
    // extend beyond the box.
    if (Einpassen)
        s = std::min(std::abs((box.right - box.left) / w), std::abs((box.bottom - box.top) / h));
    gfx::Rect z;
    z.left = box.left;
    z.right = rund(w * s + box.left);
    const double bh = s * h;
    switch (Ausrichtung) {
    case 1:
        z.top = box.top;
        break;
    case 3:
        z.top = rund(box.bottom - bh);
        break;
    default:
        z.top = rund(box.top + (box.bottom - box.top) / 2.0 - bh / 2.0);
        break;
    }
    // Counted from the rounded top, so that rounding the top moves the picture instead of changing
    // its height.
    z.bottom = rund(bh + z.top);
    return z;
}

void BildEMFZeichnen(std::int32_t hDC, const std::string& Datei, const gfx::Rect& box, int Ausrichtung,
                     bool Einpassen)
{
    gfx::Metafile emf;
    try {
        emf = gfx::Metafile::load(Datei);
    } catch (const base::RuntimeError&) {
        return; // a file that cannot be read as a metafile draws nothing
    }
    // The size depends on the screen's device values as well as on the header, and so does the
    // printed size when the picture is not fitted.
    const gfx::Size px = gfx::measuredPixelSize(emf.header(), forms::screenDeviceCaps());
    if (px.cx == 0 || px.cy == 0) {
        nichtDruckbar(Datei);
        return;
    }
    // The size check comes first, so an empty picture is reported even when hDC has no canvas.
    gfx::Canvas* dc = gfx::canvasFromHandle(hDC);
    if (!dc)
        return;
    try {
        emf.play(*dc, BildZiel(box, px.cx, px.cy, Ausrichtung, Einpassen));
    } catch (const base::RuntimeError&) {
        // Damage found while playing: what came before stays, the header
        // goes on with its next step.
    }
}

void BildWMFZeichnen(std::int32_t hDC, const std::string& Datei, const gfx::Rect& box, int Ausrichtung,
                     bool Einpassen)
{
    gfx::WindowsMetafile wmf;
    try {
        wmf = gfx::WindowsMetafile::load(Datei);
    } catch (const base::RuntimeError&) {
        return;
    }
    // Only the placeable header gives the picture a size.
    const gfx::Rect bb = wmf.isPlaceable() ? wmf.boundingBox() : gfx::Rect{};
    // The absolute values accept a bounding box whose edges are stored in reverse order. A file
    // without the placeable header arrives here with an all-zero box and so gets the message.
    const int w = std::abs(bb.right - bb.left), h = std::abs(bb.bottom - bb.top);
    if (w == 0 || h == 0) {
        nichtDruckbar(Datei);
        return;
    }
    gfx::Canvas* dc = gfx::canvasFromHandle(hDC);
    if (!dc)
        return;
    try {
        wmf.play(*dc, BildZiel(box, w, h, Ausrichtung, Einpassen));
    } catch (const base::RuntimeError&) {
        // damage while playing: nothing more of this picture
    }
}

void BildBMPZeichnen(std::int32_t hDC, const std::string& Datei, const gfx::Rect& box, int Ausrichtung,
                     bool Einpassen)
{
    std::error_code ec;
    // With the error code, a missing file or a folder ends quietly here instead of throwing.
    if (!std::filesystem::is_regular_file(Datei, ec))
        return;
    gfx::Image bild;
    try {
        bild = gfx::Image::load(Datei);
    } catch (const base::RuntimeError&) {
        return;
    }
    // A file that fails to load has already returned without a message; this reports one that
    // loaded but has no area.
    if (bild.isNull() || bild.width() == 0 || bild.height() == 0) {
        nichtDruckbar(Datei);
        return;
    }
    gfx::Canvas* dc = gfx::canvasFromHandle(hDC);
    if (!dc)
        return;
    // The source rectangle is the whole bitmap, so the target rectangle alone decides the scaling.
    dc->drawImage(BildZiel(box, bild.width(), bild.height(), Ausrichtung, Einpassen), bild,
                  gfx::Rect{0, 0, bild.width(), bild.height()});
}

bool BildZeichnen(std::int32_t hDC, const std::string& Datei, const gfx::Rect& box, int Ausrichtung, bool Einpassen)
{
    // A name shorter than four characters is compared whole. "plan.jpeg" yields "JPEG" and returns
    // false. True means only that a routine was chosen by the ending, not that it drew anything.
    const std::string ext = gross(Datei.size() >= 4 ? Datei.substr(Datei.size() - 4) : Datei);
    if (ext == ".EMF")
        BildEMFZeichnen(hDC, Datei, box, Ausrichtung, Einpassen);
    else if (ext == ".WMF")
        BildWMFZeichnen(hDC, Datei, box, Ausrichtung, Einpassen);
    else if (ext == ".BMP")
        BildBMPZeichnen(hDC, Datei, box, Ausrichtung, Einpassen);
    else
        return false;
    return true;
}

} // namespace printing
