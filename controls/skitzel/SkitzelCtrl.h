// CSkitzelCtrl: the drawing control's window logic. The user draws and
// edits m_document with the mouse and the keyboard; tool bar and status bar
// are told through the drawing bar messages. The window it runs in (the
// forms control Skitzel, or a test's fake) is the SkitzelWindow.
//
// What stays true:
// - One logical unit is one pixel; a logical point is the client point plus
//   the scroll position. The drawing area is 0..3000 in both directions.
// - While Enabled is false the mouse does nothing; the keys still act.
// - Repaints cover only the affected logical rectangles, widened by 10
//   (20 while an object is being dragged out).
// - Messages to a bar that is not set are not sent (status bar: -1,
//   tool bar: 0).
// - Every button down captures the mouse; every button up, an open dialog
//   and the window's end release it and stop the auto-scroll timer.
#pragma once

#include "controls/skitzel/DrawBarMessages.h"
#include "controls/skitzel/DrawDocument.h"
#include "platform/base/Variant.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace skitzel {

// What the control needs of its window.
class SkitzelWindow {
public:
    virtual ~SkitzelWindow() = default;
    virtual std::int32_t windowHandle() const = 0;
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
    // Client pixels to repaint.
    virtual void invalidate(const gfx::Rect& client) = 0;
    virtual void invalidateAll() = 0;
    virtual std::intptr_t sendMessage(std::int32_t hwnd, std::uint32_t msg, std::intptr_t wParam,
                                      std::intptr_t lParam) = 0;
    // "arrow", "cross", "sizeall", or an object's handle cursor name.
    virtual void setCursor(const std::string& name) = 0;
    // Capture with confinement of the handled positions to the client
    // rectangle less the given left and top margins; release lifts both.
    virtual void captureMouse(int marginLeft, int marginTop) = 0;
    virtual void releaseMouse() = 0;
    virtual void setTimer(unsigned id, unsigned ms) = 0;
    virtual void killTimer(unsigned id) = 0;
    // Whether a key (virtual key code, VK_LSHIFT and VK_CONTROL) is down.
    virtual bool keyDown(int virtualKey) const = 0;
};

inline constexpr int rulerSize = 22;
inline constexpr int drawingExtent = 3000;
inline constexpr unsigned autoScrollTimer = 101;

class CSkitzelCtrl {
public:
    explicit CSkitzelCtrl(SkitzelWindow& window);
    ~CSkitzelCtrl();
    CSkitzelCtrl(const CSkitzelCtrl&) = delete;
    CSkitzelCtrl& operator=(const CSkitzelCtrl&) = delete;

    // Window messages (client pixels, MK_ flags); DBM_ messages to the control.
    std::intptr_t WindowProc(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam);
    void OnLButtonDown(unsigned flags, int x, int y);
    void OnMouseMove(unsigned flags, int x, int y);
    void OnLButtonUp(unsigned flags, int x, int y);
    void OnLButtonDblClk(unsigned flags, int x, int y);
    // keyFlags: the high word of the key message's lParam (bit 14: was down).
    void OnKeyDown(int key, int repeat, unsigned keyFlags);
    void OnTimer();
    void OnSize(int cx, int cy);
    void OnHScroll(int request, int pos);
    void OnVScroll(int request, int pos);
    // The window goes: mouse released, auto-scroll ended.
    void OnDestroy();
    std::intptr_t OnSetTool(int tool, int param);
    std::intptr_t OnShowRulers(std::intptr_t show);

    // Paints the invalid client rectangle through an off-screen bitmap.
    void OnDraw(gfx::Canvas& dc, const gfx::Rect& invalid) const;

    // Selection.
    void Select(CDrawObject* object, bool redraw);
    void Deselect(CDrawObject* object, bool redraw);
    bool IsSelected(const CDrawObject* object) const;
    void DeselectAll(bool redraw);
    void SelectInRect(const gfx::Rect& rect, bool redraw);
    void MoveSelection(int dx, int dy, bool redraw);
    int SelectionHitTest(int x, int y);
    void DeleteSelection(bool redraw);
    void SetFullPreview(bool flag);
    void SetSelectMode(int mode);

    // Geometry of the pointer.
    gfx::Point SnapToGrid(int x, int y) const;
    static double LineAngle(int x1, int y1, int x2, int y2);
    static gfx::Point ConstrainLine(int ax, int ay, int x, int y);
    static gfx::Point ConstrainCircle(int ax, int ay, int x, int y);
    static bool TryClosePolygon(CDrawPolygon& polygon, int x, int y, bool dropLast);
    gfx::Point RulerPoint(int x, int y) const;
    static double PolygonAngle(const CDrawObject& polygon, int x, int y, int n);
    void ReportMeasures(const CDrawObject* object, int x, int y, int mode, int n);
    // Lengths in the rulers' display units (pixels here).
    double ToDisplayUnits(double v) const { return v; }

