// Rich-text output: RTF laid out by the word-processor layout on the
// current page's canvas.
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
    return c.pageWidth() - c.marginRight - c.currentX - c.indentLeft - c.indentRight;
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
    const double x = c.currentX + c.indentLeft;
    const double bodyHeight = c.pageHeight() - c.marginTop - c.marginBottom;
    // The first part goes into what is left of this page, unless the whole
    // text fits a fresh page better: then the page breaks first.
    doc.setPage(area(rtfAreaWidth(), bodyHeight));
    wordproc::Layout measure(doc);
    gfx::Canvas* const measuredOn = c.canvas();
    measure.setMetricsCanvas(measuredOn);
    measure.update();
    const double left = c.pageHeight() - c.marginBottom - c.currentY;
    const bool broke = measure.totalHeight() > left && c.currentY > c.marginTop;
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
    doc.setPage(area(rtfAreaWidth(), INT_MAX / 2));
    wordproc::Layout layout(doc);
    layout.setMetricsCanvas(c.canvas());
    layout.update();
    return static_cast<double>(layout.totalHeight()) / kTwips;
}

} // namespace prevora
