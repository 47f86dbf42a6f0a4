// Private to diagnostics: the frame that the two option dialogs share, a
// fixed modal dialog of a template's size in dialog units with OK as the
// default and "Abbrechen" as the cancel button.
#pragma once

#include "platform/forms/DialogUnits.h"
#include "platform/forms/Forms.h"

#include <string>

namespace diagnostics::detail {

inline void setUpOptionDialog(forms::Form& form, const std::string& caption, double width, double height,
                              forms::CommandButton& ok, forms::CommandButton& cancel)
{
    form.setCaption(caption);
    form.setBorderStyle(forms::vbFixedDialog);
    form.setMinButton(false);
    form.setMaxButton(false);
    form.setShowInTaskbar(false);
    form.setStartUpPosition(forms::vbStartUpOwner);
    form.setClientSize(width * forms::twipsPerDialogUnitX, height * forms::twipsPerDialogUnitY);
    ok.setCaption("OK");
    ok.setDefault(true);
    cancel.setCaption("Abbrechen");
    cancel.setCancel(true);
}

} // namespace diagnostics::detail
