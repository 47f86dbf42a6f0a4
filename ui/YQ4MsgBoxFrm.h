// YQ4MsgBoxFrm: a modal message box with a caption, a message and up to
// three buttons with the caller's captions, sized to its message label and
// the buttons shown, with an etched line above the buttons. Its inputs come
// through DlgParameter (slots 1 to 9, filled by Call02Bas ShowMsgBox); its
// answer is pButton: 0, 1, 2 for the button pressed (the element, not the
// position on screen), -1 after Esc or the close box.
#pragma once

#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace ui {

class YQ4MsgBoxFrm : public forms::Form {
public:
    YQ4MsgBoxFrm();
    std::int16_t pButton() const { return button_; }

    widgora::YQLabel L1{this, "L1", {360, 120, 4215, 1035}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};
    forms::Line Line1{this, "Line1", 360, 1260, 4560, 1260};
    forms::Line Line2{this, "Line2", 360, 1320, 4560, 1320};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    std::int16_t button_ = -1;
};

} // namespace ui
