// The drawing routines of the plan picture, the tiled printing of its
// metafile and its export into a workbook.
#include "printing/plan/PrintWMFBas.h"

#include "controls/metavue/MetavueCtrl.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/files/Process.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/xls/PictureWorkbook.h"
#include "printing/DruckEinrichtung.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "platform/preview/PreviewControl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace printing {

namespace {

// The module state of the drawing routines. Canvas objects are values, so
// "deleting" a pen or font is forgetting it; what matters is which object
// was displaced from the target first, so that the owner finds it there.
struct WmfState {
    std::int32_t hDC = 0;
    std::optional<gfx::Pen> oldPen;   // displaced by the first WMF_SetPen
    std::optional<gfx::Font> oldFont; // displaced by the first WMF_SetFont
};
WmfState& wmf()
{
    static WmfState s;
    return s;
}

gfx::Canvas* target() { return gfx::canvasFromHandle(wmf().hDC); }

int roundInt(double v) { return static_cast<int>(base::roundHalfEven(v)); }

} // namespace

void WMF_SetDC(std::int32_t hDC)
{
    WmfState& s = wmf();
    if (s.hDC != hDC) {
        // Another target: what was displaced belongs to the old one.
        s.oldPen.reset();
        s.oldFont.reset();
    }
    s.hDC = hDC;
}

void WMF_Reset() { wmf() = WmfState{}; }

void WMF_SetPen(std::optional<int> Style, std::optional<int> Width, std::optional<gfx::Color> Color)
{
    int style = Style.value_or(0);
    int width = Width.value_or(1);
    if (style != 0)
        width = 0;
    gfx::Canvas* dc = target();
    if (!dc)
        return;
    const gfx::Pen displaced = dc->selectPen(gfx::makePen(style, width, Color.value_or(0)));
    if (!wmf().oldPen)
        wmf().oldPen = displaced;
}

void WMF_Line(int X1, int Y1, int X2, int Y2, std::optional<int> Width, std::optional<int> Style,
              std::optional<gfx::Color> Color)
{
    WMF_SetPen(Style, Width, Color);
    if (gfx::Canvas* dc = target()) {
        dc->moveTo(X1, Y1);
        dc->lineTo(X2, Y2);
    }
}

void WMF_Rectangle(int X1, int Y1, int X2, int Y2, std::optional<int> Width, std::optional<int> Style,
                   std::optional<gfx::Color> Color, std::optional<gfx::Color> FillColor, std::optional<int> Hatch)
{
    WMF_SetPen(Style, Width, Color);
    gfx::Canvas* dc = target();
    if (!dc)
        return;
    if (!FillColor) {
        dc->moveTo(X1, Y1);
        dc->lineTo(X2, Y1);
        dc->lineTo(X2, Y2);
        dc->lineTo(X1, Y2);
        dc->lineTo(X1, Y1);
        return;
    }
    // The fill brush stays selected (the brush it displaces is not kept).
    dc->selectBrush(Hatch ? gfx::hatchBrush(*Hatch, *FillColor) : gfx::solidBrush(*FillColor));
    dc->rectangle(X1, Y1, X2, Y2);
}

void WMF_Ellipse(int X1, int Y1, int X2, int Y2, int Width, int Style, gfx::Color Color,
                 std::optional<gfx::Color> FillColor)
{
    gfx::Canvas* dc = target();
    if (!dc)
        return;
    const gfx::Pen oldPen = dc->selectPen(gfx::makePen(Style, Width, Color));
    const gfx::Brush oldBrush = dc->selectBrush(FillColor ? gfx::solidBrush(*FillColor) : gfx::nullBrush());
    dc->ellipse(X1, Y1, X2, Y2);
    dc->selectPen(oldPen);
    dc->selectBrush(oldBrush);
}

void WMF_SetFont(const std::string& Name, int Height, bool Bold, bool Italic, bool Underline, bool StrikeOut)
{
    gfx::Canvas* dc = target();
    if (!dc) {
        // No device to make the font on: the drawing under way cannot go
        // on, but the program does.
        forms::Beep();
        forms::MsgBox("Fehler beim Erstellen des Fonts", forms::vbOKOnly);
        throw base::RuntimeError(5, "Fehler beim Erstellen des Fonts", "WMF_SetFont " + Name);
    }
    gfx::Font f;
    f.height = Height;
    f.width = 0;
    f.escapement = 0;
    f.orientation = 0;
    f.weight = Bold ? 800 : 500;
    f.italic = Italic;
    f.underline = Underline;
    f.strikeOut = StrikeOut;
    f.charSet = 1;
    // LOGFONT holds 31 characters of the face and the terminating zero.
    f.faceName = Name.substr(0, 31);
    const gfx::Font displaced = dc->selectFont(f);
    if (!wmf().oldFont)
        wmf().oldFont = displaced;
}

