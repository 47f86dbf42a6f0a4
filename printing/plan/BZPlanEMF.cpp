// The schedule plan picture: column widths, preview fitting and the
// recording of the whole plan.
#include "printing/plan/BZPlanEMF.h"

#include "controls/plantrel/Plantrel.h"
#include "controls/tembar/Tembar.h"
#include "controls/tembar/TembarCtrl.h"
#include "controls/tembar/TimeScale.h"
#include "core/Settings.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/PrintContext.h"
#include "plan/PlanZeilen.h"
#include "platform/grid/Spread.h"
#include "printing/DruckZeilen.h"
#include "printing/SiGePosition.h"
#include "printing/plan/BZPlanBilder.h"
#include "printing/plan/BZPlanKopf.h"
#include "printing/plan/PrintWMFBas.h"
#include "project/modSG01.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace printing {

namespace {

int rund(double v) { return static_cast<int>(base::roundHalfEven(v)); }

double twipsProPixel() { return forms::Screen().TwipsPerPixelX(); }

constexpr const char* kMusterSatz =
    "Um ein Element in der Systemsteuerung zu öffnen, klicken Sie auf Start, zeigen auf Einstellungen, klicken "
    "auf Systemsteuerung und doppelklicken dann auf das gewünschte Symbol.";

constexpr int kKopfBreite = 667;
constexpr int kKopfHoehe = 925;
constexpr gfx::Color kGrau = gfx::rgb(192, 192, 192);
constexpr gfx::Color kKoordFarbe[5] = {0, gfx::rgb(0, 0, 0), gfx::rgb(255, 0, 0), gfx::rgb(0, 255, 0),
                                       gfx::rgb(0, 0, 255)};

struct TextSpalte {
    const char* titel;
    const char* art;
};
// Columns 12 to 16.
constexpr TextSpalte kTextSpalten[5] = {
    {"Text", "T"}, {"LV - Position", "L"}, {"Regelwerk", "R"}, {"Pläne", "P"}, {"Notizen", "A"}};

std::string zellText(const grid::Spread& ss, int c, int k)
{
    base::Variant v;
    ss.GetText(c, k, v);
    return base::CStr(v);
}

// Alignment and number format of a column by its element descriptor; a
// descriptor of another kind keeps what the column before had.
struct SpaltenArt {
    unsigned format = gfx::dt::VCenter;
    std::string zahlenFormat;
    void nach(const std::string& elem)
    {
        if (elem.empty())
            return;
        switch (elem[0]) {
        case 'M':
        case 'a':
            format = gfx::dt::VCenter;
            zahlenFormat.clear();
            break;
        case 'D':
            format = gfx::dt::VCenter | gfx::dt::Right;
            zahlenFormat.clear();
            break;
        case '#':
            format = gfx::dt::VCenter | gfx::dt::Right;
            zahlenFormat = elem;
            break;
        default:
            break;
        }
    }
    std::string text(const std::string& t) const
    {
        if (zahlenFormat.empty() || t.empty())
            return t;
        return base::Format(base::Variant(t), zahlenFormat);
    }
};

} // namespace

// ---------------------------------------------------------------- widths

bool SpalteAktiv(int c, const BZPlanDruckWahl& wahl)
{
    if (c >= 12 && c <= 16)
        return wahl.Chk[std::size_t(c - 9)] != 0;
    return true;
}

std::int32_t KoordLinienBreite(int zeilenSS1, double twipsProPixel)
{
    return rund((zeilenSS1 + 4) * 10 * twipsProPixel);
}

std::int32_t MusterTextBreite(const gfx::Canvas& dc, int n)
{
    if (n < 1 || n > 100)
        return 0;
    // Measured as the ANSI text would be: characters outside the code page
    // count as the "?" they become.
    const std::string muster = base::Left(kMusterSatz, n + 5);
    return dc.textExtent(base::fromAnsi(base::toAnsi(muster))).cx;
}

std::int32_t SpaltenBreite(const gfx::Canvas& dc, int c, BZPlanEditor& editor, const BZPlanDruckWahl& wahl)
{
    grid::Spread& ss = editor.SS(0);
    if (c == 5) {
        std::int32_t w = rund(grid::Spread::ColWidthToTwips(ss.ColWidth(5)));
        if (wahl.Chk[2] == 1)
            w += KoordLinienBreite(editor.SS(1).MaxRows(), twipsProPixel());
        return w;
    }
    if (c >= 12 && c <= 16) {
        if (!SpalteAktiv(c, wahl))
            return 0;
        return rund(MusterTextBreite(dc, wahl.LenSpin[std::size_t(c - 12)]) * twipsProPixel());
    }
    return rund(grid::Spread::ColWidthToTwips(ss.ColWidth(c)));
}

