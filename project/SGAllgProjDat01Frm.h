// SGAllgProjDat01Frm: the general project data of the open project (plan
// header fields and picture paths, see modSG01::AllgProjDaten): one input
// field per element 1 to 28, the plan date as "dd.mm.yyyy". Form_Open opens
// the project's plan and block file and shows the window only when both
// opened; OK writes the data back (a date field that holds no date is
// refused with a message, the window stays open and the stored date is
// kept), Cancel discards it; unloading closes the files.
#pragma once

#include "platform/forms/Forms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace project {

class SGAllgProjDat01Frm : public forms::Form {
public:
    SGAllgProjDat01Frm();

    forms::ControlArray<forms::Label> L{this, "L"};
    forms::ControlArray<forms::TextBox> E{this, "E"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    // Opens core::AktProjekt + ".PSG" (100) and ".PSF" (200), loads the data
    // and shows the window; false (nothing shown) when a file did not open.
    bool Form_Open();

protected:
    void Form_Load() override;
    void Form_Unload(int16_t& Cancel) override;

private:
    // Writes the fields back; false (nothing written) after refusing the date.
    bool speichern();
    int16_t psgKan_ = 0, psfKan_ = 0;
    int32_t psgInd_ = 0, psfInd_ = 0;
    bool psgOffen_ = false, psfOffen_ = false;
};

} // namespace project
