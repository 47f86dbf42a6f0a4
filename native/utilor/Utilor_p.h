// Internals of Utilor shared by its source files, and the places where the
// tests point the queries at fixtures instead of the running system.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace utilor::detail {

// One running process: the path of its executable ("" when unreadable)
// and its name (the executable's file name, else argv[0]'s, else comm).
struct Prozess {
    std::string exePfad;
    std::string name;
};

// The processes under the proc folder; nullopt when it cannot be listed.
std::optional<std::vector<Prozess>> prozesse();

// Case-insensitive (ASCII and single-byte letters) comparisons.
bool endetMitNoCase(const std::string& text, const std::string& ende);
bool gleichNoCase(const std::string& a, const std::string& b);

// The system text of GetOSVersionString; nullopt when unknown.
std::optional<std::string> osVersionText();

// Where the queries look; tests set fixtures, "" restores the default.
struct Quellen {
    std::string procRoot = "/proc";
    std::string osRelease;          // "" = /etc/os-release, then /usr/lib/os-release
    std::string utmp = "/var/run/utmp";
    std::string passwd;             // "" = the system's password database
    std::string styleLibrary = "libQt6Widgets.so.6";
    std::string styleEntry = "_ZN12QApplication5styleEv";
};
Quellen& quellen();

// Waits until the project-detail reader's worker (if any) has ended, then
// runs the messages it posted: the end state of a reader run, for tests.
void prjDetailFertig();

} // namespace utilor::detail
