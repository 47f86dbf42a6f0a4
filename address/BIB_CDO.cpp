// The messaging session: log-on with the profile (asking through
// BIB_CDOAnmeldenFrm), log-off, the installation test, a mail through the
// profile's mail server, the pairing marker and the contact fields.
#include "address/BIB_CDO.h"

#include "address/ADRMailEinstellungen.h"
#include "address/BIB_CDOAnmeldenFrm.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/mail/SmtpEngine.h"
#include "platform/messaging/Session.h"
#include "platform/secret/Secret.h"

namespace address {

// Keeps the one messaging session and the helpers that work with it and with contacts. CDO_LogOn
// creates the session, settles profile and password from registry, secret store and dialog, and
// leaves the accepted password in gSitzungsKennwort, where CDO_SendMail picks it up; a mail
// therefore needs a log-on first, and CDO_LogOff drops both. The marker functions turn an
// address's text into a vector of pairs, look up or change one pair, and turn the vector back into
// text. Reading and writing a contact field share one table, kFelder, so both reach the same
// member.
std::unique_ptr<messaging::Session> gCDOSession;
// Starts with one blank element, because the marker functions count pairs from index 1.
std::vector<OutlookIDPaar> gOutlookIDs(1);

namespace {

constexpr const char* kModul = "BIB_CDO";
// MAPI's "log-on failed", the number of a log-on that did not succeed.
constexpr std::int32_t MAPI_E_LOGON_FAILED = static_cast<std::int32_t>(0x80040111);
constexpr std::int32_t MAPI_E_USER_CANCEL = static_cast<std::int32_t>(0x80040113);

// The password of the session's log-on, kept in memory only for the mails
// of the same session.
std::string gSitzungsKennwort;

std::string Grund(const messaging::Answer& a)
{
    switch (a.outcome) {
    case messaging::Outcome::Refused:
        return "Der Server hat die Anmeldung abgelehnt. Bitte Benutzer und Kennwort prüfen.";
    case messaging::Outcome::NotFound:
        return "Unter dieser Adresse gibt es kein Adressbuch.";
    // These outcomes share the general text below, which adds the answer's own words.
    case messaging::Outcome::Ok:
    case messaging::Outcome::Conflict:
    case messaging::Outcome::Failed:
        break;
    }
    return "Der Server ist nicht erreichbar: " + a.text;
}

}  // namespace

std::string CDO_ProfilesKey()
{
    if (core::glOS.find("NT") != std::string::npos)
        return "SOFTWARE\\Microsoft\\WINDOWS NT\\CURRENTVERSION\\Windows Messaging Subsystem\\Profiles";
    return "SOFTWARE\\Microsoft\\Windows Messaging Subsystem\\Profiles";
}

std::string CDO_GetDefaultProfile()
{
    return base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, CDO_ProfilesKey(), "DefaultProfile"));
}

