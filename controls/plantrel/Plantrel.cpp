// The chart's window: display settings, time-bar and child binding,
// scrolling, painting and printing. The mouse is in PlantrelMouse.cpp.
#include "controls/plantrel/Plantrel.h"

#include "controls/plantrel/Mouse_p.h"
#include "platform/base/Error.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PrintContext.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace plantrel {

// Gives the chart model a window. Model changes arrive in changed(), which marks the paint index
// stale, passes a changed range on to the bound time bar and child chart, and asks for a repaint.
// The display and scroll setters store their value and clamp the scroll position where it can be
// affected, before they tell the bar, the child or the event handlers. Screen painting and
// printing both end in paintChart: OnPaint draws the dirty part through a buffer, while printing
// draws the whole chart into a print context that BeginPrinting opens, PrintEMF fills and
// EndPrinting saves.
const char* const kRemovePartsQuestion =
    "Dieser Balken besteht aus mehreren Teilen. Soll er mit allen Teilen entfernt werden?";

PlantrelCtrl::PlantrelCtrl(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry)
{
    // Only OK lets the removal go ahead; with any other answer the bar stays and the model reports
    // the question as cancelled.
    confirmRemoveParts = [](std::int32_t) {
        return forms::MsgBox(kRemovePartsQuestion, forms::vbOKCancel + forms::vbQuestion) == forms::vbOK;
    };
}

PlantrelCtrl::~PlantrelCtrl() = default;

void PlantrelCtrl::changed(bool force)
{
    // Set even while AutoRedraw is off, so that the next paint, whatever causes it, rebuilds the
    // index. A run of changes costs one rebuild.
    indexStale_ = true;
    // The calculation and the model's own members may grow the range.
    if (rangeStart() != sentStart_ || rangeEnd() != sentEnd_) {
        // sendLayout records the range before it sends anything, so a nested changed() with the
        // same range does not send it again.
        sendLayout();
        syncChild();
    }
    if (force || AutoRedraw()) {
        ++repaints_;
        Invalidate();
    }
}

void PlantrelCtrl::Redraw()
{
    ++repaints_;
    Invalidate();
    UpdateWindow();
}

// ---- display --------------------------------------------------------------------

void PlantrelCtrl::setShowQuickInfo(bool on)
{
    view_.showQuickInfo = on;
    if (!on && !quickInfo_.empty()) {
        quickInfo_.clear();
        // Forced, so that the box leaves the screen even with AutoRedraw off.
        changed(true);
    }
}

void PlantrelCtrl::setTaskHoehe(std::int32_t h)
{
    if (h < 1)
        return;
    view_.taskHoehe = h;
    rasterChanged();
}

void PlantrelCtrl::setTask2TaskAbstand(std::int32_t d)
{
    if (d < 0)
        return;
    view_.task2TaskAbstand = d;
    rasterChanged();
}

void PlantrelCtrl::rasterChanged()
{
    // Clamped first, because the event below reports the top of topRow_.
    clampScroll();
    changed(false);
    if (OnRasterChanged) {
        std::int32_t height = view_.rowHeight();
        std::int32_t start = geometry().rowTop(topRow_);
        OnRasterChanged(height, start);
    }
}

void PlantrelCtrl::setTagesBreite(std::int32_t w)
{
    if (w < 1)
        return;
    view_.tagesBreite = w;
    // Clamped before anything is sent, so that the bar and the child get a scroll position that is
    // valid for the new day width. sendLayout does not carry that position, hence the separate
    // message.
    clampScroll();
    sendLayout();
    sendToBar(kBarScrollPos, 0, scrollX_);
    syncChild();
    changed(false);
}

void PlantrelCtrl::setTagesBreite(double w)
{
    // The upper bound keeps the conversion to 32 bits in range. 2.5 gives 2 and 3.5 gives 4; 0.5
    // passes here but rounds to 0, which the integer overload ignores.
    if (!std::isfinite(w) || w < 0.5 || w > 0x7FFFFFFF)
        return;
    setTagesBreite(std::int32_t(std::nearbyint(w))); // the default rounding: halves to even
}

void PlantrelCtrl::setLeistenBackColor(std::int32_t c)
{
    leistenBackColor_ = c;
    sendToBar(kBarBackColor, 0, std::int32_t(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace))));
    sendToBar(kBarRepaint, 0, 0);
}

void PlantrelCtrl::setShowMinor(std::int32_t v)
{
    showMinor_ = v;
    sendToBar(kBarMinor, 3, v);
}

// Unlike scrollRows, this repaints even when the row stays the same and never raises OnVScroll.
void PlantrelCtrl::ScrollVertTo(std::int32_t row)
{
    topRow_ = row;
    clampScroll();
    changed(true);
}