bool VorschauAnpassen(const VorschauRahmen& frame, double w, double h, VorschauRahmen& pic)
{
    if (!(w > 0) || !(h > 0))
        return false;
    const double aw = std::round(0.95 * frame.Width), ah = std::round(0.9 * frame.Height);
    pic.Left = frame.Left + 0.0025 * frame.Width;
    pic.Top = frame.Top + 0.05 * frame.Height;
    if (w < h) {
        pic.Height = h * (ah / h);
        pic.Width = (w / h) * pic.Height;
    } else {
        pic.Width = w * (aw / w);
        pic.Height = (h / w) * pic.Width;
    }
    return true;
}

int BalkenImZeitraum(const plantrel::PlantrelCtrl& chart)
{
    int n = 0;
    for (const plantrel::Task& t : chart.tasks())
        n += t.end() >= chart.rangeStart() && t.start() <= chart.rangeEnd();
    return n;
}

// ---------------------------------------------------------------- generation

namespace {

// One run of the generation; the frames and sizes it shares between steps.
struct Generierung {
    BZPlanEditor& ed;
    const BZPlanDruckWahl& wahl;
    BZPlanDateien dateien;
    const KlartextFn& klartext;
    gfx::PrintContext* kontext = nullptr;
    gfx::Canvas* dc = nullptr;
    double f = 1.0;
    int R = 0, B = 0, r = 0, h = 0, g = 0, W = 0, T = 0, Y = 0;
    int zeilen = 0;        // the grid rows printed
    int zeilenBedarf = 0;  // the row height the designations need
    int kopfBedarf = 0;    // the height the captions need
    std::vector<int> blockLinien = {};  // lines between the common blocks' rows (plan y)

    int skaliert(double hoehe) const { return static_cast<std::int16_t>(rund(hoehe * f)); }
    void rahmen(int x, int y) { kontext->setViewportOrg(gfx::Point{x, y}); }
    void schrift(int hoehe, bool fett, bool kursiv = false, bool unterstrichen = false)
    {
        WMF_SetFont(core::glPPFont, hoehe, fett, kursiv, unterstrichen);
    }
    // Pixel widths of the table's columns once measured (index = column).
    std::vector<int> gemessen = {};
    int breite(int c)
    {
        if (c >= 0 && std::size_t(c) < gemessen.size())
            return gemessen[std::size_t(c)];
        return SpalteAktiv(c, wahl) ? rund(SpaltenBreite(*dc, c, ed, wahl) / twipsProPixel()) : 0;
    }
    int textBreite(const std::string& text)
    {
        int l = 0, t = 0, rr = 0, b = 0;
        WMF_MeasureText(text, false, l, t, rr, b);
        return rr - l;
    }
    // The grid gives each column its width in the screen font; printed in
    // the print font a date or a number may need more. A column is widened
    // to its widest cell and to the widest word of its caption, as the
    // print font really draws them (the cell is narrowed by 3 and 2 units
    // each side when drawn). The designation is cut at its column instead,
    // and the text columns are measured by their character count.
    void spaltenMessen()
    {
        grid::Spread& ss = ed.SS(0);
        gemessen.assign(std::size_t(std::max(ss.MaxCols(), 0) + 1), 0);
        SpaltenArt art;
        for (int c = 2; c <= ss.MaxCols(); ++c) {
            art.nach(ed.psiaElem(c));
            // A column the grid hides (the kind, the markers, the ID, a
            // free column without a caption) is not the user's: not printed.
            ss.setCol(c);
            const bool sichtbar = !ss.ColHidden() && ss.ColWidth(c) > 0;
            int w = sichtbar && SpalteAktiv(c, wahl) ? rund(SpaltenBreite(*dc, c, ed, wahl) / twipsProPixel()) : 0;
            if (w > 0 && c != 4 && !(c >= 12 && c <= 16)) {
                int noetig = 0;
                schrift(skaliert(14), true);
                std::string titel = zellText(ss, c, 0);
                std::size_t a = 0;
                while (a < titel.size()) {
                    std::size_t e = titel.find(' ', a);
                    if (e == std::string::npos)
                        e = titel.size();
                    if (e > a)
                        noetig = std::max(noetig, textBreite(titel.substr(a, e - a)) + 4);
                    a = e + 1;
                }
                for (int k = 1; k <= ss.MaxRows(); ++k) {
                    const std::string text = art.text(zellText(ss, c, k));
                    if (text.empty())
                        continue;
                    bool fett = false;
                    if (c == 2) {
                        ss.setCol(c);
                        ss.setRow(k);
                        fett = ss.FontBold();
                    }
                    schrift(skaliert(fett ? 14 : 13), fett);
                    noetig = std::max(noetig, textBreite(text) + 10);
                }
                w = std::max(w, noetig);
            }
            gemessen[std::size_t(c)] = w;
        }
    }

