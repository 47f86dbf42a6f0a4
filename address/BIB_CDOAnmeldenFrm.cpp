// The log-on dialog of a messaging profile.
#include "address/BIB_CDOAnmeldenFrm.h"

#include "core/MainWindowLink.h"
#include "platform/base/Strings.h"
#include "platform/secret/Secret.h"
#include "ui/FormLayout.h"

// Builds the log-on dialog and carries values between its controls and the caller. Form_Load
// copies the presets into the controls, so they must be set before the form is shown. The buttons
// store a result and only hide the form, which lets the caller still read the fields before
// unloading it.
BIB_CDOAnmeldenFrm::BIB_CDOAnmeldenFrm() : Form("BIB_CDOAnmeldenFrm")
{
    setCaption("Anmeldung an den Kontakte-Server");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setClientSize(6480, 3300);
    L.add(0, {240, 240, 1740, 255}).setCaption("&Adresse:");
    txt.add(0, {2040, 200, 4200, 315});
    L.add(1, {240, 660, 1740, 255}).setCaption("&Benutzer:");
    txt.add(1, {2040, 620, 4200, 315});
    L.add(2, {240, 1080, 1740, 255}).setCaption("&Kennwort:");
    txt.add(2, {2040, 1040, 4200, 315});
    txt(2).setPasswordChar("*");
    chkSavePassword.setCaption("Kennwort speichern");
    lblMeldung.setWordWrap(true);
    Cmd.add(0, {3840, 2760, 1215, 375}).setCaption("&Ok");
    Cmd(0).setDefault(true);
    Cmd.add(1, {5160, 2760, 1215, 375}).setCaption("&Abbrechen");
    Cmd(1).setCancel(true);
    Cmd(0).Click = [this] {
        result_ = 1;
        Hide();
    };
    Cmd(1).Click = [this] {
        result_ = 2;
        Hide();
    };
}

std::string BIB_CDOAnmeldenFrm::Server()
{
    // An address of blanks becomes empty and so counts as a profile without a server.
    return base::Trim(txt(0).Text());
}

std::string BIB_CDOAnmeldenFrm::Benutzer()
{
    return base::Trim(txt(1).Text());
}

std::string BIB_CDOAnmeldenFrm::Kennwort()
{
    // Not trimmed, because blanks at either end can belong to a password.
    return txt(2).Text();
}

bool BIB_CDOAnmeldenFrm::Speichern()
{
    return chkSavePassword.Enabled() && chkSavePassword.Value() == forms::vbChecked;
}

void BIB_CDOAnmeldenFrm::Form_Load()
{
    // Preset to cancelled, so closing the form without a button counts as a cancel.
    result_ = 2;
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    txt(0).setText(server_);
    txt(1).setText(user_);
    // Never preset: after a refusal the password must be typed again.
    txt(2).setText("");
    // A copy, so that the hint added below does not change the preset reason.
    std::string meldung = meldung_;
    if (secret::serviceAvailable()) {
        chkSavePassword.setValue(save_ ? forms::vbChecked : forms::vbUnchecked);
    } else {
        // Without the desktop's secret store a saved password would lie in
        // a file: it is asked at each log-on instead.
        chkSavePassword.setValue(forms::vbUnchecked);
        chkSavePassword.setEnabled(false);
        if (!meldung.empty())
            meldung += "\n";
        meldung += "Das Kennwort kann nicht gespeichert werden: diese Sitzung hat keinen Schlüsselbund "
                   "(Secret Service).";
    }
    lblMeldung.setCaption(meldung);
}