void WMF_MeasureText(const std::string& Text, bool WordWrap, int& Left, int& Top, int& Right, int& Bottom)
{
    gfx::Canvas* dc = target();
    if (!dc)
        return;
    gfx::Rect r{Left, Top, Right, Bottom};
    dc->drawText(Text, r, gfx::dt::CalcRect | (WordWrap ? gfx::dt::WordBreak : gfx::dt::SingleLine));
    Left = r.left;
    Top = r.top;
    Right = r.right;
    Bottom = r.bottom;
}

void WMF_TextOut(int X, int Y, const std::string& Text, gfx::Color Color)
{
    gfx::Canvas* dc = target();
    if (!dc)
        return;
    dc->setBkMode(gfx::BkMode::Transparent);
    dc->setTextColor(Color);
    dc->textOut(X, Y, Text);
}

void WMF_TextBox(int X1, int Y1, int X2, int Y2, const std::string& Text, unsigned& Format, gfx::Color Color,
                 bool KeepFormat)
{
    if (!KeepFormat)
        Format |= gfx::dt::SingleLine;
    gfx::Canvas* dc = target();
    if (!dc)
        return;
    dc->setBkMode(gfx::BkMode::Transparent);
    dc->setTextColor(Color);
    gfx::Rect r{X1 + 2, Y1, X2 - 2, Y2};
    dc->drawText(Text, r, Format);
}

// ---------------------------------------------------------------- tiling