    // The positions' records as read for the first text column: each of
    // the five columns reads the chain of the same record.
    std::vector<std::optional<SiGePosition>> positionen = {};
    const SiGePosition& position(int k)
    {
        if (positionen.size() <= std::size_t(k))
            positionen.resize(std::size_t(k) + 1);
        std::optional<SiGePosition>& p = positionen[std::size_t(k)];
        if (!p)
            p = LiesSiGePosition(dateien.PSGKan, k + 20);
        return *p;
    }

    std::string positionsText(int c, int k)
    {
        const SiGePosition& pos = position(k);
        const std::int32_t start = pos.Kette[std::size_t(c - 12)];
        if (start < 1)
            return {};
        std::string t = KettenText(dateien.PSFKan, dateien.PSFInd, kTextSpalten[c - 12].art, pos.Nr, start);
        if (klartext)
            t = klartext(t);
        t = base::Replace(t, "\r\n", " ");
        t = base::Replace(t, "\n", " ");
        t = base::Replace(t, "\r", " ");
        t = base::Replace(t, "\t", "    ");
        t = base::Trim(t);
        const long L = wahl.LenSpin[std::size_t(c - 12)];
        if (base::Len(t) > L)
            t = base::Left(t, L) + "...";
        return t;
    }

    // The walk below addresses cells of the window's grid; its cell editor
    // stands on the addressed cell, so the walk puts it back.
    struct Zurueck {
        grid::Spread& ss;
        const std::int32_t spalte = ss.Col(), zeile = ss.Row();
        ~Zurueck()
        {
            ss.setCol(spalte);
            ss.setRow(zeile);
        }
    };

    // The font of a designation cell: as the grid cell's (bold rows larger).
    void zellSchrift(grid::Spread& ss, int c, int k)
    {
        ss.setCol(c);
        ss.setRow(k);
        const bool fett = ss.FontBold();
        schrift(skaliert(fett ? 14 : 13), fett, ss.FontItalic(), ss.FontUnderline());
    }
    // The height of a text wrapped in a cell of width w (as it is drawn:
    // narrowed by 3 and 2 units each side).
    int umbruchHoehe(const std::string& text, int w)
    {
        int l = 0, t = 0, rr = std::max(w - 10, 1), b = 0;
        WMF_MeasureText(text, true, l, t, rr, b);
        return b - t;
    }
    int zeilenHoeheBei(int w4)
    {
        grid::Spread& ss = ed.SS(0);
        int hoehe = 0;
        for (int k = 1; k <= zeilen; ++k) {
            zellSchrift(ss, 4, k);
            hoehe = std::max(hoehe, umbruchHoehe(base::RTrim(zellText(ss, 4, k)), w4));
        }
        return hoehe;
    }

    // Measures the table before anything is drawn: the columns' widths, the
    // table's width, the row height its designations and the text factor
    // need and the height of the captions.
    void messen()
    {
        grid::Spread& ss = ed.SS(0);
        Zurueck zurueck{ss};
        spaltenMessen();
        // A designation wraps in its column; one that would need more than
        // two lines there widens the column, up to three times its width.
        schrift(skaliert(14), true);
        const int zeile = umbruchHoehe("Xg", 1000);
        if (breite(4) > 0 && std::size_t(4) < gemessen.size()) {
            int w4 = gemessen[4];
            int hoehe = zeilenHoeheBei(w4);
            while (hoehe > 2 * zeile && w4 < 3 * gemessen[4]) {
                w4 = rund(w4 * 1.15) + 1;
                hoehe = zeilenHoeheBei(w4);
            }
            gemessen[4] = w4;
            zeilenBedarf = hoehe + 4;
        }
        zeilenBedarf = std::max(zeilenBedarf, zeile + 4);
        // Table width: the columns as they are drawn.
        schrift(skaliert(14), true);
        W = 0;
        for (int c = 2; c <= ss.MaxCols(); ++c)
            W += breite(c);
        // The captions wrapped in their columns.
        for (int c = 2; c <= ss.MaxCols(); ++c) {
            const int w = breite(c);
            if (w <= 0)
                continue;
            int l = 0, t = 0, rr = w, b = 0;
            WMF_MeasureText(spaltenTitel(c, w), true, l, t, rr, b);
            kopfBedarf = std::max(kopfBedarf, b - t + 4);
        }
    }

