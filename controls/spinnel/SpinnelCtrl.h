// The Spinnel control: the up-down window wrapped as a control whose
// properties map onto the window's styles and messages. Stored members hold
// the styles and range; position, increment and buddy live in the window
// once it exists (before that, putting them has no effect, Value reads 0 and
// Increment 1). Each step the user makes raises Change once.
#pragma once

#include "controls/PropertyBag.h"
#include "controls/spinnel/UpDownWindow.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace spinnel {

enum Spinnel_Alignment : std::int16_t { Alignment_Left = 0, Alignment_Right = 1 };
enum Spinnel_Orientation : std::int16_t { Orientation_Vertical = 0, Orientation_Horizontal = 1 };

class CSpinnelCtrl {
public:
    CSpinnelCtrl();
    ~CSpinnelCtrl();

    // The window's styles at creation: arrow keys and no thousands always,
    // plus wrap, buddy integer, alignment and orientation by the members.
    std::uint32_t creationStyle() const;
    // WM_CREATE: makes the up-down window with the range, the loaded value
    // and the acceleration table for the loaded increment. hwnd is the
    // window's handle as the stock hWnd reports it.
    void createWindow(UpDownSite site, std::int32_t hwnd = 0);
    void destroyWindow();
    UpDownWindow* window() { return window_.get(); }
    const UpDownWindow* window() const { return window_.get(); }

    std::int16_t Alignment() const { return alignment_; }
    void setAlignment(std::int16_t v);
    std::int32_t BuddyControlHwnd() const;
    void setBuddyControlHwnd(std::int32_t h);
    bool SyncBuddy() const { return syncBuddy_; }
    void setSyncBuddy(bool v);
    std::int32_t Min() const { return min_; }
    void setMin(std::int32_t v);
    std::int32_t Max() const { return max_; }
    void setMax(std::int32_t v);
    std::int32_t Value() const;
    void setValue(std::int32_t v);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool v) { enabled_ = v; }
    bool AutoBuddy() const { return autoBuddy_; }
    // Stored and persisted only; the window is not touched.
    void setAutoBuddy(bool v) { autoBuddy_ = v; }
    // The window while it exists, else 0; assigning raises error 383.
    std::int32_t hWnd() const { return window_ ? hwnd_ : 0; }
    [[noreturn]] void setHWnd(std::int32_t);
    std::int16_t Orientation() const { return orientation_; }
    void setOrientation(std::int16_t v);
    bool Wrap() const { return wrap_; }
    void setWrap(bool v);
    std::int32_t Increment() const;
    void setIncrement(std::int32_t i);

    // Raised for every step the window reports (not for end-of-scroll).
    std::function<void()> Change;

    // Loads or saves the members (version 1.0): Alignment, SyncBuddy, Min,
    // Max, AutoBuddy, Orientation, Wrap, then Value and Increment as the
    // window has them.
    void DoPropExchange(controls::PropertyBag& bag, bool loading);
    // The defaults of a new control.
    void OnResetState();

private:
    void onScroll(bool horizontal, int code, std::int32_t pos);
    void setStyleBit(std::uint32_t bit, bool on);
    static std::vector<Accel> accelFor(std::int32_t increment);

    std::int16_t alignment_ = Alignment_Right;
    bool syncBuddy_ = false;
    std::int32_t min_ = 0;
    std::int32_t max_ = 100;
    bool autoBuddy_ = false;
    std::int16_t orientation_ = Orientation_Vertical;
    bool wrap_ = false;
    bool enabled_ = true;
    std::int32_t loadedValue_ = 0;     // shown when the window is created
    std::int32_t loadedIncrement_ = 1; // first acceleration step at creation
    std::int32_t hwnd_ = 0;
    std::unique_ptr<UpDownWindow> window_;
};

} // namespace spinnel