void PlantrelCtrl::scrollRows(std::int32_t delta, bool raise)
{
    const std::int32_t before = topRow_;
    topRow_ += delta;
    clampScroll();
    // Compared after clamping: scrolling up by 3 from row 1 ends on row 1 again, so there is
    // neither a repaint nor an event.
    if (topRow_ == before)
        return;
    changed(true);
    if (raise && OnVScroll) {
        std::int32_t pos = topRow_;
        OnVScroll(pos);
    }
}

void PlantrelCtrl::ScrollHorzTo(std::int32_t x)
{
    const std::int32_t before = scrollX_;
    scrollX_ = x;
    clampScroll();
    if (scrollX_ == before)
        return;
    sendToBar(kBarScrollPos, 0, scrollX_);
    syncChild();
    changed(true);
}

void PlantrelCtrl::clampScroll()
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. A chart
    // 800 pixels wide in a client area of 1000 gets maxX 0 and cannot scroll.
    const std::int32_t maxX = std::max(0, GetRight() - clientWidth());
    scrollX_ = std::clamp(scrollX_, 0, maxX);
    topRow_ = std::clamp(topRow_, 1, std::max(1, NumRows()));
}

std::int32_t PlantrelCtrl::FillWithPattern(std::int32_t hDC, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                           std::int32_t Y2, std::int32_t Muster, std::int32_t RGB_Farbe)
{
    // Only the eight patterns exist as bitmaps.
    if (Muster < 0 || Muster > 7)
        return 0;
    gfx::Canvas* dc = gfx::canvasFromHandle(hDC);
    if (!dc)
        return 0;
    fillWithPattern(*dc, X1, Y1, X2, Y2, Muster, gfx::resolveColor(gfx::Color(RGB_Farbe)));
    return 1;
}

// ---- binding ----------------------------------------------------------------------

void PlantrelCtrl::sendToBar(unsigned msg, std::int32_t wParam, std::int32_t lParam)
{
    // Without a bar, or once its window is gone, the message is dropped silently.
    if (zeitleiste_ != 0 && forms::IsWindow(forms::HWND(zeitleiste_)))
        forms::SendMessage(forms::HWND(zeitleiste_), msg, forms::WPARAM(wParam), forms::LPARAM(lParam));
}

void PlantrelCtrl::sendLayout()
{
    sentStart_ = rangeStart();
    sentEnd_ = rangeEnd();
    sendToBar(kBarRowHeight, 0, view_.rowHeight());
    sendToBar(kBarDayWidth, 0, view_.tagesBreite);
    sendToBar(kBarBackColor, 0, std::int32_t(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace))));
    sendToBar(kBarMinor, 3, showMinor_);
    sendToBar(kBarExtent, GetRight(), GetBottom());
    sendToBar(kBarRange, rangeStart(), rangeEnd());
    // Last, so that the bar repaints with all the values above in place.
    sendToBar(kBarRepaint, 0, 0);
}

void PlantrelCtrl::SetZeitleiste(std::int32_t hWnd)
{
    // Zero keeps the bar bound so far. Binding sends nothing by itself; the bar gets its values
    // with the next sendLayout.
    if (hWnd != 0)
        zeitleiste_ = hWnd;
}

void PlantrelCtrl::SetChildPlantrelHWnd(std::int32_t hWnd)
{
    child_ = hWnd;
    syncChild();
}

void PlantrelCtrl::syncChild()
{
    if (!enableChild_ || child_ == 0)
        return;
    // The child is looked up each time: a window that went names nothing.
    auto* child = dynamic_cast<PlantrelCtrl*>(forms::fromHandle(forms::HWND(child_)));
    if (!child || child == this)
        return;
    Day start = rangeStart(), end = rangeEnd();
    // The qualified call bypasses the control's own SetDateTime, which always syncs a child in
    // turn: two charts bound to each other would call back and forth without end.
    child->Model::SetDateTime(start, end);
    child->view_.tagesBreite = view_.tagesBreite;
    child->scrollX_ = scrollX_;
    child->changed(true);
}

void PlantrelCtrl::InitControl()
{
    sentStart_ = sentEnd_ = 0; // the default range, sent once below
    Model::InitControl();
    scrollX_ = 0;
    topRow_ = 1;
    sendLayout();
    syncChild();
}

void PlantrelCtrl::SetDateTime(Day& start, Day& end)
{
    // Sent once below, even when the range stays the same.
    sentStart_ = start;
    // Follows the model's rule for a reversed range, so that changed() finds no difference during
    // the call below: start 100 and end 90 are recorded as 100 and 100.
    sentEnd_ = std::max(start, end);
    Model::SetDateTime(start, end);
    clampScroll();
    sendLayout();
    syncChild();
}

void PlantrelCtrl::extendRangeTo(Day end)
{
    // The range only grows here; an end inside it raises no event.
    if (end <= rangeEnd())
        return;
    Day start = rangeStart();
    SetDateTime(start, end);
    if (OnNewBauEnde) {
        std::int32_t reserved = 0;
        Day b = rangeStart(), e = rangeEnd();
        OnNewBauEnde(b, e, reserved);
    }
}

