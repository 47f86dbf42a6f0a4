// Internals of Pagrel shared by the paper lookup and the page-setup dialog.
#pragma once

#include "platform/print/Capabilities.h"

#include <optional>
#include <string>

namespace pagrel {

// The tolerance of the size lookup, in tenths of a millimetre each way.
inline constexpr int paperSizeTolerance = 2;

// The number of the first of the printer's papers within the tolerance of
// (width, height); 0 when none.
int paperNumberOf(const print::PrinterCapabilities& caps, int width, int height);

// The capabilities of a printer named by an ANSI device name; nullopt when
// the printer is unknown or cannot be asked.
std::optional<print::PrinterCapabilities> capabilitiesOf(const char* ansiDeviceName);

} // namespace pagrel
