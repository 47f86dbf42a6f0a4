// The mail log-on options dialog.
#include "address/ADRMailOptFrm.h"

#include "address/ADRMailEinstellungen.h"
#include "core/MainWindowLink.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"

// Collects the log-on data for outgoing mail and hands it back to the caller. Presets wait in
// members until Form_Load copies them into the controls, so they have to be set before the form
// loads; from then on the getters read the controls alone. The check box and the option buttons
// drive UpdateAuthControls, which decides what can be edited. OK runs ValidateInputs first and
// hides the form only if nothing is missing, so the entries can still be read afterwards.
forms::FormRef<ADRMailOptFrm> gADRMailOptFrm;

// Creates the controls and wires their events. The German captions set here last only until
// Form_Load replaces them with texts in the program's language.
ADRMailOptFrm::ADRMailOptFrm() : Form("ADRMailOptFrm")
{
    setCaption("ADRMailOptFrm");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setClientSize(6480, 4680);
    chkAuthentication.setCaption("Der Postausgangsserver (SMTP) erfordert Authentifizierung");
    Opt.add(0, {480, 600, 5760, 315}).setCaption("&Anmelden mit");
    L.add(0, {840, 960, 2160, 255}).setCaption("Benutzername:");
    txt.add(0, {3120, 960, 3120, 315});
    L.add(1, {840, 1320, 2160, 255}).setCaption("Kennwort:");
    txt.add(1, {3120, 1320, 3120, 315});
    chkSavePassword.add(0, {3120, 1680, 3120, 315}).setCaption("Kennwort speichern");
    Opt.add(1, {480, 2100, 5760, 315}).setCaption("&Vor dem Senden bei Posteingangsserver anmelden");
    // Index 4 stands above 2 and 3 on the dialog, so index order is not screen order. Getters,
    // presets and checks go by the index.
    L.add(4, {840, 2460, 2160, 255}).setCaption("Posteingangsserver (POP3):");
    txt.add(4, {3120, 2460, 3120, 315});
    L.add(2, {840, 2820, 2160, 255}).setCaption("Benutzername:");
    txt.add(2, {3120, 2820, 3120, 315});
    L.add(3, {840, 3180, 2160, 255}).setCaption("Kennwort:");
    txt.add(3, {3120, 3180, 3120, 315});
    chkSavePassword.add(1, {3120, 3540, 3120, 315}).setCaption("Kennwort speichern");
    // Why "Kennwort speichern" is off: shown only without a Secret Service.
    L.add(5, {240, 3900, 3480, 720}).setCaption("");
    L(5).setVisible(false);
    Cmd.add(0, {3840, 4200, 1215, 375}).setCaption("&Ok");
    Cmd(0).setDefault(true);
    Cmd.add(1, {5160, 4200, 1215, 375}).setCaption("&Abbrechen");
    Cmd(1).setCancel(true);
    for (std::int16_t i : {1, 3})
        txt(i).ctrl().setPasswordChar("*");

    // Each handler keeps a reference to its field, so the elements of txt must not move or go away
    // while events can arrive. The bound 4 is the highest txt index; a further field needs it
    // raised.
    for (std::int16_t i = 0; i <= 4; ++i) {
        entrel::Entrel& field = txt(i);
        field.GotFocus = [&field] { ui::E_GotFocus(field); };
        field.LostFocus = [&field] { ui::E_LostFocus(field); };
        field.KeyDown = [&field](std::int16_t& KeyCode, std::int16_t Shift) { ui::E_KeyDown("M", field, KeyCode, Shift); };
        field.KeyPress = [&field](std::int16_t& KeyAscii) { ui::E_KeyPress(field, KeyAscii); };
    }
    // Clicks that arrive while Form_Load is still filling the controls are ignored, because
    // m_CanSave and the other values are not all set yet. Form_Load brings the controls up to date
    // itself at its end.
    chkAuthentication.Click = [this] {
        if (m_Loaded)
            UpdateAuthControls();
    };
    Opt.on(&forms::OptionButton::Click, [this](std::int16_t) {
        if (m_Loaded)
            UpdateAuthControls();
    });
    Cmd(0).Click = [this] {
        if (!ValidateInputs())
            return;
        // Set before Hide, since the caller goes on and reads the result once the dialog is
        // hidden.
        m_DialogResult = 1;
        Hide();
    };
    Cmd(1).Click = [this] {
        m_DialogResult = 2;
        Hide();
    };
}

// A rejected value leaves the earlier one in place: 1 followed by 5 stays 1. Form_Load uses
// m_AuthMode as an index into Opt, so it must be one of the two existing buttons.
void ADRMailOptFrm::setAuthenticationMode(std::int16_t v)
{
    if (v == 0 || v == 1)
        m_AuthMode = v;
}

