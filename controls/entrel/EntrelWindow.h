// The window side of the Entrel control: everything the edit engine needs
// (EngineHost; its sendMessage is not used, the control answers its own
// private messages) plus what the control itself asks of its window.
#pragma once

#include "controls/entrel/EngineHost.h"

#include <optional>
#include <string>

namespace entrel {

class EntrelWindow : public EngineHost {
public:
    // The window's handle, 0 while there is none.
    virtual int windowHandle() const = 0;
    // Asks for the frame (non-client area) to be painted again.
    virtual void repaintFrame() = 0;
    // Whether the frame is drawn in the platform style's colours.
    virtual bool visualStyles() const = 0;
    // The style's edit border colour (normal or disabled state); nullopt
    // when it cannot be read.
    virtual std::optional<Colour> themeBorderColour(bool enabled) const = 0;
    // Sends a message to another window and returns its answer.
    virtual long forwardMessage(int hwnd, unsigned message, long wParam, long lParam) = 0;
    // Shows the About dialog modally.
    virtual void showAboutBox(const std::string& caption, const std::string& line) = 0;
    // The control's font changed: measure with the new one from now on.
    virtual void fontChanged() = 0;
    // The system colours (RGB) the engine takes when it is built.
    virtual Colour highlightColour() const = 0;
    virtual Colour greyTextColour() const = 0;
};

} // namespace entrel
