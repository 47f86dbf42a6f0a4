// The status bar: panels left to right, sunken, the last one stretched.
#include "platform/comctl/StatusBar.h"

#include "platform/comctl/Comctl_p.h"

#include <cmath>

namespace comctl {

// Keeps an ordered list of panels and paints them as sunken boxes from left to right. Access by
// number goes through panel(), which turns the 1-based number into a vector slot and raises an
// error for a bad one. Changes ask for a repaint if the window exists. Widths stay in twips until
// OnPaint() turns them into pixels.
StatusBar::StatusBar(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry) {}

StatusBar::Panel& StatusBar::panel(int number) {
    if (number < 1 || number > panelCount())
        detail::raiseCollectionError(35600, "StatusBar.Panels(" + std::to_string(number) + ")");
    return panels_[static_cast<std::size_t>(number - 1)];
}

const StatusBar::Panel& StatusBar::panel(int number) const { return const_cast<StatusBar*>(this)->panel(number); }

int StatusBar::addPanel(double widthTwips, std::string text) {
    panels_.push_back(Panel{widthTwips, std::move(text)});
    if (hWnd()) Invalidate();
    return panelCount();
}

const std::string& StatusBar::panelText(int number) const { return panel(number).text; }

void StatusBar::setPanelText(int number, std::string text) {
    panel(number).text = std::move(text);
    if (hWnd()) Invalidate();
}

double StatusBar::panelWidth(int number) const { return panel(number).width; }

void StatusBar::setPanelWidth(int number, double widthTwips) {
    panel(number).width = widthTwips;
    if (hWnd()) Invalidate();
}

double StatusBar::panelLeft(int number) const {
    // Called for its range check: a number beyond panelCount() + 1 would make the loop read past
    // the vector.
    panel(number);
    double left = 0;
    // With widths of 1000, 500 and 800, panel 3 starts at 1500.
    for (int i = 1; i < number; ++i) left += panels_[static_cast<std::size_t>(i - 1)].width;
    return left;
}

void StatusBar::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&) {
    const int w = clientWidth(), h = clientHeight();
    canvas.fillRect({0, 0, w, h}, gfx::solidBrush(gfx::resolveColor(BackColor())));
    gfx::Font old = canvas.selectFont(detail::canvasFont(font(), false));
    canvas.setBkMode(gfx::BkMode::Transparent);
    canvas.setTextColor(gfx::resolveColor(ForeColor()));
    int x = 0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        const bool last = i + 1 == panels_.size();
        // The last panel ignores its stored width and ends at the client edge. For the others, at
        // 15 twips per pixel, 1000 twips round to 67 pixels.
        const int right = last ? w : x + static_cast<int>(std::lround(panels_[i].width / detail::tppX()));
        // The max keeps the box at least one pixel wide, even for a panel of width 0.
        gfx::Rect r{x + 1, 2, std::max(x + 2, right - 1), h};
        canvas.drawEdge(r, gfx::edge::SunkenOuter, gfx::edge::BfRect);
        gfx::Rect t{r.left + 3, r.top, r.right - 3, r.bottom};
        canvas.drawText(panels_[i].text, t,
                        gfx::dt::Left | gfx::dt::VCenter | gfx::dt::SingleLine | gfx::dt::NoPrefix);
        x = right;
    }
    canvas.selectFont(old);
}

} // namespace comctl
