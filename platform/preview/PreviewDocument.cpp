// The one player of preview pages and the text search over their runs.
#include "platform/preview/PreviewDocument.h"

#include <algorithm>
#include <cmath>
#include <cctype>

namespace preview {

void playPage(const Page& page, gfx::Canvas& target, double dpi)
{
    if (page.picture.isNull() || page.picture.header().boundsEmpty())
        return;
    // The recording's device pixels are twips; its frame is the drawn area.
    const gfx::Rect b = page.picture.header().bounds;
    const double s = dpi / 1440.0;
    auto px = [s](int twips) { return static_cast<int>(std::lround(twips * s)); };
    page.picture.play(target, gfx::Rect{px(b.left), px(b.top), px(b.right + 1), px(b.bottom + 1)});
}

int findText(const Pages& pages, const std::string& what, int from)
{
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    const std::string needle = lower(what);
    if (needle.empty())
        return 0;
    for (int i = std::max(from, 1); i <= static_cast<int>(pages.size()); ++i)
        for (const auto& run : pages[static_cast<std::size_t>(i - 1)].runs)
            if (lower(run.text).find(needle) != std::string::npos)
                return i;
    return 0;
}

} // namespace preview