bool CDO_LogOn(const std::string& ProfileName)
{
    core::TraceIf(kModul, "CDO_LogOn()", 1);
    core::TraceIf1(kModul, "Profile={1}", base::Variant(ProfileName), 4);
    // Starts as failed, since True means failure here. Only the end of the try block clears it, so
    // a RuntimeError on the way returns True.
    bool result = true;
    // An existing session object is replaced without a log-off.
    gCDOSession = std::make_unique<messaging::Session>();
    // Cleared before the attempt, so that a failed log-on leaves no password of an earlier session
    // for CDO_SendMail.
    gSitzungsKennwort.clear();
    try {
        const std::string key = CDO_ProfilesKey();
        const std::string name = ProfileName.empty() ? std::string("Standard") : ProfileName;
        std::optional<messaging::Profile> profil = messaging::readProfile(key, name);
        std::string kennwort;
        bool gespeichert = false;
        // A profile without a server needs no password: the store is not consulted and kennwort
        // stays empty.
        if (profil && !profil->server.empty())
            if (auto k = secret::lookupPassword(messaging::passwordItem(name))) {
                kennwort = *k;
                gespeichert = true;
            }
        // Asked when the profile is missing, or names a server without a
        // stored password.
        bool fragen = !profil || (!profil->server.empty() && !gespeichert);
        // Set once the dialog has supplied the values; only then are profile and password written
        // back after the loop.
        bool gefragt = false;
        bool speichern = gespeichert;
        std::string meldung;
        // There is no limit on attempts. A stored password is first tried without the dialog; if
        // it is refused, fragen becomes true and the second pass asks, showing the reason.
        for (;;) {
            if (fragen) {
                BIB_CDOAnmeldenFrm dlg;
                dlg.setServer(profil ? profil->server : std::string());
                dlg.setBenutzer(profil ? profil->user : std::string());
                dlg.setSpeichern(speichern);
                dlg.setMeldung(meldung);
                dlg.Show(forms::vbModal);
                const bool ok = dlg.DialogResult() == 1;
                if (ok) {
                    // Starting from the profile read before keeps settings the dialog does not
                    // offer, such as mailServer, when the profile is written back.
                    messaging::Profile p = profil.value_or(messaging::Profile{});
                    p.name = name;
                    p.server = dlg.Server();
                    p.user = dlg.Benutzer();
                    profil = p;
                    kennwort = dlg.Kennwort();
                    speichern = dlg.Speichern();
                }
                // The getters above read the dialog's controls, so the values are fetched before
                // the form is unloaded.
                forms::Unload(dlg);
                // A cancel leaves the loop through the catch block. Nothing has been stored by
                // then, because all writing waits for an accepted log-on.
                if (!ok)
                    throw base::RuntimeError(MAPI_E_USER_CANCEL, "Die Anmeldung wurde abgebrochen.");
                gefragt = true;
            }
            // profil always holds a value here: without one fragen is true, and the dialog fills
            // it on OK or the cancel throws.
            const messaging::Answer a = gCDOSession->logOn(*profil, kennwort);
            if (a.ok())
                break;
            core::TraceIf2(kModul, "Log-on refused: Status={1}; {2}", base::Variant(static_cast<std::int32_t>(a.status)),
                           base::Variant(a.text), 4);
            meldung = Grund(a);
            fragen = true;
        }
        if (gefragt) {
            messaging::writeProfile(key, *profil);
            // Only an empty default is filled; a default the user already has stays.
            if (CDO_GetDefaultProfile().empty())
                core::Reg_SetValue(core::HKEY_CURRENT_USER, key, "DefaultProfile", base::Variant(name));
            const std::string item = messaging::passwordItem(name);
            // Logging on with the box unticked also removes a password stored earlier under this
            // profile name.
            if (speichern && !profil->server.empty())
                secret::storePassword(item, kennwort);
            else
                secret::removePassword(item);
        }
        // Kept even when the user chose not to save it, because CDO_SendMail needs it during the
        // session.
        gSitzungsKennwort = kennwort;
        result = false;
    } catch (const base::RuntimeError& e) {
        core::TraceIf2(kModul, "Error in CDO_LogOn! Number={1}; Description={2}", base::Variant(e.number()),
                       base::Variant(e.description()), 2);
    }
    return result;
}

void CDO_LogOff()
{
    if (gCDOSession)
        gCDOSession->logOff();
    gCDOSession.reset();
    gSitzungsKennwort.clear();
}

