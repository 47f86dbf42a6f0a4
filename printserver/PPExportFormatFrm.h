// PPExportFormatFrm: the modal choice of the attachment format when the
// preview sends its document: 0 PDF, 1 saved print document. The caller
// sets nFormat, shows the dialog and reads nFormat and bAbbruch (True after
// Abbrechen, Escape or the close box), then unloads it.
#pragma once

#include "platform/forms/Forms.h"

#include <cstdint>

namespace prevora {

class PPExportFormatFrm : public forms::Form {
public:
    PPExportFormatFrm();

    std::int16_t nFormat = 0;
    bool bAbbruch = true;

    forms::Label Label1{this, "Label1", {120, 120, 3795, 405}};
    forms::ControlArray<forms::OptionButton> Opt{this, "Opt"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;
};

} // namespace prevora
