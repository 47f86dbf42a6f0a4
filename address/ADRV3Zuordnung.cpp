// Assignment tables of ADRZuOd.INI: per section ("ADRESSEN",
// "ANSPRECHPERSONEN") a count "Anzahlzeilen" and tables Z01..Z10, each
// "name|entry 1|entry 2|...". Every call reads the file afresh.
#include "address/ADRV3Cls.h"

#include "address/Zuordnung_p.h"
#include "lang/MessageBoxLink.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/Strings.h"
#include "platform/comctl/TreeView.h"
#include "platform/ini/Profile.h"

#include <charconv>

namespace address {

// Turns the numbered table lines of a section into tree nodes, a list of table names, or the
// entries of one named table. The ADRV3Cls methods take the count from zuordnungsAnzahl, then
// split line after line with zuordnungsFelder, where field 0 is the table's name and its entries
// follow from 1. The lists handed back keep slot 0 empty, so their indexes match the table and
// entry numbers.
std::vector<std::string> zuordnungsFelder(const std::string& iniDatei, const std::string& sektion, int n)
{
    const std::string key = std::string(n < 10 ? "Z0" : "Z") + std::to_string(n);
    const std::string wert = addon::QPTrim(ini::GetPrivateProfileString(sektion, key, "", iniDatei));
    std::vector<std::string> felder;
    std::size_t von = 0;
    for (;;) {
        const std::size_t bis = wert.find('|', von);
        // Empty fields are kept: "A||B" gives "A", "", "B". An empty value still gives one empty
        // field, so callers may read felder[0] unchecked.
        felder.push_back(wert.substr(von, bis == std::string::npos ? std::string::npos : bis - von));
        if (bis == std::string::npos)
            break;
        von = bis + 1;
    }
    return felder;
}

int zuordnungsAnzahl(const std::string& iniDatei, const std::string& sektion)
{
    const std::string wert = base::Trim(ini::GetPrivateProfileString(sektion, "Anzahlzeilen", "", iniDatei));
    int n = 0;
    // Only a whole number counts; anything else (empty, "3,5", "drei") is 0.
    const auto [ende, fehler] = std::from_chars(wert.data(), wert.data() + wert.size(), n);
    // For "3,5" from_chars reads 3 and reports no error, so the end position must be compared too.
    if (wert.empty() || fehler != std::errc() || ende != wert.data() + wert.size() || n < 0)
        return 0;
    if (n > 10) {
        lang::showMessageBox("Maximal 10 Zuordnungen möglich!", lang::vbCritical, lang::Sprache().ResS(780));
        n = 10;
    }
    return n;
}

void ADRV3Cls::GetZuordTab(const std::string& Section, comctl::TreeView& SmartUI)
{
    const int anzahl = zuordnungsAnzahl(zuordIni_, Section);
    for (int n = 1; n <= anzahl; ++n) {
        const auto felder = zuordnungsFelder(zuordIni_, Section, n);
        const std::string key = "Z" + std::to_string(n);
        comctl::Node& tabelle = SmartUI.Nodes().Add({}, comctl::tvwLast, key, felder[0]);
        tabelle.setValue(zuordnungsTyp, base::Variant(std::int32_t(1205)));
        for (std::size_t e = 1; e < felder.size(); ++e) {
            // The parent is found by the table node's key, so that node must be added first.
            comctl::Node& eintrag = SmartUI.Nodes().Add(key, comctl::tvwChild, {}, felder[e]);
            eintrag.setValue(zuordnungsTyp, base::Variant(std::int32_t(901)));
        }
    }
}

// Returns -1 for a missing file and 0 for no tables; in both cases ZuOrdBez keeps its old content.
std::int16_t ADRV3Cls::GetZuordBez(const std::string& Section, std::vector<std::string>& ZuOrdBez)
{
    if (!addon::Exist(zuordIni_))
        return -1;
    const int anzahl = zuordnungsAnzahl(zuordIni_, Section);
    if (anzahl > 0) {
        ZuOrdBez.assign(std::size_t(anzahl) + 1, std::string());
        for (int n = 1; n <= anzahl; ++n)
            ZuOrdBez[std::size_t(n)] = base::RTrim(zuordnungsFelder(zuordIni_, Section, n)[0]);
    }
    return std::int16_t(anzahl);
}

// The first table whose right-trimmed name equals ZuBez wins; names from GetZuordBez are trimmed
// alike. Without a match ZuWahl stays unchanged.
void ADRV3Cls::GetZuordWahl(const std::string& Section, const std::string& ZuBez, std::vector<std::string>& ZuWahl)
{
    const int anzahl = zuordnungsAnzahl(zuordIni_, Section);
    for (int n = 1; n <= anzahl; ++n) {
        auto felder = zuordnungsFelder(zuordIni_, Section, n);
        if (base::RTrim(felder[0]) != ZuBez)
            continue;
        // A table with a name and no entries gives an empty list (1 to 0).
        ZuWahl.assign(1, std::string());
        // "Name|a|b" ends as "", "a", "b".
        ZuWahl.insert(ZuWahl.end(), felder.begin() + 1, felder.end());
        return;
    }
}

} // namespace address