std::string ADRMailOptFrm::SmtpUserName()
{
    return txt(0).Text();
}
std::string ADRMailOptFrm::SmtpPassword()
{
    return txt(1).Text();
}
bool ADRMailOptFrm::SaveSmtpPassword()
{
    return chkSavePassword(0).Value() == forms::vbChecked;
}
std::string ADRMailOptFrm::PopUserName()
{
    return txt(2).Text();
}
std::string ADRMailOptFrm::PopPassword()
{
    return txt(3).Text();
}
std::string ADRMailOptFrm::PopServer()
{
    return txt(4).Text();
}
bool ADRMailOptFrm::SavePopPassword()
{
    return chkSavePassword(1).Value() == forms::vbChecked;
}
bool ADRMailOptFrm::AuthenticationNeeded()
{
    return chkAuthentication.Value() == forms::vbChecked;
}
std::int16_t ADRMailOptFrm::AuthenticationMode()
{
    return ui::GetOptionIndex(*this, "Opt");
}

void ADRMailOptFrm::Form_Load()
{
    m_Loaded = false;
    // Starts as cancelled, so closing the window without either button also gives 2.
    m_DialogResult = 2;
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));

    const auto& t = lang::Sprache();
    setCaption(t.ResS(29335));
    chkAuthentication.setCaption(t.ResS(29350));
    Opt(0).setCaption(t.ResS(29355));
    Opt(1).setCaption(t.ResS(29360));
    L(0).setCaption(t.ResS(27680) + ":");
    L(1).setCaption(t.ResS(23925) + ":");
    L(2).setCaption(t.ResS(27680) + ":");
    L(3).setCaption(t.ResS(23925) + ":");
    L(4).setCaption(t.ResS(29365) + ":");
    chkSavePassword(0).setCaption(t.ResS(29370));
    chkSavePassword(1).setCaption(t.ResS(29370));
    Cmd(0).setCaption(t.ResS(820));
    Cmd(1).setCaption(t.ResS(815));

    if (m_AuthNeeded)
        chkAuthentication.setValue(forms::vbChecked);
    Opt(m_AuthMode).setValue(true);
    txt(0).setText(m_SmtpUser);
    txt(1).setText(m_SmtpPassword);
    txt(4).setText(m_PopServer);
    txt(2).setText(m_PopUser);
    txt(3).setText(m_PopPassword);
    // Without a Secret Service a password cannot be kept safely: it is
    // asked for at each run instead.
    m_CanSave = ADRMail_KennwortSpeicherbar();
    L(5).setCaption(m_CanSave ? std::string() : t.ResS(27900));
    L(5).setVisible(!m_CanSave);
    // A preset of true is dropped when passwords cannot be kept: the box is not ticked, and
    // UpdateAuthControls disables it.
    if (m_SaveSmtpPassword && m_CanSave)
        chkSavePassword(0).setValue(forms::vbChecked);
    if (m_SavePopPassword && m_CanSave)
        chkSavePassword(1).setValue(forms::vbChecked);
    // Needs the check box, the chosen option and m_CanSave, so it comes after all of them; only
    // then does m_Loaded let the click handlers work.
    UpdateAuthControls();
    m_Loaded = true;
}

// Works out the enabled state afresh from the check box and the chosen option. With the box ticked
// and kind 1 chosen, fields 0 and 1 go off and 2, 3 and 4 go on. Texts are not cleared, so
// switching back brings earlier entries into use again, and the getters also return what disabled
// fields hold.
void ADRMailOptFrm::UpdateAuthControls()
{
    const auto setSmtp = [this](bool on) {
        for (std::int16_t i : {0, 1}) {
            L(i).setEnabled(on);
            txt(i).setEnabled(on);
        }
        chkSavePassword(0).setEnabled(on && m_CanSave);
    };
    const auto setPop = [this](bool on) {
        for (std::int16_t i : {2, 3, 4}) {
            L(i).setEnabled(on);
            txt(i).setEnabled(on);
        }
        chkSavePassword(1).setEnabled(on && m_CanSave);
    };
    if (chkAuthentication.Value() != forms::vbChecked) {
        Opt(0).setEnabled(false);
        Opt(1).setEnabled(false);
        setSmtp(false);
        setPop(false);
        return;
    }
    Opt(0).setEnabled(true);
    Opt(1).setEnabled(true);
    switch (AuthenticationMode()) {
    case 0:
        setSmtp(true);
        setPop(false);
        break;
    case 1:
        setSmtp(false);
        setPop(true);
        break;
    default:
        break;  // no kind chosen: the fields stay as they are
    }
}

// Returns true when OK may close the dialog. Only the first gap is reported, the POP3 server
// before its user name. Passwords are not checked, so an empty one is accepted.
bool ADRMailOptFrm::ValidateInputs()
{
    if (chkAuthentication.Value() != forms::vbChecked)
        return true;
    std::int32_t missing = 0;
    if (AuthenticationMode() == 0) {
        // Trimming serves the test only: a name of three blanks counts as missing, while
        // SmtpUserName returns the text as typed.
        if (base::Trim(txt(0).Text()).empty())
            missing = 29375;
    } else if (base::Trim(txt(4).Text()).empty()) {
        missing = 29385;
    } else if (base::Trim(txt(2).Text()).empty()) {
        missing = 29390;
    }
    if (missing == 0)
        return true;
    const auto& t = lang::Sprache();
    forms::MsgBox(t.ResS(missing), forms::vbOKOnly + forms::vbExclamation, t.ResS(29380));
    return false;
}
