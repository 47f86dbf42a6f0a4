// SuchTabNeu3Frm ("Anlegen"): adds one entry to one kind of the search-table
// file that its opener holds open. It proposes the next code of the kind,
// inserts the entry at its sorted place and reports ok and the code back.
// It never unloads itself: each action hides it, the opener unloads it
// (which clears NewNr).
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plan {

// The proposal for a new code: preset (a numeric text padded with leading
// zeros to lngNr digits, any other text unchanged) or, when preset is
// empty, the successor of the highest code of the kind in the open file
// (1 padded to lngNr when the kind has no entry).
std::string SuchTabNeuVorschlag(const std::string& preset, char art, int16_t lngNr, int16_t kanal,
                                int32_t letzter);
// The name shown for a kind in the dialog ("" for "Q" and unknown letters;
// "Stoffgruppe" for "M").
std::string SuchTabNeuArtName(char art);

class SuchTabNeu3Frm : public forms::Form {
public:
    SuchTabNeu3Frm();

    std::string Art;
    int16_t LngNr = 10;
    // In: a code to propose (empty: computed). Out: the inserted entry's
    // code as stored (upper case, trailing blanks removed).
    std::string NewNr;
    std::string pSuchTabDatei;
    int16_t pPSTKan = 0;
    int32_t pPSTInd = 0;
    bool ok() const { return ok_; }

    // Inserts the entry of the two fields (OK, Enter in the text field).
    void EintragAnlegen();
    // A test's seam: run after the entry is added, before its text is
    // written (where another workstation may change the table).
    std::function<void()> NachDemAnlegen;

    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    forms::ControlArray<entrel::Entrel> Im{this, "Im"};
    forms::ControlArray<forms::CommandButton> Cmd1{this, "Cmd1"};

protected:
    void Form_Load() override;
    void Form_Unload(std::int16_t& cancel) override;
    void Form_KeyDown(std::int16_t& keyCode, std::int16_t shift) override;

private:
    void feldTasten(entrel::Entrel& feld, std::int16_t& taste, std::int16_t shift);
    bool ok_ = false;
};

} // namespace plan
