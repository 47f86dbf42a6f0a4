// Validation of the spin box's text.
#include "controls/widgora/SpinValue.h"

#include "platform/base/Error.h"
#include "platform/base/Numeric.h"

#include <cmath>
#include <limits>

namespace widgora {

std::int32_t validatedSpinValue(std::string_view text, std::int32_t min, std::int32_t max, std::int32_t current)
{
    double rounded = 0;
    try {
        rounded = base::roundHalfEven(base::Val(text));
    } catch (const base::RuntimeError&) {
        return current; // Val overflowed: the text goes back to the last valid value
    }
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max())
        return current;
    std::int32_t value = static_cast<std::int32_t>(rounded);
    if (value < min)
        value = min;
    if (value > max)
        value = max;
    return value;
}

} // namespace widgora