namespace {

// The bands of [0, Hm] on the lines g (ascending, inside) that a greedy
// fill makes when none may be higher than hb; empty when a row is higher.
std::vector<double> fuellen(double Hm, const std::vector<double>& g, double hb)
{
    std::vector<double> b{0};
    std::size_t i = 0;
    while (Hm - b.back() > hb) {
        std::size_t weit = i;
        while (weit < g.size() && g[weit] - b.back() <= hb)
            ++weit;
        if (weit == i)
            return {};
        b.push_back(g[weit - 1]);
        i = weit;
    }
    b.push_back(Hm);
    return b;
}

// At most `seiten` bands of [0, Hm] whose highest is as low as it can be.
std::vector<double> teilen(double Hm, const std::vector<double>& g, int seiten)
{
    double lo = 0, hi = Hm;
    std::vector<double> best = {0, Hm};
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        std::vector<double> b = fuellen(Hm, g, mid);
        if (!b.empty() && static_cast<int>(b.size()) - 1 <= seiten) {
            best = std::move(b);
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return best;
}

double hoechstes(const std::vector<double>& b)
{
    double h = 0;
    for (std::size_t i = 1; i < b.size(); ++i)
        h = std::max(h, b[i] - b[i - 1]);
    return h;
}

// A plan one sheet wide set by its rows: the head (heading, time scale,
// captions) on top of every column of rows, the rows in k columns side by
// side on a sheet when that prints them clearly larger (a tall plan on a
// wide sheet), the columns spread over the sheets down; each strip clipped
// to its own rows. k is the count that gives the largest scale.
void ZeilenSetzen(const gfx::Metafile& emf, double Wm, double Hm, int SeitenHoch,
                  const std::vector<std::int32_t>& Zeilengrenzen, prevora::PrevoraCls& PPRef)
{
    using namespace prevora;
    const double W = PPRef.NettoDruckBreite(), H = PPRef.NettoDruckHöhe();
    const double oben = emf.header().bounds.top;
    const double kopf = std::clamp(Zeilengrenzen.front() - oben, 0.0, Hm);
    const double rumpf = Hm - kopf;
    std::vector<double> g;
    for (std::size_t i = 1; i < Zeilengrenzen.size(); ++i)
        g.push_back(Zeilengrenzen[i] - oben - kopf);
    constexpr double luecke = 50;  // between two columns of rows, 1/10 mm
    double s = 0;
    int spalten = 1;
    std::vector<double> baender;
    for (int k = 1; k <= 6; ++k) {
        std::vector<double> b = Seitenbaender(rumpf, g, SeitenHoch * k);
        const int n = static_cast<int>(b.size()) - 1;
        if (k > 1 && n < k)
            break;
        const double sk = std::min((W - (k - 1) * luecke) / (k * Wm), H / (kopf + hoechstes(b)));
        // A further column must print the plan clearly larger.
        if (sk > s * 1.05) {
            s = sk;
            spalten = k;
            baender = std::move(b);
        }
    }
    const int n = static_cast<int>(baender.size()) - 1;
    const int blaetter = (n + spalten - 1) / spalten;
    // One strip: the picture played at x with its top versatz above the
    // sheet's top, only [y1, y2) of the sheet showing.
    auto zeigen = [&](double x, double y1, double y2, double versatz) {
        gfx::Canvas* cv = PreviewCtl().canvas();
        if (!cv)
            return;
        const int stand = cv->saveDC();
        std::int32_t cx1 = roundInt(x) - 10, cy1 = roundInt(y1), cx2 = roundInt(x + Wm * s) + 10, cy2 = roundInt(y2);
        PPRef.BereichToPage(cx1, cy1, cx2, cy2, DRUCK_BEREICH_NORMAL);
        cv->intersectClipRect(cx1, cy1, cx2, cy2);
        std::int32_t X1 = roundInt(x), Y1 = roundInt(-versatz), X2 = roundInt(x + Wm * s),
                     Y2 = roundInt(Hm * s - versatz);
        PPRef.PlayEnhancedMetaFile(emf, X1, Y1, X2, Y2, DRUCK_BEREICH_NORMAL);
        cv->restoreDC(stand);
    };
    for (int blatt = 0; blatt < blaetter; ++blatt) {
        forms::DoEvents();
        // After a cancel the remaining sheets are skipped; the document is still closed.
        if (PPRef.Abgebrochen())
            break;
        PPRef.IntersectNettoDruckbereich();
        for (int j = 0; j < spalten; ++j) {
            const std::size_t i = static_cast<std::size_t>(blatt * spalten + j);
            if (i >= static_cast<std::size_t>(n))
                break;
            const double x = j * (Wm * s + luecke);
            zeigen(x, 0, kopf * s, 0);
            zeigen(x, kopf * s, (kopf + baender[i + 1] - baender[i]) * s, baender[i] * s);
        }
        if (blatt + 1 < blaetter)
            PPRef.NewPage(TYPE_NORMAL, false);
    }
}

} // namespace


std::vector<Schnittmarke> Schnittmarken(int r, int c, int SeitenBreit, int SeitenHoch, int W, int H)
{
    constexpr int L = 50;
    std::vector<Schnittmarke> m;
    if (SeitenHoch > 1 && r > 1) {
        m.push_back({0, 0, L, 0});
        m.push_back({W, 0, W - L, 0});
    }
    if (SeitenHoch > 1 && r != SeitenHoch) {
        m.push_back({0, H, L, H});
        m.push_back({W, H, W - L, H});
    }
    if (SeitenBreit > 1 && c > 1) {
        m.push_back({0, 0, 0, L});
        m.push_back({0, H, 0, H - L});
    }
    if (SeitenBreit > 1 && c != SeitenBreit) {
        m.push_back({W, 0, W, L});
        m.push_back({W, H, W, H - L});
    }
    return m;
}

void WMF_Drucken(const metavue::CMetavueCtrl& Viewer, const std::string& Datei, const std::string& Titel,
                 std::int16_t Vorschau, int SeitenBreit, int SeitenHoch, const std::string& Ausrichtung,
                 std::optional<double> Faktor, prevora::PrevoraCls& PPRef, std::int16_t ObererRand,
                 std::int16_t FussHoehe, std::int16_t LinkerRand, std::int16_t RechterRand,
                 const std::vector<std::int32_t>& Zeilengrenzen)
{
    using namespace prevora;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Datei, ec))
        return;
    SeitenBreit = std::max(SeitenBreit, 1);
    SeitenHoch = std::max(SeitenHoch, 1);

    std::string ext = Datei.size() >= 3 ? Datei.substr(Datei.size() - 3) : Datei;
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::toupper(ch); });
    if (ext == "WMF")
        return;
    double Wm = 0, Hm = 0;
    if (ext == "EMF") {
        Wm = Viewer.GetEMFWidth(Datei);
        Hm = Viewer.GetEMFHeight(Datei);
    }
    // The viewer reports -1 for a file it cannot read; that is the "cannot
    // be opened" case below, not a size to divide by.
    if (Wm == 0 || Hm == 0) {
        forms::MsgBox("Der Plan konnte nicht gedruckt werden (Division durch NULL).\n(Modul: WMF_Drucken)",
                      forms::vbCritical, "Achtung");
        return;
    }
    gfx::Metafile emf;
    try {
        emf = gfx::Metafile::load(Datei);
    } catch (const base::RuntimeError&) {
        // A metafile that cannot be opened prints nothing, silently.
        return;
    }
    if (Wm < 0 || Hm < 0)
        return;

    const bool hochformat = Ausrichtung == "H";
    std::int32_t uLeft = 0, uRight = 0, uTop = 0, uBottom = 0;
    PPRef.GetUnprintableAreas(&uLeft, &uRight, &uTop, &uBottom, hochformat ? 1 : 2);
    PPRef.setRechterRand(std::max<std::int32_t>(RechterRand, uRight));
    PPRef.setLinkerRand(std::max<std::int32_t>(LinkerRand, uLeft));
    PPRef.setObererRand(std::max<std::int32_t>(ObererRand, uTop));
    PPRef.setFussHöhe(FussHoehe);

    PPRef.setInvisibleElements(OPTION_SEITE_EINRICHTEN + OPTION_DOKUMENTSTRUKTUR + OPTION_NACH_TEXT_SUCHEN);
    PPRef.setPrintDlgFlagsEx(HIDE_SCREEN_BUTTON);
    PPRef.setDruckkopfname("");
    PPRef.setDruckkopfdatei("");
    PPRef.setKopfHöhe(0);
    PPRef.setLegendenHöhe(0);
    PPRef.setAbstandNettoBereich(0);
    PPRef.setMarginMode(SET_RECHTENRAND);
    PPRef.setFußZeile(PP_KEIN_FUSS);
    SetDruckEinstellungen(PPRef, true);

    PREVORA_PREVIEWMODE mode = Vorschau == 0 ? PREV_MODE_DRUCKER : PREV_MODE_BILDSCHIRM;
    // A refused start (print dialog cancelled, no printer) has no document
    // to draw on: stop here.
    if (!PPRef.StartDoc(mode, 1, Titel, hochformat ? "H" : "Q", TYPE_NORMAL))
        return;

    const std::int32_t W = PPRef.NettoDruckBreite();
    const std::int32_t H = PPRef.NettoDruckHöhe();
    if (!Faktor && SeitenBreit == 1 && Zeilengrenzen.size() >= 2) {
        ZeilenSetzen(emf, Wm, Hm, SeitenHoch, Zeilengrenzen, PPRef);
        PPRef.EndDoc();
        return;
    }
    // The sheets, row by row; the band of a sheet that ends on a row line.
    const Kachelung k = Kacheln(Wm, Hm, W, H, SeitenBreit, SeitenHoch, Faktor, Zeilengrenzen, emf.header().bounds.top);
    const double s = k.massstab;
    const int hoch = k.blaetter.empty() ? 0 : k.blaetter.back().r;
    const int breit = k.blaetter.empty() ? 0 : k.blaetter.back().c;
    for (const Blatt& b : k.blaetter) {
        forms::DoEvents();
        // After a cancel the remaining sheets are skipped; the loop runs
        // out and the document is still closed.
        if (PPRef.Abgebrochen())
            continue;
        std::int32_t X1 = b.x, Y1 = b.y, X2 = X1 + roundInt(Wm * s), Y2 = Y1 + roundInt(Hm * s);
        PPRef.IntersectNettoDruckbereich();
        // A sheet that ends on a row line shows its band only: the rows
        // below are the next sheet's. (Across, the net area clips.)
        if (b.band) {
            std::int32_t bx1 = -W, by1 = 0, bx2 = 2 * W, by2 = b.hoehe;
            PPRef.BereichToPage(bx1, by1, bx2, by2, DRUCK_BEREICH_NORMAL);
            if (gfx::Canvas* cv = PreviewCtl().canvas())
                cv->intersectClipRect(bx1, by1, bx2, by2);
        }
        PPRef.PlayEnhancedMetaFile(emf, X1, Y1, X2, Y2, DRUCK_BEREICH_NORMAL);
        PPRef.Style(bsSolid, psSolid, 2);
        for (const Schnittmarke& m : Schnittmarken(b.r, b.c, breit, hoch, W, H))
            PPRef.DrawLine(m.x1, m.y1, m.x2, m.y2, DRUCK_BEREICH_NORMAL);
        if (!(b.r == hoch && b.c == breit))
            PPRef.NewPage(TYPE_NORMAL, false);
    }
    PPRef.EndDoc();
}

