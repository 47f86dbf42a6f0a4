// Case-insensitive comparison of UTF-8 texts as Windows does it for file
// names, registry keys and profile sections: letters of Latin-1, Latin
// Extended-A, Greek and Cyrillic fold to lower case; everything else
// compares byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace files {

// The text with every foldable letter in lower case (still UTF-8).
std::string foldCase(std::string_view utf8);
// foldCase(a) == foldCase(b), without building both texts when ASCII.
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace files
