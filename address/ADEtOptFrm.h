// ADEtOptFrm: the small modal dialog of the labels, in one of two modes
// chosen by the opener before Show:
//   1 contact-person choice: the names handed over by InitAnsprPart (blank
//     ones left out) in a drop-down list; OK (or Enter in the list) gives
//     CloseOk True and ApRetour the chosen name; Cancel and Esc give False.
//   2 label options: width, height, left and top margin (centimetres, two
//     decimals) and the label printer; OK and Esc store them in the Common
//     settings root (ADREtiketten.h: width at least 4, height at least 2,
//     a blank field as 0), Cancel stores nothing. A stored printer that is
//     no longer installed selects the first printer of the list.
// The dialog hides itself when closed; the opener reads it and unloads it.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQFrame.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <string>
#include <vector>

namespace address {

class ADEtOptFrm : public forms::Form {
public:
    ADEtOptFrm();
    // myAnP: names at indexes 1..count (index 0 is not used).
    void InitAnsprPart(const std::vector<std::string>& myAnP, std::int16_t count);
    void setWasAktion(std::int16_t a) { WasAktion = a; }
    bool CloseOk() const { return ok_; }
    // The text of the contact-person list (the chosen name).
    std::string ApRetour() const { return Combo1.Text(); }

    forms::ControlArray<forms::CommandButton> C1{this, "C1"};
    forms::ControlArray<widgora::YQFrame> SSP{this, "SSP"};
    forms::ControlArray<forms::Label> L1{this, "L1"};
    forms::ComboBox Combo1{this, "Combo1", {120, 420, 3600, 315}};
    forms::ControlArray<entrel::Entrel> SE{this, "SE"};
    forms::ComboBox Combo2{this, "Combo2", {1500, 1620, 2220, 315}};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void ok();
    void abbrechen();

    std::int16_t WasAktion = 2;
    std::vector<std::string> AnsprechpartnerListe;
    bool ok_ = false;
    std::string gespeicherterDrucker_;
};

// Opens the dialog modally in mode 1 with the names (indexes 1..count):
// true and the chosen name when the user confirmed.
bool ShowADEtOptFrmAnsprechperson(const std::vector<std::string>& namen, std::int16_t count, std::string& gewählt);
// Opens the label options (mode 2).
void ShowADEtOptFrm();

} // namespace address
