// Toolvane, the drawing control's tool bar: a flat bar of tool, command,
// drop-down and check buttons. It draws nothing itself: every button is
// sent to the bound drawing control as a drawing bar message, and the
// drawing control reports tool and state changes back the same way.
//
// What stays true:
// - At most one tool button is pressed; the control keeps that itself.
// - While unbound the buttons still change as described and nothing is sent
//   (the sending routine yields -1).
// - The bar is 26 pixels high whatever height its container proposes.
// - The tool bar shows its own tips, so no message hook is needed.
#pragma once

#include "platform/base/Variant.h"
#include "platform/forms/CustomControl.h"
#include "platform/forms/PopupMenu.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace comctl {
class ImageList;
class Tool;
class ToolBar;
} // namespace comctl

namespace toolvane {

// Button and menu commands.
inline constexpr int ID_DRAW_SELECT = 32768;
inline constexpr int ID_DRAW_LINE = 32769;
inline constexpr int ID_DRAW_RECT = 32770;
inline constexpr int ID_DRAW_ROUNDRECT = 32771;
inline constexpr int ID_DRAW_ELLIPSE = 32772;
inline constexpr int ID_DRAW_POLYGON = 32773;
inline constexpr int ID_DRAW_IMAGE = 32774;
inline constexpr int ID_DRAW_TEXT = 32775;
inline constexpr int ID_ZORDER = 32777;
inline constexpr int ID_ZORDER_BACK = 32779;
inline constexpr int ID_ZORDER_FORWARD = 32780;
inline constexpr int ID_ZORDER_BACKWARD = 32781;
inline constexpr int ID_ZORDER_FRONT = 32783;
inline constexpr int ID_VIEW_RULERS = 32784;
inline constexpr int ID_POLY_OPEN = 32787;
inline constexpr int ID_POLY_CLOSED = 32788;
inline constexpr int ID_GRID_SNAP = 32789;
inline constexpr int ID_DRAW_COPY = 32790;
inline constexpr int ID_DRAW_PASTE = 32791;
inline constexpr int ID_DRAW_DIMENSION = 32792;
inline constexpr int ID_DRAW_ARC = 32796;
inline constexpr int ID_VIEW_TOOLWINDOW = 32798;
inline constexpr int ID_DRAW_ROTATE = 32799;

inline constexpr int barHeight = 26;
inline constexpr const char* progIdToolvane = "TOOLVANE.ToolvaneCtrl.1";
inline constexpr const char* clsidToolvane = "{8000D36E-4F9D-4ACA-927B-BDF925BD408F}";
inline constexpr const char* progIdToolvanePropPage = "TOOLVANE.ToolvanePropPage.1";

// The tip of a button command; nullptr for a number without a tip.
const char* ToolTipOf(int command);
// The menus of the two drop-down buttons: 205 the drawing order, 206 the polygon.
std::vector<forms::PopupItem> DropDownMenu(int resource);

class Toolvane : public forms::UserControl {
public:
    Toolvane(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~Toolvane() override;
    std::string_view TypeName() const override { return "Toolvane"; }

    // DISPID 1: whether the ruler button is checked; setting it checks or
    // clears the button (low 16 bits) and sends DBM_RULERS without an event.
    bool ShowRuler() const;
    void setShowRuler(std::int32_t value);
    // DISPID 2: a non-zero window binds and gives 1, 0 unbinds and gives 0.
    std::int16_t SetSkitzel(std::int32_t hWnd);
    std::int32_t boundSkitzel() const { return hSkitzel_; }

    // Events: ShowRuler(NewValue) and ShowToolWindow(Visible), 1 on, 0 off.
    forms::Event<std::int16_t> ShowRulerEvent;
    forms::Event<std::int16_t> ShowToolWindow;

    // A button or menu command, as a click on it.
    void OnCommand(int command);
    // Whether a button shows pressed (tool buttons) or checked (check buttons).
    bool isPressed(int command) const;
    comctl::ToolBar& bar() { return *bar_; }
    comctl::Tool* toolOf(int command) const;

    // DISPIDs 1 (ShowRuler: get with no argument, set with one), 2 SetSkitzel,
    // -515 hWnd, -514 Enabled; 438 for unknown members, 450 for a wrong count.
    static std::int32_t GetIDOfName(const std::string& name);
    base::Variant Invoke(std::int32_t dispId, std::span<const base::Variant> args);
    base::Variant Invoke(const std::string& name, std::span<const base::Variant> args);

    // Hosts are in user mode; in design mode the bar hides and the control
    // shows its name instead.
    void setDesignMode(bool on);
    // The container's Properties verb: the property page (no fields), modal.
    void OnProperties();
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    void setEnabled(bool on) override;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

protected:
    // Keeps the height and the bar's place also before the window exists.
    void sizeChanged() override;

public:

private:
    std::intptr_t SendToSkitzel(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam);
    void chooseTool(int command, int tool, int param);
    void releaseTools();
    void setChecked(int command, bool on);
    void dropDown(int command);
    std::intptr_t onStateWord(std::uint32_t msg, int command, std::intptr_t lParam);

    std::unique_ptr<comctl::ImageList> images_;
    std::unique_ptr<comctl::ToolBar> bar_;
    std::int32_t hSkitzel_ = 0;
    bool designMode_ = false;
};

// Self-registration of the library: the control and its property page.
std::int32_t DllRegisterServer(const std::string& serverPath);
std::int32_t DllUnregisterServer();

} // namespace toolvane
