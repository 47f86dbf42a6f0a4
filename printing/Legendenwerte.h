// The legend key and the legend values of the current print run. A print
// routine sets them after it has created its legend object; releasing any
// legend object clears them for the whole process.
#pragma once

#include "platform/base/Variant.h"

#include <array>
#include <cstdint>
#include <string>

namespace printing {

// Compared whole, exactly and case-sensitively; "" for lists without a legend.
extern std::string gLegKey;
// Values 1 to 10 (index 0 is unused).
extern std::array<base::Variant, 11> gLegWerte;

// Designation line 1 of the page header, used where a caller passes none;
// nothing in the program assigns it, so it stays empty.
extern std::string glProjBez1;

// Settings of the lists of the product family that read them; nothing in
// this program assigns them, so they keep these defaults (empty texts).
extern std::string gLegLVArt;    // the kind of a bill-of-quantities list
extern std::string gLegBD08Text; // the last caption of a construction-data list
// Pictures of the measurement-sheet footer, names in the program folder.
extern std::string gAmblBild1;
extern std::string gAmblBild2;
// Logo and footer pictures of the site-diary sheet, names in the program folder.
extern std::string gBTLogo;
extern std::string gBTFussBild1;
extern std::string gBTFussBild2;

// The price-comparison settings: layout variant 0 to 4, the number, width
// and x offset of the comparison columns and their names (1 to 99).
extern std::int16_t glPVVariante;
extern std::int16_t glPVAnzSpalten;
extern std::int16_t glPVSpaltenBreite;
extern std::int32_t glPVSpaltenStart;
extern std::array<std::string, 100> glPVSpaltenName;

// Sets the key to "" and every value to Empty.
void LegendeLeeren();

} // namespace printing
