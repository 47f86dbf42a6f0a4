// SGInfoFrm: the modal about box: the program's version rows, the legal
// notice and the printed information page.
#pragma once

#include "app/SGInfoDaten.h"
#include "platform/forms/Forms.h"

namespace app {

class SGInfoFrm : public forms::Form {
public:
    SGInfoFrm();
    forms::Image Image1{this, "Image1", {7560, 180, 675, 645}};
    forms::Frame Frm{this, "Frm", {120, 120, 7035, 1890}};
    forms::ControlArray<forms::Label> L1{&Frm, "L1"};
    forms::ControlArray<forms::Label> L2{&Frm, "L2"};
    forms::ControlArray<forms::CommandButton> Command1{this, "Command1"};
    forms::Label Lbl{this, "Lbl", {120, 3480, 8115, 780}};

    // Prints the page on the program's printer; a failure is reported to
    // the user and the box stays open. True when printed.
    bool Drucken();

protected:
    void Form_Load() override;
    void Form_Unload(std::int16_t& Cancel) override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
};

} // namespace app
