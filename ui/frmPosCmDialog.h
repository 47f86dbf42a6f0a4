// frmPosCmDialog: the hidden host form of the common-dialog control. A
// command loads it, moves it to left -1, top -1 with the size the dialog
// should have (upon which the form centres itself on the screen, so that
// the dialog it owns opens centred), runs the colour, open or save dialog
// of ComDial1, reads the result and unloads the form.
#pragma once

#include "platform/forms/CommonDialog.h"
#include "platform/forms/Form.h"

namespace ui {

class frmPosCmDialog : public forms::Form {
public:
    // Not loaded; the caller loads and moves it.
    frmPosCmDialog();
    // Loads the form and moves it to left -1, top -1 with width x height
    // twips, so that it stands centred on the screen.
    frmPosCmDialog(double width, double height);
    // Unloads when still loaded (also when the caller's scope ends early
    // through an error).
    ~frmPosCmDialog() override;

    forms::CommonDialog ComDial1{this, "ComDial1"};

protected:
    // With both Left and Top negative the form centres itself on the
    // screen with its current size; otherwise it stays where it was put.
    void Form_Resize() override;
};

} // namespace ui
