// Rich-text output: RTF laid out by the word-processor layout on the
// current page's canvas, inside the print's text column: from the current x
// plus the left indent to the right edge of the body less the right indent
// (a negative right indent never reaches past the body). A text brings the
// indents, tab stops and cell widths of the page it was written on (an LV
// text from the detail view: an A4 page, a 45 mm indent, tab stops up to
// 180 mm); when that page was wider they are scaled down to the column, far
// enough that the indents take at most a quarter of it (tab stops beyond
// the indents only as far as the page), so every paragraph keeps its look
// and wraps inside the column.
#include "platform/preview/PreviewControl.h"
#include "platform/wordproc/Document.h"
#include "platform/wordproc/Layout.h"
#include "platform/wordproc/Rtf.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace prevora {
namespace {

constexpr double kTwips = 5.67;

// The text as a document: RTF read as such, anything else as plain text in
// the control's font. False when the RTF reader refused the text.
bool toDocument(const std::string& text, wordproc::Document& doc)
{
    if (wordproc::isRtf(text)) {
        wordproc::RtfError error;
        if (wordproc::readRtf(text, doc, error))
            return true;
        doc = wordproc::Document{};
    }
    const preview::FontState& f = PreviewCtl().font;
    wordproc::CharFormat fmt;
    fmt.font = f.name;
    fmt.halfPoints = static_cast<int>(std::lround(f.size * 2));
    fmt.bold = f.bold;
    fmt.italic = f.italic;
    fmt.strike = f.strikeThru;
    fmt.underline = f.underline ? wordproc::Underline::Single : wordproc::Underline::None;
    fmt.color = PreviewCtl().draw.textColor;
    doc.insertText(0, std::string_view(text), fmt);
    return !wordproc::isRtf(text);
}

// Scales the paragraphs' indents, tab stops and cell widths from the text
// width of the page the text brought to the column's width, when that page
// was wider, and then further when a paragraph's indents would leave it
// less than three quarters of the column (the print's own indents already
// set the text off); indents that would reach outside the column are cut
// to it. Tab stops beyond the indents keep their distances at the page's
// scale.
void fitToColumn(wordproc::Document& doc, double column)
{
    const wordproc::PageSetup& src = doc.page();
    const double own = src.width - src.marginLeft - src.marginRight;
    double k = own > column && own > 0 ? column / own : 1.0;
    double eingerueckt = 0;
    for (const wordproc::Paragraph& p : doc.paragraphs())
        eingerueckt = std::max(eingerueckt, static_cast<double>(std::max(0, p.format.leftIndent) +
                                                                std::max(0, p.format.rightIndent)));
    // A text written for this width (a letter's template) keeps its layout.
    const double page = k;
    if (k < 1 && eingerueckt * k > column / 4)
        k = column / 4 / eingerueckt;
    auto scaled = [k](int v) { return static_cast<int>(std::lround(v * k)); };
    // Tab stops up to the widest left indent go with the indents (a hanging
    // indent's stop stays on the indent); beyond it their distances shrink
    // with the page only, as the texts between them keep their font size
    // (an LV price line's figures would no longer fit between their stops).
    int links = 0;
    for (const wordproc::Paragraph& p : doc.paragraphs())
        links = std::max({links, p.format.leftIndent, p.format.leftIndent + p.format.firstIndent});
    auto stop = [&](int v) {
        return v <= links ? scaled(v) : static_cast<int>(std::lround(links * k + (v - links) * page));
    };
    doc.applyParaFormat(0, doc.length(), [&](wordproc::ParaFormat& f) {
        f.leftIndent = std::max(0, scaled(f.leftIndent));
        f.rightIndent = std::max(0, scaled(f.rightIndent));
        f.firstIndent = std::max(-f.leftIndent, scaled(f.firstIndent));
        for (wordproc::TabStop& t : f.tabs)
            t.pos = stop(t.pos);
        f.list.indent = scaled(f.list.indent);
        f.cell.width = scaled(f.cell.width);
    });
}

// A page set-up whose text area is width wide and height high.
wordproc::PageSetup area(double width, double height)
{
    wordproc::PageSetup p;
    p.marginLeft = p.marginRight = p.marginTop = p.marginBottom = 0;
    p.width = std::max(1, static_cast<int>(std::lround(width)));
    p.height = std::max(1, static_cast<int>(std::lround(height)));
    return p;
}

} // namespace

double PrevoraCls::rtfAreaWidth() const
{
    const preview::PreviewControl& c = PreviewCtl();
    return c.pageWidth() - c.marginRight - c.currentX - c.indentLeft - std::max(0.0, c.indentRight);
}