    std::string spaltenTitel(int c, int w)
    {
        std::string titel = zellText(ed.SS(0), c, 0);
        if (c == 4)
            titel = "Leistung / Gewerk / Gefährdung";
        else if (c >= 12 && c <= 16)
            titel = kTextSpalten[c - 12].titel;
        int l = 0, t = 0, rr = 0, b = 0;
        WMF_MeasureText(titel, false, l, t, rr, b);
        if (rr - l < w)
            titel = base::Replace(titel, "- ", "");
        return titel;
    }

    void tabelle()
    {
        grid::Spread& ss = ed.SS(0);
        Zurueck zurueck{ss};
        T = W + R;

        rahmen(-W, 0);
        for (int y = -1; y <= B; y += std::max(r, 1))
            WMF_Line(0, y, W, y, 1, 0, kGrau);

        rahmen(-W, -(h + 1));
        int x = 0;
        SpaltenArt art;
        for (int c = 2; c <= ss.MaxCols(); ++c) {
            schrift(skaliert(14), true);
            const int w = breite(c);
            if (w <= 0)
                continue;
            const std::string titel = spaltenTitel(c, w);
            int l = x, t = 0, rr = x + w, b = 0;
            WMF_MeasureText(titel, true, l, t, rr, b);
            const int th = b - t;
            const int oben = rund((h - th) / 2.0);
            const int unten = std::min(th + oben, h);
            unsigned fmt = gfx::dt::Center | gfx::dt::VCenter | gfx::dt::WordBreak;
            WMF_TextBox(x, oben, x + w, unten, titel, fmt, 0, true);

            schrift(skaliert(13), false);
            art.nach(ed.psiaElem(c));
            for (int k = 1; k <= ss.MaxRows(); ++k) {
                std::string text = art.text(zellText(ss, c, k));
                unsigned format = art.format;
                if (c >= 12 && c <= 16) {
                    text = positionsText(c, k);
                    format = gfx::dt::VCenter;
                }
                if (c == 2 || c == 4)
                    zellSchrift(ss, c, k);
                const int oben2 = (k - 1) * r + h;
                if (c == 4) {
                    // The designation wraps in its column, centred in its row
                    // (the blanks the grid pads it with would make a line).
                    text = base::RTrim(text);
                    const int th = std::min(umbruchHoehe(text, w), r);
                    const int oben3 = oben2 + (r - th) / 2;
                    unsigned umbruch = gfx::dt::WordBreak | gfx::dt::NoPrefix;
                    WMF_TextBox(x + 3, oben3, x + w - 3, oben3 + th, text, umbruch, 0, true);
                    continue;
                }
                WMF_TextBox(x + 3, oben2, x + w - 3, oben2 + r, text, format);
            }
            x += w;
            WMF_Line(x, 0, x, h + B);
        }
    }

