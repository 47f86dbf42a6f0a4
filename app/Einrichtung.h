// Installation of the program folder for the current user: the language
// files and the template project are copied from the build's output folder
// (the program itself is linked there, as an installation holds it),
// and the machine-wide settings (program, project, master-data, address and
// user-home folders) are written where they are still missing, so that a
// first start on a clean machine works. The machine-wide values an earlier
// installation kept in the administrator's own registry folder are carried
// into the installation's settings first.
#pragma once

#include <string>
#include <vector>

namespace app {

// quelle: the folder holding Korvane's language files and Stammdaten/;
// ziel: the program's data folder (created). Returns false and sets fehler
// when a file cannot be copied.
// platziert, when given, receives the names of the files placed into the
// program folder itself (replaced or new, and every program and library it
// holds), for the set-up's record of them.
// meldungen, when given, receives the lines that tell what the set-up
// carried over from an earlier installation's settings and what not.
bool ProgrammordnerEinrichten(const std::string& quelle, const std::string& ziel, std::string& fehler,
                              std::vector<std::string>* platziert = nullptr,
                              std::vector<std::string>* meldungen = nullptr);

} // namespace app
