// GEDruckenFrm ("Gewerke drucken"): the trades list in the order of the
// trades table (all rows, or the selected ones when several are selected):
// number and designation, on request the project assignment text and the
// address. No legend; portrait, header layout "Standard_01".
//
// The print only reads: a project without its text store (.PLT) prints no
// assignment lines, and the store is not created.
#pragma once

#include "controls/widgora/SpinCtl.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>

namespace grid {
class Spread;
}
namespace prevora {
class PrevoraCls;
}

namespace printing {

class GEDruckenFrm : public forms::Form {
public:
    GEDruckenFrm();

    void setPPGWKan(std::int16_t v) { pgwKan_ = v; }
    void setPPGWInd(std::int32_t v) { pgwInd_ = v; }
    // The trades table's grid (column 1 the trade number).
    void setPSS(grid::Spread* ss) { ss_ = ss; }

    void GewDruckStart(bool DruckVorschau);

    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    widgora::YQFrame Fra{this, "Fra", {120, 600, 3855, 735}};
    forms::ControlArray<forms::CheckBox> Chk{&Fra, "Chk"};
    widgora::SpinCtl Spn{this, "Spn", {2400, 165, 900, 315}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    void GewDruckZeilen(prevora::PrevoraCls& pp);

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void Cmd_Click(std::int16_t index);

    std::int16_t pgwKan_ = 0;
    std::int32_t pgwInd_ = 0;
    grid::Spread* ss_ = nullptr;
};

} // namespace printing