    // The coordination lines of the visible row v (grid row k) of block 1.
    void koordinationslinien(int x, int v, int k, int Yk)
    {
        grid::Spread& ss0 = ed.SS(0);
        grid::Spread& ss1 = ed.SS(1);
        const int i = (v % 4) + 1;
        const gfx::Color farbe = kKoordFarbe[i];
        const int t = v * g + 40;
        const int w5 = rund(grid::Spread::ColWidthToTwips(ss1.ColWidth(5)) / twipsProPixel());
        const int Xv = x + w5 + (v + 3) * 10;
        const int ym = rund(g / 2.0 + t);
        WMF_Line(x + w5 + 20, ym, Xv, ym, 1, 0, farbe);
        SymbolZeichnen(gfx::Rect{x + w5 + 10, t, x + w5 + 20, t + g}, i, farbe);
        const std::string schluessel = zellText(ss1, 5, k);
        int treffer = 0;
        for (int q = 1; q <= ss0.MaxRows(); ++q) {
            if (zellText(ss0, 5, q) != schluessel)
                continue;
            const int yq = rund(r / 2.0 + ((q - 1) * r - Yk));
            WMF_Line(x + w5 + 20, yq, Xv, yq, 1, 0, farbe);
            WMF_Line(Xv, yq, Xv, ym, 1, 0, farbe);
            if (++treffer > 1)
                WMF_Ellipse(Xv - 3, yq - 3, Xv + 3, yq + 3, 1, 0, farbe, farbe);
            const int oben = (q - 1) * r - Yk;
            SymbolZeichnen(gfx::Rect{x + w5 + 10, oben, x + w5 + 20, oben + r}, i, farbe);
        }
    }

    void bloecke(std::int32_t d)
    {
        static const char* titel[3] = {"Gemeinsame Schutzeinrichtungen", "Gemeinsame Zuständigkeiten",
                                       "Zuständige Gewerke"};
        // The check boxes of blocks 1, 2, 3.
        const bool an[3] = {wahl.Chk[8] == 1, wahl.Chk[0] == 1, wahl.Chk[1] == 1};
        int K = ed.SSTabTab();
        for (int b = 0; b < 3; ++b) {
            if (!an[b])
                continue;
            const int j = b + 1;
            int Yk = B + 20;
            if (b == 1 && an[0])
                Yk = B + 80 + ed.SS(1).MaxRows() * g;
            if (b == 2) {
                if (an[0] && an[1])
                    Yk = B + 140 + (ed.SS(1).MaxRows() + ed.SS(2).MaxRows()) * g;
                else if (an[0])
                    Yk = B + 80 + ed.SS(1).MaxRows() * g;
                else if (an[1])
                    Yk = B + 80 + ed.SS(2).MaxRows() * g;
            }
            ed.GeneriereGemeinsames(b);
            K = b;
            // A sheet may end above the block and between its rows.
            blockLinien.push_back(Yk);
            for (int v = 0; v <= ed.SS(j).MaxRows(); ++v)
                blockLinien.push_back(Yk + 40 + v * g);
            rahmen(-W, Yk);
            schrift(18, true);
            WMF_TextOut(10, 20, titel[b]);
            grid::Spread& ss = ed.SS(j);
            const int m = ss.MaxRows();
            int x = 0;
            schrift(skaliert(14), false);
            SpaltenArt art;
            for (int c = 1; c <= ss.MaxCols(); ++c) {
                art.nach(ed.psiaElem(c));
                const int w = breite(c);
                if (w <= 0)
                    continue;
                // A column this block hides keeps its place under the table's
                // column, empty.
                ss.setCol(c);
                if (ss.ColHidden()) {
                    x += w;
                    continue;
                }
                int v = 0;
                for (int k = 1; k <= m; ++k) {
                    ss.setRow(k);
                    // Hidden rows are left out; the rows below move up.
                    if (ss.RowHidden())
                        continue;
                    const int oben = v * g + 40;
                    WMF_TextBox(x + 3, oben, x + w - 3, oben + g, art.text(zellText(ss, c, k)), art.format);
                    WMF_Line(0, oben, W, oben, 1, 0, kGrau);
                    if (b == 0 && c == 5 && wahl.Chk[2] == 1)
                        koordinationslinien(x, v, k, Yk);
                    ++v;
                }
                x += w;
                WMF_Line(x, 40, x, m * g + 40);
            }
            ed.BZPG().setNumRows(m);
            rahmen(-W, Yk);
            ed.BZPG().PrintToDC(d, -W, -41);
            WMF_Line(0, 40, T, 40);
            WMF_Line(0, m * g + 40, T, m * g + 40);
            WMF_Line(W, 40, W, m * g + 40);
            Y = h + Yk + m * g + 41;
        }
        if (K != ed.SSTabTab())
            ed.GeneriereGemeinsames(ed.SSTabTab());
    }

