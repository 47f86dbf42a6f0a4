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
#include "controls/skitzel/DrawOutput.h"
#include "controls/skitzel/Ruler.h"
#include "controls/PropertyBag.h"
#include "platform/base/Variant.h"
#include "platform/forms/PopupMenu.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace skitzel {

// What the control needs of its tool window: the values it shows and the
// user changes. The setters report nothing back.
class ToolWindowAccess {
public:
    virtual ~ToolWindowAccess() = default;
    virtual int SetFillColor(std::uint32_t color) = 0;
    virtual int SetFrameColor(std::uint32_t color) = 0;
    virtual std::uint32_t GetFillColor() const = 0;
    virtual std::uint32_t GetFrameColor() const = 0;
    virtual void SetOutlineWidth(std::int32_t width) = 0;
    // -1 when the field holds no width of 1 to 5.
    virtual std::int32_t GetOutlineWidth() const = 0;
    virtual void SetFrameStyle(std::int32_t penStyle) = 0;
    // -1 when no entry is chosen.
    virtual std::int32_t GetFrameStyle() const = 0;
    virtual void SetFillPattern(std::int32_t brushStyle, std::int32_t hatch) = 0;
    // 0 when no entry is chosen, else 1 with the brush style and hatch.
    virtual int GetFillPattern(std::int32_t* brushStyle, std::int32_t* hatch) const = 0;
    virtual void SetDimensionText(const std::string& text) = 0;
    virtual void ShowPropertiesPage() = 0;
};

