// The start routine of Korvane: program identity, tracing, splash, the
// start checks (second instance, fonts "Arial" and "Wingdings", a printer)
// in that order, the main window's load, at least 2 seconds of splash, then
// the main window. A failed check ends the program at once (forms::End).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace app {

// What the start routine asks of the machine; each member has the real
// query as default, tests replace them.
struct StartUmgebung {
    std::function<int32_t(const std::string& exe)> ProzessAnzahl;  // -1 unreadable
    std::function<bool()> Terminalserver;
    std::function<bool(std::string_view font)> SchriftInstalliert;  // exact name
    std::function<int()> DruckerAnzahl;
    std::function<double()> Tageszeit;  // seconds since midnight
};
StartUmgebung& startUmgebung();

// Seconds from t0 to t, both times of day; a t below t0 counts as the next day.
double VergangeneZeit(double t0, double t);

// What the program installs before its first window: the runtime's
// program data from the build (title, version, product and company), the
// error trap that routes escaping errors to GlobalErrorMessage, and the
// windows behind the record engine's dialog link (with the documents
// folder's synchronisation dialogs). The main program's main() and the
// tests of the started program call it before Main().
void ProgrammEinrichten();

void Main();

} // namespace app