    // Where a sheet may end across (plan coordinates): the table's column
    // lines, the chart's edges, the edges of the units of its coarsest
    // time scale and, where need be, of the next finer one; the header
    // column's edges.
    void spaltenLinien(Teilungslinien& l, bool mitKopf)
    {
        grid::Spread& ss = ed.SS(0);
        int x = -W;
        l.spalten.push_back(x);
        for (int c = 2; c <= ss.MaxCols(); ++c) {
            const int w = breite(c);
            if (w <= 0)
                continue;
            x += w;
            l.spalten.push_back(x);
        }
        l.spalten.push_back(0);
        l.spalten.push_back(R);
        if (mitKopf)
            l.spalten.push_back(R + kKopfBreite);
        // The time scales: an edge of a unit is a good place to end a sheet
        // where it cuts no label of another scale (a label takes about 7
        // pixels a character around its place); the finest scale's edges
        // serve where need be.
        const tembar::CTimeScaleList& zeilen = ed.BZLst().ctrl().rows();
        std::vector<const tembar::CTimeScale*> skalen;
        for (std::int32_t i = 0; i < zeilen.RowCount(); ++i)
            if (const tembar::CTimeScale* z = zeilen.Row(i); z && z->IsVisible() && !z->Units().empty())
                skalen.push_back(z);
        if (skalen.empty())
            return;
        struct Zone {
            int von, bis;
        };
        std::vector<std::vector<int>> kanten(skalen.size());
        std::vector<std::vector<Zone>> zonen(skalen.size());
        for (std::size_t i = 0; i < skalen.size(); ++i) {
            for (const tembar::CTimeScaleUnit& u : skalen[i]->Units()) {
                const gfx::Rect e = u.GetRect(*skalen[i]);
                kanten[i].push_back(e.left);
                const int breit = int(tembar::TimeScaleLabel(skalen[i]->GetTextFormat(), u.start(), u.week()).size()) * 7 + 8;
                const int a = skalen[i]->GetTextAlign();
                const int mitte = a == 0 ? e.left + breit / 2 : a == 2 ? e.right - breit / 2 : (e.left + e.right) / 2;
                zonen[i].push_back({mitte - breit / 2, mitte + breit / 2});
            }
            kanten[i].push_back(skalen[i]->Units().back().GetRect(*skalen[i]).right);
        }
        auto schneidet = [&](std::size_t i, int x) {
            if (std::binary_search(kanten[i].begin(), kanten[i].end(), x))
                return false;
            for (const Zone& z : zonen[i])
                if (x > z.von && x < z.bis)
                    return true;
            return false;
        };
        std::size_t feinste = 0;
        for (std::size_t i = 1; i < skalen.size(); ++i)
            if (skalen[i]->GetType() > skalen[feinste]->GetType())
                feinste = i;
        for (std::size_t i = 0; i < skalen.size(); ++i)
            for (int x : kanten[i]) {
                if (x <= 0 || x >= R)
                    continue;
                bool gut = true;
                for (std::size_t j = 0; j < skalen.size() && gut; ++j)
                    gut = !schneidet(j, x);
                if (gut)
                    l.spalten.push_back(x);
                else if (i == feinste)
                    l.spaltenNotfalls.push_back(x);
            }
    }

    void kopfspalte(std::int32_t hdc, bool art1, const std::string& vorlage, std::vector<std::string>& daten)
    {
        rahmen(R, -(h + 1));
        std::vector<modSG01::AendProtEintrag> eintraege;
        std::vector<std::int32_t> starts;
        std::int32_t psfInd = dateien.PSFInd;
        const int n = modSG01::AendProtLaden(dateien.PSGKan, dateien.PSFKan, psfInd, eintraege, starts);
        // The loader counts from 1; the headers take entry 1 at index 0.
        if (!eintraege.empty())
            eintraege.erase(eintraege.begin());
        const gfx::Rect box{0, Y - kKopfHoehe, kKopfBreite, Y};
        if (art1)
            PlankopfFuellen(hdc, box, daten, vorlage, eintraege, n);
        else
            StandardPlankopfZeichnen(hdc, box, daten, eintraege, n);
        const std::string grafik = daten.size() > 28 ? daten[28] : std::string();
        if (!grafik.empty())
            BildZeichnen(hdc, grafik, gfx::Rect{10, 10, kKopfBreite - 10, Y - kKopfHoehe - 10}, 2, true);
        WMF_Line(0, 0, kKopfBreite, 0, 3);
        WMF_Line(kKopfBreite, 0, kKopfBreite, Y, 3);
        WMF_Line(kKopfBreite, Y, 0, Y, 3);
    }
};

} // namespace

