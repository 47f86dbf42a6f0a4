// ADRMailOptFrm: the modal dialog of how the integrated mail function logs
// on: whether the SMTP server needs a log-on, and then either user name and
// password at the SMTP server (kind 0) or a log-on at the POP3 server before
// sending (kind 1), each with its "Kennwort speichern" box. The caller sets
// the presets, shows the dialog, reads the values back after DialogResult 1
// (the dialog is then hidden, still loaded) and unloads it. The dialog
// itself stores nothing. Without a Secret Service the two "Kennwort
// speichern" boxes are off and disabled, and a line says why.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQLabel.h"
#include "platform/forms/Forms.h"

#include <cstdint>
#include <string>

class ADRMailOptFrm : public forms::Form {
public:
    ADRMailOptFrm();

    forms::CheckBox chkAuthentication{this, "chkAuthentication", {240, 180, 6000, 315}};
    forms::ControlArray<forms::OptionButton> Opt{this, "Opt"};
    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    // 0 SMTP user, 1 SMTP password, 2 POP user, 3 POP password, 4 POP3 server.
    forms::ControlArray<entrel::Entrel> txt{this, "txt"};
    forms::ControlArray<forms::CheckBox> chkSavePassword{this, "chkSavePassword"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    // Lets store the preset; gets read what the controls show.
    std::string SmtpUserName();
    void setSmtpUserName(const std::string& v) { m_SmtpUser = v; }
    std::string SmtpPassword();
    void setSmtpPassword(const std::string& v) { m_SmtpPassword = v; }
    bool SaveSmtpPassword();
    void setSaveSmtpPassword(bool v) { m_SaveSmtpPassword = v; }
    std::string PopUserName();
    void setPopUserName(const std::string& v) { m_PopUser = v; }
    std::string PopPassword();
    void setPopPassword(const std::string& v) { m_PopPassword = v; }
    std::string PopServer();
    void setPopServer(const std::string& v) { m_PopServer = v; }
    bool SavePopPassword();
    void setSavePopPassword(bool v) { m_SavePopPassword = v; }
    bool AuthenticationNeeded();
    void setAuthenticationNeeded(bool v) { m_AuthNeeded = v; }
    // Index of the chosen kind, -1 when none; a preset other than 0 or 1 is
    // ignored.
    std::int16_t AuthenticationMode();
    void setAuthenticationMode(std::int16_t v);
    // 1 confirmed with OK, 2 cancelled or closed.
    std::int32_t DialogResult() const { return m_DialogResult; }

protected:
    void Form_Load() override;

private:
    // Enables the fields of the chosen kind only.
    void UpdateAuthControls();
    // The check on OK: the user name of the chosen kind (and the POP3
    // server) must not be blank; a message names what is missing.
    bool ValidateInputs();

    bool m_Loaded = false;
    std::int16_t m_AuthMode = 0;
    bool m_AuthNeeded = false;
    std::string m_SmtpUser;
    std::string m_SmtpPassword;
    std::string m_PopServer;
    std::string m_PopUser;
    std::string m_PopPassword;
    bool m_SaveSmtpPassword = false;
    bool m_SavePopPassword = false;
    std::int32_t m_DialogResult = 2;
    bool m_CanSave = true;  // a Secret Service can keep the passwords
};

// The program's one instance of the dialog, released when it unloads.
extern forms::FormRef<ADRMailOptFrm> gADRMailOptFrm;
