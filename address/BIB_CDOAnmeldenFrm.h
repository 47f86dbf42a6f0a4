// BIB_CDOAnmeldenFrm: the log-on to the contacts server of a messaging
// profile: the server's address (empty: the contacts folder on this
// computer), the user, the password and "Kennwort speichern". The caller
// presets the fields and a reason (why the log-on is asked again), shows
// the dialog modally and reads the fields after DialogResult 1. Without a
// secret store in the session the save box is disabled and says why: the
// password is then asked at each log-on and never stored.
#pragma once

#include "platform/forms/Forms.h"

#include <cstdint>
#include <string>

class BIB_CDOAnmeldenFrm : public forms::Form {
public:
    BIB_CDOAnmeldenFrm();

    forms::ControlArray<forms::Label> L{this, "L"};
    // 0 server address, 1 user, 2 password.
    forms::ControlArray<forms::TextBox> txt{this, "txt"};
    forms::CheckBox chkSavePassword{this, "chkSavePassword", {2040, 1500, 4200, 315}};
    forms::Label lblMeldung{this, "lblMeldung", {240, 1920, 6000, 735}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    // Presets, applied when the form loads.
    void setServer(const std::string& v) { server_ = v; }
    void setBenutzer(const std::string& v) { user_ = v; }
    void setSpeichern(bool v) { save_ = v; }
    // The reason shown above the buttons ("" none).
    void setMeldung(const std::string& v) { meldung_ = v; }

    std::string Server();
    std::string Benutzer();
    std::string Kennwort();
    // True only when the box is enabled and ticked.
    bool Speichern();
    // 1 OK, 2 cancelled or closed.
    std::int32_t DialogResult() const { return result_; }

protected:
    void Form_Load() override;

private:
    std::string server_;
    std::string user_;
    std::string meldung_;
    bool save_ = false;
    std::int32_t result_ = 2;
};