    void InvalidateLogical(gfx::Rect rect, bool widen, int n);
    void InvalidateObject(const CDrawObject* object);
    void CheckAutoScroll(int x, int y, bool stop);
    std::intptr_t SendToToolBar(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam);
    std::intptr_t SendToStatusBar(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam);
    gfx::Point GetScrollPosition() const { return {m_nScrollX, m_nScrollY}; }
    bool RulersVisible() const { return m_bRulers; }

    // Automation members used by the hosts.
    // Stores the tool bar; a non-zero one is told the control's window
    // (DBM_BIND) and gives 1, 0 unbinds and gives 0.
    std::int16_t SetToolBar(std::int32_t hWnd);
    void SetStatusBar(std::int32_t hWnd) { m_hStatusBar = hWnd; }
    // From now on the control's handlers choose the cursor: the arrow.
    void InitControl(std::int32_t Reserved);
    std::int32_t GetDrawingSize() const { return static_cast<std::int32_t>(m_document.GetDrawingSize()); }
    // The drawing buffer into Buffer: 0 with nothing written when it is
    // shorter than GetDrawingSize, else 1.
    std::int16_t GetDrawing(std::span<std::uint8_t> Buffer) const;
    void Cls();
    void ResetModified() { m_bModified = false; }
    // Reads a drawing buffer: bit 0 of Flags replaces the drawing, else the
    // objects are added on top. The buffer is read into a drawing of its own
    // first; only an accepted one (1) changes the drawing and clears
    // Modified, a refused one (0, -2) leaves both as they were.
    std::int16_t SetDrawing(std::span<const std::uint8_t> Buffer, std::int32_t Flags);
    // A new object of kind 1..9 on the rectangle as passed, not selected;
    // its index, -1 for another kind.
    std::int32_t Add(std::int16_t sShape, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                     std::int32_t Reserved);
    // 0 for an index outside the drawing, else RemoveAt's result.
    std::int16_t Delete(std::int32_t ID, std::int32_t Reserved);

    // The dispatch table of the members above: the DISPID of a name (any
    // case), 0 for none; Invoke raises error 438 for an unknown member and
    // 450 for a wrong number of arguments.
    static std::int32_t GetIDOfName(const std::string& name);
    base::Variant Invoke(std::int32_t dispId, std::span<const base::Variant> args);
    base::Variant Invoke(const std::string& name, std::span<const base::Variant> args);

    // The text dialog of a text field and the picture of an image frame;
    // IDOK (1) / 1 when done. Hosts install them (the forms control does).
    std::function<int(CDrawObject&)> editTextField;
    std::function<int(CDrawObject&)> assignImage;
    // The NewObject event (Reserved1, Reserved2).
    std::function<void(std::int32_t, std::int32_t)> NewObject;

    CDrawDocument m_document;
    std::vector<CDrawObject*> m_selection;
    bool m_bEnabled = true;
    bool m_bAutoRedraw = true;
    int m_nAutoScrollDir = 0;
    std::int32_t m_hToolBar = 0;
    std::int32_t m_hStatusBar = 0;
    gfx::Rect m_rcBand;
    gfx::Point m_ptAnchor;
    CDrawObject* m_pCurObject = nullptr;
    int m_nTool = 0;
    int m_nDragState = 0;
    int m_nToolParam = 0;
    int m_nDragHandle = 0;
    int m_nSelectMode = 1;
    bool m_bSnapToGrid = false;
    bool m_bModified = false;
    int m_nGridX = 10;
    int m_nGridY = 10;
    gfx::Point m_ptRubberEnd;

private:
    gfx::Point logical(int x, int y) const { return {x + m_nScrollX, y + m_nScrollY}; }
    gfx::Point snapped(gfx::Point p) const { return m_bSnapToGrid ? SnapToGrid(p.x, p.y) : p; }
    void endCapture();
    void sendAngle(double angle);
    void scroll(bool horizontal, int request, int pos);

    SkitzelWindow& window_;
    bool m_bRulers = false;
    bool autoScrollTimer_ = false;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    int pageX_ = 1;
    int pageY_ = 1;
};

// The mode name of a tool 0..9 for the status bar; empty for other numbers.
std::string ToolModeName(int tool);

} // namespace skitzel
