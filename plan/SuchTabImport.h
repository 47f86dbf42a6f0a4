// Import of search-table entries from another .PST file into the project's
// own: the kinds chosen in the import dialog's tree, new codes inserted,
// existing codes updated, each change listed for the takeover protocol.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plan {

// The import dialog's tree: six groups, each with its kinds (text = kind
// name) and the letter that the import reads for a checked kind.
struct SuchTabImportArt {
    const char* Gruppe;
    const char* Name;
    char Art;
};
extern const std::vector<SuchTabImportArt> SuchTabImportArten;
// The groups in tree order.
extern const std::vector<std::string> SuchTabImportGruppen;
// The letter of a kind from its group's text and its own text; 0 when the
// tree does not list it (kind "O", for example).
char SuchTabImportBuchstabe(const std::string& gruppe, const std::string& name);

// One line of the takeover protocol: key " 1" for a kind's heading,
// " 10000" for an entry.
struct ProtokollZeile {
    std::string Schluessel;
    std::string Text;
};

struct SuchTabImportAuftrag {
    std::string Quelle;              // the source .PST
    std::string Ziel;                // the project's .PST
    std::vector<std::string> Arten;  // checked kinds as "group|kind", in tree order
    bool Aktualisieren = false;      // update entries whose code exists
    bool Einfuegen = true;           // insert entries whose code is new
};

enum class SuchTabImportErgebnis {
    Importiert,     // done; Protokoll holds the lines (maybe none)
    KeineOption,    // neither option: message shown, nothing opened
    EigeneDatei,    // the source is the target file: message shown, nothing opened
    QuelleFehlt,    // the source does not exist: message shown, nothing created
    NichtGeoeffnet, // a file could not be opened (the engine's dialog said so)
};

// Runs the import. The source is opened read only and both files are
// closed again (a file that was open already stays open). File errors in the
// loop reach the caller after both files are closed.
// A test's seam: run for each row between finding its entry and writing it
// (where another workstation may change the table).
std::function<void()>& SuchTabImportZeilenhaken();

SuchTabImportErgebnis SuchTabImportieren(const SuchTabImportAuftrag& auftrag, std::vector<ProtokollZeile>& protokoll);

// True when both paths name the same existing file (any name, any case of
// the letters, a link).
bool GleicheDatei(const std::string& a, const std::string& b);

} // namespace plan
