// The time-bar control: members, events, persistence, messages, painting.
#include "controls/tembar/TembarCtrl.h"

#include "platform/base/Error.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PrintContext.h"

#include <algorithm>
#include <cstdio>

namespace tembar {

namespace {
constexpr int kVersionMajor = 4;
constexpr int kVersionMinor = 0;
} // namespace

CTembarCtrl::CTembarCtrl(TembarWindow& window, int screenDpiY)
    : window_(window)
    , screenDpiY_(screenDpiY)
    , list_(screenDpiY, gfx::sysColor(gfx::ColorBtnFace))
{
}

// --- life cycle ---------------------------------------------------------------

void CTembarCtrl::OnResetState()
{
    // Loading from an empty bag makes each read give its default, so a reset and a load share one
    // set of defaults.
    controls::PropertyBag empty;
    DoPropExchange(empty, true);
    window_.invalidate();
}

void CTembarCtrl::DoPropExchange(controls::PropertyBag& bag, bool loading)
{
    if (loading) {
        // Loading fills the members without telling the rows; they take over the two sizes in
        // OnCreate or through the setters.
        autoRedraw_ = bag.readBool("AutoRedraw", true);
        singleDayWidth_ = static_cast<std::int16_t>(bag.readInt("SingleDayWidth", 15));
        singleTimeScaleHeight_ = static_cast<std::int16_t>(bag.readInt("SingleTimeScaleHeight", 15));
        return;
    }
    bag.write("_Version", 0x10000);
    // The factor is fixed, whatever screenDpiY_ is: 800 pixels are saved as 21166, the fraction
    // dropped. Loading does not read the version or the extents back.
    bag.write("_ExtentX", window_.clientWidth() * 2540 / 96); // HIMETRIC at 96 dpi
    bag.write("_ExtentY", window_.clientHeight() * 2540 / 96);
    bag.write("AutoRedraw", autoRedraw_ ? 1 : 0);
    bag.write("SingleDayWidth", singleDayWidth_);
    bag.write("SingleTimeScaleHeight", singleTimeScaleHeight_);
}

void CTembarCtrl::OnCreate()
{
    list_.SetDayWidth(singleDayWidth_);
    repaintIfAutoRedraw();
    applyRowHeight();
}

// --- properties -----------------------------------------------------------------

void CTembarCtrl::setHWnd(std::int32_t)
{
    // The declaration is [[noreturn]], so raiseError must leave by an exception; returning from
    // here would be undefined behaviour.
    base::raiseError(383, "Tembar.hWnd");
}

void CTembarCtrl::setTimeScalesCount(std::int16_t)
{
    base::raiseError(383, "Tembar.TimeScalesCount");
}

void CTembarCtrl::setSingleDayWidth(std::int16_t v)
{
    // The property and the rows can differ: assigning 0 after 15 reads back 0, while the list goes
    // on with 15.
    singleDayWidth_ = v;
    list_.SetDayWidth(v);
    repaintIfAutoRedraw();
}

void CTembarCtrl::setSingleTimeScaleHeight(std::int16_t v)
{
    singleTimeScaleHeight_ = v;
    applyRowHeight();
}

void CTembarCtrl::applyRowHeight()
{
    list_.SetRowHeight(singleTimeScaleHeight_);
    // The event is raised after the rows have their new height and whether or not AutoRedraw is
    // set. Three rows with units at a height of 15 report 45. The handler runs before the repaint
    // request that follows.
    if (OnSizeChange)
        OnSizeChange(GetTimeScalesHeight());
    repaintIfAutoRedraw();
}

std::int16_t CTembarCtrl::TimeScaleTextFormat(std::int16_t nIndex) const
{
    const CTimeScale* row = list_.Row(nIndex);
    return row ? static_cast<std::int16_t>(row->GetTextFormat()) : -1;
}

void CTembarCtrl::setTimeScaleTextFormat(std::int16_t nIndex, std::int16_t value)
{
    CTimeScale* row = list_.Row(nIndex);
    if (!row)
        return;
    // A format that does not suit the row's type is not refused: the row takes its default format
    // instead.
    row->SetTextFormat(value);
    repaintIfAutoRedraw();
}

std::int16_t CTembarCtrl::TimeScaleTextAlign(std::int16_t nIndex) const
{
    const CTimeScale* row = list_.Row(nIndex);
    return row ? static_cast<std::int16_t>(row->GetTextAlign()) : -1;
}

void CTembarCtrl::setTimeScaleTextAlign(std::int16_t nIndex, std::int16_t value)
{
    CTimeScale* row = list_.Row(nIndex);
    if (!row)
        return;
    row->SetTextAlign(value);
    repaintIfAutoRedraw();
}

std::int16_t CTembarCtrl::TimeScaleType(std::int16_t nIndex) const
{
    const CTimeScale* row = list_.Row(nIndex);
    return row ? static_cast<std::int16_t>(row->GetType()) : -1;
}

void CTembarCtrl::setTimeScaleType(std::int16_t nIndex, std::int16_t value)
{
    // The replacement row starts with its type's default format, and the old row's alignment is
    // not carried over. A caller that wants its own format and alignment sets them after the type.
    // An unknown type or a bad index leaves the list as it is.
    list_.ChangeRowType(nIndex, value);
    repaintIfAutoRedraw();
}

// --- methods ---------------------------------------------------------------------

void CTembarCtrl::Refresh()
{
    // Unlike the setters this does not ask autoRedraw_. The whole area is marked first, because
    // updateNow paints just what is already invalid.
    window_.invalidate();
    window_.updateNow();
}

std::int16_t CTembarCtrl::AddTimeScale(std::int16_t nType, std::int32_t DateStart, std::int32_t DateFinish)
{
    // The dates may come in either order; AddRow makes the smaller one the start.
    return static_cast<std::int16_t>(list_.AddRow(nType, DateStart, DateFinish));
}

void CTembarCtrl::ScrollToPos(std::int32_t lNewPos)
{
    // The limit is the total width, not the width less the visible part.
    const std::int32_t pos = std::clamp(lNewPos, 0, list_.TotalSize().cx);
    // The sign is that of the picture's movement: going from position 0 to 100 gives -100, and the
    // picture moves left.
    const std::int64_t dx = static_cast<std::int64_t>(scrollPos_) - pos;
    // The new position is stored before scrollClient is called, so that a paint caused by the
    // scrolling already uses the new origin.
    scrollPos_ = pos;
    if (dx != 0)
        window_.scrollClient(static_cast<int>(std::clamp<std::int64_t>(dx, -0x7FFFFFFF, 0x7FFFFFFF)));
}

void CTembarCtrl::SetStartAndFinish(std::int32_t DateStart, std::int32_t DateFinish)
{
    // The dates are not sorted here, unlike in AddTimeScale: if the start still lies after the
    // finish once both are clamped, the rows are left without units.
    list_.SetRange(DateStart, DateFinish);
    repaintIfAutoRedraw();
}

bool CTembarCtrl::RemoveTimeScale(std::int16_t nIndex)
{
    // The rows behind the removed one move up and get new indexes, so an index kept by a caller
    // may then name another row.
    const bool removed = list_.RemoveRow(nIndex);
    repaintIfAutoRedraw();
    return removed;
}

void CTembarCtrl::RemoveAllTimeScales()
{
    list_.RemoveAll();
    repaintIfAutoRedraw();
}

std::int16_t CTembarCtrl::GetTimeScalesHeight() const
{
    return static_cast<std::int16_t>(std::min(list_.TotalSize().cy, 0x7FFF));
}

void CTembarCtrl::repaintIfAutoRedraw()
{
    if (autoRedraw_)
        window_.invalidate();
}

// --- messages -----------------------------------------------------------------------

bool CTembarCtrl::OnMessage(unsigned message, long wParam, long lParam, long& result)
{
    switch (message) {
    case TBM_SCROLLPOS:
        ScrollToPos(static_cast<std::int32_t>(lParam));
        break;
    case TBM_RANGE:
        // The dates of a damaged plan are clamped by the rows.
        list_.SetRange(static_cast<std::int32_t>(wParam), static_cast<std::int32_t>(lParam));
        break;
    case TBM_DAYWIDTH:
        // The rows alone take this width. SingleDayWidth() keeps the last assigned value, and that
        // is the one saved and copied by CopyTimeScales.
        list_.SetDayWidth(static_cast<std::int32_t>(lParam));
        break;
    case TBM_REPAINT:
        window_.invalidate();
        break;
    // These messages have no effect but count as handled, so they do not reach the base window
    // procedure.
    case 0x403:
    case 0x409:
    case 0x40A:
    case 0x40B:
    case 0x40C:
        break;
    default:
        // result is left untouched here; the caller may use it only after true.
        return false;
    }
    result = 1;
    return true;
}

// --- painting ------------------------------------------------------------------------

void CTembarCtrl::OnDraw(gfx::Canvas& dc, const gfx::Rect& invalid)
{
    // The map mode and origin set below are undone by restoreDC at the end, which both branches
    // reach.
    const int level = dc.saveDC();
    if (!window_.ambientUserMode()) {
        gfx::Rect bounds{0, 0, window_.clientWidth(), window_.clientHeight()};
        dc.fillRect(bounds, gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorWindow))));
        char caption[32];
        std::snprintf(caption, sizeof caption, "Tembar V%d.%d", kVersionMajor, kVersionMinor);
        gfx::Rect text = bounds;
        dc.drawText(caption, text, gfx::dt::Center | gfx::dt::VCenter | gfx::dt::SingleLine);
        dc.drawEdge(bounds, gfx::edge::Sunken, gfx::edge::BfRect);
    } else {
        // The area behind the last unit stays button face.
        dc.fillRect(invalid, gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace))));
        // The fill above comes before the origin moves, because invalid is in client pixels. From
        // here on coordinates are those of the bar.
        dc.setMapMode(gfx::MapMode::Text);
        // At scroll position 100 the bar's point 100 lands on client column 0.
        dc.setViewportOrg({-scrollPos_, 0});
        // The visible part in bar coordinates: position 100 and a client width of 400 give
        // 100..500. The rows use it to place the labels of units that reach past the window.
        const gfx::Rect shown{scrollPos_, 0, scrollPos_ + window_.clientWidth(), window_.clientHeight()};
        list_.DrawAll(dc, dc, false, &shown);
    }
    dc.restoreDC(level);
}

