// Field-mapping profiles.
#include "exim/FeldProfil.h"

#include "exim/FeldZuordnung.h"
#include "platform/ini/Profile.h"

#include <filesystem>
#include <system_error>

namespace exim {

namespace {
constexpr const char* Abschnitt = "Feldzuordnung";
// Writing and reading both build their keys here, so they cannot drift apart; entry 3 has the key
// "Feldzuordnungen Nr 3".
std::string schluessel(int n) { return "Feldzuordnungen Nr " + std::to_string(n); }
} // namespace

bool ProfilSchreiben(const std::string& datei, std::int16_t kind,
                     const std::vector<std::pair<int, std::string>>& eintraege)
{
    std::vector<std::string> zeilen{"Typ=" + std::to_string(kind)};
    for (const auto& [n, wert] : eintraege)
        zeilen.push_back(schluessel(n) + "=" + wert);
    const std::string tmp = datei + ".~tmp";
    std::error_code ec;
    // A temporary file left by an interrupted save must go first, or its old content could mix
    // with the new section.
    std::filesystem::remove(tmp, ec);
    if (!ini::WritePrivateProfileSection(Abschnitt, zeilen, tmp)) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, datei, ec);
    if (ec) {
        // This call overwrites ec, so the failure is returned as a fixed false and not read from
        // ec again.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> ProfilLesen(const std::string& datei, std::int16_t kind)
{
    // The comparison is between texts: a missing file or key yields the default "", which equals
    // no number, and "07" is not kind 7.
    if (ini::GetPrivateProfileString(Abschnitt, "Typ", "", datei) != std::to_string(kind))
        return std::nullopt;
    std::vector<std::string> out;
    for (int n = 0; n <= MaxProfilEintrag; ++n) {
        std::string v = ini::GetPrivateProfileString(Abschnitt, schluessel(n), "", datei);
        // Gaps in the numbering are passed over, so an index in out is not the entry's number.
        if (!v.empty())
            out.push_back(std::move(v));
    }
    return out;
}

} // namespace exim
