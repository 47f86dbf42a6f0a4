// The schedule plan as one picture: the position table of the plan editor
// beside its bar chart and time scale, up to three blocks of common entries
// below, coordination lines, a header column with the plan graphic and the
// plan header, and the heading. The picture is recorded through the
// editor's chart as an enhanced metafile in screen pixels and stored in the
// temp folder for the preview, the tiled printing and the picture export.
//
// Plan coordinates: the origin is the top-left corner of the chart's first
// row; the table lies at negative x, the time-scale band and the heading at
// negative y. Each part is drawn in a frame of its own (a viewport origin
// recorded in the metafile).
//
// The file is written under a temporary name and renamed over the plan
// file only when the whole picture is recorded, so a failed generation
// never leaves an older picture (of this or of another project) behind.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gfx {
class Canvas;
}
namespace grid {
class Spread;
}
namespace plantrel {
class PlantrelCtrl;
}
namespace tembar {
class Tembar;
}

namespace printing {

struct Teilungslinien;

// What the schedule print reaches of the plan editor window; the editor
// implements it and hands itself to the dialog.
class BZPlanEditor {
public:
    virtual ~BZPlanEditor() = default;
    // The plan's chart, the chart of the common area and the time bar.
    virtual plantrel::PlantrelCtrl& BZP() = 0;
    virtual plantrel::PlantrelCtrl& BZPG() = 0;
    virtual tembar::Tembar& BZLst() = 0;
    // Grid 0 the positions (row k shows record k + 20), 1 to 3 the common
    // protective installations, common responsibilities, responsible trades.
    virtual grid::Spread& SS(int index) = 0;
    // The tab of the common area on show (0, 1, 2).
    virtual int SSTabTab() const = 0;
    // Fills SS(kind + 1) and BZPG with the common entries of that kind.
    virtual void GeneriereGemeinsames(int kind) = 0;
    // The element descriptor of a grid column ("M", "a", "D" or a "#"
    // number format).
    virtual std::string psiaElem(int column) const = 0;
    // Whether the editor's common area is shown.
    virtual bool GZ_keitenAktiv() const = 0;
};

// The dialog's choices the picture depends on.
struct BZPlanDruckWahl {
    // Check boxes: 0 common responsibilities, 1 responsible trades, 2
    // coordination lines, 3 to 7 the text columns 12 to 16, 8 common
    // protective installations, 9 plan header; 0 off, 1 on, 2 grayed.
    std::array<std::int16_t, 10> Chk{0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // Character limits of the text columns 12 to 16.
    std::array<std::int16_t, 5> LenSpin{10, 10, 10, 10, 10};
    // Text factor in per cent.
    std::int16_t CSScale = 100;
};

// ---- Column widths of the table (twips)

// Whether grid column c is printed: the text columns 12 to 16 unless their
// box is unticked (grayed prints); every other column always.
bool SpalteAktiv(int c, const BZPlanDruckWahl& wahl);
// Room for the coordination lines: 10 pixels per row of SS(1) plus 40.
std::int32_t KoordLinienBreite(int zeilenSS1, double twipsProPixel);
// The width (dc's units) of the first n + 5 characters of the sample
// sentence in dc's font; 0 for n outside 1..100.
std::int32_t MusterTextBreite(const gfx::Canvas& dc, int n);
// The printed width of column c: the text columns by their character
// limit in dc's font, column 5 with room for the coordination lines when
// they are ticked (not grayed), others the editor's width.
std::int32_t SpaltenBreite(const gfx::Canvas& dc, int c, BZPlanEditor& editor, const BZPlanDruckWahl& wahl);

// ---- Preview fitting

struct VorschauRahmen {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const VorschauRahmen&, const VorschauRahmen&) = default;
};
// The picture box in the preview frame for a picture w x h: 95 % of the
// frame's width or 90 % of its height, keeping the picture's proportions.
// False (nothing to fit) when w or h is 0 or below (an empty picture, or -1
// for a file the metafile control cannot read).
bool VorschauAnpassen(const VorschauRahmen& frame, double w, double h, VorschauRahmen& pic);

// The bars of the chart that its time axis shows (partly or whole); a
// print whose axis shows none of the plan's bars is announced first.
int BalkenImZeitraum(const plantrel::PlantrelCtrl& chart);

// ---- Generation

// The channels of the open plan and block files.
struct BZPlanDateien {
    std::int16_t PSGKan = 0;
    std::int16_t PSFKan = 0;
    std::int32_t PSFInd = 0;
};

// The stored long text (RTF or plain) as plain text.
using KlartextFn = std::function<std::string(const std::string&)>;

// Draws the plan picture into EMFDatei. bPrintPlanKopf draws the header
// column; nPlanKopfArt 1 the header from the template strUdtPlankopf, any
// other value the standard header. True when the file was written. When
// the recording fails it shows "Der Bauzeitenplan-Ausdruck konnte nicht
// aktualisiert werden!" and returns false, with no plan file left; a
// font failure ends the generation the same way. The editor's charts get
// their redrawing and row count back in every case.
//
// The table shows the grid's visible columns only (hidden ones such as the
// kind, the markers and the ID are left out) and its rows up to the last
// position, with no empty rows after it; a header column higher than the
// rows makes the frame higher, not the table longer. A designation wraps in
// its column (which widens when one would need more than two lines), and
// the rows are raised for the lines and the text factor's font: the window's
// chart keeps its own row height. The head is as high as the time scales or
// the wrapped captions. Linien, when given, receives where a printed sheet
// may end (PrintWMFBas.h): the first row's top and the lines under the rows
// down to where the header column begins, the common blocks' row lines, the
// standard header's own rules below the rows and blocks, the table's column
// lines and the chart's time units.
bool ErzeugeEMF(BZPlanEditor& editor, const BZPlanDruckWahl& wahl, bool bPrintPlanKopf, std::int16_t nPlanKopfArt,
                const std::string& strUdtPlankopf, BZPlanDateien dateien, const std::string& EMFDatei,
                const KlartextFn& klartext, Teilungslinien* Linien = nullptr);

} // namespace printing