bool CDO_IsMessagingAvailable(const std::string& ValueName)
{
    core::TraceIf(kModul, "CDO_IsMessagingAvailable()", 1);
    const std::string wert = base::CStr(
        core::Reg_GetValue(core::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows Messaging Subsystem", ValueName));
    // Only the exact text counts: "01" or "True" gives False, as does a missing value.
    const bool result = !wert.empty() && wert == "1";
    core::TraceIf1(kModul, "IsMessagingAvailable={1}", base::Variant(result ? "True" : "False"), 4);
    return result;
}

bool CDO_SendMail(messaging::Session* Session, const std::string& /*RecipientName*/,
                  const std::string& RecipientAddress, const std::string& Subject, const std::string& Body,
                  const base::Variant& AttachmentPaths, const base::Variant& AttachmentNames)
{
    // The second test matters because a cancelled log-on leaves an object in gCDOSession that is
    // not logged on.
    if (!Session || !Session->loggedOn())
        return false;
    std::vector<std::string> pfade;
    if (AttachmentPaths.isArray()) {
        // The names serve only for this check and are not handed to the engine. Paths 1 to 3 with
        // names 0 to 2 are refused, although both hold three entries.
        if (!AttachmentNames.isArray() || AttachmentNames.lbound() != AttachmentPaths.lbound() ||
            AttachmentNames.ubound() != AttachmentPaths.ubound())
            return false;
        for (std::int32_t i = AttachmentPaths.lbound(); i <= AttachmentPaths.ubound(); ++i)
            pfade.push_back(base::CStr(AttachmentPaths.at(i)));
    }
    const messaging::Profile& p = Session->profile();
    if (p.mailServer.empty())
        return false;
    mail::SmtpEngine engine;
    engine.setCaFile(ADRMail_CaDatei());
    engine.setSmtpServer(p.mailServer);
    engine.setAuthenticationMode(p.user.empty() ? 0 : 1);
    engine.setUserName(p.user);
    // Taken from this file's variable, not from Session, so it is the password of the last
    // successful CDO_LogOn.
    engine.setPassword(gSitzungsKennwort);
    std::string fehler;
    // The handler refers to the local fehler and must not be called after this function returns.
    engine.setErrorHandler([&fehler](const std::string& t) { fehler = t; });
    const std::string sender =
        base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, "UserEmail"));
    const int status = engine.Send(sender, RecipientAddress, Subject, Body, 0, pfade);
    if (status != 1)
        core::TraceIf2(kModul, "CDO_SendMail: Status={1}; {2}", base::Variant(status), base::Variant(fehler), 4);
    return status == 1;
}

// ---- the marker ---------------------------------------------------------

void CDO_ReadSyncMarker(const std::string& Marker, std::vector<OutlookIDPaar>& Pairs)
{
    // Emptied first, so that a malformed marker cannot leave the previous address's pairs in a
    // reused vector.
    Pairs.assign(1, OutlookIDPaar{});
    static const std::string auf = "<V1.0>";
    static const std::string zu = "</V1.0>";
    // The length test must come first, because the subtraction in the last test would wrap around
    // for a shorter text. The tags take 6 + 7 = 13 characters, so a marker of exactly 13 passes
    // and yields no pairs.
    if (Marker.size() < auf.size() + zu.size() || Marker.compare(0, auf.size(), auf) != 0 ||
        Marker.compare(Marker.size() - zu.size(), zu.size(), zu) != 0)
        return;
    std::string rest = Marker.substr(auf.size(), Marker.size() - auf.size() - zu.size());
    // For "<F>A</F><M>7</M>" fm is 4 and m is 12: the folder id is the 1 character from 3, the
    // contact id the 12 - 4 - 7 = 1 character from 11, and the rest from 16 is empty, which ends
    // the loop. A return inside keeps the pairs already read.
    while (!rest.empty()) {
        const size_t f = rest.find("<F>");
        if (f == std::string::npos)
            return;
        const size_t fm = rest.find("</F><M>", f);
        if (fm == std::string::npos)
            return;
        const size_t m = rest.find("</M>", fm);
        if (m == std::string::npos)
            return;
        // Each pair begins the remaining text: the folder id from its 4th
        // character on.
        Pairs.push_back(OutlookIDPaar{rest.size() > 3 ? rest.substr(3, fm - 3) : std::string(),
                                      rest.substr(fm + 7, m - fm - 7)});
        rest = rest.substr(m + 4);
    }
}

std::string CDO_BuildSyncMarker(const std::vector<OutlookIDPaar>& Pairs)
{
    std::string out = "<V1.0>";
    // Leaving out blank ids is what removes a pairing: CDO_SetMessageID with an empty id keeps the
    // pair in the vector, and it disappears here. Trim serves the test only; ids are written
    // unchanged.
    for (size_t i = 1; i < Pairs.size(); ++i)
        if (!base::Trim(Pairs[i].FolderID).empty() && !base::Trim(Pairs[i].MessageID).empty())
            out += "<F>" + Pairs[i].FolderID + "</F><M>" + Pairs[i].MessageID + "</M>";
    return out + "</V1.0>";
}

std::string CDO_FindMessageID(const std::vector<OutlookIDPaar>& Pairs, const std::string& FolderID)
{
    // A pair whose contact id is empty gives the same result as no pair at all.
    for (size_t i = 1; i < Pairs.size(); ++i)
        if (Pairs[i].FolderID == FolderID)
            return Pairs[i].MessageID;
    return {};
}

