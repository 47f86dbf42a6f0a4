// The header library the installation ships: "Standard_01" (portrait lists,
// 180 x 20 mm) and "Standard_02", "Standard_03" (landscape lists, 255 x
// 20 mm), each a framed block with room for the logo at the left, then the
// company and header text, the title lines and project and trade, all as
// the header variables the print runs fill
// ("<Firma>", "<KopfText1>", "<ProjBez1>", "<ProjBez2>", "<Titel1>",
// "<Titel2>", "<Bez>", "<#LOGO>", "<Gewerk>").
#pragma once

#include <string>

namespace prevora {

// The library file's name in the program folder, without its extension.
inline constexpr const char* kStandardKopfDatei = "PPStandard";

// Writes the library to path, scrambled as every header library is; false
// when it cannot be written (the reasons went to the error log).
bool WriteStandardDruckKoepfe(const std::string& path);

} // namespace prevora
