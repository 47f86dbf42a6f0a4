// The Tembar control's window on the forms runtime.
#include "controls/tembar/Tembar.h"

#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"

#include <cmath>

namespace tembar {

namespace {
// The screen's vertical resolution, from its twips per pixel.
int screenDpiY()
{
    // An inch has 1440 twips: 15 per pixel give 96 dpi, 12 give 120. A ratio of 0 or less falls
    // back to 96 instead of being divided by.
    const double tpp = forms::Screen().TwipsPerPixelY();
    return tpp > 0 ? static_cast<int>(std::lround(1440.0 / tpp)) : 96;
}
} // namespace

Tembar::Tembar(forms::Parent parent, std::string name, forms::Geometry geometry)
    : forms::CustomControl(parent, std::move(name), geometry)
    , ctrl_(static_cast<TembarWindow&>(*this), screenDpiY())
{
    ctrl_.OnResetState();
}

forms::LRESULT Tembar::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    if (msg == forms::WM_CREATE) {
        // The base class handles the creation first; OnCreate then hands the sizes to the rows,
        // may raise OnSizeChange and requests repaints.
        forms::CustomControl::WindowProc(msg, wParam, lParam);
        ctrl_.OnCreate();
        return 0;
    }
    long result = 0;
    // OnMessage returns false for messages it does not know, and these go on to the base class.
    if (ctrl_.OnMessage(msg, static_cast<long>(wParam), static_cast<long>(lParam), result))
        return result;
    return forms::CustomControl::WindowProc(msg, wParam, lParam);
}

void Tembar::OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty)
{
    ctrl_.OnDraw(canvas, {dirty.left, dirty.top, dirty.right, dirty.bottom});
}

} // namespace tembar
