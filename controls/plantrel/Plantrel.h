// Plantrel, the schedule chart control, on the forms runtime. The model
// (Model.h) holds the bars, links and drawing objects; this class is the
// chart's window: its display settings, the binding to the time bar and to
// a child chart, painting (View.h), the mouse, drawing tools and printing
// into a print context.
//
// Rules kept here:
// - The chart's scroll position stays within the drawing: 0..GetRight()
//   minus the client width horizontally, rows 1..NumRows vertically.
// - Messages go to the time bar only while one is bound (SetZeitleiste);
//   a bound child chart (SetChildPlantrelHWnd, EnableChild) takes this
//   chart's range, day width and horizontal scroll whenever they change,
//   the calculation's growth of the range included. Chart and time bar
//   count the same day numbers, so the range goes to the bar as it is.
// - Mouse operations (see PlantrelMouse.cpp) ask OnValidateOperation at
//   their start and change the model only when the button comes up, so a
//   drag that is refused or cancelled (Escape, lost capture, a handler
//   that removes the bar) leaves the chart as it was.
// - Between BeginPrinting and EndPrinting the chart owns one print
//   context; a second BeginPrinting frees the first.
#pragma once

#include "controls/plantrel/Dispatch.h"
#include "controls/plantrel/Model.h"
#include "controls/plantrel/View.h"
#include "platform/forms/CustomControl.h"

#include <functional>
#include <memory>
#include <string>

namespace gfx {
class PrintContext;
}

