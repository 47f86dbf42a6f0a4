// The address lists and labels of the address print wizard, printed from
// the marked rows of its selection grid SS (see ADRAuswahl.h) through one
// print-server document per run:
//   master sheet    one page per address with every field, optionally the
//                   note, branches, contact persons and further addresses;
//   address list    portrait, two or three lines per address;
//   telephone list  landscape, with telephone and fax numbers and
//                   optionally the contact persons;
//   free list       every address merged into the variables of a
//                   text-document template (".AdDrVo") by a text server,
//                   printed as the template's RTF; the template's page
//                   shape chooses portrait or landscape;
//   labels          one label a page on the label printer, page width and
//                   margins from the label settings (ADREtiketten.h).
// The address and telephone lists break pages when the first character of
// the match code changes (option) and draw a dotted rule after each entry.
// No line runs past the body into the footer: an entry that does not fit
// into the rest of a page starts the next one, and an entry longer than the
// rest (many contact persons, branches, further addresses) goes on on the
// next page below its heading (number and first name line) repeated; one
// contact person's lines are never parted.
//
// Positions in tenths of a millimetre from the left edge of the net print
// area: master sheet labels end at 250, values at 300; address list 0 / 250
// / 1050; telephone list 0 / 225 / 1000, labels of the numbers at 1800,
// the numbers at 1870.
//
// A run whose document the print server did not start (the print dialog of
// printer mode cancelled) prints nothing and answers false. Errors of the
// print server and the address store reach the caller.
#pragma once

#include "address/ADRAuswahl.h"
#include "printserver/PrevoraTypes.h"

#include <functional>
#include <memory>
#include <string>

namespace grid {
class Spread;
}
namespace prevora {
class PrevoraCls;
}

namespace address {

class ADRV3Cls;

// The check boxes of the print-options page.
struct ListenOptionen {
    bool kriterien = true;   // "Auswahlkriterien drucken"
    bool umbruch = true;     // "Seitenumbruch nach Gruppenwechsel"
    bool anmerkungen = true; // "Anmerkungen drucken"
    bool branchen = true;    // "Branchen drucken"
    bool ansprech = true;    // "Ansprechpersonen drucken"
    bool weitere = true;     // "weitere Adressen drucken"
};

class ADRListenDruck {
public:
    ADRListenDruck(ADRV3Cls& adr, grid::Spread& SS);
    ~ADRListenDruck();

    // How the document is started: screen preview (-1), printer (0) or the
    // hidden screen document (3) that the caller shows or saves through pp().
    prevora::PREVORA_PREVIEWMODE modus = prevora::PREV_MODE_BILDSCHIRM;
    ListenOptionen optionen;
    // The criteria as typed, for the criteria block.
    AuswahlKriterien kriterien;
    // The master sheet of one address printed straight away: its preview
    // is put on top.
    bool quickPrint = false;
    // The free list's template (full path).
    std::string freieVorlage;

    bool DruckeStammblatt();
    bool DruckeAdressliste();
    bool DruckeTelefonliste();
    // The free list through the template freieVorlage: one text server for
    // the run, ended after the document.
    bool DruckeFreieListe();
    bool DruckeEtiketten();
    // The criteria block at the head of a list (when optionen.kriterien).
    void DruckeAuswahlkriterien();

    // The document of the last run (kept until the next run).
    prevora::PrevoraCls* pp() const { return pp_.get(); }

private:
    // Creates the print object, sets header, footer and settings, starts
    // the document with the font; false when StartDoc refused.
    bool start(const std::string& titel, const std::string& layout, const std::string& ausrichtung, double groesse,
               bool quer, bool kopfAusLayout = false);
    void text(std::int32_t x, const std::string& t, bool lf = false, prevora::PREVORA_AUSRICHTUNG a =
                                                                           prevora::AUSRICHTUNG_links);
    // The row's address when the row is marked and its match code found;
    // lists 1 and 2 also run the group rule here for every row.
    bool zeileLesen(std::int32_t row, bool gruppen, std::string& vorige);
    void trennlinie();
    // Before zeilen lines that belong together (an entry's own lines, one
    // contact person, one branch): when they no longer fit into the body, a
    // new page. A page begun inside an entry (imEintrag) starts with the
    // entry's heading kopf_ again, so that its rest is known by it.
    void zusammen(std::int32_t zeilen, bool imEintrag = true);
    std::string ansprechName(std::int32_t i);

    ADRV3Cls& adr_;
    grid::Spread& ss_;
    std::shared_ptr<prevora::PrevoraCls> pp_;
    std::function<void()> kopf_;  // the heading of the entry being printed
};

} // namespace address