std::int32_t CTembarCtrl::PrintEMF(std::int32_t DC, std::int32_t XOffset, std::int32_t YOffset)
{
    return printInto(DC, XOffset, YOffset, nullptr);
}

std::int32_t CTembarCtrl::PrintEMFEx(std::int32_t DC, std::int32_t XOffset, std::int32_t YOffset,
                                     std::int32_t IntersectLeft, std::int32_t IntersectRight, std::int32_t)
{
    const std::int32_t band[2] = {IntersectLeft, IntersectRight};
    return printInto(DC, XOffset, YOffset, band);
}

std::int32_t CTembarCtrl::printInto(std::int32_t DC, std::int32_t x, std::int32_t y, const std::int32_t* band)
{
    // An unknown or closed context ends the call before its attribute canvas is touched.
    gfx::PrintContext* context = gfx::printContextFromHandle(DC);
    if (!context || context->isClosed())
        return 0;
    // The bar window's device context: a canvas on the screen's resolution.
    gfx::Image windowPixels(1, 1);
    // One pixel is enough, since the rows use this canvas to convert coordinates and do not draw
    // on it. The image is declared first and so outlives the canvas on it.
    const std::unique_ptr<gfx::Canvas> windowDC = gfx::createImageCanvas(windowPixels, screenDpiY_);
    // The context gets its own attribute canvas back on every way out.
    struct Attribute {
        gfx::PrintContext& context;
        gfx::Canvas* previous;
        // This object is declared after windowDC and so destroyed before it: the context has its
        // previous canvas back before the temporary one goes.
        ~Attribute() { context.setAttribute(previous); }
    } attribute{*context, context->setAttribute(windowDC.get())};
    if (band)
        DrawPrintStyleBand(context->output(), context->attribute(), x, y, band[0], band[1]);
    else
        DrawPrintStyle(context->output(), context->attribute(), x, y);
    return 1;
}

