// The insert-table dialog of the text editor: a number of columns and rows,
// and OK inserts an empty table of that size at the control's input
// position.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace wordproc {
class TextControl;
}

namespace textserver {

class TXInsertTabFrm : public forms::Form {
public:
    TXInsertTabFrm();

    // The control the table goes into; set before the dialog shows,
    // released when it unloads.
    wordproc::TextControl* TxControlRef = nullptr;

    forms::ControlArray<forms::Label> Lb{this, "Lb"};
    forms::ComboBox cboCols{this, "cboCols", {1800, 120, 840, 315}};
    forms::ComboBox cboRows{this, "cboRows", {1800, 600, 840, 315}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void Cmd_Click(std::int16_t index);
};

} // namespace textserver