// What the text dialog is given and gives back.
struct TextDialogData {
    LogFont font;
    std::uint32_t color = 0;
    int alignment = 1;
    bool autoSize = false;
    std::string text;
    bool textEnabled = true;
};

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

    // What a window without them (a hidden control, a test's fake) lacks:
    // clipboard, menus and dialogs, each answered as "none" or "cancelled".
    // The number of a clipboard format registered by name; 0 none.
    virtual std::uint16_t registerClipboardFormat(const std::string&) { return 0; }
    virtual bool clipboardHasFormat(std::uint16_t) { return false; }
    virtual std::optional<std::vector<std::uint8_t>> clipboardData(std::uint16_t) { return std::nullopt; }
    // Replaces the clipboard's contents by one block of that format.
    virtual void setClipboardData(std::uint16_t, const std::vector<std::uint8_t>&) {}
    // Tracks a popup menu at client pixels; the chosen command, 0 none.
    virtual std::int32_t trackPopupMenu(const std::string&, const std::vector<forms::PopupItem>&, int, int)
    {
        return 0;
    }
    // The colour dialog preselecting colour: 1 (OK, colour set) or 2.
    virtual int pickColor(std::uint32_t&) { return 2; }
    // The screen's logical pixels per inch (vertical).
    virtual int logPixelsY() const { return 96; }
    // Opens the tool window at a client rectangle, reporting to the
    // control's window; nullptr when it cannot be made.
    virtual ToolWindowAccess* openToolWindow(const gfx::Rect&) { return nullptr; }
    // Destroys it (it reports DBM_TOOLWINDOWCLOSED while it goes).
    virtual void closeToolWindow(ToolWindowAccess*) {}
    virtual void moveToolWindow(ToolWindowAccess*, const gfx::Rect&) {}
    // The modal dialogs: IDOK (1) with the answers filled in, else 2.
    virtual int runTextDialog(TextDialogData&) { return 2; }
    virtual int runGridDialog(int& /*gridX*/, int& /*gridY*/, int& /*snap*/) { return 2; }
    virtual int choosePicture(std::string& /*path*/, bool& /*originalSize*/) { return 2; }
    // A message box with OK (and Cancel when asked): 1 OK, 2 Cancel.
    virtual int messageBox(const std::string& /*text*/, const std::string& /*caption*/, bool /*withCancel*/)
    {
        return 1;
    }
    virtual void setWaitCursor(bool) {}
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
    // Lengths in the rulers' units: logical units, or millimetres while the
    // unit flag (DBM_RULERUNIT) is set.
    double ToDisplayUnits(double v) const { return m_horzRuler.ToDisplayUnits(v); }

    void InvalidateLogical(gfx::Rect rect, bool widen, int n);
    void InvalidateObject(const CDrawObject* object);
    void CheckAutoScroll(int x, int y, bool stop);
    std::intptr_t SendToToolBar(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam);
    std::intptr_t SendToStatusBar(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam);
    gfx::Point GetScrollPosition() const { return {m_nScrollX, m_nScrollY}; }
    bool RulersVisible() const { return m_bRulers; }

    // Editing operations shared by menus, messages and members.
    void ChangeZOrder(int move, bool repaint);
    void OnZOrderCommand(int command);
    bool OnUpdateZOrderCommand() const { return m_document.GetCount() > 1; }
    void ClearDuplicates() { m_duplicates.clear(); }
    void AddDuplicate(const CDrawObject& object) { m_duplicates.push_back(object.Clone()); }
    void PasteDuplicates(bool repaint);
    std::size_t GetSelectionSize() const;
    void CopySelection();
    void PasteFromClipboard();
    // The rectangle that fits a text field to its text (its x1, y1 kept);
    // empty for other objects.
    gfx::Rect TextFitRect(const CDrawObject* object) const;
    // Mask 1 colour, 2 style, 4 width (pen) or hatch (brush); switches the
    // outline (fill) on; Modified in every case. False for an empty selection.
    bool SetSelectionPen(std::uint32_t color, std::int32_t style, std::int32_t width, unsigned mask, bool redraw);
    bool SetSelectionBrush(std::uint32_t color, std::int32_t style, std::int32_t hatch, unsigned mask, bool redraw);
    int PickColor(std::uint32_t* color);
    // 1 done; 0 when kind is outside 1..7 or fewer than two are selected.
    std::intptr_t AlignSelection(std::intptr_t kind);
    void SetFrame();
    void RemoveOutsideFrame();
    void SelectAll();
    const std::vector<std::unique_ptr<CDrawObject>>& clipShapes() const { return m_clipShapes; }

    // The text dialog for one text field (IDOK when changed, else 2), for
    // all selected text fields (2 when any selected object is not one),
    // and the picture of a new image object (1 loaded, 0 not).
    int EditTextField(CDrawObject& object);
    int EditSelectionFont();
    int AssignImage(CDrawObject* object);
    // The grid dialog; on OK the tool bar learns whether snapping is on.
    void GridDialog();

    // The tool window: 1 opened, -1 already open, 0 not made.
    std::int16_t ShowToolWindow();
    // 0 without a tool window, else 1 after closing it.
    std::int32_t HideToolWindow();
    void RefreshToolWindow(const CDrawObject* object);
    std::intptr_t OnToolWindowMessage(std::uint32_t msg, std::intptr_t lParam);
    ToolWindowAccess* toolWindow() const { return m_pToolWindow; }

    // The context menu at a client point (selection tool, enabled only).
    void OnContextMenu(int x, int y);
    // The two menus with the enabling and check marks of this moment.
    std::vector<forms::PopupItem> ObjectMenu() const;
    std::vector<forms::PopupItem> EditMenu() const;
    void OnCommand(int id);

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

    void Redraw() { window_.invalidateAll(); }
    std::int16_t SetBrush(std::int32_t ID, std::int32_t Style, std::int32_t Color, std::int32_t Hatch);
    std::int16_t SetPen(std::int32_t ID, std::int32_t Style, std::int16_t Width, std::int32_t Color);
    std::int16_t SetFont(std::int32_t ID, std::int32_t Height, std::int32_t Weight, std::int16_t Italic,
                         std::int16_t Underlined, std::int16_t StrikeOut, const std::string& Name, std::int32_t Farbe,
                         std::int32_t Reserved);
    std::int16_t SetText(std::int32_t ID, const std::optional<std::string>& Text, std::int32_t Reserved);
    std::int16_t SetImage(std::int32_t ID, const std::optional<std::string>& szBild, std::int32_t Reserved);
    std::int16_t AddPoint(std::int32_t ID, std::int32_t X1, std::int32_t Y1, std::int32_t Reserved);
    std::int16_t Offset(std::int32_t ID, std::int32_t dX, std::int32_t dY);
    std::int16_t GetRange(std::int32_t& MinX, std::int32_t& MinY, std::int32_t& MaxX, std::int32_t& MaxY) const;
    std::int16_t MovePoint(std::int32_t ID, std::int32_t lPoint, std::int32_t X, std::int32_t Y);
    std::int16_t SetPolyType(std::int32_t ID, std::int16_t sNewType);
    std::int32_t GetNumPoints(std::int32_t ID) const;
    std::int16_t GetPoint(std::int32_t ID, std::int32_t lPoint, std::int32_t& X, std::int32_t& Y,
                          std::int32_t Reserved) const;
    std::int16_t ScaleDrawing(double dX, double dY);
    std::int16_t AutoSizeText(std::int32_t ID);
    std::int16_t OffsetAll(std::int32_t dX, std::int32_t dY);
    std::int16_t SetTextAlign(std::int32_t ID, std::int32_t TextAlign, std::int32_t Reserved);
    std::int16_t MoveCtrlPoint(std::int32_t ID, std::int32_t Point, std::int32_t CtrlPoint, std::int32_t X,
                               std::int32_t Y, std::int32_t Reserved);
    // Output of the drawing (pictures, printing, header variables).
    std::int16_t SaveAsMetafile(const std::string& Dateiname, std::int32_t Flags);
    std::int32_t Print2hDC(std::int32_t hDC, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                           std::int32_t Flags);
    std::int32_t ReplaceVar(const std::string& VarName, const std::string& Var, std::int32_t Reserved);
    std::int32_t SaveAsBitmap(const std::string& Dateiname, std::int32_t Width, std::int32_t Height,
                              std::int32_t Flags);
    // The PrintRTF event (hDC, VarName, X1, Y1, X2, Y2, Reserved).
    std::function<void(std::int32_t, const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t)>
        PrintRTF;

    // Properties.
    void setEnabled(bool on) { m_bEnabled = on; }
    void setAutoRedraw(bool on) { m_bAutoRedraw = on; }
    void setCurrentLayer(std::int32_t bits) { m_document.SetCurrentLayer(static_cast<std::uint32_t>(bits)); }
    // Both empty the selection and repaint when something was selected.
    void setWorkingLayers(std::int32_t bits);
    void setInvisibleLayers(std::int32_t bits);
    // The saved properties: Enabled, AutoRedraw and the three layer masks.
    void SaveProperties(controls::PropertyBag& bag) const;
    void LoadProperties(const controls::PropertyBag& bag);

    // The dispatch table of the members above: the DISPID of a name (any
    // case), 0 for none; Invoke raises error 438 for an unknown member and
    // 450 for a wrong number of arguments.
    static std::int32_t GetIDOfName(const std::string& name);
    // Properties are read with no argument and written with one (a
    // read-only one raises 383). By-reference arguments (GetDrawing's
    // array, GetRange, GetPoint) are written back through InvokeRef only.
    base::Variant Invoke(std::int32_t dispId, std::span<const base::Variant> args);
    base::Variant Invoke(const std::string& name, std::span<const base::Variant> args);
    base::Variant InvokeRef(std::int32_t dispId, std::span<base::Variant> args);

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
    ToolWindowAccess* m_pToolWindow = nullptr;
    CHorzRuler m_horzRuler;
    CVertRuler m_vertRuler;
    std::vector<std::unique_ptr<CDrawObject>> m_duplicates;
    std::vector<std::unique_ptr<CDrawObject>> m_clipShapes;

private:
    CDrawObject* objectAt(std::int32_t id) const { return m_document.GetObject(id); }
    void autoRepaint() { if (m_bAutoRedraw) window_.invalidateAll(); }
    std::uint16_t clipFormat() const;
    void editSelectedText();
    void applyClipShapes(gfx::Canvas& dc, bool white) const;
    OutputHost outputHost();
    void paintRulers(gfx::Canvas& dc, const gfx::Rect& invalid) const;
    void moveMarkers(gfx::Point logical);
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
