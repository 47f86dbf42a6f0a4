// Field-mapping profiles (*.CSVPR): an INI file in Windows-1252 with one
// section "Feldzuordnung":
//   Typ=<data kind in decimal>
//   Feldzuordnungen Nr <n>=<left part><==><right part>
// Export entries are numbered 0, 1, ... and name the chosen field on both
// sides; import entries carry the number of the target row and the pair
// row as shown (numbers may be missing). The file names neither mode nor
// version.
//
// Kept true: a saved profile holds exactly the entries of that save (the
// file is written whole under a temporary name and then renamed over the
// old one, so no entry of an earlier profile survives and a failed write
// leaves the old file as it was).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace exim {

// Writes the profile; false (the old file unchanged) when it cannot be
// written.
bool ProfilSchreiben(const std::string& datei, std::int16_t kind,
                     const std::vector<std::pair<int, std::string>>& eintraege);

// The non-empty entries 0 to 100 in number order (each at most 254
// characters, trimmed) when the file's "Typ" is exactly kind in decimal;
// nullopt for a missing file, another kind or no "Typ".
std::optional<std::vector<std::string>> ProfilLesen(const std::string& datei, std::int16_t kind);

} // namespace exim
