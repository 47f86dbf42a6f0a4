// The keyboard's lock indicators as an X server keeps them. Apart from the
// backend's sources because the X headers define names (KeyPress, Bool ...)
// that clash with the toolkit and the forms runtime.
#pragma once

#include <optional>

namespace qtbackend {

// A lock indicator of the display (an X11 Display*) by its name ("Num Lock",
// "Caps Lock", "Scroll Lock"); nullopt without one or when the server does
// not name the indicator.
std::optional<bool> lockOfX11Display(void* display, const char* indicator);

} // namespace qtbackend
