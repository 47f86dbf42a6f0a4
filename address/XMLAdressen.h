// The exchange of addresses as XML files: what the import collects for its
// protocol, and the protocol print-out itself. The export and import are
// members of ADRV3Cls (XML_Export, XML_Import).
#pragma once

#include "printserver/PrevoraTypes.h"

#include <string>
#include <vector>

namespace prevora {
class PrevoraCls;
}

namespace address {

// The four lists of an import run, each entry followed by "</>", and the
// entries the file held that the store has no room for.
struct XMLImportListen {
    std::string ungültig;      // invalid match codes, as the file wrote them
    std::string neu;           // new match codes
    std::string aktualisiert;  // updated match codes
    std::string branchen;      // new branch numbers
    // Contact persons and contacts beyond 100 and further-address rows
    // outside 1..50, as "<match code>: <what>" (not part of the lists).
    std::vector<std::string> ausgelassen;
};

// The template every export starts from, in the address-data folder.
inline constexpr const char* XMLVorlageName = "Zelm_Primeva_V4_Adressen.xml";
// The template's bytes: an empty root "Adressen" with Version "4.00".
std::string XMLVorlageInhalt();
// Writes the template into the address-data folder (ending with "/") when
// it is missing there; an existing one is never changed. A folder that
// cannot be written raises 75.
void XMLVorlageInstallieren(const std::string& ordner);

// Prints the protocol of an import run on pp (screen preview mode Vorschau
// in the program; tests pass the hidden one): title, rule, then each list
// that is not empty with its heading, and a closing line for the left-out
// entries when there were any. The footer option glDrPrj is switched off
// for the protocol and restored afterwards.
void XMLImportProtokoll(prevora::PrevoraCls& pp, const XMLImportListen& listen,
                        prevora::PREVORA_PREVIEWMODE Vorschau);

} // namespace address
