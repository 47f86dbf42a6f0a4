// Entrel on the forms runtime: the custom-painted control that hosts place
// on their forms. It owns the CEntrelCtrl (properties, events, engine) and
// is its window: it turns the runtime's messages into the control's input
// calls, paints the frame and the client area on the canvas, and gives the
// engine the caret, timers, capture, clipboard and context menu.
//
// The host reaches the properties through ctrl() (Txt.ctrl().setMask(...));
// Text, Enabled, colours and font are also offered here, in step with the
// runtime's own values. The stock events are the Control slots (KeyDown,
// KeyPress, KeyUp, MouseDown/Move/Up with x and y in pixels, Click,
// DblClick, Change, GotFocus, LostFocus); the control's own events
// (InsertChange, MouseWheel, Before/AfterContextMenuCommand) are on ctrl().
#pragma once

#include "controls/entrel/EntrelCtrl.h"
#include "controls/entrel/EntrelWindow.h"
#include "platform/forms/Controls.h"
#include "platform/forms/CustomControl.h"

#include <array>
#include <memory>

namespace entrel {

class Entrel : public forms::CustomControl, private EntrelWindow {
public:
    Entrel(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~Entrel() override;
    std::string_view TypeName() const override { return "Entrel"; }

    CEntrelCtrl& ctrl() { return ctrl_; }
    const CEntrelCtrl& ctrl() const { return ctrl_; }

    std::string Text() const { return ctrl_.Text(); }
    void setText(const std::string& t) { ctrl_.setText(t); }
    std::string windowText() const override { return ctrl_.Text(); }
    void setWindowText(const std::string& t) override { ctrl_.setText(t); }
    void setEnabled(bool on) override;
    void setBackColor(forms::OLE_COLOR c) override;
    void setForeColor(forms::OLE_COLOR c) override;
    void setFont(const forms::Font& f) override;

    // Arrow keys, Home and End stay with the control.
    bool wantsTab() const override { return false; }

    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;

private:
    // EntrelWindow
    bool hasWindow() const override { return hWnd() != 0; }
    long sendMessage(unsigned message, long wParam, long lParam) override;
    bool isRunTime() const override { return true; }
    EngineRect clientRect() const override;
    TextSize measureText(const std::string& ansi) const override;
    TextSize fontMetrics() const override;
    int borderWidth() const override;
    void invalidate() override { Invalidate(); }
    void scrollContents(int) override { Invalidate(); }
    void createCaret(int w, int h) override;
    void destroyCaret() override;
    void showCaret() override;
    void hideCaret() override;
    void setCaretPos(int x, int y) override;
    void setTimer(int id, int ms) override;
    void killTimer(int id) override;
    void setCapture() override { SetCapture(); }
    void releaseCapture() override { ReleaseCapture(); }
    void setFocus() override;
    void setCursor(bool iBeam) override;
    bool clipboardHasText() override;
    std::optional<std::string> clipboardText() override;
    bool setClipboardText(const std::string& ansi) override;
    int trackPopupMenu(const std::vector<MenuItem>& items, int x, int y) override;
    int windowHandle() const override { return hWnd(); }
    void repaintFrame() override { Invalidate(); }
    bool visualStyles() const override { return true; }
    std::optional<Colour> themeBorderColour(bool enabled) const override;
    long forwardMessage(int hwnd, unsigned message, long wParam, long lParam) override;
    void showAboutBox(const std::string& caption, const std::string& line) override;
    void fontChanged() override;
    Colour highlightColour() const override;
    Colour greyTextColour() const override;

    int frame() const { return ctrl_.frameWidth(); }
    struct Measure;
    std::unique_ptr<Measure> measure_;
    CEntrelCtrl ctrl_;
    // The context menu: a popup with the five commands and a separator.
    forms::Menu menu_;
    std::array<std::unique_ptr<forms::Menu>, 6> items_;
    int chosen_ = 0;
};

} // namespace entrel
