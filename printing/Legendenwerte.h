// The legend key and the legend values of the current print run. A print
// routine sets them after it has created its legend object; releasing any
// legend object clears them for the whole process.
#pragma once

#include "platform/base/Variant.h"

#include <array>
#include <string>

namespace printing {

// Compared whole, exactly and case-sensitively; "" for lists without a legend.
extern std::string gLegKey;
// Values 1 to 10 (index 0 is unused).
extern std::array<base::Variant, 11> gLegWerte;

// Sets the key to "" and every value to Empty.
void LegendeLeeren();

} // namespace printing
