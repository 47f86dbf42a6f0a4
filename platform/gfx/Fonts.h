// The installed fonts as the screen and the printers offer them: the font
// families that fontconfig knows (including the fonts-wine folder, which it
// does not scan by itself: "Wingdings", "MS Sans Serif", "Tahoma" ...) plus
// the Windows names that fontconfig binds to a metric-compatible installed
// font ("Arial" for Liberation Sans, "Times New Roman", "Courier New").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// Family names, sorted ascending ignoring case, without duplicates.
// Computed once per process.
std::vector<std::string> screenFonts();
// The fonts the printers offer: every printer renders with the same fonts
// as the screen, so the same list.
std::vector<std::string> printerFonts();
// Whether family is in the screen list (exact, case-sensitive comparison).
bool isFontInstalled(std::string_view family);
// The installed family that draws text in `family`: the name itself when
// installed as such, the metric-compatible font for a bound Windows name,
// otherwise the family that fontconfig falls back to.
std::string resolveFontFamily(std::string_view family);
// The family that draws `family` with outlines, for devices that embed
// fonts (PDF): resolveFontFamily's answer when that has outline faces,
// otherwise (a bitmap-only family such as "MS Sans Serif") the outline
// font fontconfig matches to it.
std::string outlineFontFamily(std::string_view family);

} // namespace gfx
