// SGFirstFrm: the start assistant "Startassistent" of a new plan or
// later-works documentation. The caller sets Aktion (1 SiGe plan, 2
// later-works documentation) before showing it modally and reads Weiter
// (True after "&Weiter >", False after "&Abbrechen" or Escape) and Fall
// (1 build from a template, 2 copy a whole project, 3 build by hand).
#pragma once

#include "platform/forms/Forms.h"

#include <cstdint>

namespace project {

class SGFirstFrm : public forms::Form {
public:
    SGFirstFrm();

    forms::Label LblText{this, "LblText", {240, 180, 5175, 495}};
    forms::ControlArray<forms::OptionButton> Opt{this, "Opt"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    int16_t Aktion = 1;
    bool Weiter = false;
    int16_t Fall = 1;

protected:
    void Form_Load() override;
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override;
};

} // namespace project
