// BIB_CDO: the program's one messaging session and what runs through it:
// log-on with the user's default profile, log-off, the installation test,
// one mail through the profile's mail server, and the synchronisation of
// marked addresses with the contacts of one address book.
//
// The session (gCDOSession) is a messaging::Session: a profile names a
// CardDAV account (or a local folder of .vcf files); its password is in
// the secret store while the user keeps it, otherwise asked for at each
// log-on by BIB_CDOAnmeldenFrm. CDO_LogOn returns True when the log-on
// FAILED (its callers test it so).
//
// Pairing of an address with its contacts: the address's marker text
// (ADRV3Cls::OutlookID) "<V1.0>" { "<F>" folder id "</F><M>" contact id
// "</M>" } "</V1.0>", one pair per address book, in the order the books
// were first used; ids are the URLs of book and contact.
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ADRV3Cls;

namespace grid {
class Spread;
}

namespace messaging {
class Session;
class AddressBook;
struct Contact;
}  // namespace messaging

namespace address {

// The program's single session; nullptr before the first log-on and after
// a log-off. A failed log-on leaves a session that is not logged on.
extern std::unique_ptr<messaging::Session> gCDOSession;

// The registry key (current user) of the messaging profiles: below
// "SOFTWARE\Microsoft\WINDOWS NT\CURRENTVERSION" on the NT family (glOS
// containing "NT"), else below "SOFTWARE\Microsoft".
std::string CDO_ProfilesKey();
// The user's default profile (value "DefaultProfile" of the profiles key);
// empty when missing.
std::string CDO_GetDefaultProfile();
// Creates gCDOSession and logs it on with the profile. A missing profile,
// a missing password or a refused log-on opens the log-on dialog (again,
// with the reason) until the log-on succeeds or the user cancels. True
// when the log-on failed, False when the session is logged on.
bool CDO_LogOn(const std::string& ProfileName);
// Logs the session off and releases it; never fails.
void CDO_LogOff();
// True when value ValueName of the HKEY_LOCAL_MACHINE key
// "SOFTWARE\Microsoft\Windows Messaging Subsystem" holds "1".
bool CDO_IsMessagingAvailable(const std::string& ValueName);
// One mail through the profile's mail server ("SMTP-Server"), logged on
// with the profile's user and password (over TLS only, certificates as the
// serial e-mail trusts them); sender the user's e-mail address.
// AttachmentPaths not an array: no attachments; else AttachmentNames must
// have the same bounds (else False, nothing sent). True when the server
// took the mail. RecipientName is not used.
bool CDO_SendMail(messaging::Session* Session, const std::string& RecipientName, const std::string& RecipientAddress,
                  const std::string& Subject, const std::string& Body, const base::Variant& AttachmentPaths,
                  const base::Variant& AttachmentNames);

// ---- synchronisation -----------------------------------------------------

struct OutlookIDPaar {
    std::string FolderID;
    std::string MessageID;
};

// The pairs of the address in progress (index 0 unused, pairs from 1).
extern std::vector<OutlookIDPaar> gOutlookIDs;

// Fills pairs from a marker; no pairs for an empty or malformed marker,
// parsing stops at the first incomplete pair.
void CDO_ReadSyncMarker(const std::string& Marker, std::vector<OutlookIDPaar>& Pairs);
// The marker of the pairs; pairs with a blank folder or contact id are left
// out.
std::string CDO_BuildSyncMarker(const std::vector<OutlookIDPaar>& Pairs);
// The contact id paired with FolderID (exact comparison); empty when none.
std::string CDO_FindMessageID(const std::vector<OutlookIDPaar>& Pairs, const std::string& FolderID);
// Sets the contact id of FolderID's pair, appending a pair when there is
// none.
void CDO_SetMessageID(std::vector<OutlookIDPaar>& Pairs, const std::string& FolderID, const std::string& MessageID);

// MAPI's "not found", the answer for a field or contact that does not exist.
inline constexpr std::int32_t MAPI_E_NOT_FOUND = static_cast<std::int32_t>(0x8004010F);
// A field this system's contacts do not keep.
inline constexpr std::int32_t MAPI_E_NO_SUPPORT = static_cast<std::int32_t>(0x80040102);
inline constexpr const char* PSETID_Address = "0420060000000000C000000000000046";
inline constexpr const char* PSETID_Common = "0820060000000000C000000000000046";

// A contact field by MAPI tag (Id a number, PropSet empty) or named id text
// with its property set, as the vCard keeps it. Empty when the contact has
// no such field (or it is blank).
base::Variant CDO_GetFieldValue(const messaging::Contact& Message, const base::Variant& Id,
                                const std::string& PropSet = {});
// Sets the field: 0 when it held a value (replaced), MAPI_E_NOT_FOUND when
// it was blank (added), MAPI_E_NO_SUPPORT for a field the vCard has no
// place for (nothing written).
std::int32_t CDO_SetFieldValue(messaging::Contact& Message, const base::Variant& Id, const base::Variant& Value,
                               const std::string& PropSet = {});

// Synchronises every marked row of SS (column 1 True, record number in
// column 8) with TargetFolder (nullptr: "Synchronisation der Daten nicht
// möglich!", nothing processed) and shows the protocol "Protokoll für
// Adressen" in the print preview. KonfliktSieger 0 the program wins, 1
// the contacts win; NamensModus 0 Nr, 1 Nam1, 2 Nam1 Nam2; ExportModus
// (addresses without a contact in the book) and AbgleichModus (addresses
// with one): 0 all, 1 those flagged ExpOutL / ImpOutL, 2 none. A refused
// write or a failed lookup is a protocol line under "Nicht abgeglichene
// Adressen."; no address is ever written into a contact other than its own
// or a new one.
void CDO_ExportADRtoOutLook(messaging::AddressBook* TargetFolder, std::int16_t KonfliktSieger,
                            std::int16_t NamensModus, grid::Spread& SS, std::int16_t ExportModus,
                            std::int16_t AbgleichModus);

}  // namespace address
