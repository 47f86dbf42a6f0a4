// What the address prints share for texts in a column of a list: a text
// laid out in lines no wider than its column, so that a long topic or name
// wraps where it stands instead of being cut or running into the next
// column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace prevora {
class PrevoraCls;
}

namespace address {

// The words of text (separated by blanks, tabs or line ends) in lines whose
// printed width in the current font stays within breite (tenths of a
// millimetre): as many words a line as fit; a word wider than the column is
// broken between characters. An empty or blank text gives one empty line;
// breite 0 or less gives the text trimmed, on one line.
std::vector<std::string> SpaltenZeilen(prevora::PrevoraCls& pp, const std::string& text, std::int32_t breite);
// A text of paragraphs (a note): each of its own lines ("\n", "\r\n")
// begins a line and wraps as above; an empty paragraph is an empty line.
std::vector<std::string> AbsatzZeilen(prevora::PrevoraCls& pp, const std::string& text, std::int32_t breite);

} // namespace address
