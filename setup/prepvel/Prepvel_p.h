// Internals of Prepvel that the tests reach.
#pragma once

#include <string>

namespace prepvel::detail {

// Access modes of ApplyAccessEntry, by their words (any case).
//   "Grant"  adds the rights to those the group has
//   "Set"    the group has exactly these rights
//   "Deny"   takes the rights from the group
//   "Revoke" removes the group's entries
// rights: bits 4 read, 2 write, 1 execute. With inherit, folders get the
// same change in their default entries, and everything below the path
// gets it too. 1 applied, 0 failed (box when showErrors), -1 an unknown
// word (nothing done).
int ApplyAccessEntry(const std::string& path, const std::string& trusteeGroup, const std::string& modeWord,
                     int rights, bool inherit, bool showErrors);

// The name of the group that stands for all users ("users"); tests change it.
std::string& usersGroup();

} // namespace prepvel::detail
