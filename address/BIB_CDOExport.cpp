// The synchronisation of marked addresses with one address book and its
// protocol. Every write to a contact is conditional (If-None-Match on a
// new one, If-Match with the ETag read on an update); a refused write or a
// lookup that failed for another reason than "not found" leaves contact,
// marker and address as they were and becomes a protocol line.
#include "address/BIB_CDO.h"

#include "address/ADRAuswahl.h"
#include "address/ADRV3Cls.h"
#include "address/Fenster_p.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "platform/messaging/Session.h"
#include "printing/DruckEinrichtung.h"
#include "printing/Legendenwerte.h"
#include "printing/ProtokollDruck.h"
#include "printserver/PrevoraCls.h"

namespace address {

namespace {

constexpr const char* kTitel = "Protokoll für Adressen";
constexpr const char* kFortschritt = "Adressen werden exportiert";

struct Protokoll {
    std::shared_ptr<prevora::PrevoraCls> pp;
    bool fehlerKopf = false;  // the heading of the lines below is written

    // A line of an address that was not synchronised, under its own
    // heading (written with the first such line).
    void fehler(const std::string& text)
    {
        if (!fehlerKopf)
            zeile(2, "4", "Nicht abgeglichene Adressen.");
        fehlerKopf = true;
        zeile(2, "40000", text);
    }

