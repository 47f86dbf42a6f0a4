// Search-table import: the tree of importable kinds and the import loop.
#include "plan/SuchTabImport.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_Speichersperre.h"
#include "core/SuchTab.h"
#include "plan/PSTSatz.h"
#include "platform/forms/Runtime.h"

#include <filesystem>
#include <system_error>

namespace plan {

// Copies search-table entries, kind by kind, from a source file into the project's file.
// SuchTabImportieren checks options and paths, opens both files and turns the chosen "group|kind"
// texts into letters through the table below; importiereArt then walks that letter's run in the
// source. A row is looked up in the target, added if new, looked up again and written, and its
// protocol line follows the write. Two Kanal objects hold the open channels and close them on
// return or exception.
const std::vector<SuchTabImportArt> SuchTabImportArten = {
    {"Abrechnung", "Abrechnungszeitraum", 'A'},
    {"Abrechnung", "Bauteilcode", 'C'},
    {"Abrechnung", "Firma", 'F'},
    {"Abrechnung", "Leistungszeitraum", 'L'},
    {"Abrechnung", "Partie", 'P'},
    {"Abrechnung", "Vorgang", 'V'},
    {"Angebotsbuch", "Abteilung", 'T'},
    {"Angebotsbuch", "Bereich", 'R'},
    {"Angebotsbuch", "Kalkulant", 'K'},
    {"Angebotsbuch", "Kategorie", 'G'},
    {"Angebotsbuch", "Land", 'D'},
    {"Angebotsbuch", "Sparte", 'S'},
    {"Angebotsbuch", "Zuordnung", 'Z'},
    {"Besprechungsprotokoll", "Besprechungskapitel", 'B'},
    {"Besprechungsprotokoll", "Funktionsbereich", 'U'},
    {"Besprechungsprotokoll", "Geschoss", 'H'},
    {"Besprechungsprotokoll", "Gewerk", 'W'},
    {"Haftbriefverwaltung", "Bank", 'N'},
    {"Haftbriefverwaltung", "Bauleiter", 'E'},
    {"Leistungsverzeichnis", "Top", 'Q'},
    {"Objektberechnung", "Abschnitt", '1'},
    {"Objektberechnung", "Horizontale Achse", '3'},
    {"Objektberechnung", "Raumnummer", '5'},
    {"Objektberechnung", "Unterabschnitt", '2'},
    {"Objektberechnung", "Vertikale Achse", '4'},
};

const std::vector<std::string> SuchTabImportGruppen = {"Abrechnung",          "Angebotsbuch",
                                                       "Besprechungsprotokoll", "Haftbriefverwaltung",
                                                       "Leistungsverzeichnis", "Objektberechnung"};

// Both texts must match the table exactly, including case: "Objektberechnung" with "Raumnummer"
// gives '5', while the same kind under another group gives 0.
char SuchTabImportBuchstabe(const std::string& gruppe, const std::string& name)
{
    for (const SuchTabImportArt& a : SuchTabImportArten)
        if (gruppe == a.Gruppe && name == a.Name)
            return a.Art;
    return 0;
}

bool GleicheDatei(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing; the caller just
    // gets false.
    return std::filesystem::equivalent(a, b, ec);  // false when either is missing
}

// Returns a reference to the one process-wide hook, so a caller installs it by assignment; it
// starts empty and is then skipped.
std::function<void()>& SuchTabImportZeilenhaken()
{
    static std::function<void()> haken;
    return haken;
}

namespace {

// Owns one open channel and closes it when it goes out of scope, passing warOffen back to
// DB_Close. Hand it on by reference, because a copy would close the same channel a second time.
struct Kanal {
    int16_t nr = 0;
    int32_t letzter = 0;
    bool warOffen = false;
    ~Kanal()
    {
        if (nr > 0)
            core::DB_Close(nr, warOffen);
    }
};

void importiereArt(const std::string& gruppe, const std::string& name, char art, const SuchTabImportAuftrag& a,
                   Kanal& quelle, Kanal& ziel, std::vector<ProtokollZeile>& protokoll)
{
    int32_t erster = 0, letzter = 0;
    core::SuchTab_GetRange(std::string(1, art), quelle.nr, quelle.letzter, erster, letzter);
    if (erster <= 0 || letzter <= 0)
        return;
    bool kopfGeschrieben = false;
    for (int32_t i = erster; i <= letzter; ++i) {
        PSTSatz q = PSTSatzLesen(quelle.nr, i);
        // The range gives just the first and last record number, so each row's letter is checked
        // again before it is used.
        if (q.Art != std::string(1, art))
            continue;
        int32_t position = 0;
        {
            core::DB_Speichersperre sperre(ziel.nr);
            position = eintragFinden(ziel.nr, ziel.letzter, q.Art, q.Nr);
        }
        // Positions below 2 count as not found, here and in the second lookup.
        const bool gefunden = position >= 2;
        bool eingefuegt = false;
        if (a.Einfuegen && !gefunden) {
            bool ok = false;
            std::string key = q.Art + q.Nr;
            core::DB_AddNew(a.Ziel, key, core::SatzartPST, ziel.nr, ziel.letzter, position, ok);
            if (!ok)
                continue;  // refused by the engine (it said so); nothing to list
            eingefuegt = true;
        } else if (!(a.Aktualisieren && gefunden)) {
            // A known code is skipped unless Aktualisieren is set, and a new one unless Einfuegen
            // is set.
            continue;
        }
        // Runs between the two lock scopes, with no store lock held by this function, so the hook
        // can change the table itself.
        if (SuchTabImportZeilenhaken())
            SuchTabImportZeilenhaken()();
        PSTSatz gespeichert;
        {
            // Found again and written under the store lock: another
            // workstation's insert since moves the entry off the number.
            core::DB_Speichersperre sperre(ziel.nr);
            position = eintragFinden(ziel.nr, ziel.letzter, q.Art, q.Nr);
            if (position < 2)
                continue;  // removed meanwhile
            // The target record is read first and only three fields are replaced, so its own Nr
            // stays as stored.
            PSTSatz z = PSTSatzLesen(ziel.nr, position);
            z.Bezeichnung = q.Bezeichnung;
            z.Reserve = q.Reserve;
            z.Art = q.Art;
            PSTSatzSchreiben(ziel.nr, position, z);
            // Read back so that the protocol shows what the file now holds, not what the source
            // offered.
            gespeichert = PSTSatzLesen(ziel.nr, position);
        }
        // The heading waits for the first written row; a kind without changes leaves no line at
        // all.
        if (!kopfGeschrieben) {
            protokoll.push_back({" 1", gruppe + ": " + name});
            kopfGeschrieben = true;
        }
        protokoll.push_back({" 10000", gespeichert.Nr + " " + gespeichert.Bezeichnung + " wurde " +
                                           (eingefuegt ? "eingefügt" : "aktualisiert")});
    }
}

} // namespace

SuchTabImportErgebnis SuchTabImportieren(const SuchTabImportAuftrag& a, std::vector<ProtokollZeile>& protokoll)
{
    // Cleared before the checks, so a refused import also leaves an empty protocol.
    protokoll.clear();
    if (!a.Aktualisieren && !a.Einfuegen) {
        forms::MsgBox("Bitte geben Sie an, ob Sie vorhandene Einträge aktualisieren bzw. neue Einträge anlgen "
                      "möchten!",
                      forms::vbInformation);
        return SuchTabImportErgebnis::KeineOption;
    }
    if (GleicheDatei(a.Quelle, a.Ziel)) {
        forms::MsgBox("Das aktuelle Projekt kann nicht als vorlage gewählt werden!", forms::vbInformation);
        return SuchTabImportErgebnis::EigeneDatei;
    }
    // The engine's open would create a missing source; say so instead.
    if (!std::filesystem::is_regular_file(a.Quelle)) {
        forms::MsgBox("Datei ´" + a.Quelle + "´ nicht gefunden !", forms::vbInformation);
        return SuchTabImportErgebnis::QuelleFehlt;
    }
    // Declared before the opens: if just one file opens, the early return below still closes it.
    Kanal ziel, quelle;
    std::string name = a.Ziel;
    core::DB_Open(name, core::DBZugriffRandom, ziel.nr, ziel.letzter, ziel.warOffen);
    name = a.Quelle;
    core::DB_Open(name, core::DBZugriffRandomLesen, quelle.nr, quelle.letzter, quelle.warOffen);
    if (ziel.nr <= 0 || quelle.nr <= 0)
        return SuchTabImportErgebnis::NichtGeoeffnet;
    for (const std::string& gewaehlt : a.Arten) {
        // Splits at the first bar: "Abrechnung|Firma" has it at index 10, giving "Abrechnung" and
        // "Firma". A text without a bar is skipped.
        std::size_t strich = gewaehlt.find('|');
        if (strich == std::string::npos)
            continue;
        std::string gruppe = gewaehlt.substr(0, strich), art = gewaehlt.substr(strich + 1);
        char buchstabe = SuchTabImportBuchstabe(gruppe, art);
        if (buchstabe == 0)
            continue;  // not an importable kind
        importiereArt(gruppe, art, buchstabe, a, quelle, ziel, protokoll);
    }
    return SuchTabImportErgebnis::Importiert;
}

} // namespace plan
