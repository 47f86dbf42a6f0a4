// StartFormFrm: the splash window, sized to its picture and centred on the
// screen; shown by the start routine and unloaded once the main window shows.
#pragma once

#include "platform/forms/Forms.h"

namespace app {

class StartFormFrm : public forms::Form {
public:
    StartFormFrm();
    forms::PictureBox Picture1{this, "Picture1", {0, 0, 6000, 3600}};
    forms::ControlArray<forms::Image> Img{this, "Img"};
    forms::Label LblProdukt{&Picture1, "LblProdukt", {300, 1200, 5400, 600}};

protected:
    void Form_Load() override;
};

} // namespace app
