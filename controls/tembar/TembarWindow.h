// What the time-bar control asks of its window: the handle, repaints, the
// scrolling of the client area and the container's user mode. The forms
// adapter (Tembar.h) or a test provides it.
#pragma once

namespace tembar {

class TembarWindow {
public:
    virtual ~TembarWindow() = default;
    // The window's handle, 0 while there is none.
    virtual int windowHandle() const = 0;
    // Asks for a repaint of the whole client area (drawn later).
    virtual void invalidate() = 0;
    // Repaints what is invalid at once.
    virtual void updateNow() = 0;
    // Moves the client area's picture dx pixels to the right (left when
    // negative); what comes into view is repainted.
    virtual void scrollClient(int dx) = 0;
    // The container's ambient user mode: false while its form is designed.
    virtual bool ambientUserMode() const = 0;
    // The client area's size in pixels.
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
};

} // namespace tembar
