// What the text-box edit engine needs from the control that owns it: the
// window (messages, caret, timer, capture, focus, repaint), text measurement
// in the control's font, the clipboard and the context menu. The engine never
// talks to a display itself, so it can be driven by a test host.
#pragma once

#include "platform/forms/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace entrel {

// 0x00BBGGRR, as the engine paints.
using Colour = std::uint32_t;

// A rectangle in pixels of the control's client area.
using EngineRect = forms::PixelRect;

struct TextSize {
    int width = 0;
    int height = 0;
};

// Private messages the engine sends to its control; handled synchronously.
inline constexpr unsigned WM_TEXTBOX_CHANGED = 0x401;
inline constexpr unsigned WM_TEXTBOX_INSERTCHANGED = 0x402;
inline constexpr unsigned WM_TEXTBOX_BEFORECOMMAND = 0x403; // lParam command type; answer Cancel
inline constexpr unsigned WM_TEXTBOX_AFTERCOMMAND = 0x404;  // lParam command type

// One entry of the context menu as the engine offers it; id 0 is a separator.
struct MenuItem {
    int id = 0;
    std::string text; // UTF-8
    bool enabled = false;
};

class EngineHost {
public:
    virtual ~EngineHost() = default;

    // True while the control has a window; messages go nowhere before.
    virtual bool hasWindow() const = 0;
    // Delivers a private message to the control and returns its answer.
    virtual long sendMessage(unsigned message, long wParam, long lParam) = 0;
    // False while the form is being designed.
    virtual bool isRunTime() const = 0;
    // The client rectangle in pixels.
    virtual EngineRect clientRect() const = 0;
    // Width and height of an ANSI text in the control's font (empty text:
    // width 0, the font's height).
    virtual TextSize measureText(const std::string& ansi) const = 0;
    // The font's height and average character width.
    virtual TextSize fontMetrics() const = 0;
    // The system border width in pixels.
    virtual int borderWidth() const = 0;

    virtual void invalidate() = 0;
    // Moves the shown window contents by dx pixels (negative: to the left).
    virtual void scrollContents(int dx) = 0;

    virtual void createCaret(int width, int height) = 0;
    virtual void destroyCaret() = 0;
    virtual void showCaret() = 0;
    virtual void hideCaret() = 0;
    // Device coordinates within the client area.
    virtual void setCaretPos(int x, int y) = 0;

    virtual void setTimer(int id, int milliseconds) = 0;
    virtual void killTimer(int id) = 0;
    virtual void setCapture() = 0;
    virtual void releaseCapture() = 0;
    virtual void setFocus() = 0;
    // true: the I-beam, false: the arrow.
    virtual void setCursor(bool iBeam) = 0;

    // The clipboard's text format (ANSI, one call opens and closes it).
    virtual bool clipboardHasText() = 0;
    // nullopt when the clipboard cannot be opened or holds no text.
    virtual std::optional<std::string> clipboardText() = 0;
    // Empties the clipboard and puts the text; false on any failure.
    virtual bool setClipboardText(const std::string& ansi) = 0;

    // Tracks a popup menu with its top-left corner at the screen point and
    // returns the chosen id, 0 when none was chosen.
    virtual int trackPopupMenu(const std::vector<MenuItem>& items, int screenX, int screenY) = 0;
};

} // namespace entrel
