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
#include <utility>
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

// Where a sheet of the plan may end, in the recording's device pixels (the
// picture's own coordinates before it is scaled): `zeilen` the lines between
// the table's rows (a row is never split across two sheets down); `spalten`
// the table's column lines, the chart's edges and the edges of its coarsest
// time unit; `spaltenNotfalls` the edges of finer time units, taken across
// where no line of `spalten` lies near the sheet's edge.
struct Teilungslinien {
    std::vector<std::int32_t> zeilen, spalten, spaltenNotfalls;
    bool empty() const { return zeilen.empty() && spalten.empty() && spaltenNotfalls.empty(); }
};

// One printed sheet: its place in the grid of sheets (from 1) and the strip
// of the picture it shows, in picture units from the picture's top left.
struct Kachel {
    int zeile = 0, spalte = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const Kachel&, const Kachel&) = default;
};

// The division of a picture over its sheets.
struct Kachelung {
    double s = 0;             // 1/10 mm per picture unit
    int breit = 0, hoch = 0;  // sheets printed across and down
    int leer = 0;             // sheets of the grid asked for that stay empty (not printed)
    std::vector<double> xKanten, yKanten;  // the strips' edges, picture units: breit + 1, hoch + 1 values
    std::vector<Kachel> blaetter;          // the printed sheets, row by row, each row left to right
};

// The sheets of a picture Wm x Hm (its own units) on SeitenBreit x
// SeitenHoch sheets whose net area is W x H (1/10 mm). The whole picture is
// scaled by s = Faktor or, fitted, the smaller of SeitenBreit * W / Wm and
// SeitenHoch * H / Hm, and sheet (r, c) shows the strip from the end of
// sheet (r - 1, c) and (r, c - 1) on: neighbouring sheets never overlap and
// each is filled to its edge, except that a strip ends on the last line of
// `zeilen` or `spalten` (picture units) before the edge, so that no row and
// no column is cut at a join. Where those lines would need more sheets
// than asked for, the fitted scale is lowered until they fit. Sheets the
// picture does not reach are not printed (counted in `leer`).
Kachelung Kacheln(double Wm, double Hm, double W, double H, int SeitenBreit, int SeitenHoch,
                  std::optional<double> Faktor = {}, const std::vector<double>& zeilen = {},
                  const std::vector<double>& spalten = {}, const std::vector<double>& spaltenNotfalls = {});

// The net area (1/10 mm, width and height) that WMF_Drucken gives each sheet
// on the print server's printer and paper in this orientation ("H" portrait)
// with these margins (raised to the printer's unprintable margins).
std::pair<std::int32_t, std::int32_t> WMF_Nettoflaeche(const std::string& Ausrichtung, std::int16_t ObererRand,
                                                       std::int16_t FussHoehe, std::int16_t LinkerRand,
                                                       std::int16_t RechterRand);

// The sheets WMF_Drucken prints of the metafile Datei with these arguments
// on the print server's printer and paper: what the dialog announces and the
// preview divides. Empty (no sheets, s 0) for a file that prints nothing.
Kachelung WMF_Kacheln(const metavue::CMetavueCtrl& Viewer, const std::string& Datei, int SeitenBreit,
                      int SeitenHoch, const std::string& Ausrichtung, std::optional<double> Faktor,
                      std::int16_t ObererRand, std::int16_t FussHoehe, std::int16_t LinkerRand,
                      std::int16_t RechterRand, const Teilungslinien& Linien = {});

// Prints the metafile Datei over SeitenBreit x SeitenHoch sheets through
// PPRef (Vorschau -1 screen, 0 printer; Ausrichtung "H" portrait, anything
// else landscape; Faktor in 1/10 mm per metafile unit, fitted when absent;
// margins in 1/10 mm). A missing file, a ".WMF" name or a file that is not
// a readable metafile prints nothing and says nothing; another extension or
// a zero size shows "Der Plan konnte nicht gedruckt werden (Division durch
// NULL)."; a StartDoc that is refused ends the run; a cancel in the print
// server skips the remaining sheets and still closes the document.
//
// The sheets are those of Kacheln (WMF_Kacheln tells them beforehand):
// each shows its strip of the scaled plan, clipped to it, with cut marks on
// the edges it shares with a neighbour.
void WMF_Drucken(const metavue::CMetavueCtrl& Viewer, const std::string& Datei, const std::string& Titel,
                 std::int16_t Vorschau, int SeitenBreit, int SeitenHoch, const std::string& Ausrichtung,
                 std::optional<double> Faktor, prevora::PrevoraCls& PPRef, std::int16_t ObererRand,
                 std::int16_t FussHoehe, std::int16_t LinkerRand, std::int16_t RechterRand,
                 const Teilungslinien& Linien = {});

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
