// Command-line switches of the main program.
#include "app/Kommandozeile.h"

#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"

#include <algorithm>
#include <cctype>

namespace app {

namespace {

std::string upper(std::string s) {
    // The cast matters because toupper is undefined for negative char values, which bytes of
    // umlauts can be. Working byte by byte keeps the length unchanged.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool endsWithNoCase(const std::string& s, const std::string& suffix) {
    // The size test comes first, since the unsigned subtraction would wrap for a string shorter
    // than the suffix.
    return s.size() >= suffix.size() && upper(s.substr(s.size() - suffix.size())) == upper(suffix);
}

} // namespace

std::string G_GetParameter(const std::string& command, const std::string& key) {
    std::string text = base::Trim(command);
    // A position found in the upper-cased copy is valid in text too, as upper() keeps the length.
    auto pos = upper(text).find(upper(key));
    if (pos == std::string::npos || key.empty()) return {};
    std::string rest = text.substr(pos + key.size());
    auto slash = rest.find('/');
    if (slash != std::string::npos) rest = rest.substr(0, slash);
    return base::Trim(rest);
}

std::string G_GetParameter(const std::vector<std::string>& args, const std::string& key) {
    if (key.empty()) return {};
    for (const auto& a : args) {
        std::string t = base::Trim(a);
        // The key must open the argument, so the same letters inside a path do not match.
        if (t.size() >= key.size() && upper(t.substr(0, key.size())) == upper(key))
            return base::Trim(t.substr(key.size()));
    }
    return {};
}

std::string Kommandozeile(const std::vector<std::string>& args, const std::string& projectFolder,
                          const std::function<bool(const std::string&)>& restore) {
    if (upper(G_GetParameter(args, "/AKTION=")) != "OPEN") return {};
    std::string pfad = base::Trim(G_GetParameter(args, "/DATEI="));
    if (pfad.size() < 2) return {};
    if (!pfad.empty() && pfad.front() == '"') pfad.erase(0, 1);
    if (!pfad.empty() && pfad.back() == '"') pfad.pop_back();
    // The path keeps its letter case: on this file system an upper-cased
    // path names another file. Extensions are compared without case.
    std::string oeffnen;
    if (endsWithNoCase(pfad, ".PSGPRJ")) {
        // An empty restore is tested first because calling it would throw.
        if (!restore || !restore(pfad)) return {};
        auto slash = pfad.find_last_of('/');
        // An archive without a folder part is still opened by its name.
        std::string name = slash == std::string::npos ? pfad : pfad.substr(slash + 1);
        if (name.empty()) return {};
        // Plain concatenation: projectFolder must already end in a separator. With "/prj/", the
        // archive "/tmp/Haus.PSGPRJ" gives "/prj/Haus.PSGPRJ" and finally "/prj/Haus".
        oeffnen = projectFolder + name;
    } else if (endsWithNoCase(pfad, ".PSG")) {
        oeffnen = pfad;
    } else {
        forms::MsgBox("Die in der Commandozeile übergebene Datei (" + upper(pfad) +
                          ") kann mit diesem Programm nicht geöffnet werden!",
                      64, std::string("Achtung"));
        return {};
    }
    // Both accepted branches end in an extension, so the last dot is never one in a folder name.
    // OpenProjekt appends ".PSG" to the result itself.
    auto dot = oeffnen.find_last_of('.');
    return dot == std::string::npos ? oeffnen : oeffnen.substr(0, dot);
}

} // namespace app
