// Test helper: a number that an outside tool wrote with "." as decimal point
// (pdftotext's coordinates, an XML attribute), read without the locale.
#pragma once

#include "platform/base/Numeric.h"

#include <stdexcept>
#include <string>

namespace base::test {

// The number at the start of text; throws when none starts there.
inline double decimalOf(const std::string& text)
{
    double v = 0;
    if (readDecimal(text, v) == 0)
        throw std::invalid_argument("no number: " + text);
    return v;
}

} // namespace base::test