    void zeile(std::int16_t aktion, const std::string& schluessel, const std::string& text)
    {
        std::string s = schluessel;
        base::Variant inhalt(text);
        bool erstAmEnde = false;
        printing::ProtokollDruck(aktion, s, inhalt, std::nullopt, base::Variant(false), std::nullopt, pp, erstAmEnde);
    }
    void drucken()
    {
        std::int16_t aktion = 32;
        std::string s;
        base::Variant inhalt;
        bool erstAmEnde = false;
        printing::ProtokollDruck(aktion, s, inhalt, std::nullopt, base::Variant(true), std::nullopt, pp, erstAmEnde);
    }
};

bool nimmtTeil(std::int16_t modus, std::int16_t flag)
{
    switch (modus) {
    case 0: return true;
    case 1: return flag != 0;
    default: return false;
    }
}

std::string reason(const messaging::Answer& a)
{
    switch (a.outcome) {
    case messaging::Outcome::Conflict:
        return "Kontakt wurde inzwischen an anderer Stelle geändert, nicht überschrieben";
    case messaging::Outcome::Refused:
        return "Zugriff auf den Kontakt verweigert";
    case messaging::Outcome::NotFound:
        return "Kontakt nicht gefunden";
    case messaging::Outcome::Ok:
    case messaging::Outcome::Failed:
        break;
    }
    return a.text.empty() ? std::string("Fehler") : a.text;
}

// Writes the fields of the address into the contact, in the order of the
// field map.
void adresseInKontakt(ADRV3Cls& adr, messaging::Contact& k, const std::string& name, const std::string& firma)
{
    using base::Variant;
    CDO_SetFieldValue(k, Variant(static_cast<std::int32_t>(0x3001001F)), Variant(name));
    CDO_SetFieldValue(k, Variant(static_cast<std::int32_t>(0x3A11001E)), Variant(firma));
    CDO_SetFieldValue(k, Variant(static_cast<std::int32_t>(0x3A4F001F)), Variant(adr.Nr()));
    CDO_SetFieldValue(k, Variant(static_cast<std::int32_t>(0x3A16001F)), Variant(firma));
    CDO_SetFieldValue(k, Variant("0x8046"), Variant(adr.Ort()), PSETID_Address);
    CDO_SetFieldValue(k, Variant("0x8045"), Variant(adr.Str()), PSETID_Address);
    CDO_SetFieldValue(k, Variant("0x804A"), Variant(adr.pf()), PSETID_Address);
    CDO_SetFieldValue(k, Variant("0x8048"), Variant(adr.PLZ()), PSETID_Address);
    CDO_SetFieldValue(k, Variant("0x8049"), Variant(adr.GetLänderCodeName(1, adr.LndKen())), PSETID_Address);
    CDO_SetFieldValue(k, Variant("0x8022"), Variant(static_cast<std::int32_t>(2)), PSETID_Address);
    CDO_SetFieldValue(k, Variant(static_cast<std::int32_t>(0x3A08001E)), Variant(adr.Tel1()));
    CDO_SetFieldValue(k, Variant(static_cast<std::int32_t>(0x3A09001E)), Variant(adr.Tel2()));
    CDO_SetFieldValue(k, Variant(static_cast<std::int32_t>(0x3A24001E)), Variant(adr.Fax()));
    CDO_SetFieldValue(k, Variant("0x8084"), Variant(adr.Email()), PSETID_Address);
    CDO_SetFieldValue(k, Variant("0x8083"), Variant(adr.Email()), PSETID_Address);
    CDO_SetFieldValue(k, Variant("0x8082"), Variant("SMTP"), PSETID_Address);
    CDO_SetFieldValue(k, Variant(static_cast<std::int32_t>(0x3A51001F)), Variant(adr.www()));
    CDO_SetFieldValue(k, Variant("0x8535"), Variant(adr.UIDNr()), PSETID_Common);
    CDO_SetFieldValue(k, Variant(static_cast<std::int32_t>(0x1000001E)), Variant(adr.AnmTxt()));
    CDO_SetFieldValue(k, Variant("0x8005"), Variant(name), PSETID_Address);
    CDO_SetFieldValue(k, Variant("0x8006"), Variant(static_cast<std::int32_t>(-1)), PSETID_Address);
}

// Reads the contact's fields into the address: city, street, postal code,
// country (only from a non-empty name), post office box, telephones, fax,
// e-mail, home page, VAT number, note. A field the contact lacks clears
// the address's.
void kontaktInAdresse(const messaging::Contact& k, ADRV3Cls& adr)
{
    using base::Variant;
    const auto text = [&k](const Variant& id, const std::string& set = {}) {
        return base::CStr(CDO_GetFieldValue(k, id, set));
    };
    adr.setOrt(text(Variant("0x8046"), PSETID_Address));
    adr.setStr(text(Variant("0x8045"), PSETID_Address));
    adr.setPLZ(text(Variant("0x8048"), PSETID_Address));
    const std::string land = text(Variant("0x8049"), PSETID_Address);
    if (!land.empty())
        adr.setLndKen(adr.GetLänderIDName(land));
    adr.setPf(text(Variant("0x804A"), PSETID_Address));
    adr.setTel1(text(Variant(static_cast<std::int32_t>(0x3A08001E))));
    adr.setTel2(text(Variant(static_cast<std::int32_t>(0x3A09001E))));
    adr.setFax(text(Variant(static_cast<std::int32_t>(0x3A24001E))));
    adr.setEmail(text(Variant("0x8084"), PSETID_Address));
    adr.setWww(text(Variant(static_cast<std::int32_t>(0x3A51001F))));
    adr.setUIDNr(text(Variant("0x8535"), PSETID_Common));
    adr.setAnmTxt(text(Variant(static_cast<std::int32_t>(0x1000001E))));
}

void adresseAbgleichen(ADRV3Cls& adr, messaging::AddressBook& ziel, std::int16_t sieger, std::int16_t namensModus,
                       std::int16_t exportModus, std::int16_t abgleichModus, Protokoll& prot)
{
    std::string marke;
    adr.OutlookID(1, marke);
    CDO_ReadSyncMarker(marke, gOutlookIDs);
    // What the address takes from the contact (its note, its Outlook ids)
    // goes into new blocks, and the record written last points to them: a
    // run cut short leaves the address on file whole, as it was.
    adr.KettenNeuSchreiben();
    std::string kontaktId = CDO_FindMessageID(gOutlookIDs, ziel.url());

    const std::string protText = base::Trim(adr.Nr()) + " - " + base::Trim(adr.Nam1()) + ", " +
                                 adr.GetLänderCodeName(2, adr.LndKen()) + " " + adr.PLZ() + " " + adr.Ort();

    messaging::Card karte;
    if (!kontaktId.empty()) {
        const messaging::Answer a = ziel.read(kontaktId, karte);
        if (a.outcome == messaging::Outcome::NotFound) {
            // Deleted in the address book: made again when the address takes part.
            kontaktId.clear();
            CDO_SetMessageID(gOutlookIDs, ziel.url(), "");
        } else if (!a.ok()) {
            // Neither treated as missing nor written: the contact may still exist.
            if (nimmtTeil(abgleichModus, adr.ImpOutL()))
                prot.fehler(protText + ": " + reason(a));
            return;
        }
    }
    const bool gepaart = !kontaktId.empty();
    if (!(gepaart ? nimmtTeil(abgleichModus, adr.ImpOutL()) : nimmtTeil(exportModus, adr.ExpOutL())))
        return;

    const std::string nam1 = base::Trim(adr.Nam1());
    std::string name;
    switch (namensModus) {
    case 1: name = base::Trim(nam1); break;
    case 2: name = base::Trim(nam1 + " " + base::Trim(adr.Nam2())); break;
    default: name = base::Trim(base::Trim(adr.Nr())); break;
    }
    const std::string firma = base::Trim(nam1 + " " + base::Trim(adr.Nam2()) + " " + base::Trim(adr.Nam3()));

    if (!gepaart || sieger == 0) {
        if (!gepaart)
            karte = messaging::Card{};
        adresseInKontakt(adr, karte.contact, name, firma);
        const messaging::Answer a = gepaart ? ziel.update(karte) : ziel.create(karte);
        if (!a.ok()) {
            prot.fehler(protText + ": " + reason(a));
            core::TraceIf2("BIB_CDO", "Contact not written: {1} {2}", base::Variant(karte.url), base::Variant(a.text),
                           4);
            return;
        }
        prot.zeile(2, gepaart ? "20000" : "10000", protText);
        CDO_SetMessageID(gOutlookIDs, ziel.url(), karte.url);
        std::string neu = CDO_BuildSyncMarker(gOutlookIDs);
        adr.OutlookID(2, neu);
    } else {
        prot.zeile(2, "30000", protText);
        kontaktInAdresse(karte.contact, adr);
    }
    adr.PutADR();
}

}  // namespace

void CDO_ExportADRtoOutLook(messaging::AddressBook* TargetFolder, std::int16_t KonfliktSieger,
                            std::int16_t NamensModus, grid::Spread& SS, std::int16_t ExportModus,
                            std::int16_t AbgleichModus)
{
    Protokoll prot;
    auto pp = prevora::PrevoraCls::create();
    pp->setDruckkopfdatei(core::glExePf + core::glPPDruckKopfFile + ".dkf");
    pp->setDruckkopfname("Standard_02");
    pp->SetKopfVars(KopfOhneProjekt(kTitel));
    printing::gLegKey.clear();
    pp->setLegendenHöhe(0);
    printing::SetDruckFuss(*pp, prevora::PP_STANDARD_FUSS);
    printing::SetDruckEinstellungen(*pp, true);
    prevora::PREVORA_PREVIEWMODE modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    const bool gestartet = pp->StartDoc(modus, 1, kTitel, "H", prevora::TYPE_NORMAL);
    prot.pp = pp;

    prot.zeile(1, "", kTitel);
    prot.zeile(2, "1", "In Outlook neu angelegte Adressen.");
    prot.zeile(2, "2", "In Outlook aktualisierte Adressen.");
    prot.zeile(2, "3", "In Zelm Primeva aktualisierte Adressen.");

    auto adr = std::make_unique<ADRV3Cls>();
    if (adr->OpenADR(100)) {
        const std::int32_t zeilen = SS.MaxRows();
        core::StatusBar_Handler(1, 2, zeilen, kFortschritt);
        if (!TargetFolder) {
            forms::MsgBox("Synchronisation der Daten nicht möglich!", forms::vbCritical, forms::App().Title);
        } else {
            for (std::int32_t i = 1; i <= zeilen; ++i) {
                if (!ZeileGewaehlt(SS, i))
                    continue;
                // By the row's match code as the file holds it now, not by
                // the record number the selection noted.
                if (adr->LeseADRvonMatch(SS.cellText(2, i)) == 0)
                    continue;
                if (i % 10 == 0)
                    core::StatusBar_Handler(2, i, zeilen, kFortschritt);
                adresseAbgleichen(*adr, *TargetFolder, KonfliktSieger, NamensModus, ExportModus, AbgleichModus,
                                  prot);
            }
        }
        core::StatusBar_Handler(3, 0, 0, "");
        adr->CloseADR();
    }
    adr.reset();
    prot.drucken();
    if (gestartet) {
        pp->EndDoc();
        pp->Show(true);
    }
    pp->Quit();
}

}  // namespace address