namespace plantrel {

// The question before a bar of several parts is removed (OK / Cancel).
extern const char* const kRemovePartsQuestion;

// The operations the chart asks its host about (OnValidateOperation's
// Operation; Param1 the row, Param2 the task number, 0 for a new bar).
enum ChartOperation : std::int32_t {
    OpMoveTask = 1,      // move a bar (Param1 the row it is dropped on)
    OpStretchTask = 2,   // change a bar's end
    OpNewTask = 3,       // draw a bar on an empty row
    OpAddLink = 4,       // draw a link (Param1 the successor's row)
    OpSplitTask = 5,     // cut a bar in split mode
};

// Time-bar messages (the bar's side: controls/tembar).
inline constexpr unsigned kBarScrollPos = 0x401;
inline constexpr unsigned kBarRange = 0x402;
inline constexpr unsigned kBarExtent = 0x403;
inline constexpr unsigned kBarDayWidth = 0x405;
inline constexpr unsigned kBarRepaint = 0x406;
inline constexpr unsigned kBarBackColor = 0x409;
inline constexpr unsigned kBarRowHeight = 0x40A;
inline constexpr unsigned kBarMinor = 0x40B;

// LinkMode 2: a link drawn with the mouse takes the days between the
// predecessor's end and the successor's start as its lag; any other mode
// draws it without lag.
inline constexpr std::int32_t kLinkModeGap = 2;

// Drawing tools of SetDrawingTool.
inline constexpr std::int32_t kToolSelect = 0;

class PlantrelCtrl : public forms::CustomControl, public Model {
public:
    PlantrelCtrl(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~PlantrelCtrl() override;
    std::string_view TypeName() const override { return "Plantrel"; }

    // ---- display -------------------------------------------------------------
    const ViewSettings& view() const { return view_; }
    bool ShowRaster() const { return view_.showRaster; }
    void setShowRaster(bool on) { view_.showRaster = on; changed(false); }
    bool ShowQuickInfo() const { return view_.showQuickInfo; }
    void setShowQuickInfo(bool on);
    bool ShowBeziehungen() const { return view_.showBeziehungen; }
    void setShowBeziehungen(bool on) { view_.showBeziehungen = on; changed(false); }
    bool ShowText() const { return view_.showText; }
    void setShowText(bool on) { view_.showText = on; changed(false); }
    bool ShowWeekend() const { return view_.showWeekend; }
    void setShowWeekend(bool on) { view_.showWeekend = on; changed(false); }
    std::int32_t WeekendDefaultColor() const { return view_.weekendColor; }
    void setWeekendDefaultColor(std::int32_t c) { view_.weekendColor = c; changed(false); }
    std::int16_t WeekendDefaultPattern() const { return view_.weekendPattern; }
    void setWeekendDefaultPattern(std::int16_t p) { view_.weekendPattern = std::int16_t(clampMuster(p)); changed(false); }
    bool CenterBalken() const { return view_.centerBalken; }
    void setCenterBalken(bool on) { view_.centerBalken = on; changed(false); }
    // Bar height and the space between rows; the row height is their sum.
    // Writing either raises OnRasterChanged. A bar height below 1 or a
    // negative space is refused (the value stays).
    std::int32_t TaskHoehe() const { return view_.taskHoehe; }
    void setTaskHoehe(std::int32_t h);
    std::int32_t Task2TaskAbstand() const { return view_.task2TaskAbstand; }
    void setTask2TaskAbstand(std::int32_t d);
    // The width of a day in pixels; a real is taken as the nearest whole
    // number (halves to even). Below 1 is refused. Sends the layout to the
    // time bar, then the scroll position; the child takes it.
    std::int32_t TagesBreite() const { return view_.tagesBreite; }
    void setTagesBreite(std::int32_t w);
    void setTagesBreite(double w);
    std::int32_t BackColor() const { return view_.backColor; }
    void setBackColor(std::int32_t c) { view_.backColor = c; changed(false); }
    // Sends 0x409 (button face) and 0x406 to the time bar.
    std::int32_t LeistenBackColor() const { return leistenBackColor_; }
    void setLeistenBackColor(std::int32_t c);
    // Sends 0x40B (3, value) to the time bar.
    std::int32_t ShowMinor() const { return showMinor_; }
    void setShowMinor(std::int32_t v);
    // Pixels from the client edge in which a drag scrolls the chart.
    std::int32_t AutoScrollSize() const { return autoScrollSize_; }
    void setAutoScrollSize(std::int32_t px) { autoScrollSize_ = std::max(0, px); }
    bool ShowLinkDialog() const { return showLinkDialog_; }
    void setShowLinkDialog(bool on) { showLinkDialog_ = on; }
    bool EnableMouse() const { return enableMouse_; }
    void setEnableMouse(bool on);
    bool EnableChild() const { return enableChild_; }
    void setEnableChild(bool on) { enableChild_ = on; syncChild(); }
    std::int32_t ScrollBars() const { return scrollBars_; }
    void setScrollBars(std::int32_t v) { scrollBars_ = v; }
    std::int32_t ControlMode() const { return controlMode_; }
    void setControlMode(std::int32_t v) { controlMode_ = v; }

    // Repaints the chart now.
    void Redraw();
    // Makes row the top row (clamped to 1..NumRows).
    void ScrollVertTo(std::int32_t row);
    std::int32_t topRow() const { return topRow_; }
    // The horizontal scroll position in pixels (clamped to the drawing);
    // sends 0x401 to the time bar and moves the child along.
    void ScrollHorzTo(std::int32_t x);
    std::int32_t scrollX() const { return scrollX_; }
    std::int32_t GetZeilenhoehe() const { return view_.rowHeight(); }
    std::int32_t GetRight() const { return ChartGeometry{*this, view_}.right(); }
    std::int32_t GetBottom() const { return ChartGeometry{*this, view_}.bottom(); }
    ChartGeometry geometry() const { return {*this, view_}; }
    // Draws (X1, Y1)-(X2, Y2) on the canvas hDC names, filled with pattern
    // Muster (0..7) in RGB_Farbe on white, framed by a 2-pixel pen in
    // RGB_Farbe. 1 drawn; 0 for hDC 0, a handle that names no canvas, or a
    // pattern outside 0..7.
    std::int32_t FillWithPattern(std::int32_t hDC, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                 std::int32_t Y2, std::int32_t Muster, std::int32_t RGB_Farbe);

    // ---- binding ------------------------------------------------------------------
    // Remembers the time bar's window (0 keeps the one remembered); sends
    // nothing now.
    void SetZeitleiste(std::int32_t hWnd);
    // Binds a second chart as child (0 unbinds); it takes this chart's
    // range, day width and scroll position at once and after each change.
    void SetChildPlantrelHWnd(std::int32_t hWnd);
    // Empties the chart as Model::InitControl and sends the layout.
    void InitControl();
    // The range as Model::SetDateTime; sends the layout, the child takes it.
    void SetDateTime(Day& start, Day& end);

    // ---- mouse and drawing ----------------------------------------------------------
    // True switches split mode on; switching it off while on ends it and
    // raises OnEndSplitMode.
    void EnterSplitMode(bool on);
    bool splitMode() const { return splitMode_; }
    // 1 drawing mode on (the mouse draws and edits drawing objects), 0 off.
    void SetDrawingMode(std::int32_t on);
    bool drawingMode() const { return drawingMode_; }
    // 0 select, move and size; 1 line, 2 rectangle, 3 ellipse, 4 rounded
    // rectangle, 6 text field, 7 picture; other numbers are ignored.
    void SetDrawingTool(std::int32_t tool);
    std::int32_t drawingTool() const { return drawingTool_; }
    std::int32_t selectedObject() const { return selectedObject_; }
    // The quick info shown now ("" none).
    const std::string& quickInfo() const { return quickInfo_; }
    // Whether a drag is under way.
    bool dragging() const;

    // ---- printing ----------------------------------------------------------------------
    // A new recording context (screen reference, anisotropic, origins 0);
    // its handle, 0 when it cannot be made. A context already open is freed.
    std::int32_t BeginPrinting();
    // The whole chart into the recording at its current origin: 1; 0 when
    // not printing.
    std::int32_t PrintEMF();
    // The recording canvas's hDC while printing, else 0.
    std::int32_t GetVBPrintDC() const;
    // The whole chart (all rows, the whole range, no selection) into the
    // print context d names, its top-left corner at (-x, -y) of the
    // context's current frame, with this chart's window context as
    // attribute context. 1 drawn; 0 when d names no open print context.
    std::int32_t PrintToDC(std::int32_t& d, std::int32_t x, std::int32_t y);
    // Closes the recording and saves it over fileName (the old file stays
    // when that fails). 1 saved; 0 when not printing or the save failed.
    // Printing has ended either way.
    std::int32_t EndPrinting(const std::string& fileName);
    bool printing() const { return print_ != nullptr; }
    // Paints the whole chart as printed onto dc (tests compare with it).
    void paintPrintStyle(gfx::Canvas& dc) const;

    // ---- events ------------------------------------------------------------------------
    std::function<void(std::int32_t& NewPos)> OnVScroll;
    std::function<void(std::int32_t& NewZeilenHoehe, std::int32_t& NewZeilenStartPos)> OnRasterChanged;
    std::function<void(std::int32_t& TaskNummer)> OnTaskRButtonDown;
    std::function<void(std::int32_t& TaskNummer)> OnTaskRButtonUp;
    std::function<void(std::int32_t& ID)> OnTextfeldAdded;
    std::function<void(std::int32_t& TaskNummer, std::int32_t& Zeilennummer, Day& StartDate, double& StartTime,
                       Day& EndDate, double& EndTime, std::int32_t& Dauer)>
        OnTaskPosChanged;
    std::function<void(std::int32_t& TaskID)> OnNewTask;
    std::function<void(std::int32_t& IDNr)> OnImageAdded;
    std::function<void(std::int32_t& ID, std::int32_t& Art, std::int32_t& Fuellfarbe, std::int32_t& Rahmenfarbe,
                       std::int16_t& Rahmenstaerke, std::string& Text, std::int32_t& ShowFuellung,
                       std::int32_t& ShowRahmen)>
        OnDrawObjectRButtonUp;
    std::function<void(std::int32_t& Operation, std::int32_t& Param1, std::int32_t& Param2, std::int32_t& ReturnValue)>
        OnValidateOperation;
    std::function<void(std::int32_t& Reserved)> OnEndSplitMode;
    std::function<void(std::int32_t& Vorgaenger, std::int32_t& Nachfolger, std::int32_t& Art, std::int32_t& Abstand)>
        OnBeziehungAdded;

    // 0x0465 sets the overlap marks (wParam colour, lParam pattern); mouse,
    // keys, wheel and timers go to the chart; the rest goes to the
    // runtime's handling.
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;

    // Repaint requests since the control was made (for the view and tests).
    int repaintRequests() const { return repaints_; }

    // The drag under way (Mouse_p.h).
    struct Drag;

protected:
    void changed(bool force) override;

private:
    void sendToBar(unsigned msg, std::int32_t wParam, std::int32_t lParam);
    void sendLayout();
    void syncChild();
    void rasterChanged();
    void clampScroll();
    void scrollRows(std::int32_t delta, bool raise);
    std::int32_t printInto(gfx::PrintContext& context, std::int32_t x, std::int32_t y) const;
    // Mouse (PlantrelMouse.cpp).
    void mouseDown(int x, int y, bool shift, bool right);
    void mouseMove(int x, int y, bool buttonDown);
    void mouseUp(int x, int y, bool right);
    void cancelDrag();
    void finishDrag(int x, int y);
    void autoScroll(int x, int y);
    bool allowed(std::int32_t operation, std::int32_t row, std::int32_t nr);
    void splitAt(const Task& t, Day day);
    void endSplitMode();
    bool askLink(std::int32_t& type, std::int32_t& lag);
    void addLinkByMouse(std::int32_t pred, std::int32_t succ);
    void recalcAfterMove();
    void showQuickInfoFor(std::int32_t nr);
    std::int32_t taskAt(gfx::Point chart) const;
    std::int32_t objectAt(gfx::Point chart) const;
    gfx::Point toChart(int x, int y) const;
    void extendRangeTo(Day end);

    ViewSettings view_;
    std::int32_t leistenBackColor_ = 0x8000000F;
    std::int32_t showMinor_ = 0;
    std::int32_t autoScrollSize_ = 20;
    bool showLinkDialog_ = false;
    bool enableMouse_ = true;
    bool enableChild_ = true;
    std::int32_t scrollBars_ = 0;
    std::int32_t controlMode_ = 0;
    std::int32_t scrollX_ = 0;
    std::int32_t topRow_ = 1;
    std::int32_t zeitleiste_ = 0;
    std::int32_t child_ = 0;
    bool splitMode_ = false;
    bool drawingMode_ = false;
    std::int32_t drawingTool_ = kToolSelect;
    std::int32_t selectedObject_ = 0;
    std::int32_t hoverTask_ = 0;
    gfx::Point hoverPoint_;      // client pixels of the last move without a button
    std::string quickInfo_;
    std::unique_ptr<Drag> drag_;
    std::unique_ptr<gfx::PrintContext> print_;
    Day sentStart_ = 0, sentEnd_ = 0;
    mutable PaintIndex index_;         // where bars and links are, for screen paints
    mutable bool indexStale_ = true;   // set by every change of the model  // the range last sent to bar and child
    int repaints_ = 0;
};

} // namespace plantrel