void CTembarCtrl::DrawPrintStyle(gfx::Canvas& out, const gfx::Canvas& attr, std::int32_t x, std::int32_t y) const
{
    drawPrint(out, attr, x, y, nullptr);
}

void CTembarCtrl::DrawPrintStyleBand(gfx::Canvas& out, const gfx::Canvas& attr, std::int32_t x, std::int32_t y,
                                     std::int32_t bandLeft, std::int32_t bandRight) const
{
    const gfx::Size total = list_.TotalSize();
    // The band's corners go through attr just as the cells do, so that clip and cells stay in the
    // same frame. With an attr that changes nothing and a bar of 300 by 45, the values -1, -1 give
    // the band 0, 0 to 301, 46.
    gfx::Point corner1 = attr.dpToLp(gfx::Point{bandLeft == -1 ? 0 : bandLeft, 0});
    gfx::Point corner2 = attr.dpToLp(gfx::Point{bandRight == -1 ? total.cx : bandRight, total.cy});
    // The cells' borders reach one pixel past the right and bottom end of
    // the bar; the band includes that line, so that the whole band draws
    // the same as the whole bar.
    const gfx::Rect band = gfx::Rect{corner1.x, corner1.y, corner2.x + 1, corner2.y + 1}.normalized();
    drawPrint(out, attr, x, y, &band);
}

