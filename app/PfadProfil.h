// Path profiles (*.SPR): eleven folders of the options dialog's folder list
// kept in section "Pfade" of a private-profile file, one key per folder row
// (its value name), in the ANSI code page.
//
// Saving replaces these eleven keys and leaves every other section, key and
// line of an existing file as it was. Loading takes over only the keys that
// the file holds: a row whose key (or the whole section) is missing keeps
// its folder, so that a foreign or partial file wipes nothing.
#pragma once

#include <array>
#include <string>

namespace app {

struct PfadZeile;

// The keys of a profile in writing and reading order (folder rows 3 to 13).
extern const std::array<const char*, 11> kProfilSchlüssel;

// Writes rows 3 to 13 (indexes 2 to 12) into section "Pfade" of file, in
// key order, stopping at the first failed write. Returns the number of
// entries written (11 when all were).
int PfadProfilSpeichern(const std::string& file, const std::array<PfadZeile, 13>& rows);
// Reads rows 3 to 13 from section "Pfade": values of at most 254
// characters, trimmed; a key that is present with an empty value empties
// its row, a missing key or section leaves the row unchanged.
void PfadProfilLaden(const std::string& file, std::array<PfadZeile, 13>& rows);

} // namespace app
