// ADRKontakeDruckFrm: the modal dialog "Kontakte  drucken" that prints the
// contact log of the current address of its opener's address class
// (p_cADR): a heading with match code and name, then one block per contact
// (two lines in portrait, one in landscape), optionally with the note in
// italics. A topic or name wider than its column wraps inside it, and a
// contact that no longer fits into the rest of the body starts the next
// page. The column captions go to the foot of every page from the print
// server's end-of-page event. A button hides the dialog first, so the run
// happens while the opener still waits for it.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "printserver/PrevoraEvents.h"

#include <array>
#include <cstdint>
#include <memory>

namespace prevora {
class PrevoraCls;
}

namespace address {

class ADRV3Cls;

class ADRKontakeDruckFrm : public forms::Form, public prevora::PrevoraEvents {
public:
    ADRKontakeDruckFrm();
    ~ADRKontakeDruckFrm() override;
    void setP_cADR(ADRV3Cls* adr) { adr_ = adr; }
    // The print run on the screen preview (Vorschau) or a printer.
    void PrintContactHistory(bool Vorschau);
    // The print-server object of the last run (null before the first).
    prevora::PrevoraCls* pp() const { return pp_.get(); }

    forms::ControlArray<forms::OptionButton> optFormat{this, "optFormat"};
    forms::CheckBox Chk{this, "Chk", {120, 840, 2300, 255}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    void EndPage(prevora::PREVORA_PAGETYPE& PageType) override;

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    ADRV3Cls* adr_ = nullptr;
    std::int16_t format_ = 0;  // 0 portrait, 1 landscape
    std::array<std::int32_t, 11> T_{};  // tab stops T1..T10 in 0.1 mm
    std::shared_ptr<prevora::PrevoraCls> pp_;
};

} // namespace address
