// Reads the lock-key indicators through the X keyboard extension.
#include "platform/qt/LockKeys_p.h"

#if __has_include(<X11/XKBlib.h>)
#include <X11/XKBlib.h>
#define CUSTRA_HAVE_XKB 1
#endif

namespace qtbackend {

// nullopt says the state is unknown, which callers must keep apart from false, a lock that is off.
std::optional<bool> lockOfX11Display(void* display, const char* indicator) {
#ifdef CUSTRA_HAVE_XKB
    auto* d = static_cast<Display*>(display);
    if (!d) return std::nullopt;
    unsigned int indicators = 0;
    if (XkbGetIndicatorState(d, XkbUseCoreKbd, &indicators) != Success) return std::nullopt;
    // False lets the server create a missing atom, so an unknown indicator name only shows in the
    // lookup below.
    const Atom name = XInternAtom(d, indicator, False);
    int index = -1;
    if (!XkbGetNamedIndicator(d, name, &index, nullptr, nullptr, nullptr) || index < 0) return std::nullopt;
    // The index is a bit position: index 1 tests mask 0x2.
    return (indicators & (1u << index)) != 0;
#else
    (void)display;
    (void)indicator;
    return std::nullopt;
#endif
}

} // namespace qtbackend
