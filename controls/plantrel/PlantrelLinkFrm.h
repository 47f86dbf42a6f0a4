// The chart's own dialog for a link drawn with the mouse (ShowLinkDialog):
// the link type and the lag in days, OK or Cancel. Texts follow the user's
// language.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>

namespace plantrel {

class PlantrelLinkFrm : public forms::Form {
public:
    // Starts with type (1..4) and lag.
    PlantrelLinkFrm(std::int32_t type, std::int32_t lag);

    forms::Label lblArt{this, "lblArt", {120, 120, 1800, 255}};
    forms::ComboBox cboArt{this, "cboArt", {2000, 90, 2600, 315}};
    forms::Label lblAbstand{this, "lblAbstand", {120, 540, 1800, 255}};
    forms::TextBox txtAbstand{this, "txtAbstand", {2000, 510, 900, 315}};
    forms::CommandButton cmdOK{this, "cmdOK", {1400, 1020, 1500, 375}};
    forms::CommandButton cmdAbbrechen{this, "cmdAbbrechen", {3060, 1020, 1500, 375}};

    // After the dialog: whether OK was pressed with a valid lag, and the
    // values chosen.
    bool accepted = false;
    std::int32_t type = 1;
    std::int32_t lag = 0;
};

} // namespace plantrel