std::vector<double> Seitenbaender(double Hm, const std::vector<double>& grenzen, int seiten)
{
    std::vector<double> g;
    for (double y : grenzen)
        if (y > 0 && y < Hm && (g.empty() || y > g.back()))
            g.push_back(y);
    if (seiten <= 1 || g.empty())
        return {0, Hm};
    std::vector<double> best = teilen(Hm, g, seiten);
    // A part below the last line (the header column beside the last rows,
    // the common blocks) may set the height: the rows above it are then
    // spread over the other sheets, so that every sheet asked for is used.
    if (static_cast<int>(best.size()) - 1 < seiten) {
        const double letzte = g.back();
        std::vector<double> vorne(g.begin(), g.end() - 1);
        std::vector<double> alle = teilen(letzte, vorne, seiten - 1);
        alle.push_back(Hm);
        if (hoechstes(alle) <= hoechstes(best) + 1e-6)
            best = std::move(alle);
    }
    return best;
}

Kachelung Kacheln(double Wm, double Hm, std::int32_t W, std::int32_t H, int SeitenBreit, int SeitenHoch,
                  std::optional<double> Faktor, const std::vector<std::int32_t>& Zeilengrenzen, double oben)
{
    SeitenBreit = std::max(SeitenBreit, 1);
    SeitenHoch = std::max(SeitenHoch, 1);
    Kachelung k;
    if (Wm <= 0 || Hm <= 0 || W <= 0 || H <= 0)
        return k;
    // The bands down: on row lines when the picture names them.
    std::vector<double> baender;
    if (Zeilengrenzen.size() >= 2 && SeitenHoch > 1 && !Faktor) {
        std::vector<double> g;
        for (std::size_t i = 1; i < Zeilengrenzen.size(); ++i)
            g.push_back(Zeilengrenzen[i] - oben);
        baender = Seitenbaender(Hm, g, SeitenHoch);
    }
    double& s = k.massstab;
    if (Faktor)
        s = *Faktor;
    else if (!baender.empty())
        s = std::min(SeitenBreit * static_cast<double>(W) / Wm, H / hoechstes(baender));
    else
        s = std::min(SeitenBreit * static_cast<double>(W) / Wm, SeitenHoch * static_cast<double>(H) / Hm);
    if (baender.empty()) {
        // Equal slices of the net height, as many as the picture reaches.
        const int n = std::clamp(static_cast<int>(std::ceil(Hm * s / H - 1e-6)), 1, SeitenHoch);
        for (int r = 0; r <= n; ++r)
            baender.push_back(std::min(Hm, r * H / s));
    }
    const int breit = std::clamp(static_cast<int>(std::ceil(Wm * s / W - 1e-6)), 1, SeitenBreit);
    const int hoch = static_cast<int>(baender.size()) - 1;
    for (int r = 1; r <= hoch; ++r)
        for (int c = 1; c <= breit; ++c) {
            Blatt b{r, c, -(c - 1) * W, -roundInt(baender[static_cast<std::size_t>(r - 1)] * s), H, false};
            if (r < hoch && baender[static_cast<std::size_t>(r)] < Hm) {
                b.band = true;
                b.hoehe = std::min(H, roundInt((baender[static_cast<std::size_t>(r)] -
                                                baender[static_cast<std::size_t>(r - 1)]) * s));
            }
            k.blaetter.push_back(b);
        }
    return k;
}

