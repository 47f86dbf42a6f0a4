// The status bar: pane layout and painting.
#include "platform/comctl/StatusBar.h"

#include "platform/base/Error.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>

namespace comctl {

StatusBar::StatusBar(forms::Parent parent, std::string name, forms::Geometry geometry)
    : forms::CustomControl(parent, std::move(name), geometry)
{
    setFocusable(false);
}

void StatusBar::setPanes(std::vector<StatusPane> panes)
{
    panes_ = std::move(panes);
    if (hWnd()) Invalidate();
}

void StatusBar::setPaneText(int index, std::string text)
{
    if (index < 0 || index >= paneCount()) base::raiseError(9, "StatusBar pane " + std::to_string(index));
    panes_[static_cast<std::size_t>(index)].text = std::move(text);
    if (hWnd()) Invalidate();
}

const std::string& StatusBar::paneText(int index) const
{
    if (index < 0 || index >= paneCount()) base::raiseError(9, "StatusBar pane " + std::to_string(index));
    return panes_[static_cast<std::size_t>(index)].text;
}

std::vector<forms::PixelRect> StatusBar::paneRects() const
{
    const int w = clientWidth();
    const int h = clientHeight();
    int fixed = 0, stretching = 0;
    for (const StatusPane& p : panes_) {
        if (p.stretch) ++stretching;
        else fixed += std::max(0, p.width);
    }
    const int rest = std::max(0, w - fixed);
    std::vector<forms::PixelRect> rects;
    int x = 0, seen = 0;
    for (const StatusPane& p : panes_) {
        int pw = std::max(0, p.width);
        if (p.stretch) {
            ++seen;
            pw = seen == stretching ? rest - (rest / stretching) * (stretching - 1) : rest / stretching;
        }
        rects.push_back({x, 0, x + pw, h});
        x += pw;
    }
    return rects;
}

void StatusBar::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&) { paint(canvas); }

void StatusBar::paint(gfx::Canvas& dc) const
{
    const int w = clientWidth();
    const int h = clientHeight();
    dc.fillRect({0, 0, w, h}, gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace))));
    dc.drawEdge({0, 0, w, 2}, gfx::edge::Etched, gfx::edge::BfTop);
    const gfx::Font oldFont = dc.selectFont(canvasFont());
    const gfx::BkMode mode = dc.setBkMode(gfx::BkMode::Transparent);
    dc.setTextColor(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnText)));
    const auto rects = paneRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const forms::PixelRect& pr = rects[i];
        if (pr.width() <= 4) continue;
        const gfx::Rect r{pr.left + 1, pr.top + 2, pr.right - 1, pr.bottom};
        dc.drawEdge(r, gfx::edge::SunkenOuter, gfx::edge::BfRect);
        gfx::Rect t{r.left + 3, r.top, r.right - 3, r.bottom};
        dc.drawText(panes_[i].text, t,
                    gfx::dt::Left | gfx::dt::VCenter | gfx::dt::SingleLine | gfx::dt::NoPrefix);
    }
    dc.setBkMode(mode);
    dc.selectFont(oldFont);
}

} // namespace comctl
