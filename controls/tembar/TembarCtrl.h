// The Tembar control: the time axis above the schedule chart. It holds the
// row list (TimeScale.h), the three persisted properties, the scroll
// position, and answers what its hosts see: the automation members, the
// events OnSizeChange and MouseUp, the chart's private messages
// 0x401..0x40C, screen painting and print style into a print context.
//
// Rules kept here:
// - Changes through the automation members repaint only while AutoRedraw
//   is set; the chart's messages never repaint except 0x406.
// - A row index outside 0..count-1 does nothing; getters give -1 for it.
// - Widths and heights of 0 or less are not taken over by the rows, but
//   the property keeps the assigned value.
// - Assigning hWnd or TimeScalesCount raises error 383.
// - The scroll position stays within 0..total width.
#pragma once

#include "controls/PropertyBag.h"
#include "controls/tembar/TembarWindow.h"
#include "controls/tembar/TimeScale.h"

#include <cstdint>
#include <functional>

namespace gfx {
class Canvas;
struct Rect;
} // namespace gfx

namespace tembar {

// The chart's private messages.
inline constexpr unsigned TBM_SCROLLPOS = 0x401;   // lParam: scroll position in pixels
inline constexpr unsigned TBM_RANGE = 0x402;       // wParam start, lParam finish day number
inline constexpr unsigned TBM_DAYWIDTH = 0x405;    // lParam: day width in pixels
inline constexpr unsigned TBM_REPAINT = 0x406;

class CTembarCtrl {
public:
    // window must outlive the control. screenDpiY sizes the label font.
    explicit CTembarCtrl(TembarWindow& window, int screenDpiY = 96);
    CTembarCtrl(const CTembarCtrl&) = delete;
    CTembarCtrl& operator=(const CTembarCtrl&) = delete;

    // --- life cycle ---------------------------------------------------------
    // The persisted defaults (AutoRedraw true, 15, 15), then a repaint request.
    void OnResetState();
    // Loads or saves version 1.0 after "_Version", "_ExtentX", "_ExtentY".
    void DoPropExchange(controls::PropertyBag& bag, bool loading);
    // WM_CREATE: the rows take the day width and row height; OnSizeChange.
    void OnCreate();

    // --- properties -----------------------------------------------------------
    // The window while it exists, else 0; assigning raises error 383.
    std::int32_t hWnd() const { return window_.windowHandle(); }
    [[noreturn]] void setHWnd(std::int32_t);
    bool AutoRedraw() const { return autoRedraw_; }
    // Stored only: assigning does not repaint.
    void setAutoRedraw(bool v) { autoRedraw_ = v; }
    std::int16_t SingleDayWidth() const { return singleDayWidth_; }
    void setSingleDayWidth(std::int16_t v);
    std::int16_t SingleTimeScaleHeight() const { return singleTimeScaleHeight_; }
    // Every assignment, even of the same value, raises OnSizeChange.
    void setSingleTimeScaleHeight(std::int16_t v);
    std::int16_t TimeScaleTextFormat(std::int16_t nIndex) const;
    void setTimeScaleTextFormat(std::int16_t nIndex, std::int16_t value);
    std::int16_t TimeScaleTextAlign(std::int16_t nIndex) const;
    void setTimeScaleTextAlign(std::int16_t nIndex, std::int16_t value);
    std::int16_t TimeScaleType(std::int16_t nIndex) const;
    // Replaces the row by one of the new type over the same range.
    void setTimeScaleType(std::int16_t nIndex, std::int16_t value);
    std::int16_t TimeScalesCount() const { return static_cast<std::int16_t>(list_.RowCount()); }
    [[noreturn]] void setTimeScalesCount(std::int16_t);

