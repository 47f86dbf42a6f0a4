// Page assembly: what the print server draws on each page of a document.
#include "printserver/PrevoraPages.h"

#include "controls/skitzel/DrawDocument.h"
#include "controls/skitzel/DrawObject.h"
#include "controls/skitzel/DrawOutput.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/preview/PreviewControl.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraExport.h"
#include "printserver/PPDruckKopfCls.h"
#include "printserver/PrevoraFrm.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace prevora {
namespace {

namespace fs = std::filesystem;

// Rounds halves to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives
// 4.
std::int32_t round32(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// A prefix test, so "<#LOGO>" and "<#LOGO2>" both count. It is case-sensitive, and a name shorter
// than the prefix does not match.
bool isLogoRow(const std::array<std::string, 2>& row) { return row[0].compare(0, 6, "<#LOGO") == 0; }

// Copies source to a new temporary file; the copy's name, or "" when it failed.
std::string copyToTemp(const std::string& source, std::string extension)
{
    std::string prefix = "Tmp";
    const auto name = MakeTempFileName(prefix, extension);
    if (!name)
        return {};
    std::error_code ec;
    // With overwrite_existing, a file already present under the temporary name is replaced instead
    // of making the copy fail.
    fs::copy_file(source, *name, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        // A failed copy may have left a partial file, so it is removed before the empty name
        // reports the failure.
        fs::remove(*name, ec);
        return {};
    }
    return *name;
}

// The page being drawn is taken to be the last one, so pageCount is its number. Contents pages
// count from their own first page: with TOCFirstPage 3, page 4 passes 2 to NumberToRoman. Other
// pages are offset by the start number: page 1 with FirstPageNumber 5 prints "5".
std::string pageNumberText(const PrevoraDocStateT& s, std::int32_t pageCount)
{
    if (s.PageType == TYPE_TOC)
        return NumberToRoman(static_cast<std::int16_t>(pageCount - s.TOCFirstPage + 1));
    return std::to_string(pageCount + s.FirstPageNumber - 1);
}

std::string programLine(const PrevoraDocStateT& s)
{
    const auto& t = lang::Sprache();
    return t.ResP(95) + " " + s.Program + " " + t.ResP(3500) + " " + s.Ver;
}

// Fills a band over the full net width, from y1 to y2 within the region, without an outline. It
// leaves the fill style and colour changed; callers run between SaveAttributeSet and
// RestoreAttributeSet, which bracket that change.
void shade(PrevoraCls& p, std::int32_t color, std::int32_t y1, std::int32_t y2, PREVORA_DRUCKBEREICH region)
{
    p.Style(bsSolid, psTransparent, 0);
    p.Color(std::nullopt, color, std::nullopt);
    p.DrawRectangle(0, y1, p.NettoDruckBreite(), y2, region);
}

// Draws one of two footers, chosen by FussZeile: the standard one with project, page number, rule,
// timestamp and program line, or a single small program line. Any other value draws nothing here.
// It expects the caller to have saved the attributes and switched to one column.
void drawFooter(PrevoraCls& p)
{
    const PrevoraDocStateT& s = PrevoraDocState();
    const std::int32_t W = p.NettoDruckBreite();
    if (s.FussZeile == PP_STANDARD_FUSS) {
        const auto& t = lang::Sprache();
        // The shading comes first because a band drawn later would cover the text. Its height is
        // the sum of one line in each of the two font sizes used below; "Äg" measures from an
        // umlaut's dots down to a descender.
        if (s.ShadeFooter) {
            p.Font(s.StdFont, 10.0, false, false, false);
            const double h1 = p.TextHeight("Äg");
            p.Font(std::nullopt, 6.0);
            const double h2 = p.TextHeight("Äg");
            shade(p, s.FooterShadeColor, 0, round32(h1 + h2), DRUCK_BEREICH_FUSS);
        }
        p.SetCurrentY(0, DRUCK_BEREICH_FUSS);
        if (!s.ShadeFooter)
            p.HStrich(1, 0, 0, 0, DRUCK_BEREICH_NORMAL);
        p.Font(s.StdFont, 10.0, false, false, false);
        p.Color(std::nullopt, std::nullopt, 0);
        std::string project = s.Projekt;
        const auto first = project.find_first_not_of(' ');
        // A project name that is empty or only blanks prints no label. Otherwise it is shortened
        // to 73 % of the width, for example 7300 of 10000, which leaves the rest of the line for
        // the page number set at the right edge.
        if (first != std::string::npos) {
            const std::string shortened = LimitFileName(p, s.Projekt, 0.73 * W);
            p.text(0, t.ResP(85) + ": " + shortened, AUSRICHTUNG_links);
        }
        p.text(W, t.ResP(90) + ": " + pageNumberText(s, PreviewCtl().pageCount()), AUSRICHTUNG_RECHTS, true);
        p.HStrich(1, 0, 0, 0, DRUCK_BEREICH_NORMAL);
        p.Font(std::nullopt, 6.0);
        p.text(0, s.UsDaZe, AUSRICHTUNG_links);
        if (!s.Program.empty() || !s.Ver.empty())
            p.text(W, programLine(s), AUSRICHTUNG_RECHTS, true);
    } else if (s.FussZeile == PP_NUR_GEDR_FUSS) {
        p.Font(s.StdFont, 6.0, false, false, false);
        const double h = p.TextHeight("Äg");
        // The single line sits on the lower edge of the footer region: with a footer height of 600
        // and a line height of 140 it starts at 460. Only that strip is shaded, and it is shaded
        // even when there is no program text to print.
        const std::int32_t top = round32(p.FussHöhe() - h);
        if (s.ShadeFooter)
            shade(p, s.FooterShadeColor, top, p.FussHöhe(), DRUCK_BEREICH_FUSS);
        p.SetCurrentY(top, DRUCK_BEREICH_FUSS);
        p.Color(std::nullopt, std::nullopt, 0);
        if (!s.Program.empty() || !s.Ver.empty())
            p.text(W, programLine(s), AUSRICHTUNG_RECHTS, true);
    }
}

// Writes the text diagonally across the middle of the net area. The current position is put back
// at the end; font, pen and colour stay changed, so the call belongs inside the caller's saved
// attribute set.
void drawWaterMarkText(PrevoraCls& p, const std::string& text)
{
    preview::PreviewControl& c = PreviewCtl();
    const double keepX = c.currentX, keepY = c.currentY;
    p.Font(std::string("Arial"));
    c.font.size = 70;
    c.font.bold = false;
    c.draw.penStyle = psSolid;
    c.draw.penWidth = 6;
    c.draw.penColor = c.draw.textColor = 160 | (160 << 8) | (160 << 16);
    // The angle is in tenths of a degree, so the text rises at 45 degrees, which is what the
    // factor r below assumes.
    c.textAngle = 450;
    const double w = p.TextWidth(text), h = p.TextHeight(text);
    const double W = p.NettoDruckBreite(), H = p.NettoDruckHöhe();
    // r is both sine and cosine of 45 degrees. The start corner is the page centre minus the
    // rotated half extents of the text. With W 10000, H 14000, w 8000 and h 1600, the halves
    // become about 2828 and 566, so the text starts at x 1606 and y 9263.
    const double r = 1.0 / std::sqrt(2.0);
    p.SetCurrentY(round32(H / 2 + r * w / 2 - r * h / 2), DRUCK_BEREICH_NORMAL);
    p.text(round32(W / 2 - r * w / 2 - r * h / 2), text, AUSRICHTUNG_links);
    c.currentX = keepX;
    c.currentY = keepY;
}

void drawWaterMarkPicture(PrevoraCls& p, const std::string& file)
{
    // The error_code overload keeps a missing or unreadable file from throwing; the page is then
    // simply drawn without the picture.
    std::error_code ec;
    if (fs::is_regular_file(file, ec))
        p.DrawPicture(0, 0, p.NettoDruckBreite(), p.NettoDruckHöhe(), file, DRUCK_BEREICH_NORMAL, CenterMiddle);
}

void drawMissingHeaderNotice(PrevoraCls& p)
{
    // Frames the whole header region with an unfilled box, so the gap where the header belongs is
    // visible on the page, and centres both lines of the notice on half the net width.
    p.Style(bsTransparent, psSolid, 3);
    p.DrawRectangle(0, 0, p.NettoDruckBreite(), p.KopfHöhe(), DRUCK_BEREICH_KOPF);
    p.Font(std::string("Arial"), 10.0, true);
    p.SetCurrentY(20, DRUCK_BEREICH_KOPF);
    const std::int32_t w = round32(p.NettoDruckBreite() / 2.0);
    p.text(w, "Benötigte Dateien für den Kopf-Druck fehlen oder sind beschädigt.", AUSRICHTUNG_ZENTRIERT, true);
    p.text(w, "Führen Sie das Setup-Programm erneut aus und wählen Sie den Punkt 'Reparieren'.",
           AUSRICHTUNG_ZENTRIERT);
}

// A text field that its variables made longer than the field would wrap
// past the field's bottom and be cut there (a long list title in the title
// field): its font is made smaller, a tenth at a time, until the text fits
// the field as the field draws it (2 units inside each edge, broken at
// blanks). Measured in the drawing's own units, which the header's scaling
// onto the page keeps in proportion. A text that fits keeps its font.
void fitTextFields(skitzel::CDrawDocument& doc)
{
    // The canvas serves only for measuring text, so a single pixel is enough; the CalcRect calls
    // below draw nothing on it.
    gfx::Image image(1, 1);
    auto canvas = gfx::createImageCanvas(image, 96);
    for (int i = 0; i < doc.GetCount(); ++i) {
        skitzel::CDrawObject* o = doc.GetObject(i);
        if (!o || o->GetKind() != skitzel::KindTextField || o->GetText().empty())
            continue;
        // The rectangle is normalized because its corners may be stored in either order, which
        // would give negative sizes. The 4 taken off is the 2-unit inset on both sides.
        const gfx::Rect box = o->GetRect().normalized();
        const int w = box.right - box.left - 4, h = box.bottom - box.top - 4;
        skitzel::LogFont font = o->GetLogFont();
        // A field with no room inside can never fit, and a font height of 0 cannot be scaled down,
        // so both are left as they are.
        if (w <= 0 || h <= 0 || font.height == 0)
            continue;
        // The width is tested as well as the height because a single word longer than the line
        // cannot be broken at a blank and would stick out sideways.
        auto fits = [&] {
            canvas->selectFont(skitzel::toCanvasFont(font));
            gfx::Rect need{0, 0, w, h};
            const int height = canvas->drawText(o->GetText(), need,
                                                gfx::dt::CalcRect | gfx::dt::WordBreak | gfx::dt::NoPrefix);
            return height <= h && need.right - need.left <= w;
        };
        // The height may be negative, hence the abs in the loop. Integer division shortens the
        // steps: -20 goes to -18, -16, -14, -12, -10, -9, -8, -7, -6 and stops there even if the
        // text still does not fit.
        const std::int32_t original = font.height;
        // A font of a few units is the smallest worth trying.
        while (!fits() && std::abs(font.height) > 6)
            font.height = font.height * 9 / 10;
        if (font.height != original)
            o->SetLogFont(font);
    }
}

// The header drawing with the header variables, into the header region as
// high as the header stored in the library.
void drawHeader(PrevoraCls& p)
{
    PrevoraDocStateT& s = PrevoraDocState();
    skitzel::CDrawDocument doc;
    if (s.KopfDaten.size() < 5 ||
        doc.ReadDrawing(s.KopfDaten, 0, static_cast<std::int64_t>(s.KopfDaten.size()) - 1) != 1) {
        p.RaiseError(ERROR_UNKNOWN, "VSPrinter_EndPage", "SetDrawing ist fehlgeschlagen");
        return;
    }
    // Variables are replaced before fitTextFields runs, because the fitting has to measure the
    // final text and not the placeholders.
    if (s.KopfVarsSet)
        for (const auto& row : s.KopfVars)
            doc.ReplaceVar(row[0], row[1]);
    fitTextFields(doc);
    // The rectangle starts out in header-region coordinates and BereichToPage rewrites all four
    // values in place as page coordinates, so it must run before Print2hDC.
    std::int32_t x1 = 0, y1 = 0, x2 = p.NettoDruckBreite(), y2 = s.KopfHoeheDruckKopf;
    p.BereichToPage(x1, y1, x2, y2, DRUCK_BEREICH_KOPF);
    // The page's canvas is in twips, so the rectangle needs no conversion
    // to device pixels.
    const std::int32_t result = skitzel::Print2hDC(doc, PreviewCtl().hdc(), x1, y1, x2, y2, 0, {});
    if (result != 1)
        p.RaiseError(ERROR_UNKNOWN, "VSPrinter_EndPage",
                     "Print2hDC auf Seite " + std::to_string(PreviewCtl().pageCount()) + " ist fehlgeschlagen");
}

} // namespace

bool LoadDruckKopf()
{
    PrevoraDocStateT& s = PrevoraDocState();
    // The header counts as missing until its drawing has been read. An early return leaves older
    // KopfDaten in place, but PagesEndPage looks at KopfFehlt first and does not draw them.
    s.KopfFehlt = true;
    if (s.Druckkopfdatei.empty() || s.Druckkopfname.empty())
        return false;
    PPDruckKopfCls library;
    library.SetErrorReportObject(CurrentPrevora());
    if (library.OpenFile(s.Druckkopfdatei, true, false) == 1) {
        if (library.GetKopfDaten(s.Druckkopfname, s.KopfDaten) > 0)
            s.KopfFehlt = false;
        // The height is taken over independently of the drawing, and the layout is marked dirty
        // whenever the library opened, so PagesNewPage recomputes the regions even if this header
        // was not found in it.
        std::int32_t width = 0, height = 0;
        if (library.GetKopfAusmasse(s.Druckkopfname, width, height) == 1)
            s.KopfHoeheDruckKopf = height;
        s.LayoutDirty = true;
    }
    return !s.KopfFehlt;
}

// Copies the watermark picture and the logo files so that the pages draw from the copies. For
// logos the path in KopfVars itself is replaced by the copy's name, which drawHeader then puts
// into the drawing; LogoCopies remembers the names for PagesEndDoc.
void PagesStartDoc()
{
    PrevoraDocStateT& s = PrevoraDocState();
    s.WaterMarkTempFile.clear();
    if (s.PrintWaterMark && !s.WaterMarkPicture.empty())
        s.WaterMarkTempFile = copyToTemp(s.WaterMarkPicture, "");
    s.LogoCopies.clear();
    if (!s.KopfVarsSet)
        return;
    for (auto& row : s.KopfVars) {
        if (!isLogoRow(row))
            continue;
        std::string& value = row[1];
        // Five characters is the shortest name with a three-letter extension, such as "a.bmp". A
        // shorter value is emptied, and its placeholder is then replaced by nothing.
        if (value.size() < 5) {
            value.clear();
            continue;
        }
        std::string ext = value.substr(value.size() - 3);
        // The characters go through unsigned char because toupper is undefined for negative
        // values, which umlauts can have where char is signed.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::toupper(ch); });
        value = copyToTemp(value, ext);
        if (!value.empty())
            s.LogoCopies.push_back(value);
    }
}

// Prepares a fresh page in layers: shading, then watermark, then whatever the client draws in its
// NewPage event, so the document's content lies on top. The footer text and the header drawing
// follow in PagesEndPage.
void PagesNewPage()
{
    auto cur = CurrentPrevora();
    PrevoraDocStateT& s = PrevoraDocState();
    preview::PreviewControl& c = PreviewCtl();
    SaveAttributeSet(2);
    // The page type is set before the layout because DoPageLayout works from it.
    s.PageType = s.NewPageType;
    if (cur && s.LayoutDirty)
        cur->DoPageLayout(s.PageType);
    if (!cur) {
        RestoreAttributeSet(2);
        c.currentY = c.marginTop;
        return;
    }
    if (s.ShadeLegend)
        shade(*cur, s.LegendShadeColor, 0, cur->LegendenHöhe(), DRUCK_BEREICH_LEGENDE);
    // Only the footer kind without text is shaded here; drawFooter shades the other two itself at
    // the end of the page, and a second band would be redundant.
    if (s.ShadeFooter && s.FussZeile == PP_KEIN_FUSS)
        shade(*cur, s.FooterShadeColor, 0, cur->FussHöhe(), DRUCK_BEREICH_FUSS);
    if (s.PrintWaterMark && s.PageType != TYPE_EMPTY) {
        if (!s.WaterMarkTempFile.empty())
            drawWaterMarkPicture(*cur, s.WaterMarkTempFile);
        if (!s.WaterMarkText.empty())
            drawWaterMarkText(*cur, s.WaterMarkText);
    }
    // The client may change the type in its event. The value it leaves is stored and decides in
    // PagesEndPage whether header, footer and index rule are drawn.
    PREVORA_PAGETYPE type = s.PageType;
    cur->RaiseNewPage(type);
    s.PageType = type;
    RestoreAttributeSet(2);
    // The position is set last, so the document's text starts at the top of the normal region
    // wherever the furniture or the client left it.
    cur->SetCurrentY(0, DRUCK_BEREICH_NORMAL);
    if (PrevoraFrm* w = LoadedPrevoraWindow())
        w->UpdatePage_N_of_X();
}

// Completes the page that is about to be left. The page type selects the parts: TYPE_EMPTY gets
// neither header nor footer, TYPE_FOOTER_ONLY no header, TYPE_HEADER_ONLY no footer.
void PagesEndPage()
{
    auto cur = CurrentPrevora();
    PrevoraDocStateT& s = PrevoraDocState();
    preview::PreviewControl& c = PreviewCtl();
    if (!cur) {
        c.indentLeft = c.indentRight = c.indentFirst = 0;
        return;
    }
    if (!s.KopfFehlt && s.PageType != TYPE_EMPTY && s.PageType != TYPE_FOOTER_ONLY)
        drawHeader(*cur);
    SaveAttributeSet(2);
    c.indentLeft = c.indentRight = c.indentFirst = 0;
    // The footer spans the full page, so a multi-column layout is switched to one column while it
    // is drawn. The count and the column are read first, since setColumns would lose them.
    const int columns = c.columns();
    const int column = c.currentColumn();
    if (columns != 1)
        c.setColumns(1);
    if (s.PageType != TYPE_EMPTY && s.PageType != TYPE_HEADER_ONLY)
        drawFooter(*cur);
    if (s.PageType == TYPE_INDEX) {
        cur->Style(bsTransparent, psSolid, 1);
        const std::int32_t w = round32(cur->NettoDruckBreite() / 2.0);
        cur->DrawLine(w, 0, w, cur->NettoDruckHöhe(), DRUCK_BEREICH_NORMAL);
    }
    // The notice appears only when a header was named but could not be loaded; a document that
    // names no header is complete without one.
    if (!s.Druckkopfdatei.empty() && !s.Druckkopfname.empty() && s.KopfFehlt)
        drawMissingHeaderNotice(*cur);
    // A type the client sets here comes too late for this page's furniture, and the next
    // PagesNewPage replaces it with NewPageType.
    PREVORA_PAGETYPE type = s.PageType;
    cur->RaiseEndPage(type);
    s.PageType = type;
    RestoreAttributeSet(2);
    // The column count goes back before the column, because the column number refers to that
    // layout.
    if (columns != 1) {
        c.setColumns(columns);
        c.setCurrentColumn(column);
    }
}

void PagesEndDoc()
{
    PrevoraDocStateT& s = PrevoraDocState();
    std::error_code ec;
    if (!s.WaterMarkTempFile.empty() && s.PrintWaterMark)
        fs::remove(s.WaterMarkTempFile, ec);
    // Only the copies this document made: a value the client changed
    // meanwhile may name its real logo.
    for (const auto& copy : s.LogoCopies)
        fs::remove(copy, ec);
    // Emptying the list keeps a repeated call from deleting the same names again.
    s.LogoCopies.clear();
}

void PrevoraCls::DrawFormular(const std::string& FormularDatei, const std::string& FormularName,
                              const std::vector<std::array<std::string, 2>>& VarArray, PREVORA_DRUCKBEREICH Bereich)
{
    std::error_code ec;
    if (!fs::is_regular_file(FormularDatei, ec) || FormularName.empty()) {
        RaiseError(ERROR_INVALID_PROPERTY_VALUE, "DrawFormular", "");
        return;
    }
    // The library object lives only in this block, so it is gone before drawing starts; the form's
    // bytes are all that is carried on.
    std::vector<std::uint8_t> bytes;
    {
        PPDruckKopfCls library;
        library.SetErrorReportObject(shared_from_this());
        // A library that cannot be opened has been reported by the reader;
        // drawing on would print whatever drawing was loaded last as the form.
        if (library.OpenFile(FormularDatei, true, false) != 1)
            return;
        if (library.GetKopfDaten(FormularName, bytes) <= 0) {
            RaiseError(ERROR_UNKNOWN, "DrawFormular", "GetKopfdaten ist fehlgeschlagen");
            return;
        }
    }
    skitzel::CDrawDocument doc;
    if (bytes.size() < 5 || doc.ReadDrawing(bytes, 0, static_cast<std::int64_t>(bytes.size()) - 1) != 1) {
        RaiseError(ERROR_UNKNOWN, "DrawFormular", "SetDrawing ist fehlgeschlagen");
        return;
    }
    for (const auto& row : VarArray)
        doc.ReplaceVar(row[0], row[1]);
    // A form in the header or legend region runs on down the page almost to the footer's end. With
    // header 2000, legend 500, gap 100, net height 11000 and footer 800, the rest is 11970; the
    // header case ends at 14470, the legend case at 12470, each measured from its own region's
    // top.
    std::int32_t x1 = 0, y1 = 0, x2 = NettoDruckBreite(), y2 = NettoDruckHöhe();
    const std::int32_t restBelowHeader =
        2 * AbstandNettoBereich() + NettoDruckHöhe() + FussHöhe() - 30;
    if (Bereich == DRUCK_BEREICH_KOPF)
        y2 = KopfHöhe() + LegendenHöhe() + restBelowHeader;
    else if (Bereich == DRUCK_BEREICH_LEGENDE)
        y2 = LegendenHöhe() + restBelowHeader;
    BereichToPage(x1, y1, x2, y2, Bereich);
    // The page's canvas is in twips: the rectangle needs no conversion to
    // device pixels. The result is not checked, as for the header.
    skitzel::Print2hDC(doc, PreviewCtl().hdc(), x1, y1, x2, y2, 1, {});
}

// Returns -1 when the library cannot be opened, leaving Koepfe untouched; otherwise the library's
// own result is passed on.
std::int32_t PrevoraCls::GetAllDruckKoepfe(const std::string& DateiName, std::vector<std::string>& Koepfe)
{
    PPDruckKopfCls library;
    library.SetErrorReportObject(shared_from_this());
    if (library.OpenFile(DateiName, true, false) != 1)
        return -1;
    return library.GetAllKoepfe(Koepfe);
}

// Places a drawing between X1 and X2 at the current position, shrunk in proportion when it is too
// wide or too high, and starts a new page if the remaining height is too small. Unreadable data
// raises an error; a drawing without a range ends the call silently.
void PrevoraCls::DrawSkizze(std::int32_t X1, std::int32_t X2, const std::vector<std::uint8_t>& Data,
                            std::int32_t MaxHoehe, bool LFAfter, double ScaleBy)
{
    skitzel::CDrawDocument doc;
    if (Data.size() < 5 || doc.ReadDrawing(Data, 0, static_cast<std::int64_t>(Data.size()) - 1) != 1) {
        RaiseError(ERROR_UNKNOWN, "DrawSkizze", "SetDrawing ist fehlgeschlagen");
        return;
    }
    // -1 stands for the full net height of the page.
    if (MaxHoehe == -1)
        MaxHoehe = NettoDruckHöhe();
    if (ScaleBy != 1.0)
        doc.ScaleAll(ScaleBy, ScaleBy);
    std::int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (doc.GetRange(&minX, &minY, &maxX, &maxY) != 1)
        return;
    const double w = maxX - minX, h = maxY - minY;
    std::int32_t y1 = 0, y2 = 0;
    BereichToPage(X1, y1, X2, y2, DRUCK_BEREICH_NORMAL);
    const double tppX = TwipsPerPixelX(), tppY = TwipsPerPixelY();
    // Widths are compared in pixels, the drawing's unit, while its height is converted to the unit
    // of MaxHoehe: 400 pixels at 15 twips each give 6000 / 5.67, about 1058.
    const double aw = (X2 - X1) / tppX;
    const double ht = h * tppY / 5.67;
    double f = 1.0;
    if (!(aw >= w && ht <= MaxHoehe)) {
        // The smaller ratio wins so that both limits hold. With 600 pixels available for a width
        // of 800, and 2000 allowed for a height of 1058, the ratios are 0.75 and 1.89, so f is
        // 0.75. The zero tests avoid dividing by an empty extent.
        f = std::min(w > 0 ? aw / w : 1.0, ht > 0 ? MaxHoehe / ht : 1.0);
        doc.ScaleAll(f, f);
    }
    // w and h still describe the drawing before the shrink, so f is applied here and again for the
    // page rectangle. In the example H is 794; with only 500 left on the page, a new page begins.
    const std::int32_t H = round32(h * f * tppY / 5.67);
    if (NettoDruckHöhe() - CurrentY(DRUCK_BEREICH_NORMAL) < H)
        NewPage(TYPE_NORMAL, false);
    // The page's canvas is in twips: the pixel rectangle goes back to twips.
    const preview::PreviewControl& c = PreviewCtl();
    const std::int32_t left = X1;
    // Read after the possible page break, since NewPage moves the current position.
    const std::int32_t top = round32(c.currentY);
    const std::int32_t right = round32(left + w * f * tppX);
    const std::int32_t bottom = round32(top + h * f * tppY);
    skitzel::Print2hDC(doc, c.hdc(), left, top, right, bottom, 0, {});
    SetCurrentY(CurrentY(DRUCK_BEREICH_NORMAL) + H);
    if (LFAfter)
        lf(1);
}

} // namespace prevora
