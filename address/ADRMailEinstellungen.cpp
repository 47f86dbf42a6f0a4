// Settings of the serial e-mail dialog in the registry and the secret store.
#include "address/ADRMailEinstellungen.h"

#include "core/RegAccess.h"
#include "core/ScrambleText.h"
#include "platform/base/Numeric.h"
#include "platform/base/Variant.h"
#include "platform/secret/Secret.h"

namespace {

// Loads and saves the settings of one dialog, kept apart by the form's Tag. Plain values travel as
// text between the struct and the registry key built here, while the two passwords go through
// kennwort and speichereKennwort to the Secret Service. Both sides take the item name from
// ADRMail_KennwortEintrag, so a password is found again only under the same Tag and value name.
// Loading can also write, because it moves an old registry password into the service.
std::string schluessel(const std::string& formTag)
{
    return core::Forms + "\\ADRMailFrm" + formTag;
}

// A missing value and an Empty variant both come back as "", so callers need only one test for
// "nothing stored".
std::string lies(const std::string& key, const std::string& name)
{
    const base::Variant v = core::Reg_GetValue(core::HKEY_CURRENT_USER, key, name, base::Variant(std::string()));
    return base::IsEmpty(v) ? std::string() : base::CStr(v);
}

void schreibe(const std::string& key, const std::string& name, const std::string& value)
{
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key, name, base::Variant(value));
}

bool flag(const std::string& text)
{
    return base::Val(text) != 0;
}

std::string flagText(bool value)
{
    return value ? "1" : "0";
}

// The stored password: the Secret Service's, else a scrambled one left in
// the registry, which then moves into the service (and out of the registry
// once the service holds it). Mail passwords are never kept in a file.
std::string kennwort(const std::string& formTag, const std::string& name)
{
    const std::string item = ADRMail_KennwortEintrag(formTag, name);
    // A password held by the service wins; the registry is then not read at all.
    if (const auto stored = secret::lookupPassword(item, secret::Store::ServiceOnly))
        return *stored;
    std::string alt = lies(schluessel(formTag), name);
    if (alt.empty())
        return {};
    // ScrambleText changes alt in place; from here on alt is used as the plain password.
    core::ScrambleText(alt);
    // The registry copy is emptied only after the service has taken the password. If storing fails
    // it stays, and the next load tries again; the caller gets the password either way.
    if (secret::storePassword(item, alt, secret::Store::ServiceOnly))
        schreibe(schluessel(formTag), name, "");
    return alt;
}

void speichereKennwort(const std::string& formTag, const std::string& name, bool save, const std::string& password)
{
    const std::string item = ADRMail_KennwortEintrag(formTag, name);
    if (save)
        secret::storePassword(item, password, secret::Store::ServiceOnly);
    else
        secret::removePassword(item);
    schreibe(schluessel(formTag), name, "");
}

}  // namespace

bool ADRMail_KennwortSpeicherbar()
{
    return secret::serviceAvailable();
}

std::string ADRMail_CaDatei()
{
    return lies(core::Common, "MailCaFile");
}

std::string ADRMail_KennwortEintrag(const std::string& formTag, const std::string& valueName)
{
    return "ADRMailFrm" + formTag + "/" + valueName;
}

ADRMailEinstellungen ADRMail_LadeEinstellungen(const std::string& formTag, const std::array<bool, 3>& engineEnabled)
{
    const std::string key = schluessel(formTag);
    ADRMailEinstellungen s;
    s.TestAddress = lies(key, "TestAddress");
    s.SMTPServer = lies(key, "SMTPServer");
    const std::string engine = lies(key, "Engine");
    const double stored = engine.empty() ? 0 : base::Val(engine);
    s.Engine = -1;
    // The range test comes first, so the cast and the array index stay within 0 to 2. Comparing
    // with the truncated value rejects fractions: 1.5 differs from 1 and falls through to the
    // search below.
    if (stored >= 0 && stored <= 2 && stored == static_cast<int>(stored) && engineEnabled[static_cast<size_t>(stored)]) {
        s.Engine = static_cast<int>(stored);
    } else {
        for (int i = 0; i < 3; ++i)
            if (engineEnabled[static_cast<size_t>(i)]) {
                s.Engine = i;
                break;
            }
    }
    s.Authentication = flag(lies(key, "Authentication"));
    s.AuthMode = static_cast<int>(base::Val(lies(key, "AuthenticationMode")));
    s.SmtpUser = lies(key, "SmtpUser");
    s.Pop3Server = lies(key, "Pop3Server");
    s.PopUser = lies(key, "PopUser");
    s.SaveSmtpPassword = flag(lies(key, "SaveSmtpPassword"));
    s.SavePopPassword = flag(lies(key, "SavePopPassword"));
    s.SmtpPassword = kennwort(formTag, "SmtpPassword");
    s.PopPassword = kennwort(formTag, "PopPassword");
    return s;
}

void ADRMail_SpeichereEinstellungen(const std::string& formTag, const ADRMailEinstellungen& s)
{
    const std::string key = schluessel(formTag);
    schreibe(key, "TestAddress", s.TestAddress);
    schreibe(key, "SMTPServer", s.SMTPServer);
    // An Engine of -1 is written as it is; on the next load it fails the range test and the first
    // offered engine is chosen.
    schreibe(key, "Engine", std::to_string(s.Engine));
    schreibe(key, "Authentication", flagText(s.Authentication));
    schreibe(key, "AuthenticationMode", std::to_string(s.AuthMode));
    schreibe(key, "SmtpUser", s.SmtpUser);
    schreibe(key, "Pop3Server", s.Pop3Server);
    schreibe(key, "PopUser", s.PopUser);
    schreibe(key, "SaveSmtpPassword", flagText(s.SaveSmtpPassword));
    schreibe(key, "SavePopPassword", flagText(s.SavePopPassword));
    speichereKennwort(formTag, "SmtpPassword", s.SaveSmtpPassword, s.SmtpPassword);
    speichereKennwort(formTag, "PopPassword", s.SavePopPassword, s.PopPassword);
}