namespace {

// The chart draws a trade or hazard as a milestone on its start day; the
// print draws the row as the plan holds it, a bar over its stored
// duration. The milestones are stretched for the recording and made
// milestones again afterwards, one day on their start as before.
class Zeitraeume {
public:
    Zeitraeume(plantrel::PlantrelCtrl& bzp, const grid::Spread& ss, int zeilen) : bzp_(bzp)
    {
        for (int r = 1; r <= zeilen; ++r) {
            const std::int32_t id = std::int32_t(std::lround(base::Val(ss.cellText(21, r))));
            if (id < 1 || bzp.IsMileStone(id) == 0 || std::lround(base::Val(ss.cellText(3, r))) >= 2)
                continue;
            const plan::ZeilenTermin t = plan::PlanTermin(ss, r, bzp);
            if (t.meilenstein || t.dauer < 1 || t.beginn != bzp.FBd(id))
                continue;
            bzp.setIsMileStone(id, false);
            bzp.setDauer(id, t.dauer);
            gestreckt_.push_back(id);
        }
    }
    ~Zeitraeume() { zurueck(); }
    void zurueck()
    {
        for (std::int32_t id : gestreckt_)
            bzp_.setIsMileStone(id, true);
        gestreckt_.clear();
    }

private:
    plantrel::PlantrelCtrl& bzp_;
    std::vector<std::int32_t> gestreckt_;
};

} // namespace

