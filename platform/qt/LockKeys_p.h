// The keyboard's lock indicators as an X server keeps them. Apart from the
// backend's sources because the X headers define names (KeyPress, Bool ...)
// that clash with the toolkit and the forms runtime.
#pragma once

#include <optional>

namespace qtbackend {

// Num Lock of the display (an X11 Display*); nullopt without one or when the
// server does not name the indicator.
std::optional<bool> numLockOfX11Display(void* display);

} // namespace qtbackend
