#include "diagnostics/CAboutDlg.h"

namespace diagnostics {

CAboutDlg::CAboutDlg() : Form("CAboutDlg")
{
    setCaption("Info über Diagvel");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setStartUpPosition(forms::vbStartUpOwner);
    setClientSize(235 * forms::twipsPerDialogUnitX, 55 * forms::twipsPerDialogUnitY);
    versionLabel.setCaption("Diagvel Version 1.0");
    versionLabel.setUseMnemonic(false);
    okButton.setCaption("OK");
    okButton.setDefault(true);
    okButton.setCancel(true);  // Esc and the close box end it as OK does
    okButton.Click = [this] { Hide(); };
    // The program has no icon file yet: its place stays empty.
}

} // namespace diagnostics
