// Reading ADRZuOd.INI, shared by the address class and the picker.
#pragma once

#include <string>
#include <vector>

namespace address {

// Name of the tree-node value that holds the item type (1205 a table, 901
// an entry) and of the one that holds a table's chosen entry.
inline constexpr const char* zuordnungsTyp = "Typ";
inline constexpr const char* zuordnungsWert = "Wert";

// The fields of table n of the section (value trimmed, split at "|"); field
// 0 is the name. A missing value gives one empty field.
std::vector<std::string> zuordnungsFelder(const std::string& iniDatei, const std::string& sektion, int n);
// The section's table count: 0 for a missing file, key or a value that is
// no whole number; above 10 shows "Maximal 10 Zuordnungen möglich!" and
// gives 10.
int zuordnungsAnzahl(const std::string& iniDatei, const std::string& sektion);

} // namespace address
