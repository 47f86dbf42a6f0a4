// The page display: sheets laid out by zoom mode, each played from its
// page recording through the one player of all outputs.
#include "platform/preview/PreviewView.h"

#include "platform/forms/Runtime.h"
#include "platform/preview/PreviewControl.h"

#include <algorithm>
#include <cmath>

namespace preview {
namespace {
// Lays the control's pages out as a grid of equal sheets and draws them, beginning with the page
// shown. The zoom mode picks the grid, and scale() turns grid and client size into one
// pixels-per-twip factor. Painting, content height and scrolling into view work from that factor,
// so they agree on where a sheet lies. Of its own the view keeps just page_ and scroll_; pages and
// zoom are read from the control at each use. Keys and wheel end in setPageShown or scrollBy,
// which clamp the value and ask for a repaint.
constexpr int kGap = 12; // pixels around and between sheets

// The sheet of a page in twips (the first page's, or A4 without pages).
std::pair<double, double> sheetOf(const PreviewControl& c, int page)
{
    const Pages& pages = c.pages();
    if (page >= 1 && page <= static_cast<int>(pages.size())) {
        const Page& p = pages[static_cast<std::size_t>(page - 1)];
        if (p.paperWidth > 0 && p.paperHeight > 0)
            return {p.paperWidth, p.paperHeight};
    }
    // Reached for page 0 or a page stored without a size; the minimum of 1 keeps scale() from
    // dividing by zero.
    const gfx::Rect s = c.sheetSize(c.orientation());
    return {std::max(1, s.width()), std::max(1, s.height())};
}
} // namespace

PreviewView::PreviewView(forms::Parent parent, std::string name, PreviewControl& control, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry), control_(control)
{
    setBackColor(0x808080);
}

// Clamped at each read, since the page count may have changed after page_ was set. Without pages
// the lower bound drops to 0, because std::clamp needs it no higher than the upper one.
int PreviewView::pageShown() const { return std::clamp(page_, std::min(1, control_.pageCount()), control_.pageCount()); }

void PreviewView::setPageShown(int page)
{
    const int before = pageShown();
    page_ = std::clamp(page, std::min(1, control_.pageCount()), control_.pageCount());
    scroll_ = 0;
    if (hWnd())
        Invalidate();
    // A request past an end raises the event too: asking for page 6 of 5 while on 5 leaves 5
    // shown, but 6 differs from 5.
    if (pageShown() != before || page != before)
        PageChanged();
}

int PreviewView::pagesAcross() const
{
    switch (control_.zoomMode) {
    case 1: return 3;
    case 2: return 2;
    default: return 1;
    }
}

int PreviewView::pagesDown() const { return control_.zoomMode == 1 ? 2 : 1; }

double PreviewView::scale() const
{
    const auto [w, h] = sheetOf(control_, pageShown());
    const double screen = 1.0 / forms::Screen().TwipsPerPixelX();
    const int across = pagesAcross(), down = pagesDown();
    const double availW = std::max(1, clientWidth() - kGap * (across + 1));
    const double availH = std::max(1, clientHeight() - kGap * (down + 1));
    switch (control_.zoomMode) {
    case 0: return screen * std::max(1, control_.zoom) / 100.0;
    case 4: return availW / w;
    // The tighter direction decides. Six A4 sheets (11906 x 16838 twips) in 1000 x 700 pixels have
    // 952 x 664 left after the gaps; 664 / 33676 = 0.0197 is below 952 / 35718 = 0.0267, so each
    // sheet becomes 235 x 332.
    default: return std::min(availW / (across * w), availH / (down * h));
    }
}

int PreviewView::contentHeight() const
{
    const auto [w, h] = sheetOf(control_, pageShown());
    // Rounds one sheet before multiplying, as OnPaint does, so the scroll limit matches the drawn
    // rows.
    return pagesDown() * static_cast<int>(std::lround(h * scale())) + (pagesDown() + 1) * kGap;
}

void PreviewView::scrollBy(int pixels)
{
    scroll_ = std::clamp(scroll_ + pixels, 0, std::max(0, contentHeight() - clientHeight()));
    if (hWnd())
        Invalidate();
}

void PreviewView::scrollIntoView(const gfx::Rect& box)
{
    const int page = pageShown();
    if (page < 1 || page > static_cast<int>(control_.pages().size()))
        return;
    const Page& p = control_.pages()[static_cast<std::size_t>(page - 1)];
    const double s = scale();
    // Content pixels from the top of the first sheet row, as OnPaint places them.
    const int origin = kGap + static_cast<int>(std::lround(p.offsetY * s));
    const int top = origin + static_cast<int>(std::lround(box.top * s));
    const int bottom = origin + static_cast<int>(std::lround(box.bottom * s));
    int target = scroll_;
    // Bottom edge first, top edge second, so the top wins. In a 600 pixel display at scroll 0, a
    // box from 500 to 700 gives 100; one from 200 to 900 gives 300 here, then 200 below.
    if (bottom > target + clientHeight())
        target = bottom - clientHeight();
    if (top < target)
        target = top;
    scrollBy(target - scroll_);
}

void PreviewView::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&)
{
    const int cw = clientWidth(), ch = clientHeight();
    canvas.fillRect({0, 0, cw, ch}, gfx::solidBrush(gfx::resolveColor(BackColor())));
    const int count = control_.pageCount();
    if (count == 0 || control_.pages().empty())
        return;
    const double s = scale();
    const int across = pagesAcross(), down = pagesDown();
    const auto [w, h] = sheetOf(control_, pageShown());
    const int sw = static_cast<int>(std::lround(w * s)), sh = static_cast<int>(std::lround(h * s));
    // One sheet is centred; several fill the rows from the left.
    const int totalW = across * sw + (across - 1) * kGap;
    const int x0 = std::max(kGap, (cw - totalW) / 2);
    for (int i = 0; i < across * down; ++i) {
        const int page = pageShown() + i;
        if (page > static_cast<int>(control_.pages().size()))
            break;
        const Page& p = control_.pages()[static_cast<std::size_t>(page - 1)];
        const int x = x0 + (i % across) * (sw + kGap);
        const int y = kGap + (i / across) * (sh + kGap) - scroll_;
        canvas.fillRect({x + 3, y + 3, x + sw + 3, y + sh + 3}, gfx::solidBrush(0x404040));
        canvas.fillRect({x, y, x + sw, y + sh}, gfx::solidBrush(0xFFFFFF));
        // The clip keeps recording and marks from running into the neighbouring sheets; it must be
        // undone before the next sheet is drawn.
        const int saved = canvas.saveDC();
        canvas.intersectClipRect(x, y, x + sw, y + sh);
        const int ox = x + static_cast<int>(std::lround(p.offsetX * s));
        const int oy = y + static_cast<int>(std::lround(p.offsetY * s));
        // playPage divides its dpi by 1440 again, so it draws at exactly s; 1/15 pixel per twip is
        // passed as 96.
        playPage(p, canvas, s * 1440.0, gfx::Point{ox, oy});
        auto px = [s](int twips) { return static_cast<int>(std::lround(twips * s)); };
        for (const OverlayMark& m : p.overlay) {
            const gfx::Pen oldPen = canvas.selectPen(gfx::Pen{gfx::PenStyle::Solid, std::max(1, px(m.penWidth)), m.color});
            const gfx::Brush oldBrush = canvas.selectBrush(gfx::Brush{gfx::BrushStyle::Null});
            canvas.rectangle(ox + px(m.box.left), oy + px(m.box.top), ox + px(m.box.right), oy + px(m.box.bottom));
            canvas.selectPen(oldPen);
            canvas.selectBrush(oldBrush);
        }
        canvas.restoreDC(saved);
    }
}

