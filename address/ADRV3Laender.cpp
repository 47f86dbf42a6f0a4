// Country codes: the table of ADR_Ländercodes.csv in the program folder
// (ANSI, CR LF, ";" between fields, no quoting; head line naming the
// language of each name column), loaded once per instance, and the
// migration of country marks written in front of the postcode.
#include "address/ADRV3Cls.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"

#include <fstream>

namespace address {

namespace {

constexpr std::size_t MaxLänder = 500;

// N separators give N + 1 fields, so the result holds at least one: "DE;;Germany" gives three with
// an empty middle one, an empty line gives one empty field. ladeLänderTabelle relies on this when
// it takes f[0] unchecked.
std::vector<std::string> felderVon(const std::string& zeile)
{
    std::vector<std::string> f;
    std::size_t von = 0;
    for (;;) {
        const std::size_t bis = zeile.find(';', von);
        f.push_back(zeile.substr(von, bis == std::string::npos ? std::string::npos : bis - von));
        if (bis == std::string::npos)
            return f;
        von = bis + 1;
    }
}

// The ending is appended to the EXE name to form the name of the registry value; the empty string
// is handed over as the default.
std::string sprache(const char* endung)
{
    return base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, core::gEXEName + endung,
                                         base::Variant(std::string())));
}

} // namespace

// Clears the table first, so a missing or empty file leaves it empty. The head line is read before
// the rows because it settles which column supplies the screen name and which the print name.
void ADRV3Cls::ladeLänderTabelle()
{
    länder_.clear();
    const std::string bildschirm = sprache("_Sprache");
    const std::string druck = sprache("_PRNSprache");
    std::ifstream in(core::glExePf + "ADR_Ländercodes.csv", std::ios::binary);
    if (!in)
        return;  // no table: no country is known
    std::string zeile;
    auto nächste = [&]() -> bool {
        if (!std::getline(in, zeile))
            return false;
        // The stream is binary and getline cuts at LF, so the CR is still there and would stick to
        // the last field, where a head would then match no language.
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.pop_back();
        zeile = base::fromAnsi(zeile);
        return true;
    };
    if (!nächste())
        return;
    // Column 1 serves for a language that no head names. The search starts behind column 0, which
    // holds the codes.
    std::size_t spalteBildschirm = 1, spalteDruck = 1;
    const auto kopf = felderVon(zeile);
    for (std::size_t i = 1; i < kopf.size(); ++i) {
        // A later equal head wins over an earlier one.
        if (kopf[i] == bildschirm) {
            spalteBildschirm = i;
        }
        if (kopf[i] == druck) {
            spalteDruck = i;
        }
    }
    while (länder_.size() < MaxLänder && nächste()) {
        const auto f = felderVon(zeile);
        LänderZeile z;
        // Cut or padded to two ANSI bytes: "D" becomes "D ". GetLänderCodeName compares with this
        // padded form.
        const std::string ansi = base::toAnsi(f[0]).substr(0, 2);
        z.code = base::fromAnsi(ansi + std::string(2 - ansi.size(), ' '));
        z.bildschirm = spalteBildschirm < f.size() ? base::Trim(f[spalteBildschirm]) : std::string();
        z.druck = spalteDruck < f.size() ? base::Trim(f[spalteDruck]) : std::string();
        länder_.push_back(std::move(z));
    }
}

std::vector<std::pair<std::string, std::string>> ADRV3Cls::GetLänderCodeTabelle(std::int16_t language) const
{
    std::vector<std::pair<std::string, std::string>> t;
    t.reserve(länder_.size());
    for (const auto& z : länder_)
        t.emplace_back(z.code, language == 1 ? z.bildschirm : language == 2 ? z.druck : std::string());
    return t;
}

std::string ADRV3Cls::GetLänderCodeName(std::int16_t language, const std::string& code) const
{
    if (code.empty() || (language != 1 && language != 2))
        return {};
    for (const auto& z : länder_)
        if (z.code == code)
            return language == 1 ? z.bildschirm : z.druck;
    return {};
}

// Searches the screen names, not the print names, and ignores case; the first of several equal
// names supplies the code. The stored names are trimmed, the name sought is not, so blanks around
// it prevent a match.
std::string ADRV3Cls::GetLänderIDName(const std::string& name) const
{
    if (name.empty())
        return {};
    const std::string gesucht = base::UCase(name);
    for (const auto& z : länder_)
        if (base::UCase(z.bildschirm) == gesucht)
            return z.code;
    return {};
}

void ADRV3Cls::KonvertLänderCode()
{
    std::int32_t letzter = 0;
    core::DB_GetLastSatzNr(letzter, adrKan_);
    for (std::int32_t n = ADRErsterSatz; n <= letzter; ++n) {
        std::string s = core::DB_GetSatz(adrKan_, n, ADRSatzLaenge);
        // p works on the bytes of s, so the fields put below are already in the string that
        // DB_PutSatz writes.
        core::SatzPuffer p{s.data(), s.size()};
        // A filled country is left alone, so a second run does not touch the records that received
        // one before.
        if (!base::Trim(core::SF_GetText(p, feld::LndKen.offset, feld::LndKen.breite)).empty())
            continue;
        const std::string plz = core::SF_GetText(p, feld::PLZ.offset, feld::PLZ.breite);
        const std::size_t strich = plz.find('-');
        if (strich == std::string::npos)
            continue;
        const std::string vor = plz.substr(0, strich);
        const std::string land = vor == "A" ? "AT" : vor == "D" ? "DE" : vor == "CZ" ? "CZ" : "";
        const std::size_t zweiter = plz.find('-', strich + 1);
        // The rest ends before a second hyphen: "D-80331-2" gives country DE and postcode "80331".
        const std::string rest =
            plz.substr(strich + 1, zweiter == std::string::npos ? std::string::npos : zweiter - strich - 1);
        core::SF_PutText(p, feld::LndKen.offset, feld::LndKen.breite, land);
        core::SF_PutText(p, feld::PLZ.offset, feld::PLZ.breite, rest);
        core::DB_PutSatz(adrKan_, n, ADRSatzLaenge, s);
    }
}

} // namespace address
