// frmNeuesProjekt: the new-project dialog. The user chooses the project
// folder (shown in label L1(1), always ending with "/"; the projects folder
// glPrjPf at first) and types the project name into E1. OK accepts only a
// name that can become a file name in that folder (see
// IstGueltigerProjektname); another name is refused with a message and the
// dialog stays open. The caller shows it modally, reads ok(), L1(1) and E1,
// and unloads it.
#pragma once

#include "platform/forms/Forms.h"

namespace project {

class frmNeuesProjekt : public forms::Form {
public:
    frmNeuesProjekt();

    forms::ControlArray<forms::Label> L1{this, "L1"};
    forms::CommandButton CmdOrdner{this, "CmdOrdner", {5400, 480, 375, 285}};
    forms::TextBox E1{this, "E1", {1560, 900, 4215, 285}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    // True when the user confirmed with a valid name.
    bool ok() const { return ok_; }

protected:
    void Form_Load() override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void bestaetigen();
    bool ok_ = false;
};

} // namespace project
