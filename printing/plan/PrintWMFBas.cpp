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

// A strip may pass its sheet's edge by this much (picture units): the
// width of the frame line on the picture's edge.
constexpr double kUeberstand = 2;

// The largest line of v in (von, bis], or -1.
double groessteLinie(const std::vector<double>& v, double von, double bis)
{
    auto it = std::upper_bound(v.begin(), v.end(), bis);
    if (it == v.begin())
        return -1;
    --it;
    return *it > von ? *it : -1;
}

// The strips' edges along one side of length L, each strip at most P long:
// a strip ends on the last good line before its edge when that keeps half
// the sheet filled, else on a line taken only where need be, else on any
// line, else at the edge itself.
std::vector<double> kanten(double L, double P, const std::vector<double>& gut, const std::vector<double>& notfalls)
{
    std::vector<double> e{0};
    while (L - e.back() > P + kUeberstand) {
        const double von = e.back(), bis = von + P;
        double k = groessteLinie(gut, von + P / 2, bis);
        if (k < 0)
            k = groessteLinie(notfalls, von + P / 2, bis);
        if (k < 0)
            k = groessteLinie(gut, von + 1e-6, bis);
        if (k < 0)
            k = groessteLinie(notfalls, von + 1e-6, bis);
        if (k < 0)
            k = bis;
        e.push_back(k);
    }
    e.push_back(L);
    return e;
}

std::vector<double> sortiert(std::vector<double> v, double L)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    std::erase_if(v, [L](double x) { return x <= 0 || x >= L; });
    return v;
}

} // namespace

Kachelung Kacheln(double Wm, double Hm, double W, double H, int SeitenBreit, int SeitenHoch,
                  std::optional<double> Faktor, const std::vector<double>& zeilen, const std::vector<double>& spalten,
                  const std::vector<double>& spaltenNotfalls)
{
    Kachelung k;
    if (!(Wm > 0) || !(Hm > 0) || !(W > 0) || !(H > 0))
        return k;
    SeitenBreit = std::max(SeitenBreit, 1);
    SeitenHoch = std::max(SeitenHoch, 1);
    const std::vector<double> z = sortiert(zeilen, Hm), sp = sortiert(spalten, Wm),
                              spn = sortiert(spaltenNotfalls, Wm);
    auto teilen = [&](double s, bool anLinien) {
        static const std::vector<double> keine;
        k.s = s;
        k.xKanten = kanten(Wm, W / s, anLinien ? sp : keine, anLinien ? spn : keine);
        k.yKanten = kanten(Hm, H / s, anLinien ? z : keine, keine);
    };
    auto passt = [&] {
        return static_cast<int>(k.xKanten.size()) - 1 <= SeitenBreit &&
               static_cast<int>(k.yKanten.size()) - 1 <= SeitenHoch;
    };
    if (Faktor && *Faktor > 0) {
        teilen(*Faktor, true);
    } else {
        const double s0 = std::min(SeitenBreit * W / Wm, SeitenHoch * H / Hm);
        teilen(s0, true);
        if (!passt()) {
            // The lines cost room: the largest scale at which they fit.
            double lo = s0 / 2, hi = s0;
            teilen(lo, true);
            if (passt()) {
                for (int i = 0; i < 40; ++i) {
                    const double mitte = (lo + hi) / 2;
                    teilen(mitte, true);
                    (passt() ? lo : hi) = mitte;
                }
                teilen(lo, true);
            } else {
                teilen(s0, false);
            }
        }
    }
    // A given scale may need more sheets than asked for: the rest is clipped away.
    if (static_cast<int>(k.xKanten.size()) - 1 > SeitenBreit)
        k.xKanten.resize(std::size_t(SeitenBreit) + 1);
    if (static_cast<int>(k.yKanten.size()) - 1 > SeitenHoch)
        k.yKanten.resize(std::size_t(SeitenHoch) + 1);
    k.breit = static_cast<int>(k.xKanten.size()) - 1;
    k.hoch = static_cast<int>(k.yKanten.size()) - 1;
    k.leer = SeitenBreit * SeitenHoch - k.breit * k.hoch;
    for (int r = 1; r <= k.hoch; ++r)
        for (int c = 1; c <= k.breit; ++c)
            k.blaetter.push_back({r, c, k.xKanten[std::size_t(c - 1)], k.yKanten[std::size_t(r - 1)],
                                  k.xKanten[std::size_t(c)], k.yKanten[std::size_t(r)]});
    return k;
}

namespace {

// The metafile's extent as the viewer gives it and its lines in picture
// units; false for a file that prints nothing.
struct Bildmasse {
    double Wm = 0, Hm = 0;
    std::vector<double> zeilen, spalten, spaltenNotfalls;
};

void linienUmrechnen(const gfx::Metafile& emf, const Teilungslinien& l, Bildmasse& m)
{
    const gfx::Rect& b = emf.header().bounds;
    const double bw = b.right - b.left + 1, bh = b.bottom - b.top + 1;
    if (bw <= 0 || bh <= 0)
        return;
    auto um = [](const std::vector<std::int32_t>& v, double o, double f) {
        std::vector<double> out;
        for (std::int32_t x : v)
            out.push_back((x - o) * f);
        return out;
    };
    m.zeilen = um(l.zeilen, b.top, m.Hm / bh);
    m.spalten = um(l.spalten, b.left, m.Wm / bw);
    m.spaltenNotfalls = um(l.spaltenNotfalls, b.left, m.Wm / bw);
}

std::string endung(const std::string& Datei)
{
    std::string ext = Datei.size() >= 3 ? Datei.substr(Datei.size() - 3) : Datei;
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::toupper(ch); });
    return ext;
}

} // namespace