void CTembarCtrl::drawPrint(gfx::Canvas& out, const gfx::Canvas& attr, std::int32_t x, std::int32_t y,
                            const gfx::Rect* band) const
{
    // The caller's frame, clip and objects come back with the saved state.
    const int level = out.saveDC();
    // Cells pass through attr (u -> u + shift when attr only moves the
    // origin); the window origin takes that shift back, so that bar point
    // u lands on the caller's point u - (x, y) whatever attr's origin is.
    const gfx::Point shift = attr.dpToLp(gfx::Point{0, 0});
    // With x = -50, y = -20 and no shift, the bar's point (0, 0) lands on (50, 20).
    out.offsetWindowOrg(x + shift.x, y + shift.y);
    // The clip is set after the origin has moved, because the band is given in the frame in which
    // the cells are drawn. Before the move it would cut at the wrong place.
    if (band)
        out.intersectClipRect(band->left, band->top, band->right, band->bottom);
    // No visible part is passed, so labels keep their place in the whole cell even when a band
    // cuts the cell.
    list_.DrawAll(out, attr, true);
    out.restoreDC(level);
}

void CopyTimeScales(CTembarCtrl& Quelle, CTembarCtrl& Ziel, std::int32_t StartTag,
                    std::int32_t EndTag) {
    // Source and target must be different bars: the target is emptied first, and a bar copied onto
    // itself would have no rows left to read.
    Ziel.RemoveAllTimeScales();
    Ziel.setSingleDayWidth(Quelle.SingleDayWidth());
    for (std::int16_t i = 0; i < Quelle.TimeScalesCount(); ++i) {
        // The rows are appended to an emptied list, so neu equals i. Alignment and format follow
        // the adding because a new row starts with defaults.
        const std::int16_t neu = Ziel.AddTimeScale(Quelle.TimeScaleType(i), StartTag, EndTag);
        Ziel.setTimeScaleTextAlign(neu, Quelle.TimeScaleTextAlign(i));
        Ziel.setTimeScaleTextFormat(neu, Quelle.TimeScaleTextFormat(i));
    }
}


} // namespace tembar