// ---- painting -------------------------------------------------------------------------

void PlantrelCtrl::OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty)
{
    const gfx::Rect client{0, 0, clientWidth(), clientHeight()};
    const gfx::Rect part = gfx::intersect(gfx::Rect{dirty.left, dirty.top, dirty.right, dirty.bottom}, client);
    if (part.isEmpty())
        return;
    // Drawn off screen first, so that a repaint never flickers.
    gfx::Image buffer(part.width(), part.height(), gfx::resolveColor(gfx::Color(view_.backColor)));
    {
        const std::unique_ptr<gfx::Canvas> off = gfx::createImageCanvas(buffer, canvas.deviceCaps().dpiY);
        // Lets the painting use client pixels although the buffer holds only the dirty part: with
        // part.left 200, client x 250 lands on buffer column 50.
        off->setViewportOrg({-part.left, -part.top});
        const std::int32_t sx = scrollX_, sy = geometry().rowTop(topRow_);
        // The buffer is the part: it clips by its size.
        const PaintArea area{{part.left + sx, part.top + sy, part.right + sx, part.bottom + sy}, sx, sy, false};
        const PaintExtras extras = paintExtras(drag_.get(), selectedObject_);
        if (indexStale_) {
            index_.build(*this);
            indexStale_ = false;
        }
        paintChart(*off, *this, view_, area, &extras, &index_);
        if (!quickInfo_.empty())
            paintQuickInfo(*off, quickInfo_, quickInfoAt(drag_.get(), hoverPoint_));
    }
    canvas.drawImage(part, buffer, {0, 0, part.width(), part.height()});
}

// ---- printing ---------------------------------------------------------------------------

std::int32_t PlantrelCtrl::BeginPrinting()
{
    print_.reset(); // a context left open by an earlier run is freed here
    try {
        print_ = std::make_unique<gfx::PrintContext>(forms::screenDeviceCaps());
    } catch (const base::RuntimeError&) {
        // print_ stays empty, so PrintEMF and EndPrinting answer 0 as well.
        return 0;
    }
    return print_->handle();
}

std::int32_t PlantrelCtrl::PrintEMF()
{
    if (!print_ || print_->isClosed())
        return 0;
    return printInto(*print_, 0, 0);
}

std::int32_t PlantrelCtrl::GetVBPrintDC() const
{
    return print_ ? print_->hDC() : 0;
}

std::int32_t PlantrelCtrl::PrintToDC(std::int32_t& d, std::int32_t x, std::int32_t y)
{
    gfx::PrintContext* context = gfx::printContextFromHandle(d);
    if (!context || context->isClosed())
        return 0;
    return printInto(*context, x, y);
}

std::int32_t PlantrelCtrl::printInto(gfx::PrintContext& context, std::int32_t x, std::int32_t y) const
{
    // This chart's window context: a canvas at the screen's resolution.
    gfx::Image windowPixels(1, 1);
    const std::unique_ptr<gfx::Canvas> windowDC = gfx::createImageCanvas(windowPixels, forms::screenDeviceCaps().dpiY);
    // Puts the previous attribute canvas back on every way out, exceptions included. Declared
    // after windowDC, it is destroyed first, so the context never keeps a pointer to a canvas that
    // is gone.
    struct Attribute {
        gfx::PrintContext& context;
        gfx::Canvas* previous;
        ~Attribute() { context.setAttribute(previous); }
    } attribute{context, context.setAttribute(windowDC.get())};
    gfx::Canvas& out = context.output();
    const int level = out.saveDC();
    // Chart point u lands on the frame's point u - (x, y): the chart's
    // coordinates do not pass through the attribute context.
    out.offsetWindowOrg(x, y);
    paintPrintStyle(out);
    out.restoreDC(level);
    return 1;
}

void PlantrelCtrl::paintPrintStyle(gfx::Canvas& dc) const
{
    const PaintArea whole{{0, 0, GetRight(), GetBottom()}, 0, 0, true, true};
    paintChart(dc, *this, view_, whole);
}

std::int32_t PlantrelCtrl::EndPrinting(const std::string& fileName)
{
    if (!print_)
        return 0; // nothing was recorded: the file stays as it is
    // Moved out first, so that print_ is empty whatever the outcome: another recording needs a new
    // BeginPrinting, even after a failed save.
    const std::unique_ptr<gfx::PrintContext> context = std::move(print_);
    const gfx::Metafile picture = context->close();
    if (picture.isNull())
        return 0;
    try {
        picture.save(fileName);
    } catch (const base::RuntimeError&) {
        return 0; // the save replaces the file only when complete: the old one stays
    }
    return 1;
}

} // namespace plantrel
