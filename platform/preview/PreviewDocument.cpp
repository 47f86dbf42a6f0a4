// The one player of preview pages and the text search over their runs.
#include "platform/preview/PreviewDocument.h"

#include "platform/print/Printers.h"

#include <algorithm>
#include <cmath>
#include <cctype>

namespace preview {

void setJobPaper(print::JobSettings& settings, const Page& page)
{
    settings.paperSize = page.paperSize;
    settings.orientation = page.orientation == 1 ? print::Orientation::Landscape : print::Orientation::Portrait;
    settings.paperWidth = settings.paperHeight = 0;
    if (page.paperSize != print::userPaperSize)
        return;
    int w = page.paperWidth, h = page.paperHeight;
    if (page.orientation == 1)
        std::swap(w, h);
    // Twips back to tenths of a millimetre: the page was made from whole
    // tenths, so the nearest one is the sheet's.
    settings.paperWidth = static_cast<int>(std::lround(w * 254.0 / 1440.0));
    settings.paperHeight = static_cast<int>(std::lround(h * 254.0 / 1440.0));
}

void playPage(const Page& page, gfx::Canvas& target, double dpi, gfx::Point origin)
{
    if (page.picture.isNull() || page.picture.header().boundsEmpty())
        return;
    // The recording's device pixels are twips; its frame is the drawn area.
    const gfx::Rect b = page.picture.header().bounds;
    const double s = dpi / 1440.0;
    auto px = [s](int twips) { return static_cast<int>(std::lround(twips * s)); };
    page.picture.play(target, gfx::Rect{origin.x + px(b.left), origin.y + px(b.top), origin.x + px(b.right + 1),
                                        origin.y + px(b.bottom + 1)});
}

TextHit findTextRun(const Pages& pages, const std::string& what, bool matchCase, int fromPage, long afterRun)
{
    auto fold = [matchCase](std::string s) {
        if (!matchCase)
            std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    const std::string needle = fold(what);
    if (needle.empty())
        return {};
    for (int i = std::max(fromPage, 1); i <= static_cast<int>(pages.size()); ++i) {
        const auto& runs = pages[static_cast<std::size_t>(i - 1)].runs;
        const std::size_t first = i == fromPage && afterRun >= 0 ? static_cast<std::size_t>(afterRun) + 1 : 0;
        for (std::size_t r = first; r < runs.size(); ++r)
            if (fold(runs[r].text).find(needle) != std::string::npos)
                return TextHit{i, r, runs[r].box};
    }
    return {};
}

int findText(const Pages& pages, const std::string& what, int from)
{
    return findTextRun(pages, what, false, from, -1).page;
}

} // namespace preview