bool ErzeugeEMF(BZPlanEditor& editor, const BZPlanDruckWahl& wahl, bool bPrintPlanKopf, std::int16_t nPlanKopfArt,
                const std::string& strUdtPlankopf, BZPlanDateien dateien, const std::string& EMFDatei,
                const KlartextFn& klartext, Teilungslinien* Linien)
{
    plantrel::PlantrelCtrl& bzp = editor.BZP();
    plantrel::PlantrelCtrl& bzpg = editor.BZPG();
    Generierung gen{editor, wahl, dateien, klartext};
    gen.f = wahl.CSScale / 100.0;
    bzp.setAutoRedraw(false);
    bzpg.setAutoRedraw(false);

    gen.r = bzp.GetZeilenhoehe();
    // The rows up to the last position; empty grid rows are not printed (a
    // header column higher than them makes the frame higher instead).
    int n = editor.SS(0).MaxRows();
    while (n > 0 && base::Trim(zellText(editor.SS(0), 2, n)).empty() && base::Trim(zellText(editor.SS(0), 4, n)).empty())
        --n;
    n = std::max(n, 1);
    bzp.setNumRows(n);
    Zeitraeume zeitraeume(bzp, editor.SS(0), n);
    gen.R = bzp.GetRight();
    gen.B = bzp.GetBottom();
    gen.r = bzp.GetZeilenhoehe();
    gen.h = editor.BZLst().ctrl().GetTimeScalesHeight();
    gen.g = bzpg.GetZeilenhoehe();
    gen.Y = gen.h + gen.B;

    // The recording goes to a name of its own, renamed over the plan file
    // only when complete.
    const std::string temp = EMFDatei + ".tmp" + std::to_string(::getpid());
    bool gezeichnet = false;
    std::exception_ptr fehler;
    WMF_Reset();
    // The chart's rows are raised for the picture when its designations or
    // its text factor need more room; the window keeps its own height (its
    // grid is not told of the change, nor of the change back).
    struct Zeilenhoehe {
        plantrel::PlantrelCtrl& bzp;
        const std::int32_t abstand = bzp.Task2TaskAbstand();
        void setzen(std::int32_t a)
        {
            auto melden = std::move(bzp.OnRasterChanged);
            bzp.OnRasterChanged = nullptr;
            bzp.setTask2TaskAbstand(a);
            bzp.OnRasterChanged = std::move(melden);
        }
        ~Zeilenhoehe()
        {
            if (bzp.Task2TaskAbstand() != abstand)
                setzen(abstand);
        }
    } zeilenhoehe{bzp};
    gen.zeilen = n;
    std::int32_t d = bzp.BeginPrinting();
    try {
        const std::int32_t hdc = d != 0 ? bzp.GetVBPrintDC() : 0;
        gen.kontext = gfx::printContextFromHandle(d);
        gen.dc = gfx::canvasFromHandle(hdc);
        if (hdc != 0 && gen.kontext && gen.dc) {
            WMF_SetDC(hdc);
            gen.messen();
            if (gen.zeilenBedarf > gen.r) {
                zeilenhoehe.setzen(zeilenhoehe.abstand + gen.zeilenBedarf - gen.r);
                gen.B = bzp.GetBottom();
                gen.r = bzp.GetZeilenhoehe();
            }
            // The head is as high as the time scales or the captions.
            gen.h = std::max(gen.h, gen.kopfBedarf);
            gen.Y = gen.h + gen.B;
        }
        if (hdc != 0 && gen.kontext && gen.dc && bzp.PrintEMF() == 1) {
            editor.BZLst().ctrl().PrintEMF(d, 0, gen.h + 1);
            {
                gen.tabelle();
                gen.bloecke(d);
                if (bPrintPlanKopf)
                    gen.Y = std::max(gen.Y, gen.h + kKopfHoehe + gen.r);
                if (Linien) {
                    // Row m's lines in device pixels (the table's frame is
                    // one pixel above the chart's rows), the blocks' lines
                    // below; none beside the header column, whose box
                    // reaches up to Y - its height.
                    *Linien = {};
                    const int kopfOben = bPrintPlanKopf ? gen.Y - kKopfHoehe - (gen.h + 1) : INT_MAX;
                    // First the first row's top: the head above it.
                    for (int m = 0; m <= n; ++m) {
                        const int y = m * gen.r - 1;
                        if (y <= kopfOben)
                            Linien->zeilen.push_back(y);
                    }
                    for (int y : gen.blockLinien)
                        if (y <= kopfOben)
                            Linien->zeilen.push_back(y);
                    // Below the rows and blocks the standard header's own
                    // rules let a sheet end between its fields.
                    if (bPrintPlanKopf && nPlanKopfArt != 1) {
                        int unten = n * gen.r - 1;
                        for (int y : gen.blockLinien)
                            unten = std::max(unten, y);
                        for (double g : StandardPlankopfQuerlinien()) {
                            const int y = kopfOben + static_cast<int>(std::lround(g * kKopfHoehe));
                            if (y >= unten && y < gen.Y - (gen.h + 1))
                                Linien->zeilen.push_back(y);
                        }
                    }
                    gen.spaltenLinien(*Linien, bPrintPlanKopf);
                }
                gen.rahmen(-gen.W, -(gen.h + 1));
                WMF_Rectangle(0, 0, gen.T, gen.Y, 3);
                WMF_Line(0, gen.h, gen.T, gen.h, 3);
                WMF_Line(0, gen.h + gen.B, gen.T, gen.h + gen.B);
                WMF_Line(gen.W, 0, gen.W, gen.Y, 3);

                std::vector<std::string> daten;
                std::int32_t psfInd = dateien.PSFInd;
                modSG01::AllgProjDatenGetPut(1, dateien.PSGKan, dateien.PSFKan, psfInd, daten);
                if (bPrintPlanKopf)
                    gen.kopfspalte(hdc, nPlanKopfArt == 1, strUdtPlankopf, daten);
                gen.rahmen(-gen.W, -(gen.h + 1));
                WMF_SetFont("Arial", 25, true);
                WMF_TextOut(0, -30, base::RTrim(daten.size() > 22 ? daten[22] : std::string()));
                gezeichnet = true;
            }
        }
    } catch (const base::RuntimeError&) {
        // A font that cannot be made or a damaged record ends this
        // generation only; the recording is closed and thrown away below.
        gezeichnet = false;
    } catch (...) {
        fehler = std::current_exception();
    }
    WMF_Reset();

    // Finishing, in every case.
    const bool gespeichert = bzp.EndPrinting(temp) == 1;
    bool fertig = false;
    if (gezeichnet && gespeichert) {
        std::error_code ec;
        std::filesystem::rename(temp, EMFDatei, ec);
        fertig = !ec;
    }
    if (!fertig) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        // No older picture may stand in for this one.
        std::filesystem::remove(EMFDatei, ec);
    }
    if (!fertig && !fehler)
        forms::MsgBox("Der Bauzeitenplan-Ausdruck konnte nicht aktualisiert werden!", forms::vbCritical, "Achtung");
    zeitraeume.zurueck();
    bzp.setAutoRedraw(true);
    bzpg.setAutoRedraw(true);
    bzp.setNumRows(editor.SS(0).MaxRows() + 1);
    bzpg.Redraw();
    if (fehler)
        std::rethrow_exception(fehler);
    return fertig;
}

} // namespace printing
