// The main program's command line: the switches /AKTION= and /DATEI=, read
// per argument so that a value may hold "/" (POSIX paths).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

// The classic form on one command text: trims it, finds key (capitals, such
// as "/DATEI=") in its upper-cased form and returns what follows as written,
// up to the character before the next "/" (or the end), trimmed; "" when the
// key is absent.
std::string G_GetParameter(const std::string& command, const std::string& key);
// The per-argument form: the first argument that starts with key (any
// case) gives the rest of that argument, trimmed; "" when none does.
std::string G_GetParameter(const std::vector<std::string>& args, const std::string& key);

// Evaluates /AKTION=OPEN /DATEI=<file>: the base path of the project to
// open (without extension), or "" when the command line gives none. A
// ".PSGPRJ" archive is restored through restore (true on success) and then
// opened from projectFolder; any other file than ".PSG" or ".PSGPRJ" is
// refused with a message box.
std::string Kommandozeile(const std::vector<std::string>& args, const std::string& projectFolder,
                          const std::function<bool(const std::string& archive)>& restore);

} // namespace app