forms::LRESULT PreviewView::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    if (msg == forms::WM_KEYDOWN) {
        switch (static_cast<std::int16_t>(wParam)) {
        case forms::vbKeyHome: setPageShown(1); return forms::kKeySwallowed;
        case forms::vbKeyEnd: setPageShown(control_.pageCount()); return forms::kKeySwallowed;
        case forms::vbKeyPageUp: setPageShown(pageShown() - 1); return forms::kKeySwallowed;
        case forms::vbKeyPageDown: setPageShown(pageShown() + 1); return forms::kKeySwallowed;
        case forms::vbKeyUp: scrollBy(-40); return forms::kKeySwallowed;
        case forms::vbKeyDown: scrollBy(40); return forms::kKeySwallowed;
        default: break;
        }
    }
    if (msg == forms::WM_MOUSEWHEEL) {
        // The high word is signed: 0xFF88 is -120, one notch towards the user, and scrolls down 60
        // pixels.
        const int delta = static_cast<std::int16_t>(forms::HIWORD(wParam));
        scrollBy(-delta / 120 * 60);
        return 0;
    }
    if (msg == forms::WM_SIZE) {
        // A new size changes the scale and the scroll limit, so the old offset is clamped again.
        scrollBy(0);
        if (hWnd())
            Invalidate();
    }
    return CustomControl::WindowProc(msg, wParam, lParam);
}

} // namespace preview
