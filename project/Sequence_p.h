// Private to project/: the successor of a number text, as the add-on
// library's Sequence forms it for new position numbers.
#pragma once

#include <string>

namespace project::detail {

// The number that follows nr (trailing blanks ignored): the last run of
// digits or letters counts up ("0101" -> "0102", "A9" -> "B0", "Z" -> "AA",
// "99" -> "100", "1.9" -> "1.10"); any other last character gets "1"
// appended; "" gives "1". The result is cut to width characters when it
// grows beyond it (width 0: no limit).
std::string Sequence(const std::string& nr, std::size_t width = 0);

} // namespace project::detail
