// ADRBranchenDruckFrm: the modal window "Branchen drucken". It prints the
// branch directory of its opener's address class (pcADR), or the range of
// branch numbers given (compared as texts; empty bounds print all, bounds
// in the wrong order are exchanged), with or without the notes, on the
// screen or the printer (header layout "Standard_02"). The column headings
// stand in the legend area of every page, drawn by its page-end handler.
#pragma once

#include "controls/entrel/Entrel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "printserver/PrevoraEvents.h"

#include <cstdint>
#include <memory>
#include <string>

namespace prevora {
class PrevoraCls;
}

namespace address {

class ADRV3Cls;

class ADRBranchenDruckFrm : public forms::Form, public prevora::PrevoraEvents {
public:
    ADRBranchenDruckFrm();
    ~ADRBranchenDruckFrm() override;
    void setPcADR(ADRV3Cls* adr) { adr_ = adr; }
    // Builds the list from..to on the target the buttons chose (Vorschau:
    // the screen).
    void Drucken(std::string von, std::string bis, bool Vorschau);
    // F2/F3 in a range field: the branch chooser; the chosen number goes
    // into field i.
    void BrancheWählen(std::int16_t i);

    forms::ControlArray<forms::Label> L{this, "L"};
    forms::ControlArray<entrel::Entrel> Im{this, "Im"};
    forms::CheckBox Chk{this, "Chk", {120, 840, 3615, 255}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    void EndPage(prevora::PREVORA_PAGETYPE& PageType) override;

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    ADRV3Cls* adr_ = nullptr;
    bool anmerkungen_ = false;
    std::shared_ptr<prevora::PrevoraCls> pp_;
};

} // namespace address