// ---------------------------------------------------------------- export

std::string ExcelExportDatei(const std::string& Datei)
{
    return std::filesystem::path(Datei).replace_extension(".xlsx").string();
}

void ExcelExport(const std::string& Datei)
{
    forms::Screen().setMousePointer(forms::vbHourglass);
    const std::string mappe = ExcelExportDatei(Datei);
    std::string fehler;
    try {
        const gfx::Metafile emf = gfx::Metafile::load(Datei);
        const gfx::Size px = gfx::measuredPixelSize(emf.header(), forms::screenDeviceCaps());
        if (px.cx <= 0 || px.cy <= 0)
            throw base::RuntimeError(481, "Das Bild ist leer", Datei);
        gfx::Image bild(px.cx, px.cy, 0xFFFFFF);
        {
            auto canvas = gfx::createImageCanvas(bild);
            emf.play(*canvas, gfx::Rect{0, 0, px.cx, px.cy});
        }
        const std::string png = mappe + ".png";
        bild.save(png);
        try {
            xls::writePictureWorkbook(mappe, png);
        } catch (...) {
            std::filesystem::remove(png);
            throw;
        }
        std::filesystem::remove(png);
    } catch (const base::RuntimeError& e) {
        fehler = e.description();
    }
    forms::Screen().setMousePointer(forms::vbDefault);
    if (!fehler.empty()) {
        forms::MsgBox("Error: " + fehler, forms::vbOKOnly);
        return;
    }
    // The spreadsheet program the desktop associates with workbooks shows it.
    files::runAndWait("xdg-open", {mappe});
}

} // namespace printing