void CDO_SetMessageID(std::vector<OutlookIDPaar>& Pairs, const std::string& FolderID, const std::string& MessageID)
{
    // Without this the new pair would land at index 0, where the loops starting at 1 never find
    // it.
    if (Pairs.empty())
        Pairs.emplace_back();
    for (size_t i = 1; i < Pairs.size(); ++i)
        if (Pairs[i].FolderID == FolderID) {
            // Replacing in place keeps the order of the pairs in the marker.
            Pairs[i].MessageID = MessageID;
            return;
        }
    Pairs.push_back(OutlookIDPaar{FolderID, MessageID});
}

// ---- contact fields -----------------------------------------------------

namespace {

// Where a contact field lives in the vCard: by MAPI tag or by named id and
// property set.
struct Feldort {
    std::uint32_t tag;      // 0 for a named field
    const char* name;       // named id, "" for a tag field
    const char* propSet;
    std::string messaging::Contact::*feld;  // nullptr: no place in the vCard
};

// Both 0x8084 and 0x8083 lead to email, so the later write wins. An id without a row, such as
// 0x8022, is answered as unsupported.
const Feldort kFelder[] = {
    {0x3001001F, "", "", &messaging::Contact::formattedName},
    {0x3A11001E, "", "", &messaging::Contact::familyName},
    {0x3A4F001F, "", "", &messaging::Contact::nickname},
    {0x3A16001F, "", "", &messaging::Contact::organization},
    {0, "0x8046", PSETID_Address, &messaging::Contact::locality},
    {0, "0x8045", PSETID_Address, &messaging::Contact::street},
    {0, "0x804A", PSETID_Address, &messaging::Contact::postOfficeBox},
    {0, "0x8048", PSETID_Address, &messaging::Contact::postalCode},
    {0, "0x8049", PSETID_Address, &messaging::Contact::country},
    {0x3A08001E, "", "", &messaging::Contact::workPhone},
    {0x3A09001E, "", "", &messaging::Contact::homePhone},
    {0x3A24001E, "", "", &messaging::Contact::fax},
    {0, "0x8084", PSETID_Address, &messaging::Contact::email},
    {0, "0x8083", PSETID_Address, &messaging::Contact::email},
    {0x3A51001F, "", "", &messaging::Contact::url},
    {0, "0x8535", PSETID_Common, &messaging::Contact::vatNumber},
    {0x1000001E, "", "", &messaging::Contact::note},
};

std::string messaging::Contact::*feldVon(const base::Variant& id, const std::string& propSet)
{
    if (propSet.empty()) {
        if (!id.isNumberType())
            return nullptr;
        // Going through 64 bits lets a negative id wrap to its unsigned form: -1 becomes
        // 0xFFFFFFFF.
        const auto tag = static_cast<std::uint32_t>(static_cast<std::int64_t>(id.numberValue()));
        for (const Feldort& f : kFelder)
            if (f.tag && f.tag == tag)
                return f.feld;
        return nullptr;
    }
    const std::string name = base::CStr(id);
    // Case is ignored for the id, so "0x804a" finds "0x804A", but the property set must match
    // exactly.
    for (const Feldort& f : kFelder)
        if (!f.tag && base::UCase(name) == base::UCase(f.name) && propSet == f.propSet)
            return f.feld;
    return nullptr;
}

}  // namespace

base::Variant CDO_GetFieldValue(const messaging::Contact& Message, const base::Variant& Id, const std::string& PropSet)
{
    const auto feld = feldVon(Id, PropSet);
    // The null test must come first, since a null member pointer may not be applied to the
    // contact.
    if (!feld || (Message.*feld).empty())
        return base::Variant();
    return base::Variant(Message.*feld);
}

std::int32_t CDO_SetFieldValue(messaging::Contact& Message, const base::Variant& Id, const base::Variant& Value,
                               const std::string& PropSet)
{
    const auto feld = feldVon(Id, PropSet);
    if (!feld)
        return MAPI_E_NO_SUPPORT;
    // Determined before the assignment, which would hide whether the field was blank.
    // MAPI_E_NOT_FOUND is no failure here: the value is written either way.
    const std::int32_t rc = (Message.*feld).empty() ? MAPI_E_NOT_FOUND : 0;
    Message.*feld = base::CStr(Value);
    return rc;
}

}  // namespace address