void PrevoraCls::TextRTF(std::int32_t posX, const std::string& text)
{
    preview::PreviewControl& c = PreviewCtl();
    if (!c.docOpen())
        return;
    c.currentX = c.marginLeft + posX * kTwips;
    wordproc::Document doc;
    if (!toDocument(text, doc))
        RaiseError(ERROR_UNKNOWN, "TextRTF", "RTF-Text ist beschädigt");
    fitToColumn(doc, rtfAreaWidth());
    const double x = c.currentX + c.indentLeft;
    const double bodyHeight = c.pageHeight() - c.marginTop - c.marginBottom;
    // The first part goes into what is left of this page. Only a short text
    // (up to a quarter of the body) that does not fit there is kept whole
    // on a fresh page: a longer one begins under its heading, which would
    // otherwise stand alone at the end of the page.
    doc.setPage(area(rtfAreaWidth(), bodyHeight));
    wordproc::Layout measure(doc);
    gfx::Canvas* const measuredOn = c.canvas();
    measure.setMetricsCanvas(measuredOn);
    measure.update();
    const double left = c.pageHeight() - c.marginBottom - c.currentY;
    // A page with no room for the first line breaks as well: the layout
    // puts the first line of a page there even when it does not fit.
    const double ersteZeile = measure.lines().empty() ? 0 : measure.lines().front().height;
    const bool broke = c.currentY > c.marginTop && measure.totalHeight() > left &&
                       (measure.totalHeight() <= bodyHeight / 4 || ersteZeile > left);
    if (broke)
        NewPage(PrevoraDocState().NewPageType);
    doc.setPage(area(rtfAreaWidth(), c.pageHeight() - c.marginBottom - c.currentY));
    const double keepX = c.currentX;
    for (int page = 0;; ++page) {
        // On the page it was measured on, the measure lays the text out for
        // the height left, from the lines it already broke; after a page
        // break the new page's canvas measures anew.
        std::optional<wordproc::Layout> fresh;
        if (page > 0 || broke || c.canvas() != measuredOn) {
            fresh.emplace(doc);
            fresh->setMetricsCanvas(c.canvas());
        }
        wordproc::Layout& layout = fresh ? *fresh : measure;
        layout.update();
        gfx::Canvas* canvas = c.canvas();
        if (!canvas)
            return;
        const int saved = canvas->saveDC();
        layout.paintPage(*canvas, 0, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(c.currentY)), {});
        canvas->restoreDC(saved);
        if (layout.pageCount() <= 1) {
            c.currentY += layout.totalHeight();
            break;
        }
        // The rest of the text continues at the top of the next body.
        const std::size_t rest = layout.lineStart([&] {
            std::size_t n = 0;
            while (n < layout.lines().size() && layout.lines()[n].page == 0)
                ++n;
            return n;
        }());
        wordproc::Document tail;
        wordproc::RtfError error;
        if (!wordproc::readRtf(wordproc::writeRtf(doc, rest, std::string::npos), tail, error))
            break;
        doc = std::move(tail);
        NewPage(PrevoraDocState().NewPageType);
        c.currentX = keepX;
        doc.setPage(area(rtfAreaWidth(), bodyHeight));
    }
    c.currentX = keepX;
}

double PrevoraCls::TextRTFWidth(const std::string& text)
{
    preview::PreviewControl& c = PreviewCtl();
    if (!c.docOpen())
        return 0;
    wordproc::Document doc;
    toDocument(text, doc);
    fitToColumn(doc, rtfAreaWidth());
    doc.setPage(area(rtfAreaWidth(), INT_MAX / 2));
    wordproc::Layout layout(doc);
    layout.setMetricsCanvas(c.canvas());
    layout.update();
    int width = 0;
    for (const auto& line : layout.lines())
        width = std::max(width, line.left + line.width);
    return width / kTwips;
}

double PrevoraCls::TextRTFHeight(const std::string& text)
{
    preview::PreviewControl& c = PreviewCtl();
    if (!c.docOpen())
        return 0;
    wordproc::Document doc;
    toDocument(text, doc);
    fitToColumn(doc, rtfAreaWidth());
    doc.setPage(area(rtfAreaWidth(), INT_MAX / 2));
    wordproc::Layout layout(doc);
    layout.setMetricsCanvas(c.canvas());
    layout.update();
    return static_cast<double>(layout.totalHeight()) / kTwips;
}

} // namespace prevora
