// The drawing control's window logic: painting, selection, the tools and
// the keyboard. See SkitzelCtrl.h.
#include "controls/skitzel/SkitzelCtrl.h"

#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace skitzel {
namespace {

// Turns window messages into edits of a drawing and paints the result. WindowProc unpacks a
// message and passes it on; a mouse action starts in OnLButtonDown, is updated in OnMouseMove and
// ends in OnLButtonUp, which share m_pCurObject, m_nDragState, m_ptAnchor and m_selection. The
// document owns the objects, while m_selection and m_pCurObject just point to them and must let go
// of an object that is removed. Edits invalidate an area, which OnDraw later paints. Invoke and
// InvokeRef map member numbers to the automation methods.
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_HSCROLL = 0x0114;
constexpr std::uint32_t WM_VSCROLL = 0x0115;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr int VK_BACK = 0x08;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_LSHIFT = 0xA0;
constexpr double degreesPerRadian = 57.29577951308232;

// Scroll requests (SB_).
enum { SbLineUp = 0, SbLineDown = 1, SbPageUp = 2, SbPageDown = 3, SbThumbPosition = 4, SbThumbTrack = 5,
       SbTop = 6, SbBottom = 7, SbEndScroll = 8 };

// The cast to 16 signed bits matters: a pointer left of the window arrives as 0xFFFB and has to
// become -5, not 65531.
int x16(std::intptr_t l) { return static_cast<std::int16_t>(l & 0xFFFF); }
int y16(std::intptr_t l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

gfx::Rect inflated(gfx::Rect r, int n) { return {r.left - n, r.top - n, r.right + n, r.bottom + n}; }

gfx::Rect drawRectOf(const CDrawObject& o)
{
    const DrawRect& r = o.GetRect();
    return {r.x1, r.y1, r.x2, r.y2};
}

void copyLabel(char (&dst)[8], const char* utf8)
{
    // Labels travel in the system's code page and end at 7 characters.
    std::string ansi = base::toAnsi(utf8);
    // strncpy writes no end mark when the text has 7 bytes or more, so the eighth byte is set by
    // hand. Shorter text is filled up with zeros.
    std::strncpy(dst, ansi.c_str(), 7);
    dst[7] = 0;
}

} // namespace

// The table index is the tool number. A further tool needs its entry at its own place and a higher
// limit both here and in OnSetTool. Numbers outside the table give an empty name. The names are
// turned into the system's code page by the caller.
std::string ToolModeName(int tool)
{
    static const char* const names[] = {
        "Objekte auswählen, verschieben oder ändern",
        "Zeichnen von Linien",
        "Zeichnen von Rechtecken",
        "Zeichnen von Ellipsen",
        "Zeichnen von abgerundeten Rechtecken",
        "Zeichnen eines Vielecks",
        "Einfügen von Textfeldern",
        "Einfügen einer Grafik",
        "Zeichnen von Koten",
        "Zeichnen von Kreisbögen",
    };
    if (tool < 0 || tool > 9) return {};
    return names[tool];
}

// Extent and range get the same value, so a ruler position and its label agree while no other unit
// is set. The rulers stay hidden until OnShowRulers. window_ is stored but not called, as the
// window object may still be under construction.
CSkitzelCtrl::CSkitzelCtrl(SkitzelWindow& window) : window_(window)
{
    for (CRuler* r : {static_cast<CRuler*>(&m_horzRuler), static_cast<CRuler*>(&m_vertRuler)}) {
        r->SetExtent(drawingExtent);
        r->SetUnits(0);
        r->SetRange(drawingExtent);
    }
}

CSkitzelCtrl::~CSkitzelCtrl() { m_selection.clear(); }

// Handled window messages return 0, while most drawing bar messages return 1 or the result of
// their handler; unknown numbers give 0. Client positions come packed in lParam, and the two
// scroll messages carry the request and thumb position in wParam.
std::intptr_t CSkitzelCtrl::WindowProc(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam)
{
    const auto flags = static_cast<unsigned>(wParam);
    switch (msg) {
    case WM_LBUTTONDOWN: OnLButtonDown(flags, x16(lParam), y16(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(flags, x16(lParam), y16(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, x16(lParam), y16(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, x16(lParam), y16(lParam)); return 0;
    case WM_KEYDOWN:
        // The low half of lParam is the repeat count and the high half holds the key flags, from
        // which OnKeyDown tells a first press from a repeat.
        OnKeyDown(static_cast<int>(wParam), static_cast<int>(lParam & 0xFFFF), static_cast<unsigned>((lParam >> 16) & 0xFFFF));
        return 0;
    case WM_TIMER: OnTimer(); return 0;
    case WM_SIZE: OnSize(x16(lParam), y16(lParam)); return 0;
    case WM_HSCROLL: OnHScroll(static_cast<int>(wParam & 0xFFFF), y16(wParam)); return 0;
    case WM_VSCROLL: OnVScroll(static_cast<int>(wParam & 0xFFFF), y16(wParam)); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case DBM_TOOL: return OnSetTool(static_cast<int>(wParam), static_cast<int>(lParam));
    case DBM_RULERS: return OnShowRulers(lParam);
    case DBM_SNAP: m_bSnapToGrid = lParam != 0; return 1;
    case DBM_ZORDER: ChangeZOrder(static_cast<int>(lParam), true); return 1;
    case DBM_RULERUNIT:
        // Both rulers change together, and other values of wParam are accepted without effect.
        if (wParam == 1) {
            m_horzRuler.SetUnits(static_cast<int>(lParam));
            m_vertRuler.SetUnits(static_cast<int>(lParam));
            window_.invalidateAll();
        }
        return 1;
    case DBM_COPY: {
        CopySelection();
        const std::string text = base::toAnsi(" Auswahl wurde kopiert");
        // The status bar gets a pointer into a local string, so it must have read or copied the
        // text by the time the call returns. The other status texts here are passed in the same
        // way.
        SendToStatusBar(DBM_STATUSTEXT, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
        return 1;
    }
    case DBM_PASTE: {
        DeselectAll(false);
        PasteFromClipboard();
        // Goes back to the select tool so that the pasted objects can be moved at once. OnSetTool
        // writes its own mode text to the status bar, so the paste message has to follow it or it
        // would be overwritten.
        OnSetTool(ToolSelect, 0);
        SendToToolBar(DBM_TOOL, 0, 1);
        const std::string text = base::toAnsi(" Auswahl wurde eingefügt");
        SendToStatusBar(DBM_STATUSTEXT, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
        m_bModified = true;
        return 1;
    }
    case DBM_SELECTALL: SelectAll(); return 1;
    case DBM_GRIDDIALOG: GridDialog(); return 1;
    case DBM_EDITTEXT:
        EditSelectionFont();
        window_.invalidateAll();
        return 0;
    case DBM_TOOLWINDOW:
    case DBM_TOOLWINDOWCLOSED:
    case DBM_APPLYPEN:
    case DBM_APPLYBRUSH: return OnToolWindowMessage(msg, lParam);
    case DBM_ALIGN: return AlignSelection(lParam);
    case DBM_SETFRAME: SetFrame(); return 1;
    case DBM_REMOVEOUTSIDE: RemoveOutsideFrame(); return 1;
    case DBM_DIMENSIONTEXT: {
        // The sender's text, read no further than a text field holds.
        const char* t = reinterpret_cast<const char*>(lParam);
        const std::string text = t ? base::fromAnsi(std::string(t, strnlen(t, 4096))) : std::string();
        // Dimension objects in the selection take the text, and other kinds are passed over. The
        // area is taken after SetText, when the object already has its new text.
        for (CDrawObject* o : m_selection)
            if (o->GetKind() == KindDimension) {
                o->SetText(text);
                InvalidateLogical(o->GetBoundRect(), false, 0);
            }
        return 1;
    }
    default: return 0;
    }
}

// ------------------------------------------------------------ window side

void CSkitzelCtrl::OnSize(int cx, int cy)
{
    // The page size is kept at 1 or more, as scroll uses it as the step of a page. The tool window
    // stays at the top right corner: for width 800 it covers 650 to 800.
    pageX_ = std::max(1, cx);
    pageY_ = std::max(1, cy);
    if (m_pToolWindow) window_.moveToolWindow(m_pToolWindow, {cx - 150, 0, cx, 300});
}

// Both directions share this code through a reference to the position in question. The limit
// leaves one page in view: with extent 2000 and page 600 it is 1401, so a line down from 1390
// stops at 1401. A page larger than the extent gives limit 0, and nothing scrolls.
void CSkitzelCtrl::scroll(bool horizontal, int request, int pos)
{
    int& cur = horizontal ? m_nScrollX : m_nScrollY;
    const int page = horizontal ? pageX_ : pageY_;
    const int limit = std::max(0, drawingExtent - page + 1);
    int next = cur;
    switch (request) {
    case SbLineUp: next = std::max(0, cur - 20); break;
    case SbLineDown: next = std::min(limit, cur + 20); break;
    case SbPageUp: next = std::max(0, cur - page); break;
    case SbPageDown: next = std::min(drawingExtent, cur + page); break;
    case SbThumbPosition:
    case SbThumbTrack: next = pos; break;
    case SbTop: next = 0; break;
    case SbBottom: next = drawingExtent; break;
    case SbEndScroll:
        // The ruler follows when the scroll action ends.
        if (horizontal ? m_horzRuler.ScrollTo(cur) : m_vertRuler.ScrollTo(cur)) window_.invalidateAll();
        return;
    default: return;
    }
    // The bar keeps its position within the scroll limit.
    next = std::clamp(next, 0, limit);
    if (next == cur) return;
    cur = next;
    window_.invalidateAll();
}

void CSkitzelCtrl::OnHScroll(int request, int pos) { scroll(true, request, pos); }
void CSkitzelCtrl::OnVScroll(int request, int pos) { scroll(false, request, pos); }

// The direction was stored by CheckAutoScroll: 1 and 2 scroll left and right, 3 and 4 up and down.
// Each tick moves one line of 20, and 0 does nothing.
void CSkitzelCtrl::OnTimer()
{
    switch (m_nAutoScrollDir) {
    case 1: OnHScroll(SbLineUp, 0); break;
    case 2: OnHScroll(SbLineDown, 0); break;
    case 3: OnVScroll(SbLineUp, 0); break;
    case 4: OnVScroll(SbLineDown, 0); break;
    default: break;
    }
}

void CSkitzelCtrl::OnDestroy()
{
    // The timer and mouse capture are given back while the window handle still exists.
    endCapture();
    HideToolWindow();
}

std::intptr_t CSkitzelCtrl::OnShowRulers(std::intptr_t show)
{
    m_bRulers = show != 0;
    // The rulers carry their own visible flag, which decides whether ScrollTo and SetMarker take a
    // value, so it has to follow m_bRulers.
    m_horzRuler.setVisible(m_bRulers);
    m_vertRuler.setVisible(m_bRulers);
    window_.invalidateAll();
    return 1;
}

// Starts, keeps or stops scrolling while the mouse drags near an edge. Positions are client
// pixels, and the zone is 3 pixels wide: in a client 400 wide the right zone begins at 397. With
// stop set, the position is ignored and the timer is ended in any case.
void CSkitzelCtrl::CheckAutoScroll(int x, int y, bool stop)
{
    if (stop) {
        window_.killTimer(autoScrollTimer);
        autoScrollTimer_ = false;
        m_nAutoScrollDir = 0;
        return;
    }
    const int mLeft = m_bRulers ? rulerSize : 0;
    const int mTop = m_bRulers ? rulerSize : 0;
    const int right = window_.clientWidth();
    const int bottom = window_.clientHeight();
    int dir = 0;
    // Later tests override earlier ones, so in a corner the vertical direction wins: the lower
    // right corner gives 4, not 2. A captured pointer outside the window is clamped to the edge
    // and so counts as inside the zone.
    if (x <= mLeft + 3) dir = 1;
    if (x >= right - 3) dir = 2;
    if (y <= mTop + 3) dir = 3;
    if (y >= bottom - 3) dir = 4;
    if (dir != 0) {
        m_nAutoScrollDir = dir;
        window_.setTimer(autoScrollTimer, 30);
        autoScrollTimer_ = true;
    } else if (autoScrollTimer_) {
        window_.killTimer(autoScrollTimer);
        autoScrollTimer_ = false;
        m_nAutoScrollDir = 0;
    }
}

// Every way out of a mouse action comes through here. The timer is stopped along with the capture,
// since otherwise the view would go on scrolling after the button is up. A second call does no
// harm.
void CSkitzelCtrl::endCapture()
{
    CheckAutoScroll(0, 0, true);
    window_.releaseMouse();
}

// Takes drawing coordinates and subtracts the scroll position to get client pixels: with
// m_nScrollX at 100, left 130 becomes 30. With widen, the rectangle is put in order first and then
// grown by n on each side; without it, n is ignored and the corners are passed on as they are.
void CSkitzelCtrl::InvalidateLogical(gfx::Rect r, bool widen, int n)
{
    r = {r.left - m_nScrollX, r.top - m_nScrollY, r.right - m_nScrollX, r.bottom - m_nScrollY};
    if (widen) r = inflated(r.normalized(), n);
    window_.invalidate(r);
}

void CSkitzelCtrl::InvalidateObject(const CDrawObject* object)
{
    if (object) InvalidateLogical(object->GetBoundRect(), true, 10);
}

// Without a tool bar the answer is 0; SendToStatusBar gives -1 in the same case.
std::intptr_t CSkitzelCtrl::SendToToolBar(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam)
{
    return m_hToolBar ? window_.sendMessage(m_hToolBar, msg, wParam, lParam) : 0;
}

std::intptr_t CSkitzelCtrl::SendToStatusBar(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam)
{
    return m_hStatusBar ? window_.sendMessage(m_hStatusBar, msg, wParam, lParam) : -1;
}

// Draws the invalid area into a bitmap of its own and copies it over in one go, so the half-drawn
// state is not seen. R is that area in drawing coordinates: with scroll (100, 0), the client area
// 10, 10, 60, 40 becomes 110, 10, 160, 40, and the bitmap is 50 by 30. The order counts:
// background, objects, rubber line, selection band, and last the rulers, which go straight to dc
// above the drawing.
void CSkitzelCtrl::OnDraw(gfx::Canvas& dc, const gfx::Rect& invalid) const
{
    const gfx::Rect clientR = invalid.normalized();
    if (clientR.isEmpty()) return;
    const gfx::Rect R{clientR.left + m_nScrollX, clientR.top + m_nScrollY, clientR.right + m_nScrollX,
                      clientR.bottom + m_nScrollY};
    gfx::Image bitmap(R.width(), R.height(), 0xFFFFFF);
    auto mem = gfx::createImageCanvas(bitmap);
    if (!mem) return;
    mem->setViewportOrg({-R.left, -R.top});
    mem->intersectClipRect(R.left, R.top, R.right, R.bottom);
    mem->fillRect(R, gfx::solidBrush(0xFFFFFF));
    applyClipShapes(*mem, false);
    m_document.DrawAll(*mem, 0, 0);
    // The rubber line of a polygon being built, from its last point.
    if (m_nTool == ToolPolygon && m_pCurObject && m_pCurObject->GetKind() == KindPolygon) {
        // Handles are numbered from 1, so the count is also the number of the last one.
        const gfx::Point last = m_pCurObject->GetHandle(m_pCurObject->GetHandleCount());
        gfx::Pen old = mem->selectPen(gfx::makePen(2, 1, 0));
        mem->moveTo(last.x, last.y);
        mem->lineTo(m_ptRubberEnd.x, m_ptRubberEnd.y);
        mem->selectPen(old);
    }
    // Of the drag states 0, 1, 2 and 8, just the band's state has this bit set.
    if (m_nDragState & 2) mem->drawFocusRect(m_rcBand.normalized());
    mem.reset();
    dc.drawImage(clientR, bitmap, {0, 0, R.width(), R.height()});
    paintRulers(dc, clientR);
}

// A part that the invalid area touches is painted whole. The entry without a ruler stands for the
// corner where the two rulers meet.
void CSkitzelCtrl::paintRulers(gfx::Canvas& dc, const gfx::Rect& invalid) const
{
    if (!m_bRulers) return;
    const int cx = window_.clientWidth();
    const int cy = window_.clientHeight();
    const struct {
        const CRuler* ruler;
        gfx::Rect at;
    } parts[] = {{&m_horzRuler, {rulerSize, 0, cx, rulerSize}},
                 {&m_vertRuler, {0, rulerSize, rulerSize, cy}},
                 {nullptr, {0, 0, rulerSize, rulerSize}}};
    for (const auto& part : parts) {
        if (gfx::intersect(part.at, invalid).isEmpty()) continue;
        if (!part.ruler) {
            // The corner between the rulers.
            dc.fillRect(part.at, gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorScrollBar))));
            continue;
        }
        // Each ruler paints from (0, 0), so the origin is moved to its place. Restoring afterwards
        // keeps the second ruler from being shifted by the first one's offset as well.
        const int level = dc.saveDC();
        dc.offsetViewportOrg(part.at.left, part.at.top);
        part.ruler->Paint(dc, part.at.width(), part.at.height());
        dc.restoreDC(level);
    }
}

// Takes a point in drawing coordinates. The ruler's own offset is used to get back to pixels, not
// the current scroll position, because the ruler is painted with that offset until a scroll action
// ends. With size 22 and offset 50, a band from 70 to 110 is repainted at 42 to 82. Hidden rulers
// return an empty band and nothing is invalidated.
void CSkitzelCtrl::moveMarkers(gfx::Point p)
{
    // Ruler bands to client pixels: the scroll offset off, the band's place on.
    const gfx::Rect h = m_horzRuler.SetMarker(p.x - rulerSize);
    if (!h.isEmpty())
        window_.invalidate({h.left - m_horzRuler.Offset() + rulerSize, 0, h.right - m_horzRuler.Offset() + rulerSize,
                            rulerSize});
    const gfx::Rect v = m_vertRuler.SetMarker(p.y - rulerSize);
    if (!v.isEmpty())
        window_.invalidate({0, v.top - m_vertRuler.Offset() + rulerSize, rulerSize,
                            v.bottom - m_vertRuler.Offset() + rulerSize});
}

// -------------------------------------------------------------- automation

std::int16_t CSkitzelCtrl::SetToolBar(std::int32_t hWnd)
{
    // The handle is stored first, then the bar is told the control's window handle so that it can
    // send messages back. Zero unbinds the bar and returns 0.
    m_hToolBar = hWnd;
    if (!hWnd) return 0;
    window_.sendMessage(hWnd, DBM_BIND, 0, window_.windowHandle());
    return 1;
}

void CSkitzelCtrl::InitControl(std::int32_t) { window_.setCursor("arrow"); }

std::int16_t CSkitzelCtrl::GetDrawing(std::span<std::uint8_t> Buffer) const
{
    // Returns 0 with the buffer untouched when it is too short, and 1 for an empty drawing, where
    // there is nothing to write.
    if (Buffer.size() < m_document.GetDrawingSize()) return 0;
    if (m_document.GetDrawingSize() == 0) return 1;
    return static_cast<std::int16_t>(m_document.WriteDrawing(Buffer));
}

void CSkitzelCtrl::Cls()
{
    // The selection and the current object point into the document, so they are dropped before
    // RemoveAll frees the objects; otherwise the next paint or click could use a deleted object.
    m_selection.clear();
    m_pCurObject = nullptr;
    m_nDragState = 0;
    m_document.RemoveAll();
    window_.invalidateAll();
    m_bModified = false;
}

// The bytes are read into a separate document first, so a failed read leaves the present drawing
// as it was and returns the reader's result. An empty buffer gives 0. With flag 1 the old drawing
// is cleared before the new objects come in; without it they are added after the existing ones.
std::int16_t CSkitzelCtrl::SetDrawing(std::span<const std::uint8_t> Buffer, std::int32_t Flags)
{
    CDrawDocument incoming;
    const int result = Buffer.empty() ? 0 : incoming.ReadDrawing(Buffer, 0, std::int64_t(Buffer.size()) - 1);
    if (result != 1) return static_cast<std::int16_t>(result);
    if (Flags & 1) Cls();
    while (incoming.GetCount() > 0) {
        std::unique_ptr<CDrawObject> kept;
        // Taking index 0 each time, until none is left, keeps the order of the objects. Ownership
        // passes through kept to the document, so nothing is copied or freed.
        incoming.RemoveAt(0, nullptr, 1, &kept);
        m_document.AddObject(std::move(kept));
    }
    window_.invalidateAll();
    m_bModified = false;
    return 1;
}

std::int32_t CSkitzelCtrl::Add(std::int16_t sShape, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                               std::int32_t Y2, std::int32_t)
{
    if (sShape < 1 || sShape > 9) return -1;
    if (!m_document.CreateObject(sShape, X1, Y1, X2, Y2)) return -1;
    if (m_bAutoRedraw) window_.invalidateAll();
    // The ID is the object's index in the document, here the last one. Removing an object moves
    // those behind it down by one, so IDs kept by a caller change with it.
    return m_document.GetCount() - 1;
}

std::int16_t CSkitzelCtrl::Delete(std::int32_t ID, std::int32_t)
{
    CDrawObject* o = m_document.GetObject(ID);
    if (ID < 0 || !o) return 0;
    // The selection and m_pCurObject must let go of the object before RemoveAt ends it.
    Deselect(o, false);
    if (m_pCurObject == o) m_pCurObject = nullptr;
    const int r = m_document.RemoveAt(ID, nullptr, 0);
    if (m_bAutoRedraw) window_.invalidateAll();
    return r == 1 ? 1 : 0;
}

namespace {
// One row per callable member. Names are stored in capitals because GetIDOfName turns the
// requested name into capitals before comparing. For a property, argc is the count for reading,
// and one argument means writing.
struct Member {
    std::int32_t id;
    const char* name;
    std::size_t argc;   // properties: 0 to read, 1 to write
    bool property = false;
};
// DISPIDs of _DSkitzel for the members dispatched here.
constexpr Member members[] = {
    {1, "ENABLED", 0, true},          {2, "AUTOREDRAW", 0, true},      {3, "MODIFIED", 0, true},
    {4, "CURRENTLAYER", 0, true},     {5, "WORKINGLAYERS", 0, true},   {6, "INVISIBLELAYERS", 0, true},
    {-515, "HWND", 0, true},          {7, "SETTOOLBAR", 1},            {8, "INITCONTROL", 1},
    {9, "GETDRAWING", 1},             {10, "GETDRAWINGSIZE", 0},       {11, "CLS", 0},
    {12, "SETSTATUSBAR", 1},          {14, "RESETMODIFIED", 0},        {15, "SETDRAWING", 2},
    {16, "REDRAW", 0},                {17, "ADD", 6},                  {18, "DELETE", 2},
    {19, "SETBRUSH", 4},              {20, "SETPEN", 4},               {21, "SETFONT", 9},
    {22, "SETTEXT", 3},               {23, "SETIMAGE", 3},             {24, "ADDPOINT", 4},
    {25, "OFFSET", 3},                {26, "GETRANGE", 4},             {27, "MOVEPOINT", 4},
    {28, "SETPOLYTYPE", 2},           {29, "GETNUMPOINTS", 1},         {30, "GETPOINT", 5},
    {31, "SCALEDRAWING", 2},          {33, "AUTOSIZETEXT", 1},         {34, "OFFSETALL", 2},
    {38, "SETTEXTALIGN", 3},          {39, "MOVECTRLPOINT", 6},        {32, "SHOWTOOLWINDOW", 0},
    {35, "HIDETOOLWINDOW", 0},        {13, "SAVEASMETAFILE", 2},       {36, "PRINT2HDC", 6},
    {37, "REPLACEVAR", 3},            {40, "SAVEASBITMAP", 5},
};

// The bytes of a one-dimensional array of Byte elements; nullopt for anything else.
std::optional<std::vector<std::uint8_t>> byteArray(const base::Variant& v)
{
    if (!v.isArray() || v.dimensions() != 1) return std::nullopt;
    std::vector<std::uint8_t> out;
    // The array may start at any index, so the loop runs from its lower to its upper bound. One
    // element that is not a Byte rejects the whole array, while an empty array gives an empty
    // result.
    for (std::int32_t i = v.lbound(); i <= v.ubound(); ++i) {
        const base::Variant& e = v.at(i);
        if (e.varType() != base::vbByte) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(e.numberValue()));
    }
    return out;
}

// A text argument; a Null stands for a missing one.
std::optional<std::string> textArg(const base::Variant& v)
{
    if (v.isNull()) return std::nullopt;
    return base::CStr(v);
}
} // namespace

// Letter case does not matter. 0 means not found, and no row of the table uses that number.
std::int32_t CSkitzelCtrl::GetIDOfName(const std::string& name)
{
    const std::string n = base::UCase(name);
    for (const Member& m : members)
        if (n == m.name) return m.id;
    return 0;
}

// Works on a copy of the arguments, so the values that members such as GETRANGE and GETPOINT hand
// back through their arguments are lost here. Use InvokeRef to receive them.
base::Variant CSkitzelCtrl::Invoke(std::int32_t dispId, std::span<const base::Variant> args)
{
    std::vector<base::Variant> copy;
    for (const base::Variant& a : args) copy.push_back(base::Variant(a));
    return InvokeRef(dispId, copy);
}

// Looks up the member, checks the number of arguments, converts them and calls the method. Error
// 438 stands for an unknown member, 450 for a wrong number of arguments and 383 for writing a
// property that is read-only here, such as MODIFIED. Results meant for the caller are written back
// into args.
base::Variant CSkitzelCtrl::InvokeRef(std::int32_t dispId, std::span<base::Variant> args)
{
    const Member* found = nullptr;
    for (const Member& m : members)
        if (m.id == dispId) found = &m;
    if (!found) base::raiseError(438, "Skitzel member " + std::to_string(dispId));
    const bool put = found->property && args.size() == 1;
    // SaveAsBitmap's last argument is optional.
    const bool optionalLeft = dispId == 40 && args.size() == 4;
    if (args.size() != found->argc && !put && !optionalLeft)
        base::raiseError(450, std::string("Skitzel member ") + found->name);
    auto L = [&](std::size_t i) { return base::CLng(args[i]); };
    auto I = [&](std::size_t i) { return base::CInt(args[i]); };
    if (put) {
        switch (dispId) {
        case 1: setEnabled(base::CBool(args[0])); return {};
        case 2: setAutoRedraw(base::CBool(args[0])); return {};
        case 4: setCurrentLayer(L(0)); return {};
        case 5: setWorkingLayers(L(0)); return {};
        case 6: setInvisibleLayers(L(0)); return {};
        default: base::raiseError(383, std::string("Skitzel property ") + found->name);
        }
    }
    switch (dispId) {
    case 1: return base::Variant(m_bEnabled);
    case 2: return base::Variant(m_bAutoRedraw);
    case 3: return base::Variant(m_bModified);
    case 4: return base::Variant(static_cast<std::int32_t>(m_document.GetCurrentLayer()));
    case 5: return base::Variant(static_cast<std::int32_t>(m_document.GetWorkingLayers()));
    case 6: return base::Variant(static_cast<std::int32_t>(m_document.GetInvisibleLayers()));
    case -515: return base::Variant(window_.windowHandle());
    case 7: return base::Variant(SetToolBar(L(0)));
    case 8: InitControl(L(0)); return {};
    case 9: {
        // A one-dimensional byte array at least GetDrawingSize long, else 0.
        base::Variant& buffer = args[0];
        // byteArray is used as a check that the argument is one-dimensional and holds Byte
        // elements, before any element is replaced.
        if (!byteArray(buffer)) return base::Variant(std::int16_t(0));
        const std::size_t size = m_document.GetDrawingSize();
        const std::size_t length = static_cast<std::size_t>(buffer.ubound() - buffer.lbound() + 1);
        if (length < size) return base::Variant(std::int16_t(0));
        if (size == 0) return base::Variant(std::int16_t(1));
        const std::vector<std::uint8_t> bytes = m_document.DrawingBytes();
        for (std::size_t i = 0; i < bytes.size(); ++i)
            buffer.at(buffer.lbound() + static_cast<std::int32_t>(i)) = base::Variant(bytes[i]);
        return base::Variant(std::int16_t(1));
    }
    case 10: return base::Variant(GetDrawingSize());
    case 11: Cls(); return {};
    case 12: SetStatusBar(L(0)); return {};
    case 14: ResetModified(); return {};
    case 15: {
        const auto bytes = byteArray(args[0]);
        if (!bytes) return base::Variant(std::int16_t(0));
        return base::Variant(SetDrawing(*bytes, L(1)));
    }
    case 16: Redraw(); return {};
    case 17: return base::Variant(Add(I(0), L(1), L(2), L(3), L(4), L(5)));
    case 18: return base::Variant(Delete(L(0), L(1)));
    case 19: return base::Variant(SetBrush(L(0), L(1), L(2), L(3)));
    case 20: return base::Variant(SetPen(L(0), L(1), I(2), L(3)));
    case 21:
        return base::Variant(SetFont(L(0), L(1), L(2), I(3), I(4), I(5), base::CStr(args[6]), L(7), L(8)));
    case 22: return base::Variant(SetText(L(0), textArg(args[1]), L(2)));
    case 23: return base::Variant(SetImage(L(0), textArg(args[1]), L(2)));
    case 24: return base::Variant(AddPoint(L(0), L(1), L(2), L(3)));
    case 25: return base::Variant(Offset(L(0), L(1), L(2)));
    case 26: {
        // The method changes plain integers, so they are read out of the arguments first and
        // stored back afterwards. This happens whatever result it returns.
        std::int32_t v[4] = {L(0), L(1), L(2), L(3)};
        const std::int16_t r = GetRange(v[0], v[1], v[2], v[3]);
        for (std::size_t i = 0; i < 4; ++i) args[i] = base::Variant(v[i]);
        return base::Variant(r);
    }
    case 27: return base::Variant(MovePoint(L(0), L(1), L(2), L(3)));
    case 28: return base::Variant(SetPolyType(L(0), I(1)));
    case 29: return base::Variant(GetNumPoints(L(0)));
    case 30: {
        std::int32_t x = L(2), y = L(3);
        const std::int16_t r = GetPoint(L(0), L(1), x, y, L(4));
        args[2] = base::Variant(x);
        args[3] = base::Variant(y);
        return base::Variant(r);
    }
    case 31: return base::Variant(ScaleDrawing(base::CDbl(args[0]), base::CDbl(args[1])));
    case 33: return base::Variant(AutoSizeText(L(0)));
    case 34: return base::Variant(OffsetAll(L(0), L(1)));
    case 13: return base::Variant(SaveAsMetafile(base::CStr(args[0]), L(1)));
    case 32: return base::Variant(ShowToolWindow());
    case 35: return base::Variant(HideToolWindow());
    case 36: return base::Variant(Print2hDC(L(0), L(1), L(2), L(3), L(4), L(5)));
    case 37: return base::Variant(ReplaceVar(base::CStr(args[0]), base::CStr(args[1]), L(2)));
    case 40: return base::Variant(SaveAsBitmap(base::CStr(args[0]), L(1), L(2), L(3)));
    case 38: return base::Variant(SetTextAlign(L(0), L(1), L(2)));
    case 39: return base::Variant(MoveCtrlPoint(L(0), L(1), L(2), L(3), L(4), L(5)));
    default: return {};
    }
}

base::Variant CSkitzelCtrl::Invoke(const std::string& name, std::span<const base::Variant> args)
{
    const std::int32_t id = GetIDOfName(name);
    if (id == 0) base::raiseError(438, "Skitzel member " + name);
    return Invoke(id, args);
}

// ---------------------------------------------------------------- geometry

gfx::Point CSkitzelCtrl::SnapToGrid(int x, int y) const
{
    auto axis = [](int v, int s) {
        if (s <= 0) return v;
        int q = v / s;
        if (v % s > s / 2) ++q;
        return q * s;
    };
    return {axis(x, m_nGridX), axis(y, m_nGridY)};
}

// Gives degrees from 0 up to 360, counted against the clock, with 0 pointing right. Screen y grows
// downwards, so it is turned round first: from (0, 0) to (10, -10) is 45 and to (0, 10) is 270.
// Two equal points give 0.
double CSkitzelCtrl::LineAngle(int x1, int y1, int x2, int y2)
{
    const double dx = x2 - x1;
    const double dy = y1 - y2; // y up
    if (dx == 0 && dy == 0) return 0;
    double a = std::atan2(dy, dx) * degreesPerRadian;
    if (a < 0) a += 360;
    if (a >= 360) a -= 360;
    return a;
}

// Bends the line from (ax, ay) to the nearest of horizontal, vertical or diagonal. The angle is
// cut to whole degrees, so no gap is left between 20 and 21. From (0, 0) to (30, -20) it is 33,
// which falls into the first diagonal: x stays 30 and y becomes -30. Angles not named in the first
// three tests take the other diagonal.
gfx::Point CSkitzelCtrl::ConstrainLine(int ax, int ay, int x, int y)
{
    const int a = static_cast<int>(LineAngle(ax, ay, x, y));
    if (a <= 20 || (a >= 170 && a <= 200) || a >= 340) return {x, ay};
    if ((a >= 70 && a <= 110) || (a >= 250 && a <= 290)) return {ax, y};
    if ((a >= 21 && a <= 69) || (a >= 201 && a <= 249)) return {x, ay - (x - ax)};
    return {x, ay + (x - ax)};
}

// Makes width and height equal, going by x alone; the pointer's y is not used. The result lies at
// or below the anchor: from (10, 10) with x = 4, y becomes 16.
gfx::Point CSkitzelCtrl::ConstrainCircle(int ax, int ay, int x, int)
{
    return {x, ay + std::abs(x - ax)};
}

// Closes an open polygon when the point is less than 2 from its first handle on both axes, so a
// distance of 1 counts. While drawing, the closing click has not been added yet and dropLast is
// false. After dragging, the end point already lies on the start, and its last segment is removed
// so that the start is not there twice.
bool CSkitzelCtrl::TryClosePolygon(CDrawPolygon& polygon, int x, int y, bool dropLast)
{
    if (polygon.IsClosed()) return false;
    const gfx::Point first = polygon.GetHandle(1);
    if (std::abs(x - first.x) >= 2 || std::abs(y - first.y) >= 2) return false;
    if (dropLast) polygon.RemoveLastSegment();
    polygon.SetClosed(1);
    return true;
}

gfx::Point CSkitzelCtrl::RulerPoint(int x, int y) const
{
    return {m_bRulers ? x - rulerSize : x, m_bRulers ? y - rulerSize : y};
}

// Measures the angle at A between its neighbours P and N. With n = -1, A is the last handle and N
// the pointer, for a polygon being drawn; otherwise n is the handle being moved. Closed polygons
// wrap round at both ends, while an open one has no angle at its first handle. -1 means that there
// is no angle to show, and callers test for it.
double CSkitzelCtrl::PolygonAngle(const CDrawObject& polygon, int x, int y, int n)
{
    const int count = polygon.GetHandleCount();
    if (count < 2 || n > count) return -1;
    const auto* poly = dynamic_cast<const CDrawPolygon*>(&polygon);
    const bool closed = poly && poly->IsClosed();
    auto H = [&](int i) { return polygon.GetHandle(i); };
    gfx::Point P, A, N;
    if (n == -1) {
        P = H(count - 1); A = H(count); N = {x, y};
    } else if (n == 1) {
        if (!closed) return -1;
        P = H(2); A = H(1); N = H(count);
    } else if (n > 1 && n < count) {
        P = H(n - 1); A = H(n); N = H(n + 1);
    } else if (n == count) {
        if (closed) { P = H(n - 1); A = H(n); N = H(1); }
        else { P = H(n - 2); A = H(n - 1); N = H(n); }
    } else {
        return -1;
    }
    auto len = [](gfx::Point u, gfx::Point v) { return std::hypot(double(u.x - v.x), double(u.y - v.y)); };
    const double a = len(A, N), b = len(A, P), c = len(P, N);
    if (a == 0 || b == 0) return 0;
    // This is the law of cosines with the sign turned, so acos takes -v. For P (0, 0), A (10, 0)
    // and N (10, 10), c * c is 200, v is 0 and the angle 90. The two tests below catch values that
    // rounding has pushed outside the range of acos.
    const double v = (c * c - a * a - b * b) / (2 * a * b);
    if (v <= -1) return 0;
    if (v >= 1) return 180;
    return std::acos(-v) * degreesPerRadian;
}

// Fills labels and lengths for the status bar; mask says which values count: 1 for the first, 3
// for both, 0 for none. A line from (0, 0) to (30, 40) reports 50 before unit conversion. Mode 1
// is for a polygon being drawn and mode 2 for a dragged polygon handle. The structure is local, so
// the receiver has to read it during the call.
void CSkitzelCtrl::ReportMeasures(const CDrawObject* object, int x, int y, int mode, int n)
{
    if (!object) return;
    DrawMeasures m{};
    std::intptr_t mask = 0;
    const DrawRect& r = object->GetRect();
    switch (object->GetKind()) {
    case KindLine:
    case KindDimension:
        copyLabel(m.label1, "Länge");
        m.value1 = ToDisplayUnits(std::hypot(double(r.x2 - r.x1), double(r.y2 - r.y1)));
        mask = 1;
        break;
    case KindPolygon: {
        const int count = object->GetHandleCount();
        if (count < 2) return;
        auto len = [](gfx::Point u, gfx::Point v) { return std::hypot(double(u.x - v.x), double(u.y - v.y)); };
        if (mode == 1) {
            if (n == 1 || n == count) return;
            copyLabel(m.label1, "L1");
            m.value1 = ToDisplayUnits(len(object->GetHandle(count), {x, y}));
            mask = 1;
        } else if (mode == 2) {
            // Handles 4, 7, 10 and so on, without the first and the last, have a length on each
            // side. For n = 4 these are the distances to handles 1 and 7. For other handles
            // nothing is sent.
            if ((n - 1) % 3 != 0 || n == 1 || n == count) return;
            copyLabel(m.label1, "L1");
            copyLabel(m.label2, "L2");
            m.value1 = ToDisplayUnits(len(object->GetHandle(n - 3), object->GetHandle(n)));
            m.value2 = ToDisplayUnits(len(object->GetHandle(n), object->GetHandle(n + 3)));
            mask = 3;
        } else {
            copyLabel(m.label1, "L1");
            copyLabel(m.label2, "L2");
        }
        break;
    }
    case KindArc: break;
    default:
        copyLabel(m.label1, "Länge");
        copyLabel(m.label2, "Breite");
        m.value1 = ToDisplayUnits(std::abs(r.x2 - r.x1));
        m.value2 = ToDisplayUnits(std::abs(r.y2 - r.y1));
        mask = 3;
        break;
    }
    SendToStatusBar(DBM_MEASURES, reinterpret_cast<std::intptr_t>(&m), mask);
}

void CSkitzelCtrl::sendAngle(double angle)
{
    SendToStatusBar(DBM_ANGLE, reinterpret_cast<std::intptr_t>(&angle), 1);
}

// --------------------------------------------------------------- selection

void CSkitzelCtrl::Select(CDrawObject* object, bool redraw)
{
    if (!object || !m_document.IsSelectable(object)) return;
    if (IsSelected(object)) {
        Deselect(object, redraw);
        return;
    }
    if (m_nSelectMode == 1) {
        if (!m_selection.empty()) m_selection.back()->SetTrackerMode(TrackerSelected);
        m_selection.push_back(object);
        object->SetTrackerMode(TrackerPrimary);
    } else {
        m_selection.push_back(object);
        object->SetTrackerMode(TrackerRotate);
    }
    RefreshToolWindow(object);
    if (redraw) InvalidateObject(object);
}

void CSkitzelCtrl::Deselect(CDrawObject* object, bool redraw)
{
    auto it = std::find(m_selection.begin(), m_selection.end(), object);
    if (it == m_selection.end()) return;
    m_selection.erase(it);
    object->SetTrackerMode(TrackerNone);
    if (redraw) InvalidateObject(object);
    // If the primary object was taken out, the one now last takes over, so that a selection in
    // mode 1 keeps a primary object.
    if (!m_selection.empty() && m_selection.back()->GetTrackerMode() != TrackerPrimary && m_nSelectMode == 1) {
        m_selection.back()->SetTrackerMode(TrackerPrimary);
        if (redraw) InvalidateObject(m_selection.back());
    }
}

bool CSkitzelCtrl::IsSelected(const CDrawObject* object) const
{
    return std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end();
}

void CSkitzelCtrl::DeselectAll(bool redraw)
{
    const bool had = !m_selection.empty();
    for (CDrawObject* o : m_selection) o->SetTrackerMode(TrackerNone);
    m_selection.clear();
    if (redraw && had) window_.invalidateAll();
}

void CSkitzelCtrl::SelectInRect(const gfx::Rect& rect, bool redraw)
{
    // Starting from an empty selection also keeps Select from switching off an object that was
    // selected before.
    DeselectAll(false);
    const gfx::Rect r = rect.normalized();
    for (int i = 0; i < m_document.GetCount(); ++i) {
        CDrawObject* o = m_document.GetObject(i);
        // Bounding rectangles include their far edge: a band that touches one meets it.
        gfx::Rect b = o->GetBoundRect().normalized();
        b.right += 1;
        b.bottom += 1;
        gfx::Rect band{r.left, r.top, r.right + 1, r.bottom + 1};
        // A band without width or height, such as a plain click on empty ground, selects nothing.
        // Hits are added in document order, so in mode 1 the last one found becomes the primary
        // object.
        if (!gfx::intersect(b, band).isEmpty() && !r.isEmpty()) Select(o, false);
    }
    if (redraw) window_.invalidateAll();
}

void CSkitzelCtrl::MoveSelection(int dx, int dy, bool redraw)
{
    gfx::Rect area;
    for (CDrawObject* o : m_selection) {
        // The area covers the objects both before and after the move, so the old picture is erased
        // along with drawing the new one.
        area = gfx::unite(area, o->GetBoundRect().normalized());
        o->MoveBy(dx, dy);
        area = gfx::unite(area, o->GetBoundRect().normalized());
    }
    if (redraw && !m_selection.empty()) InvalidateLogical(area, true, 10);
}

// Returns -1 for no hit, 0 for an object's body and a handle number above 0 for a handle, and sets
// the cursor to match. Handles count while exactly one object is selected; with several, a hit
// moves them all.
int CSkitzelCtrl::SelectionHitTest(int x, int y)
{
    for (CDrawObject* o : m_selection) {
        if (o->HitTest(x, y, 0) < 0) continue;
        if (m_selection.size() == 1) {
            const int h = o->HitTest(x, y, 1);
            if (h > 0) {
                window_.setCursor(o->GetHandleCursor(h));
                return h;
            }
        }
        window_.setCursor("sizeall");
        return 0;
    }
    window_.setCursor("arrow");
    return -1;
}

void CSkitzelCtrl::DeleteSelection(bool redraw)
{
    std::vector<CDrawObject*> gone;
    // The list is emptied before the objects are removed, so m_selection holds no pointer to a
    // deleted object at any point in the loop.
    gone.swap(m_selection);
    for (CDrawObject* o : gone) m_document.RemoveObject(o, nullptr, 0);
    m_pCurObject = nullptr;
    m_nDragState = 0;
    if (redraw) window_.invalidateAll();
    m_bModified = true;
}

void CSkitzelCtrl::SetFullPreview(bool flag)
{
    for (CDrawObject* o : m_selection) o->SetFullPreview(flag);
}

// The mode doubles as the tracker mode given to the selected objects. In mode 1 the last one is
// then raised to primary, the same rule that Select follows.
void CSkitzelCtrl::SetSelectMode(int mode)
{
    m_nSelectMode = mode;
    if (m_selection.empty()) return;
    for (CDrawObject* o : m_selection) o->SetTrackerMode(mode);
    if (mode == 1) m_selection.back()->SetTrackerMode(TrackerPrimary);
    window_.invalidateAll();
}

// -------------------------------------------------------------- the tools

std::intptr_t CSkitzelCtrl::OnSetTool(int tool, int param)
{
    // Leaving the polygon tool has to erase the rubber line, which OnDraw paints while that tool
    // is active.
    if (m_nTool == ToolPolygon) window_.invalidateAll();
    // Rotate is not a drawing tool: it changes how the selection is tracked and leaves m_nTool as
    // it was.
    if (tool == ToolRotate) {
        SetSelectMode(param != 0 ? TrackerRotate : TrackerSelected);
    } else if (tool >= 0 && tool <= 9) {
        m_nTool = tool;
        m_nToolParam = param;
    }
    // Numbers without a tool change nothing and name no mode outside the table.
    m_rcBand = {};
    // This ends an action in progress. An object begun with the old tool stays in the document; it
    // just no longer follows the mouse.
    m_pCurObject = nullptr;
    m_nDragState = 0;
    const std::string text = base::toAnsi(" Aktueller Modus: " + ToolModeName(m_nTool));
    SendToStatusBar(DBM_STATUSTEXT, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
    return 1;
}

// Starts what the current tool does. The exact point serves to find objects and handles, and the
// snapped one becomes part of the drawing. The mouse is captured with the rulers as margin, so a
// drag cannot place points under them.
void CSkitzelCtrl::OnLButtonDown(unsigned flags, int x, int y)
{
    if (!m_bEnabled) return;
    const gfx::Point raw = logical(x, y);
    const gfx::Point p = snapped(raw);
    window_.captureMouse(m_bRulers ? rulerSize : 0, m_bRulers ? rulerSize : 0);
    const bool shift = (flags & MK_SHIFT) != 0;

    if (m_nTool == ToolSelect) {
        m_pCurObject = m_document.ObjectFromPoint(raw.x, raw.y);
        if (m_pCurObject) {
            m_ptAnchor = p;
            // Shift adds or removes the object under the pointer. Without it, an unselected object
            // replaces the selection, while a selected one leaves the group as it is, so that the
            // whole group can be dragged.
            if (shift) {
                Select(m_pCurObject, true);
            } else if (!IsSelected(m_pCurObject)) {
                DeselectAll(true);
                Select(m_pCurObject, true);
            }
            if (m_selection.size() == 1) {
                m_nDragHandle = SelectionHitTest(raw.x, raw.y);
                // State 8 drags a handle, 1 moves the selection and 2 draws a selection band; 0
                // means no drag. OnMouseMove and OnLButtonUp choose their work by this value.
                m_nDragState = m_nDragHandle > 0 ? 8 : 1;
            } else {
                m_nDragState = 1;
            }
            SetFullPreview(false);
        } else {
            m_nDragState = 2;
            m_rcBand = {p.x, p.y, p.x, p.y};
        }
        return;
    }

    if (m_nTool == ToolPolygon) {
        // The first click creates the polygon with one point, and later clicks add to it.
        // m_pCurObject stays set between clicks and is what tells the two cases apart.
        if (!m_pCurObject) {
            DeselectAll(true);
            m_pCurObject = m_document.CreateObject(KindPolygon, 0, 0, 0, 0);
            if (auto* poly = dynamic_cast<CDrawPolygon*>(m_pCurObject)) {
                if (m_nToolParam == 0 || m_nToolParam == 1) poly->SetClosed(m_nToolParam);
                poly->AddPoint(p);
                Select(poly, false);
                m_ptRubberEnd = p;
                if (NewObject) NewObject(0, 0);
            }
        } else if (auto* poly = dynamic_cast<CDrawPolygon*>(m_pCurObject)) {
            if (!poly->IsClosed() && TryClosePolygon(*poly, p.x, p.y, false)) {
                // The area is invalidated first, because OnSetTool sets m_pCurObject to null.
                InvalidateObject(poly);
                OnSetTool(ToolSelect, 0);
                // The control has changed the tool by itself, so the tool bar has to be told. The
                // other places that end a tool do the same.
                SendToToolBar(DBM_TOOL, 0, 1);
            } else {
                // With Shift the new segment is aligned to the last point. The rubber line then
                // starts afresh from the point really added.
                gfx::Point q = p;
                if (shift) {
                    const gfx::Point last = poly->GetHandle(poly->GetHandleCount());
                    q = ConstrainLine(last.x, last.y, p.x, p.y);
                }
                poly->AddPoint(q);
                m_ptRubberEnd = q;
            }
        }
        if (m_pCurObject) InvalidateObject(m_pCurObject);
        m_bModified = true;
        return;
    }

    window_.setCursor("cross");
    DeselectAll(true);
    // The object starts 2 by 2 at the pointer. OnMouseMove keeps this first corner and moves the
    // opposite one.
    const gfx::Rect r{p.x, p.y, p.x + 2, p.y + 2};
    m_pCurObject = m_document.CreateObject(m_nTool, r.left, r.top, r.right, r.bottom);
    if (m_pCurObject) {
        Select(m_pCurObject, false);
        m_pCurObject->SetBrush(0x7B7B7B, 1, 0);
        // This pen is for the time of the drag; OnLButtonUp sets the last value to 0.
        m_pCurObject->SetPen(0, 1, 2);
        m_pCurObject->SetFill(false);
        m_pCurObject->SetOutline(true);
        if (NewObject) NewObject(0, 0);
    }
    InvalidateLogical(r, true, 10);
    m_bModified = true;
}

// Updates the action that OnLButtonDown began, or just the cursor when there is none. Shift
// constrains lines and ellipses. At the end, the markers and the position in the status bar follow
// the point after snapping and constraining, not the raw pointer.
void CSkitzelCtrl::OnMouseMove(unsigned flags, int x, int y)
{
    if (!m_bEnabled) return;
    const gfx::Point raw = logical(x, y);
    gfx::Point p = snapped(raw);
    const bool shift = (flags & MK_SHIFT) != 0;

    if (m_nTool != ToolSelect && m_nTool != ToolPolygon) {
        window_.setCursor("cross");
        if (m_pCurObject) {
            // A copy, because its first corner is still needed as the anchor when the rectangle is
            // set anew. The area before the change is kept too, so that both pictures get
            // repainted.
            const DrawRect d = m_pCurObject->GetRect();
            const gfx::Rect before = m_pCurObject->GetBoundRect().normalized();
            if (shift && (m_nTool == ToolLine || m_nTool == ToolDimension)) p = ConstrainLine(d.x1, d.y1, p.x, p.y);
            else if (shift && m_nTool == ToolEllipse) p = ConstrainCircle(d.x1, d.y1, p.x, p.y);
            if (m_nTool == ToolLine || m_nTool == ToolDimension) sendAngle(LineAngle(d.x1, d.y1, p.x, p.y));
            m_pCurObject->SetRect(d.x1, d.y1, p.x, p.y);
            ReportMeasures(m_pCurObject, 0, 0, 0, 0);
            InvalidateLogical(gfx::unite(before, inflated(drawRectOf(*m_pCurObject).normalized(), 10)), true, 20);
        }
    } else if (m_nTool == ToolPolygon) {
        window_.setCursor("cross");
        if (auto* poly = dynamic_cast<CDrawPolygon*>(m_pCurObject)) {
            const gfx::Point L = poly->GetHandle(poly->GetHandleCount());
            if (shift) p = ConstrainLine(L.x, L.y, p.x, p.y);
            // The rubber line is painted with the next paint of its band.
            const gfx::Rect oldBand = gfx::Rect{L.x, L.y, m_ptRubberEnd.x, m_ptRubberEnd.y}.normalized();
            const gfx::Rect newBand = gfx::Rect{L.x, L.y, p.x, p.y}.normalized();
            m_ptRubberEnd = p;
            // Both the old and the new line are covered, measured from the same last point.
            InvalidateLogical(gfx::unite(inflated(oldBand, 1), inflated(newBand, 1)), true, 2);
            // An angle needs a segment before the last point, so it is not sent until there are
            // two points.
            if (poly->Points().size() >= 2) sendAngle(PolygonAngle(*poly, p.x, p.y, -1));
            ReportMeasures(poly, p.x, p.y, 1, 0);
        }
    } else {
        switch (m_nDragState) {
        case 0: SelectionHitTest(raw.x, raw.y); break;
        case 1:
            window_.setCursor("sizeall");
            MoveSelection(p.x - m_ptAnchor.x, p.y - m_ptAnchor.y, true);
            // The anchor moves along, so each call shifts by the distance since the last one.
            // Without this the objects would run ahead of the pointer.
            m_ptAnchor = p;
            m_bModified = true;
            break;
        case 8:
            if (!m_selection.empty()) {
                CDrawObject* o = m_selection.front();
                const gfx::Rect before = o->GetBoundRect().normalized();
                const DrawRect d = o->GetRect();
                const int h = m_nDragHandle;
                const int kind = o->GetKind();
                if (kind == KindLine || kind == KindDimension) {
                    // The end that is not being dragged stays fixed: for handle 1 this is the
                    // second point. Angle and constraint are measured from there.
                    const gfx::Point fixed = h == 1 ? gfx::Point{d.x2, d.y2} : gfx::Point{d.x1, d.y1};
                    if (shift) p = ConstrainLine(fixed.x, fixed.y, p.x, p.y);
                    sendAngle(LineAngle(fixed.x, fixed.y, p.x, p.y));
                } else if (kind == KindEllipse && shift) {
                    p = ConstrainCircle(d.x1, d.y1, p.x, p.y);
                } else if (kind == KindPolygon) {
                    const double a = PolygonAngle(*o, 0, 0, h);
                    if (a != -1) sendAngle(a);
                }
                if (kind == KindPolygon) ReportMeasures(o, 0, 0, 2, h);
                else ReportMeasures(o, 0, 0, 0, 0);
                o->MoveHandleTo(h, p.x, p.y);
                InvalidateLogical(gfx::unite(before, o->GetBoundRect().normalized()), true, 10);
                m_bModified = true;
            }
            break;
        case 2: {
            const gfx::Rect before = m_rcBand.normalized();
            m_rcBand.right = p.x;
            m_rcBand.bottom = p.y;
            InvalidateLogical(gfx::unite(inflated(before, 1), inflated(m_rcBand.normalized(), 1)), true, 10);
            break;
        }
        default: break;
        }
    }

    // Scrolling needs the button held as well as a drawing tool or a running drag, so simply
    // passing over the edge does not scroll. It takes client pixels, since the edges belong to the
    // window.
    if ((m_nTool != ToolSelect || m_nDragState != 0) && (flags & MK_LBUTTON)) CheckAutoScroll(x, y, false);
    moveMarkers(p);
    const gfx::Point u = RulerPoint(p.x, p.y);
    // The casts cut off the fraction, so the status bar gets whole display units. They count from
    // the rulers' zero while these are shown.
    SendToStatusBar(DBM_POSITION, static_cast<std::intptr_t>(ToDisplayUnits(u.x)),
                    static_cast<std::intptr_t>(ToDisplayUnits(u.y)));
}

// Finishes the action: a new object gets its final pen and brush and, depending on the tool, its
// text or picture; a drag gets its last position. Capture, timer and the measures shown in the
// status bar are cleared at the end for all tools.
void CSkitzelCtrl::OnLButtonUp(unsigned flags, int x, int y)
{
    if (!m_bEnabled) return;
    gfx::Point p = snapped(logical(x, y));
    const bool shift = (flags & MK_SHIFT) != 0;

    if (m_nTool != ToolSelect && m_nTool != ToolPolygon) {
        if (CDrawObject* o = m_pCurObject) {
            o->SetPen(0, 1, 0);
            o->SetBrush(o->GetBrushColor(), 1, 0);
            if (m_nTool == ToolTextField) {
                // The dialog must not run with the mouse held.
                endCapture();
                // A callback, if set, stands in for the built-in dialog. A result other than 1
                // discards the new object. It was selected when created, so the selection is
                // cleared before it is removed.
                const int result = editTextField ? editTextField(*o) : EditTextField(*o);
                if (result != 1) {
                    DeselectAll(false);
                    m_document.RemoveObject(o, nullptr, 0);
                } else if (o->GetAutoSize()) {
                    // With automatic size, the rectangle drawn by hand is replaced by the one that
                    // fits the text.
                    const gfx::Rect fit = TextFitRect(o);
                    o->SetRect(fit.left, fit.top, fit.right, fit.bottom);
                }
            } else if (m_nTool == ToolImage) {
                endCapture();
                // 0 means that no picture was set, and the object is removed again. Either way the
                // tool goes back to select, so one picture is placed per choice of the tool.
                if ((assignImage ? assignImage(*o) : AssignImage(o)) == 0) {
                    DeselectAll(false);
                    m_document.RemoveObject(o, nullptr, 0);
                }
                m_nTool = ToolSelect;
                SendToToolBar(DBM_TOOL, 0, 1);
            } else if (m_nTool == ToolArc) {
                if (auto* arc = dynamic_cast<CDrawArc*>(o)) arc->ComputeEnds();
            }
            m_pCurObject = nullptr;
            window_.invalidateAll();
        }
    } else if (m_nTool == ToolSelect) {
        if (m_nDragState == 1) {
            // Just the distance since the last mouse move is left to apply, as the anchor has been
            // moving along.
            MoveSelection(p.x - m_ptAnchor.x, p.y - m_ptAnchor.y, false);
            SetFullPreview(true);
        } else if (m_nDragState == 8) {
            if (!m_selection.empty()) {
                CDrawObject* o = m_selection.front();
                const DrawRect d = o->GetRect();
                const int h = m_nDragHandle;
                const int kind = o->GetKind();
                if (shift && (kind == KindLine || kind == KindDimension)) {
                    // Handle 2 is aligned to the first point and handle 1 to the second, the same
                    // fixed ends as in OnMouseMove.
                    p = h == 2 ? ConstrainLine(d.x1, d.y1, p.x, p.y) : ConstrainLine(d.x2, d.y2, p.x, p.y);
                } else if (shift && kind == KindEllipse) {
                    p = ConstrainCircle(d.x1, d.y1, p.x, p.y);
                }
                o->MoveHandleTo(h, p.x, p.y);
                if (auto* poly = dynamic_cast<CDrawPolygon*>(o)) {
                    const gfx::Point last = poly->GetHandle(poly->GetHandleCount());
                    // Compares the last point with the first whichever handle was moved, so
                    // dragging the start onto the end closes the polygon as well.
                    TryClosePolygon(*poly, last.x, last.y, true);
                }
            }
            SetFullPreview(true);
        } else if (m_nDragState == 2) {
            m_rcBand.right = p.x;
            m_rcBand.bottom = p.y;
            // Holding Shift at release drops the band and keeps the old selection; otherwise the
            // band's objects replace it.
            if (!shift) SelectInRect(m_rcBand, false);
            m_rcBand = {};
        }
        m_nDragState = 0;
        m_nDragHandle = -1;
        window_.invalidateAll();
    }
    endCapture();
    SendToStatusBar(DBM_CLEARANGLE, 0, 0);
    SendToStatusBar(DBM_CLEARMEASURES, 0, 0);
}

// Ends a polygon without closing it. The first press of the double click has already gone through
// OnLButtonDown as a normal point. The polygon stays in the document, and clearing m_pCurObject
// stops the rubber line.
void CSkitzelCtrl::OnLButtonDblClk(unsigned, int, int)
{
    if (!m_bEnabled) return;
    if (m_nTool == ToolPolygon && m_pCurObject && m_pCurObject->GetKind() == KindPolygon) {
        m_pCurObject = nullptr;
        window_.invalidateAll();
        m_nTool = ToolSelect;
        SendToToolBar(DBM_TOOL, 0, 1);
    }
}

void CSkitzelCtrl::OnKeyDown(int key, int, unsigned keyFlags)
{
    // This flag bit tells that the key was already down. Delete and Backspace act on the first
    // press alone, so holding the key does not remove more; the arrow keys do repeat.
    const bool firstPress = (keyFlags & (1u << 14)) == 0;
    if (key == VK_DELETE && firstPress) {
        DeleteSelection(true);
        return;
    }
    if (key == VK_BACK && firstPress && m_nTool == ToolPolygon) {
        if (auto* poly = dynamic_cast<CDrawPolygon*>(m_pCurObject)) {
            // With four handles or fewer the whole polygon goes. It was selected when it was
            // begun, so DeleteSelection finds it and also clears m_pCurObject, and the next click
            // starts a new one.
            if (poly->GetHandleCount() <= 4) {
                DeleteSelection(true);
            } else {
                poly->RemoveLastSegment();
                window_.invalidateAll();
                // The rubber line starts at the new last point and has no length until the mouse
                // moves.
                m_ptRubberEnd = poly->GetHandle(poly->GetHandleCount());
            }
            return;
        }
    }
    // The four arrow codes follow one another from 0x25 to 0x28, so a range test is enough. A
    // press moves by 1 without the grid: the left Shift key moves the first corner, Ctrl the
    // second, and neither moves the whole object. With both held, Shift wins.
    if (key >= VK_LEFT && key <= VK_DOWN && !m_selection.empty()) {
        const int dx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
        const int dy = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
        const bool lshift = window_.keyDown(VK_LSHIFT);
        const bool ctrl = window_.keyDown(VK_CONTROL);
        gfx::Rect area = drawRectOf(*m_selection.front()).normalized();
        for (CDrawObject* o : m_selection) {
            area = gfx::unite(area, o->GetBoundRect().normalized());
            // A reference to the object's own rectangle, so changing one corner resizes the object
            // directly, without MoveHandleTo.
            DrawRect& r = o->m_rect;
            if (lshift) {
                r.x1 += dx;
                r.y1 += dy;
            } else if (ctrl) {
                r.x2 += dx;
                r.y2 += dy;
            } else {
                o->MoveBy(dx, dy);
            }
            area = gfx::unite(area, o->GetBoundRect().normalized());
        }
        InvalidateLogical(area, true, 10);
        m_bModified = true;
    }
}

} // namespace skitzel
