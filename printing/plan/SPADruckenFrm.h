// SPADruckenFrm ("Unterlagen drucken"): prints the documentation for later
// works on the building, detailed (portrait: number, designation and the
// chosen sections' full texts) or compact (landscape: one line per entry
// with the first line of each section's text in its column).
//
// The opener hands over its open later-works file (.PSA), block file
// (.PSF) and the table's grid, whose hidden rows the detailed form leaves
// out. The dialog never writes or closes them. A failed run reaches the
// program's error message; the print objects go and the measuring form is
// unloaded.
#pragma once

#include "controls/widgora/SpinCtl.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <array>
#include <cstdint>

namespace grid {
class Spread;
}
namespace prevora {
class PrevoraCls;
}

namespace printing {

class SPADruckenFrm : public forms::Form {
public:
    SPADruckenFrm();

    void setPPSAKan(std::int16_t v) { psaKan_ = v; }
    void setPPSAInd(std::int32_t v) { psaInd_ = v; }
    void setPPSFKan(std::int16_t v) { psfKan_ = v; }
    void setPPSFInd(std::int32_t v) { psfInd_ = v; }
    // The later-works table's grid (row i - 20 shows record i); none: no
    // entry is left out.
    void setPSS(grid::Spread* ss) { ss_ = ss; }

    // DruckVorschau true: to the screen, false: to the printer.
    void SpArDruckStart(bool DruckVorschau);
    std::int16_t Druckmaske() const { return druckmaske_; }

    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    forms::ComboBox Cmb{this, "Cmb", {2280, 195, 3825, 315}};
    widgora::YQFrame Fra{this, "Fra", {120, 1050, 5985, 1365}};
    forms::ControlArray<forms::CheckBox> Chk{&Fra, "Chk"};
    widgora::SpinCtl Spn{this, "Spn", {2280, 600, 900, 315}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    void SpArDruckDetail(prevora::PrevoraCls& pp);
    void SpArDruckKompakt(prevora::PrevoraCls& pp);
    static void SpArTrennlinie(prevora::PrevoraCls& pp, std::int32_t x, std::int16_t Art,
                               std::array<bool, 2>& vorher);

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void Cmb_Click();
    void Cmd_Click(std::int16_t index);

    std::int16_t psaKan_ = 0, psfKan_ = 0;
    std::int32_t psaInd_ = 0, psfInd_ = 0;
    grid::Spread* ss_ = nullptr;
    std::int16_t druckmaske_ = 0;
};

} // namespace printing
