/*
 * Builds the live-update dialog, whose two buttons only note the answer and hide the form, so the
 * caller can still read m_check and confirmed() once the modal Show has returned.
 */
#include "diagnostics/CUpdateServiceDlg.h"

#include "diagnostics/OptionDialogs_p.h"

namespace diagnostics {

CUpdateServiceDlg::CUpdateServiceDlg() : Form("CUpdateServiceDlg")
{
    detail::setUpOptionDialog(*this, "Live-Update konfigurieren", 221, 50, okButton, cancelButton);
    okButton.setCaption("&Ok");
    cancelButton.setCaption("&Abbrechen");
    allowUsers.setCaption("Benutzern ohne Admin-Rechte Live-Updates erlauben");
    okButton.Click = [this] {
        m_check = allowUsers.Value();
        confirmed_ = true;
        Hide();
    };
    cancelButton.Click = [this] {
        confirmed_ = false;
        Hide();
    };
}

} // namespace diagnostics
