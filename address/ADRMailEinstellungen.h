// The serial e-mail dialog's settings per user: test address, SMTP server,
// send engine and the log-on data, under the Forms root in the key
// "ADRMailFrm" + the form's Tag. Every value is a text ("1"/"0" for flags).
// The two passwords never go into the registry: they are kept in the
// desktop's Secret Service, and only while their save flag is set; without
// a Secret Service they are not kept at all (the dialog asks for them). A scrambled password that an
// earlier version left in the registry is read once, moved into the secret
// store and removed from the registry.
#pragma once

#include <array>
#include <string>

struct ADRMailEinstellungen {
    std::string TestAddress;
    std::string SMTPServer;        // as typed
    int Engine = 0;                // 0 integrated, 1 default mail program, 2 CDO; -1 none
    bool Authentication = false;   // the SMTP server needs a log-on
    int AuthMode = 0;              // 0 user name and password, 1 POP before SMTP
    std::string SmtpUser;
    std::string Pop3Server;
    std::string PopUser;
    bool SaveSmtpPassword = false;
    bool SavePopPassword = false;
    std::string SmtpPassword;      // plain text, in memory only
    std::string PopPassword;
};

// Reads the settings. engineEnabled(i) tells whether engine i is offered:
// a stored engine that is not offered (or not a number 0 to 2) falls back
// to the first offered one, -1 when none is. A missing value gives its
// default (empty, 0, false); "Engine" that is not a number reads as 0.
ADRMailEinstellungen ADRMail_LadeEinstellungen(const std::string& formTag, const std::array<bool, 3>& engineEnabled);

// Writes the settings. A password goes into the secret store when its save
// flag is set and is removed from it when the flag is clear; the registry
// value of that password is removed in both cases.
void ADRMail_SpeichereEinstellungen(const std::string& formTag, const ADRMailEinstellungen& s);

// Whether a password can be kept: the Secret Service answers.
bool ADRMail_KennwortSpeicherbar();

// The certificates (a PEM file, the Common value "MailCaFile") that the
// mail engines trust instead of the system store; empty: the system store.
std::string ADRMail_CaDatei();

// Names of the two secret-store items of a form Tag.
std::string ADRMail_KennwortEintrag(const std::string& formTag, const std::string& valueName);
