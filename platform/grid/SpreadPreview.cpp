// The preview control: each page is painted on an offscreen page picture at
// screen resolution, which is then scaled onto the control.
#include "platform/grid/SpreadPreview.h"

#include "platform/grid/Spread.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/print/Printers.h"

#include <algorithm>

namespace grid {

SpreadPreview::SpreadPreview(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry) {
    // OnPaint fills the whole client area with this colour first, so it is what shows around and
    // between the pages.
    setBackColor(forms::vbApplicationWorkspace);
}

void SpreadPreview::attach(Spread* spread) {
    // The grid is held as a plain pointer and is not deleted here, so it must outlive the preview
    // or be detached with attach(nullptr).
    spread_ = spread;
    page_ = 1;
    Invalidate();
}

std::int32_t SpreadPreview::PageCount() const { return spread_ ? spread_->PrintPageCount() : 0; }

void SpreadPreview::setPageCurrent(std::int32_t page) {
    // The inner max keeps the upper bound at 1 or more. Without a grid PageCount is 0, and
    // std::clamp needs a lower bound that does not exceed the upper one.
    page_ = std::clamp(page, 1, std::max(1, PageCount()));
    Invalidate();
}

void SpreadPreview::setPagesPerScreen(std::int32_t n) {
    perScreen_ = std::max(1, n);
    Invalidate();
}

void SpreadPreview::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&) {
    const int w = clientWidth(), h = clientHeight();
    canvas.fillRect({0, 0, w, h}, gfx::solidBrush(gfx::resolveColor(BackColor())));
    if (!spread_) return;
    const int dpi = 96;
    print::PrinterInfo printer = spread_->PrinterName.empty() ? print::defaultPrinter()
                                 : print::findPrinter(spread_->PrinterName).value_or(print::defaultPrinter());
    gfx::DeviceCaps caps = print::pageCaps(printer, 9,
                                           spread_->PrintOrientation == 2 ? print::Orientation::Landscape
                                                                          : print::Orientation::Portrait,
                                           dpi);
    const int count = PageCount();
    const int slot = std::max(1, w / perScreen_);
    for (int k = 0; k < perScreen_ && page_ + k <= count; ++k) {
        gfx::Image page(caps.width, caps.height, 0xFFFFFF);
        auto pc = gfx::createImageCanvas(page, dpi);
        spread_->printPage(*pc, PageFrame{caps.width, caps.height, dpi}, page_ + k);
        // The smaller ratio makes the page fit both ways with 10 pixels free on each side. In a
        // slot 420 wide, a page 800 wide gets at most 400 / 800 = 0.5.
        const double scale = std::min((slot - 20.0) / caps.width, (h - 20.0) / caps.height);
        // A slot or control of 20 pixels or less leaves no room for a page.
        if (scale <= 0) continue;
        const int pw = static_cast<int>(caps.width * scale), ph = static_cast<int>(caps.height * scale);
        const int x = k * slot + (slot - pw) / 2, y = (h - ph) / 2;
        // The shadow lies 3 pixels down and right of the page and must be painted before it, so
        // that only its edge stays visible.
        canvas.fillRect({x + 3, y + 3, x + pw + 3, y + ph + 3}, gfx::solidBrush(0x404040));
        canvas.drawImage({x, y, x + pw, y + ph}, page, {0, 0, caps.width, caps.height});
    }
}

} // namespace grid
