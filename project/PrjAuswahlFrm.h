// PrjAuswahlFrm: the modal pick list of the plan helpers (position, later
// works and trade numbers): a title, two column headings and one line per
// entry; OK (or a double click) confirms the selected entry, Cancel or
// Escape leaves without a choice. A stand-in kept inside project/ until the
// shared array chooser of the forms library is available.
#pragma once

#include "platform/forms/Forms.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace project {

class PrjAuswahlFrm : public forms::Form {
public:
    PrjAuswahlFrm();

    forms::Label Kopf{this, "Kopf", {120, 120, 6960, 255}};
    forms::ListBox Lst{this, "Lst", {120, 420, 6960, 3600}};
    forms::CommandButton CmdOK{this, "CmdOK", {4560, 4140, 1215, 375}};
    forms::CommandButton CmdAbbrechen{this, "CmdAbbrechen", {5880, 4140, 1215, 375}};

    // Fills the list; zeile: the 1-based entry to preselect (outside: none).
    void fuellen(const std::string& titel, const std::string& spalte1, const std::string& spalte2,
                 const std::vector<std::pair<std::string, std::string>>& eintraege, int32_t zeile);
    bool ok() const { return ok_; }
    // The chosen entry, 1-based; 0 when none.
    int32_t gewaehlt() const { return gewaehlt_; }

private:
    void bestaetigen();
    bool ok_ = false;
    int32_t gewaehlt_ = 0;
};

// Shows the pick list modally: true and zeile = the chosen entry (1-based)
// when the user confirmed one; false and zeile unchanged otherwise.
bool PrjAuswahl(const std::string& titel, const std::string& spalte1, const std::string& spalte2,
                const std::vector<std::pair<std::string, std::string>>& eintraege, int32_t& zeile);

// The input box of the plan helpers: the text entered, blanks trimmed, cut to
// maxLaenge characters, upper-cased for field kind "M"; "" on cancel.
std::string PrjEingabe(const std::string& titel, const std::string& label, const std::string& vorgabe,
                       int maxLaenge, const std::string& feldArt);

} // namespace project