std::pair<std::int32_t, std::int32_t> WMF_Nettoflaeche(const std::string& Ausrichtung, std::int16_t ObererRand,
                                                       std::int16_t FussHoehe, std::int16_t LinkerRand,
                                                       std::int16_t RechterRand)
{
    // As the print server lays a page out: its twips are 5.67 a tenth of
    // a millimetre, the margins lie inside the printable area, raised to
    // the unprintable widths.
    constexpr double k = 5.67;
    auto rund32 = [](double v) { return static_cast<std::int32_t>(std::nearbyint(v)); };
    const preview::PreviewControl& c = prevora::PreviewCtl();
    const int o = Ausrichtung == "H" ? 0 : 1;
    const gfx::Rect blatt = c.sheetSize(o), rand = c.unprintableMargins(o);
    const std::int32_t uL = rund32(rand.left / k), uR = rund32(rand.right / k), uT = rund32(rand.top / k);
    const double breite = blatt.right - rand.left - rand.right, hoehe = blatt.bottom - rand.top - rand.bottom;
    const double links = (std::max<std::int32_t>(LinkerRand, uL) - uL) * k,
                 rechts = (std::max<std::int32_t>(RechterRand, uR) - uR) * k,
                 oben = (std::max<std::int32_t>(ObererRand, uT) - uT) * k, unten = FussHoehe * k;
    return {rund32((breite - links - rechts) / k) - 1, rund32((hoehe - oben - unten) / k)};
}

Kachelung WMF_Kacheln(const metavue::CMetavueCtrl& Viewer, const std::string& Datei, int SeitenBreit,
                      int SeitenHoch, const std::string& Ausrichtung, std::optional<double> Faktor,
                      std::int16_t ObererRand, std::int16_t FussHoehe, std::int16_t LinkerRand,
                      std::int16_t RechterRand, const Teilungslinien& Linien)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Datei, ec) || endung(Datei) != "EMF")
        return {};
    Bildmasse m;
    m.Wm = Viewer.GetEMFWidth(Datei);
    m.Hm = Viewer.GetEMFHeight(Datei);
    if (!(m.Wm > 0) || !(m.Hm > 0))
        return {};
    try {
        linienUmrechnen(gfx::Metafile::load(Datei), Linien, m);
    } catch (const base::RuntimeError&) {
        return {};
    }
    const auto [W, H] = WMF_Nettoflaeche(Ausrichtung, ObererRand, FussHoehe, LinkerRand, RechterRand);
    return Kacheln(m.Wm, m.Hm, W, H, SeitenBreit, SeitenHoch, Faktor, m.zeilen, m.spalten, m.spaltenNotfalls);
}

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
                 const Teilungslinien& Linien)
{
    using namespace prevora;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Datei, ec))
        return;
    SeitenBreit = std::max(SeitenBreit, 1);
    SeitenHoch = std::max(SeitenHoch, 1);

    const std::string ext = endung(Datei);
    if (ext == "WMF")
        return;
    Bildmasse m;
    if (ext == "EMF") {
        m.Wm = Viewer.GetEMFWidth(Datei);
        m.Hm = Viewer.GetEMFHeight(Datei);
    }
    // The viewer reports -1 for a file it cannot read; that is the "cannot
    // be opened" case below, not a size to divide by.
    if (m.Wm == 0 || m.Hm == 0) {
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
    if (m.Wm < 0 || m.Hm < 0)
        return;
    linienUmrechnen(emf, Linien, m);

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
    const Kachelung k =
        Kacheln(m.Wm, m.Hm, W, H, SeitenBreit, SeitenHoch, Faktor, m.zeilen, m.spalten, m.spaltenNotfalls);
    const double s = k.s;
    for (std::size_t i = 0; i < k.blaetter.size(); ++i) {
        const Kachel& b = k.blaetter[i];
        forms::DoEvents();
        // After a cancel the remaining sheets are skipped; the loops
        // run out and the document is still closed.
        if (PPRef.Abgebrochen())
            continue;
        std::int32_t X1 = -roundInt(b.x1 * s), Y1 = -roundInt(b.y1 * s);
        std::int32_t X2 = X1 + roundInt(m.Wm * s), Y2 = Y1 + roundInt(m.Hm * s);
        // The strip on the sheet; the last of a row or column keeps the
        // whole net area, so that the frame line on the picture's edge stays.
        const std::int32_t sw = b.spalte == k.breit ? W : std::min(W, roundInt((b.x2 - b.x1) * s));
        const std::int32_t sh = b.zeile == k.hoch ? H : std::min(H, roundInt((b.y2 - b.y1) * s));
        PPRef.IntersectNettoDruckbereich();
        // Only an inner edge is clipped here: the net area clips the others.
        if (gfx::Canvas* cv = PreviewCtl().canvas(); cv && (sw < W || sh < H)) {
            std::int32_t bx1 = -10, by1 = -10, bx2 = sw < W ? sw : W + 10, by2 = sh < H ? sh : H + 10;
            PPRef.BereichToPage(bx1, by1, bx2, by2, DRUCK_BEREICH_NORMAL);
            cv->intersectClipRect(bx1, by1, bx2, by2);
        }
        PPRef.PlayEnhancedMetaFile(emf, X1, Y1, X2, Y2, DRUCK_BEREICH_NORMAL);
        PPRef.Style(bsSolid, psSolid, 2);
        // The marks stand where the strip ends: there the sheets are joined.
        for (const Schnittmarke& mk : Schnittmarken(b.zeile, b.spalte, k.breit, k.hoch, sw, sh))
            PPRef.DrawLine(mk.x1, mk.y1, mk.x2, mk.y2, DRUCK_BEREICH_NORMAL);
        if (i + 1 < k.blaetter.size())
            PPRef.NewPage(TYPE_NORMAL, false);
    }
    PPRef.EndDoc();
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
