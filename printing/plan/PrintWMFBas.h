// The printing of the schedule plan's metafile and the drawing routines the
// plan picture is made with.
//
// - The WMF_* routines draw on one module-wide target canvas, named by its
//   hDC (gfx::canvasFromHandle). They keep the pen and font they made and
//   the objects those displaced; nothing is selected back at the end of a
//   drawing, the owner of the target ends the recording. Not re-entrant:
//   one drawing at a time on the user-interface thread.
// - WMF_Drucken scales the whole metafile onto a grid of sheets (so many
//   across by so many down) of a print-server document; each sheet carries
//   one tile and short cut marks on the edges it shares with a neighbour.
// - ExcelExport writes the metafile as a PNG picture into a new workbook and
//   hands the workbook to the desktop opener.
#pragma once

#include "platform/gfx/Canvas.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <vector>

namespace metavue {
class CMetavueCtrl;
}
namespace prevora {
class PrevoraCls;
}

namespace printing {

// ---- Drawing routines (coordinates in the target's logical units)

// Makes hDC the target of every routine below (0 or an unknown handle: the
// routines draw nothing; WMF_SetFont then reports the font failure).
void WMF_SetDC(std::int32_t hDC);
// A pen (style, width, colour) selected into the target; a style other than
// 0 (solid) gives width 0, a one-pixel cosmetic pen.
void WMF_SetPen(std::optional<int> Style = {}, std::optional<int> Width = {}, std::optional<gfx::Color> Color = {});
void WMF_Line(int X1, int Y1, int X2, int Y2, std::optional<int> Width = {}, std::optional<int> Style = {},
              std::optional<gfx::Color> Color = {});
// Without FillColor the outline as four segments; with it a filled
// rectangle, solid or in the hatch style Hatch.
void WMF_Rectangle(int X1, int Y1, int X2, int Y2, std::optional<int> Width = {}, std::optional<int> Style = {},
                   std::optional<gfx::Color> Color = {}, std::optional<gfx::Color> FillColor = {},
                   std::optional<int> Hatch = {});
// An ellipse with a pen of its own and a solid fill (hollow without
// FillColor); the target's pen and brush are as before afterwards.
void WMF_Ellipse(int X1, int Y1, int X2, int Y2, int Width = 1, int Style = 0, gfx::Color Color = 0,
                 std::optional<gfx::Color> FillColor = {});
// A font of cell height Height, weight 800 bold or 500, face Name (at most
// 31 characters). Without a target: a beep, the message "Fehler beim
// Erstellen des Fonts" and error 5, which ends the drawing under way (not
// the program).
void WMF_SetFont(const std::string& Name, int Height, bool Bold = false, bool Italic = false, bool Underline = false,
                 bool StrikeOut = false);
// The text's rectangle (DrawText with CalcRect, WordBreak or SingleLine);
// the four values are in and out; nothing is drawn.
void WMF_MeasureText(const std::string& Text, bool WordWrap, int& Left, int& Top, int& Right, int& Bottom);
// The text with its reference point at (X, Y), transparent, in Color.
void WMF_TextOut(int X, int Y, const std::string& Text, gfx::Color Color = 0);
// DrawText into (X1 + 2, Y1, X2 - 2, Y2) with Format, transparent, in Color.
// Without KeepFormat the single-line flag is OR-ed into the caller's Format
// and stays there.
void WMF_TextBox(int X1, int Y1, int X2, int Y2, const std::string& Text, unsigned& Format, gfx::Color Color = 0,
                 bool KeepFormat = false);
// Forgets the target and the pen and font the routines made (a new drawing).
void WMF_Reset();

// ---- Tiled printing

// Prints the metafile Datei over SeitenBreit x SeitenHoch sheets through
// PPRef (Vorschau -1 screen, 0 printer; Ausrichtung "H" portrait, anything
// else landscape; Faktor in 1/10 mm per metafile unit, fitted when absent;
// margins in 1/10 mm). A missing file, a ".WMF" name or a file that is not
// a readable metafile prints nothing and says nothing; another extension or
// a zero size shows "Der Plan konnte nicht gedruckt werden (Division durch
// NULL)."; a StartDoc that is refused ends the run; a cancel in the print
// server skips the remaining sheets and still closes the document.
//
// The metafile keeps its proportions. Zeilengrenzen (the recording's device
// pixels, ascending) are the first row's top and then the lines under the
// rows, where a sheet may end. Given them, the rows are spread over the
// sheets down so that the fullest sheet holds as little as it can, every
// sheet ends on a row line and shows only its own rows (clipped there), and
// the scale is the largest at which the widest row and the fullest sheet
// fit; one sheet wide, the head above the first row stands on every sheet
// and a tall plan is set in columns of rows side by side when that prints
// it clearly larger. Without them the sheets down cut the picture at the
// net height. Sheets the picture does not reach are not printed.
void WMF_Drucken(const metavue::CMetavueCtrl& Viewer, const std::string& Datei, const std::string& Titel,
                 std::int16_t Vorschau, int SeitenBreit, int SeitenHoch, const std::string& Ausrichtung,
                 std::optional<double> Faktor, prevora::PrevoraCls& PPRef, std::int16_t ObererRand,
                 std::int16_t FussHoehe, std::int16_t LinkerRand, std::int16_t RechterRand,
                 const std::vector<std::int32_t>& Zeilengrenzen = {});

// The sheets down of a picture of height Hm: the band edges (0 first, Hm
// last) chosen among the row lines `grenzen` (picture units, from its top)
// so that at most `seiten` bands result and the highest is as low as it
// can be. Without row lines: one band.
std::vector<double> Seitenbaender(double Hm, const std::vector<double>& grenzen, int seiten);

// The sheets WMF_Drucken prints over a grid of SeitenBreit x SeitenHoch
// (not the print one sheet wide set by rows): for a picture of Wm x Hm on a
// net area of W x H, with Faktor and Zeilengrenzen as there (oben: the
// picture's top in the units of Zeilengrenzen), the scale (net units per
// picture unit) and, row by row, each sheet's place in the grid (from 1),
// the picture's top left relative to the sheet's net area and the height
// of the net area it shows: all of it, or the band of a sheet that ends on
// a row line (band; the rows below are clipped).
struct Blatt {
    int r = 0, c = 0;
    std::int32_t x = 0, y = 0, hoehe = 0;
    bool band = false;
};
struct Kachelung {
    double massstab = 0;
    std::vector<Blatt> blaetter;
};
Kachelung Kacheln(double Wm, double Hm, std::int32_t W, std::int32_t H, int SeitenBreit, int SeitenHoch,
                  std::optional<double> Faktor, const std::vector<std::int32_t>& Zeilengrenzen = {},
                  double oben = 0);

// The cut marks of sheet (r, c) of a SeitenBreit x SeitenHoch grid on a net
// area W x H: each mark starts at a corner and runs 50 units (5 mm) along
// an edge the sheet shares with a neighbour.
struct Schnittmarke {
    int x1, y1, x2, y2;
    friend bool operator==(const Schnittmarke&, const Schnittmarke&) = default;
};
std::vector<Schnittmarke> Schnittmarken(int r, int c, int SeitenBreit, int SeitenHoch, int W, int H);

// ---- Picture export

// The workbook that ExcelExport writes for Datei: the metafile's name with
// ".xlsx" in place of its extension.
std::string ExcelExportDatei(const std::string& Datei);
// Writes the metafile as a PNG picture into a new workbook (no grid lines,
// no headings) beside it and opens that with the desktop opener. A file that
// cannot be read or written shows "Error: " and the reason; nothing else.
void ExcelExport(const std::string& Datei);

} // namespace printing
