// The operating-system text and the visual-style queries.
//
// The system text is the os-release name, "(Terminal Server) " on a
// terminal server, then the version and the kernel release as the build:
//   "Debian GNU/Linux 12 (bookworm)  Version 12 (Build 6.1.0-18-amd64)"
// Visual styles are those of the widget toolkit: its library present with
// its style entry stands for the theme library with its theme test.
#include "native/utilor/Utilor.h"
#include "native/utilor/Utilor_p.h"

#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <sys/utsname.h>

namespace utilor::detail {

namespace {

// KEY=value lines of an os-release file; quotes around a value removed.
std::optional<std::map<std::string, std::string>> osRelease()
{
    std::vector<std::string> pfade;
    if (!quellen().osRelease.empty())
        pfade.push_back(quellen().osRelease);
    else
        pfade = {"/etc/os-release", "/usr/lib/os-release"};
    for (const auto& pfad : pfade) {
        std::ifstream in(pfad);
        if (!in)
            continue;
        std::map<std::string, std::string> werte;
        std::string zeile;
        while (std::getline(in, zeile)) {
            std::size_t eq = zeile.find('=');
            if (eq == std::string::npos || zeile[0] == '#')
                continue;
            std::string wert = zeile.substr(eq + 1);
            if (wert.size() >= 2 && (wert.front() == '"' || wert.front() == '\'') && wert.back() == wert.front())
                wert = wert.substr(1, wert.size() - 2);
            werte[zeile.substr(0, eq)] = wert;
        }
        return werte;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> osVersionText()
{
    auto werte = osRelease();
    if (!werte)
        return std::nullopt;
    std::string name = (*werte)["PRETTY_NAME"];
    if (name.empty())
        name = (*werte)["NAME"];
    if (name.empty())
        return std::nullopt;
    std::string t = name + " ";
    if (IsTerminalServicesEnabled() != 0)
        t += "(Terminal Server) ";
    utsname u{};
    std::string kernel = uname(&u) == 0 ? u.release : "";
    t += " Version " + (*werte)["VERSION_ID"] + " (Build " + kernel + ")";
    return t;
}

} // namespace utilor::detail

using namespace utilor::detail;

namespace {

// 0 library missing, 1 library without the entry, 2 both present.
int styleBibliothek()
{
    void* lib = dlopen(quellen().styleLibrary.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!lib)
        return 0;
    bool eintrag = dlsym(lib, quellen().styleEntry.c_str()) != nullptr;
    dlclose(lib);
    return eintrag ? 2 : 1;
}

} // namespace

extern "C" {

int32_t GetOSVersionString(char* buffer, int32_t length)
{
    if (!buffer || length == 0)
        return 0;
    auto text = osVersionText();
    if (!text)
        return 0;
    if (length < 0 || static_cast<std::size_t>(length) < text->size())
        return -1;
    std::memcpy(buffer, text->data(), text->size());
    return 1;
}

int32_t IsWindowsXPHome(void) { return 0; }

int16_t IsXPThemeActive(void) { return styleBibliothek() == 2 ? 1 : 0; }

int32_t InitWindowsXPStyle(void)
{
    switch (styleBibliothek()) {
    case 0: return 0;
    case 1: return 1;
    default: return InitCommonControlsXPStyle();
    }
}

// The toolkit prepares its controls when the first window is made; nothing
// is left to initialise here.
int32_t InitCommonControlsXPStyle(void) { return 1; }

} // extern "C"
