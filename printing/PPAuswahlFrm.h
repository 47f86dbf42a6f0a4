// PPAuswahlFrm: where a document goes. Printer or screen, the number of the
// first page and up to two yes/no options whose captions the print routine
// supplies. Opened through ui::ShowPPAuswahl, which this layer serves
// (RegisterPPAuswahl at start-up).
//
// Enter chooses the printer (also when its button is hidden), Esc cancels;
// the close box cancels too, so a dialog never prints on a close.
#pragma once

#include "controls/widgora/SpinCtl.h"
#include "controls/widgora/YQLabel.h"
#include "platform/base/Variant.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <string>

namespace printing {

class PPAuswahlFrm : public forms::Form {
public:
    PPAuswahlFrm();

    // Bit 1 hides the printer button Cmd(0), bit 2 the screen button Cmd(1).
    std::int16_t HideScreenButton = 0;
    // Written: below 0 hides the page entry; read: the entry's number.
    void setNrErste(std::int16_t v) { nrErste_ = v; }
    std::int16_t NrErste();
    bool Vorschau() const { return vorschau_; }
    bool Weiter() const { return weiter_; }
    // index 1 or 2. Written: the check box caption ("" no option); read:
    // True when checked.
    void setDruckOption(int index, const base::Variant& caption);
    base::Variant DruckOption(int index) const;

    widgora::YQLabel Label1{this, "Label1", {120, 165, 2175, 255}};
    widgora::SpinCtl CSSpin1{this, "CSSpin1", {2400, 120, 900, 315}};
    forms::ControlArray<forms::CheckBox> Chk{this, "Chk"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void waehle(std::int16_t index);

    std::int16_t nrErste_ = 1;
    std::string option_[2];
    bool vorschau_ = false;
    bool weiter_ = false;
};

// Makes PPAuswahlFrm the dialog of ui::ShowPPAuswahl.
void RegisterPPAuswahl();

} // namespace printing