    // --- methods ----------------------------------------------------------------
    // Repaints at once.
    void Refresh();
    // The new row's index; -1 for a type other than 1, 2, 4, 8.
    std::int16_t AddTimeScale(std::int16_t nType, std::int32_t DateStart, std::int32_t DateFinish);
    void ScrollToPos(std::int32_t lNewPos);
    void SetStartAndFinish(std::int32_t DateStart, std::int32_t DateFinish);
    bool RemoveTimeScale(std::int16_t nIndex);
    void RemoveAllTimeScales();
    // Total height of the rows in pixels, 0 without rows (saturates at 32767).
    std::int16_t GetTimeScalesHeight() const;
    // Draws every row in print style into the print context that DC names
    // (gfx::printContextFromHandle), the bar's client point (0, 0) at the
    // point (-XOffset, -YOffset) of the context's current frame, with the
    // bar window's context as attribute context while it draws. 1 when
    // drawn; 0, with nothing drawn, when DC names no live print context.
    // The context's frame, clip and attribute canvas are as before.
    std::int32_t PrintEMF(std::int32_t DC, std::int32_t XOffset, std::int32_t YOffset);
    // As PrintEMF, only the bar's columns IntersectLeft..IntersectRight
    // (-1: the bar's left or right end, so -1, -1 draws as PrintEMF). Flags
    // is not evaluated.
    std::int32_t PrintEMFEx(std::int32_t DC, std::int32_t XOffset, std::int32_t YOffset, std::int32_t IntersectLeft,
                            std::int32_t IntersectRight, std::int32_t Flags);

    // --- events ---------------------------------------------------------------------
    std::function<void(std::int32_t NewHeight)> OnSizeChange;

    // --- window messages -----------------------------------------------------------
    // The chart's messages 0x401..0x40C except 0x404, 0x407, 0x408: handled,
    // result 1. Any other message is not handled (false).
    bool OnMessage(unsigned message, long wParam, long lParam, long& result);

    // --- painting ------------------------------------------------------------------------
    // Paints the client area's invalid part (client pixels): in design mode
    // the caption and a sunken edge, else the rows scrolled by the position.
    // dc's state is the same afterwards.
    void OnDraw(gfx::Canvas& dc, const gfx::Rect& invalid);
    // Draws every row in print style on out with the bar's client point (0, 0)
    // at the point (-x, -y) of out's current logical frame. attr converts the
    // cells (the bar window's context). With a band, only the columns
    // bandLeft..bandRight of the bar are drawn (-1: the bar's left or right
    // end). out's mapping, clip and objects are as before afterwards.
    void DrawPrintStyle(gfx::Canvas& out, const gfx::Canvas& attr, std::int32_t x, std::int32_t y) const;
    void DrawPrintStyleBand(gfx::Canvas& out, const gfx::Canvas& attr, std::int32_t x, std::int32_t y,
                            std::int32_t bandLeft, std::int32_t bandRight) const;

    // --- state for the adapter and tests ---------------------------------------------
    std::int32_t scrollPosition() const { return scrollPos_; }
    const CTimeScaleList& rows() const { return list_; }

private:
    void repaintIfAutoRedraw();
    void applyRowHeight();
    void drawPrint(gfx::Canvas& out, const gfx::Canvas& attr, std::int32_t x, std::int32_t y, const gfx::Rect* band) const;
    std::int32_t printInto(std::int32_t DC, std::int32_t x, std::int32_t y, const std::int32_t* band);

    TembarWindow& window_;
    int screenDpiY_;
    CTimeScaleList list_;
    bool autoRedraw_ = true;
    std::int16_t singleDayWidth_ = 15;
    std::int16_t singleTimeScaleHeight_ = 15;
    std::int32_t scrollPos_ = 0;
};

// Replaces the target bar's scales by copies of the source's (type,
// alignment, format, in order) over StartTag..EndTag, with the source's day
// width; nothing else of either bar changes.
void CopyTimeScales(CTembarCtrl& Quelle, CTembarCtrl& Ziel, std::int32_t StartTag, std::int32_t EndTag);

} // namespace tembar
