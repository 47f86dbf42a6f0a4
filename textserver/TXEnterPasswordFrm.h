// The document password dialog: mode 1 sets a password on the document,
// mode 2 lifts it, mode 3 asks for it before a protected document opens.
// The password field of the document's settings holds a one-way hash of
// the password; the dialog compares hashes, never keeps the text. On
// success and on Cancel it only hides, so that the opener reads Status and
// then unloads it.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>

namespace textserver {

class TXEnterPasswordFrm : public forms::Form {
public:
    TXEnterPasswordFrm();

    // Sets the mode and resets Status to 0.
    void setMode(std::int16_t mode);
    std::int16_t Mode() const { return mode_; }
    // 1 after a successful end, else 0.
    std::int16_t Status() const { return status_; }

    forms::ControlArray<forms::Label> L{this, "L"};
    forms::ControlArray<forms::TextBox> Tb{this, "Tb"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void okClick();
    void warn(std::int32_t text);
    // Saves after a change of the password; true when the save went through.
    bool saveChange();
    std::int16_t mode_ = 0;
    std::int16_t status_ = 0;
};

} // namespace textserver
