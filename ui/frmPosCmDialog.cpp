// The hidden host form of the common dialogs.
#include "ui/frmPosCmDialog.h"

#include "platform/forms/Runtime.h"

namespace ui {

frmPosCmDialog::frmPosCmDialog() : Form("frmPosCmDialog")
{
    setCaption("Form zum Positioniern des Common-Dialogs");
}

frmPosCmDialog::frmPosCmDialog(double width, double height) : frmPosCmDialog()
{
    forms::Load(*this);
    Move(-1, -1, width, height);
    // A size equal to the design size fires no Resize: centre all the same.
    if (Left() < 0 && Top() < 0)
        Form_Resize();
}

frmPosCmDialog::~frmPosCmDialog()
{
    if (isLoaded())
        forms::Unload(*this);
}

void frmPosCmDialog::Form_Resize()
{
    if (Left() < 0 && Top() < 0)
        Move((forms::Screen().Width() - Width()) / 2, (forms::Screen().Height() - Height()) / 2);
}

} // namespace ui
