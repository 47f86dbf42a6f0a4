/*
 * Paints the diagnostic report, works out scroll positions and prints the report by painting the
 * whole of it once per page with a shifted origin. Each painting stores the report's height, which
 * then decides whether another page is needed. PrintReport therefore has to paint page 1 before it
 * can ask about page 2.
 */
#include "diagnostics/CDiagvelView.h"

#include "diagnostics/DiagvelDoc.h"
#include "diagnostics/ReportPage.h"
#include "platform/base/Strings.h"
#include "platform/gfx/Handles.h"
#include "printserver/PrevoraCls.h"

#include <algorithm>
#include <string>

namespace diagnostics {

void CDiagvelView::OnInitialUpdate()
{
    scrollSize_ = {3000, 3000};
    m_bAdjustScrollSize = true;
}

void CDiagvelView::OnDraw(gfx::Canvas& dc)
{
    m_nReportHeight = doc_.DrawReport(dc);
    if (m_bAdjustScrollSize) {
        // The scroll height follows the first paint after New or Open.
        scrollSize_ = {3000, m_nReportHeight};
        m_bAdjustScrollSize = false;
    }
}

int CDiagvelView::KeyScrollPosition(int key, const ScrollRange& range)
{
    // The wider type keeps a large page step from overflowing before the result is limited.
    long long pos = range.pos;
    switch (key) {
    case vkPrior: pos -= range.page; break;
    case vkNext: pos += range.page; break;
    case vkEnd: pos = range.max; break;
    case vkHome: pos = range.min; break;
    case vkUp: pos -= 9; break;
    case vkDown: pos += 9; break;
    default: break;
    }
    // std::clamp needs its lower limit not above the upper one, so a maximum below the minimum is
    // raised to it. With 0 to 1000, position 900 and a page of 300, vkNext gives 1200 and ends at
    // 1000.
    return static_cast<int>(std::clamp<long long>(pos, range.min, std::max(range.min, range.max)));
}

int CDiagvelView::PagesNeeded(int height, int resolution)
{
    if (resolution <= 0 || height <= 0)
        return 1;
    // Rounds up: a height of 2500 at 1000 per page gives 2 full pages and 1 for the rest.
    return height / resolution + (height % resolution != 0 ? 1 : 0);
}

bool CDiagvelView::ContinuePrinting(int page, int resolution) const
{
    if (page <= 1)
        return true;
    return page <= lastPrintablePage && page <= PagesNeeded(m_nReportHeight, resolution);
}

bool CDiagvelView::PrintPage(gfx::Canvas& dc, int page)
{
    const gfx::DeviceCaps caps = dc.deviceCaps();
    const int saved = dc.saveDC();
    dc.setMapMode(gfx::MapMode::Text);
    // On page 2 with a height of 1000 the origin moves to -1000, so y = 1000 lands at the top
    // edge. The page number is therefore drawn at that y.
    dc.setViewportOrg({0, -(page - 1) * caps.height});
    gfx::Font number;
    const bool made = MakeReportFont(dc, 10, 800, false, number);
    if (made) {
        const gfx::Font previous = dc.selectFont(number);
        dc.setBkMode(gfx::BkMode::Transparent);
        dc.setTextAlign(gfx::ta::Left | gfx::ta::Top | gfx::ta::NoUpdateCP);
        const std::string text = "Seite " + std::to_string(page);
        dc.textOut(caps.width - dc.textExtent(text).cx, (page - 1) * caps.height, text);
        dc.selectFont(previous);
        OnDraw(dc);
    }
    dc.restoreDC(saved);
    return made;
}

std::string CDiagvelView::DocumentName(const std::string& title)
{
    // The report's name without its file type: "Bericht.yq4d" prints as
    // "Bericht" (the PDF printer proposes "Bericht.pdf").
    std::string name = title;
    // The length is tested first because size() - 5 would wrap round for a shorter name.
    if (name.size() >= 5 && base::LCase(name.substr(name.size() - 5)) == ".yq4d")
        name.resize(name.size() - 5);
    return name.find_first_not_of(" .") == std::string::npos ? std::string("Diagnosebericht") : name;
}

int CDiagvelView::PrintReport(bool preview, const std::string& reportTitle)
{
    using namespace prevora;
    const std::string title = DocumentName(reportTitle);
    const std::shared_ptr<PrevoraCls> server = PrevoraCls::create();
    server->setDocName(title);
    server->setFußZeile(PP_KEIN_FUSS); // the pages carry only the report and its page number
    PREVORA_PREVIEWMODE mode = preview ? PREV_MODE_BILDSCHIRM : PREV_MODE_DRUCKER;
    if (!server->StartDoc(mode, 1, title, "Q"))
        return 0;
    int pages = 0;
    for (int page = 1; page <= lastPrintablePage; ++page) {
        gfx::Canvas* dc = gfx::canvasFromHandle(server->hdc());
        if (!dc)
            break;
        // StartDoc already provides page 1. Later pages are asked for before NewPage, so no empty
        // sheet follows the last one.
        if (page > 1) {
            if (!ContinuePrinting(page, dc->deviceCaps().height))
                break;
            server->NewPage();
            dc = gfx::canvasFromHandle(server->hdc());
            if (!dc)
                break;
        }
        ++pages;
        if (!PrintPage(*dc, page))
            break; // without its number's font the page stays empty and printing stops
    }
    // Every way out of the loop comes here, so a document that was started is also ended.
    server->EndDoc();
    if (mode == PREV_MODE_BILDSCHIRM)
        server->Show(true);
    return pages;
}

} // namespace diagnostics
