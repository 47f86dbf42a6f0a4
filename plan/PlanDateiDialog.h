// The file dialogs of the plan window's exchange commands and the list
// windows' project choices: the dialog host centred on the screen (6400 x
// 4000 twips), cancelling as an error, and the process's current folder as
// it was before the dialog afterwards.
#pragma once

#include <cstdint>
#include <string>

namespace plan {

struct PlanDateiDialog {
    bool speichern = false;  // the save dialog, else the open dialog
    int32_t flags = 0;
    std::string startOrdner;
    std::string titel;
    std::string filter;
    // When not empty: made the current folder (D_ChDir) before the dialog.
    std::string vorherWechselnNach;
    // The extension (without ".") that the dialog adds to a name typed
    // without one; "" adds none.
    std::string endung;
};

// The chosen file; "" when the user cancelled.
std::string PlanDateiWaehlen(const PlanDateiDialog& d);

} // namespace plan
