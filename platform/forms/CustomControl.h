// Controls that paint themselves and take their input as window messages:
// the schedule chart, drawing, time-bar and text-box controls, and the user
// controls that contain intrinsic controls.
//
// The runtime turns the user's input into messages to WindowProc: WM_KEYDOWN
// / WM_CHAR / WM_KEYUP (after the form's KeyPreview handlers), mouse messages
// with client pixels in lParam and MK_ flags in wParam, WM_MOUSEWHEEL,
// WM_SETFOCUS / WM_KILLFOCUS, WM_SIZE, WM_TIMER (SetTimer on hWnd()),
// WM_CONTEXTMENU, WM_CREATE when the form loads and WM_DESTROY when it
// unloads. Painting calls OnPaint with a canvas on the client area.
// WM_KEYDOWN answers kKeySwallowed when the control's handlers set the key
// code to 0, so the runtime gives the key no standard reaction (Tab, Enter).
// The default WindowProc raises the stock events (KeyDown, KeyPress, KeyUp,
// MouseDown/Move/Up, Click, DblClick, GotFocus, LostFocus) with the classic
// arguments, so a control overrides only the messages it handles itself.
#pragma once

#include "platform/forms/Component.h"

#include <string>
#include <vector>

namespace gfx {
class Region;
}

namespace forms {

// What WindowProc answers to WM_KEYDOWN when the key was swallowed.
inline constexpr LRESULT kKeySwallowed = 1;

class CustomControl : public Control {
public:
    CustomControl(Parent p, std::string name, Geometry g = {});

    // Paints the client area; (0, 0) is its top left pixel. dirty is the
    // part to repaint (the whole client area unless invalidated in part).
    virtual void OnPaint(gfx::Canvas& canvas, const PixelRect& dirty) {}

    // Asks for a repaint of the whole client area or of a part (pixels).
    // Requests made while a whole repaint is still outstanding (no paint
    // since) add nothing and do not reach the window system again.
    void Invalidate();
    void Invalidate(const PixelRect& r);
    // Repaints what is invalid now.
    void UpdateWindow();

    // Client size in pixels (the twips size at the screen's twips per pixel).
    int clientWidth() const;
    int clientHeight() const;
    // The control's font (name, size, style) as a canvas font at the
    // screen's pixels per inch.
    gfx::Font canvasFont() const;

    // Mouse capture: all mouse messages come here until released.
    void SetCapture();
    void ReleaseCapture();
    bool hasCapture() const;

    // The keys the control handles itself (arrows, Tab, Enter); without,
    // Tab moves the focus and Enter presses the form's Default button.
    virtual bool wantsTab() const { return false; }
    virtual bool wantsReturn() const { return false; }
    // Whether it takes the focus when clicked or tabbed to.
    bool canFocus() const override { return focusable_; }
    void setFocusable(bool on) { focusable_ = on; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The window's shape in client pixels: it shows (and lets the parent
    // show through) only inside. False for the whole rectangle.
    virtual bool windowShape(gfx::Region& shape) const { return false; }

protected:
    // Sends WM_SIZE with the new client size in pixels while loaded.
    void sizeChanged() override;
    // Tells the window system that windowShape gives another shape now.
    void shapeChanged() { changed(Prop::Style); }

private:
    friend struct RuntimeAccess;
    bool focusable_ = true;
    HWND wholeRequested_ = 0;  // the window a whole repaint was asked of and not yet painted
};

// A user control: a custom control that contains intrinsic controls of its
// own (created with this control as their Parent). Its constituents are not
// in the host form's Controls; they are in constituents().
class UserControl : public CustomControl {
public:
    UserControl(Parent p, std::string name, Geometry g = {});
    bool isContainer() const override { return true; }
    const std::vector<Control*>& constituents() const noexcept { return constituents_; }

private:
    friend class Control;
    std::vector<Control*> constituents_;
};

} // namespace forms
