// The chooser of the search tables: the entries of one category letter of
// <base>.PST shown in the array viewer, the chosen entry's code and text
// handed back.
#pragma once

#include <string>

namespace ui {

// The display name of a category letter (the chooser's title stem); "" for
// an unknown letter.
std::string SuchTab_Kategorie(const std::string& letter);
// Shows the entries of letter of <base>.PST (base "" = AktProjekt) in the
// array viewer (mode 2). chosen becomes true, code (10 characters) and text
// (40 characters, trailing blanks kept) the row's, only when the user
// confirmed a row; a letter without entries shows nothing.
void SuchTab_GetEntries(const std::string& letter, bool& chosen, std::string& code, std::string& text,
                        const std::string& base = {});

} // namespace ui
