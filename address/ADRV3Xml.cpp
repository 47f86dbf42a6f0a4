// Export and import of addresses as XML files (element tree below), through
// the streaming reader and writer of platform/xml: one address at a time is
// in memory, however long the file.
//
// Tree of one address, in document order (leaves after the colon):
//   Adresse
//     Adressdaten: MATCH KdNr Anr UIDNr Nam1 Nam2 Nam3 STr pf PLZ Ort LandID
//                  Land Tel1 Tel2 Fax Email www OutlookExp OutlookSync AdressArt
//     Anmerkungen: Text, Bankverbindung (BaNa Blz Ktn),
//                  Zahlungsbedingungen (s1 s2 s3 each t p; ZA KuKa ReMatch
//                  MitgliedsNr KostenstellenNr)
//     Branchen (with a branch among slots 1..10): Branche* (ZeilenNr Nummer
//                  Bezeichnung), Qualitaetsmerkmale (Herold KSV FBNr LiefNr Bon
//                  FGr QKen KundeSeit)
//     Ansprechpersonen (chain A set): Ansprechperson* (AnPe_Anr AnPe_Nam1
//                  AnPe_Nam2 AnPe_Fkt AnPe_AbT AnPe_GDat AnPe_Tel1 AnPe_Tel2
//                  AnPe_Email AnPe_Fax AnPe_Sex AnPe_Hob AnPe_Kenn AnPe_Text)
//     weiterenAdressen (chain W set): weiterenAdresse* (ZeilenNr MATCH Anmerkung)
//     Kontakte (chain K set): Kontakt* (Dat Zeit Art Them Ansp Wer nxtD nxtZ
//                  nxtArt nxtAnsp Stat Anmerkung)
// Texts lose their trailing blanks; integers are plain decimals; day and time
// numbers are written as the numbers they are; the percentages p in the
// user's number format; KundeSeit as "dd.mm.yyyy".
#include "address/ADRV3Cls.h"

#include "address/ADRV3Cls_p.h"
#include "address/XMLAdressen.h"
#include "address/XMLAdressen_p.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "platform/xml/Xml.h"
#include "printserver/PrevoraCls.h"
#include "ui/frmPosCmDialog.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace address {

namespace {

constexpr const char* kExportTitel = "XML Export von Adressdaten";

core::SatzDaten daten(const std::string& s) { return {s.data(), s.size()}; }

std::string feldText(const std::string& block, const ADRFeld& f)
{
    return base::RTrim(core::SF_GetText(daten(block), f.offset, f.breite));
}
std::string zahl(std::int64_t v) { return std::to_string(v); }

// The customer-since date as the export writes it: empty for no date and for
// day numbers the date conversion does not show.
std::string kundeSeitText(std::int32_t tag)
{
    if (tag == 0 || tag <= -20000 || tag >= 31000)
        return {};
    return base::Trim(core::G_Num2Datum(tag));
}

// Progress display and pointer, ended on every way out of a run.
struct Fortschritt {
    bool läuft = false;
    void start(std::int32_t von, std::int32_t bis, const std::string& kommentar)
    {
        core::StatusBar_Handler(1, von, bis, kommentar);
        läuft = true;
    }
    ~Fortschritt()
    {
        if (läuft)
            core::StatusBar_Handler(3, 0, 0, "");
        forms::Screen().setMousePointer(forms::vbDefault);
    }
};

// A file beside the target that is removed unless it was moved into place.
struct TempDatei {
    std::string pfad;
    ~TempDatei()
    {
        if (!pfad.empty()) {
            std::error_code ec;
            std::filesystem::remove(pfad, ec);
        }
    }
};

} // namespace

void XMLLadeFehlerZeigen(const xml::ParseError& e)
{
    const std::string crlf = "\r\n";
    forms::MsgBox("Error #: " + std::to_string(e.code) + ": " + e.reason + crlf + "Zeile #: " +
                      std::to_string(e.line) + crlf + "Position in Zeile: " + std::to_string(e.column) + crlf +
                      "Position In File: " + std::to_string(e.filePosition) + crlf + "Source Text: " + e.sourceText +
                      crlf + "Document URL: " + e.url + crlf,
                  forms::vbOKOnly);
}

std::string XMLVorlageInhalt()
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Adressen Version=\"4.00\"/>\r\n";
}

void XMLVorlageInstallieren(const std::string& ordner)
{
    const std::string pfad = ordner + XMLVorlageName;
    std::error_code ec;
    if (std::filesystem::exists(pfad, ec))
        return;
    // Through a temporary file: a template cut short by a failed write would
    // count as installed and never be written again.
    files::writeFileReplacing(pfad, XMLVorlageInhalt(), "XMLVorlageInstallieren");
}

// ---- export -----------------------------------------------------------------

void ADRV3Cls::xmlAdresseSchreiben(xml::Writer& w)
{
    const auto t = [&](const ADRFeld& f) { return textGetrimmt(f); };
    const auto i16 = [&](std::size_t o) { return zahl(core::SF_GetI16(daten(satz_), o)); };
    const auto i32 = [&](std::size_t o) { return zahl(core::SF_GetI32(daten(satz_), o)); };
    const auto prozent = [&](std::size_t o) { return base::CStr(base::Variant(core::SF_GetF64(daten(satz_), o))); };

    w.start("Adresse");
    w.start("Adressdaten");
    w.leaf("MATCH", t(feld::Nr));
    w.leaf("KdNr", t(feld::KdNr));
    w.leaf("Anr", t(feld::Anr));
    w.leaf("UIDNr", t(feld::UIDNr1));
    w.leaf("Nam1", t(feld::Nam1));
    w.leaf("Nam2", t(feld::Nam2));
    w.leaf("Nam3", t(feld::Nam3));
    w.leaf("STr", t(feld::Str));
    w.leaf("pf", t(feld::pf));
    w.leaf("PLZ", t(feld::PLZ));
    w.leaf("Ort", t(feld::Ort));
    const std::string land = text(feld::LndKen);
    w.leaf("LandID", base::Trim(land));
    w.leaf("Land", GetLänderCodeName(1, land));
    w.leaf("Tel1", t(feld::Tel1));
    w.leaf("Tel2", t(feld::Tel2));
    w.leaf("Fax", t(feld::Fax));
    w.leaf("Email", t(feld::Email));
    w.leaf("www", t(feld::www));
    w.leaf("OutlookExp", i16(offExpOutL));
    w.leaf("OutlookSync", i16(offImpOutL));
    w.leaf("AdressArt", i16(offAdrArt));
    w.end();

    w.start("Anmerkungen");
    w.leaf("Text", AnmTxt());
    w.start("Bankverbindung");
    w.leaf("BaNa", t(feld::BaNa));
    w.leaf("Blz", t(feld::Blz));
    w.leaf("Ktn", t(feld::Ktn));
    w.end();
    w.start("Zahlungsbedingungen");
    const std::pair<std::size_t, std::size_t> stufen[] = {{offS1t, offS1p}, {offS2t, offS2p}, {offS3t, offS3p}};
    const char* stufenName[] = {"s1", "s2", "s3"};
    for (int k = 0; k < 3; ++k) {
        w.start(stufenName[k]);
        w.leaf("t", i16(stufen[k].first));
        w.leaf("p", prozent(stufen[k].second));
        w.end();
    }
    w.leaf("ZA", t(feld::ZA));
    w.leaf("KuKa", t(feld::KuKa));
    w.leaf("ReMatch", t(feld::ReMatch));
    w.leaf("MitgliedsNr", t(feld::MtgNr));
    w.leaf("KostenstellenNr", t(feld::KoStNr));
    w.end();
    w.end();

    Tabelle<2> bra(11);
    std::int16_t anzahl = 0;
    GetAdrBra(bra, anzahl);
    if (anzahl > 0) {
        w.start("Branchen");
        int zeile = 0;
        for (std::size_t i = 1; i <= 10; ++i) {
            const std::string nummer = base::RTrim(bra[i][1]);
            if (nummer.empty())
                continue;
            w.start("Branche");
            w.leaf("ZeilenNr", zahl(++zeile));
            w.leaf("Nummer", nummer);
            w.leaf("Bezeichnung", base::RTrim(bra[i][2]));
            w.end();
        }
        w.start("Qualitaetsmerkmale");
        w.leaf("Herold", t(feld::Herold));
        w.leaf("KSV", t(feld::KSV));
        w.leaf("FBNr", t(feld::FBNr));
        w.leaf("LiefNr", t(feld::LiefNr));
        w.leaf("Bon", i16(offBon));
        w.leaf("FGr", i32(offFGr));
        w.leaf("QKen", i16(offQKen));
        w.leaf("KundeSeit", kundeSeitText(core::SF_GetI32(daten(satz_), offKdSeit)));
        w.end();
        w.end();
    }

    if (ketteStart(offKettePersonen) != 0) {
        std::int16_t n = 0;
        GetAnspPers(n);
        w.start("Ansprechpersonen");
        for (std::int32_t k = 1; k <= n; ++k) {
            const std::string& p = person(k);
            w.start("Ansprechperson");
            w.leaf("AnPe_Anr", feldText(p, person::apAnr));
            w.leaf("AnPe_Nam1", feldText(p, person::apNam1));
            w.leaf("AnPe_Nam2", feldText(p, person::apNam2));
            w.leaf("AnPe_Fkt", feldText(p, person::apFkt));
            w.leaf("AnPe_AbT", feldText(p, person::apAbt));
            w.leaf("AnPe_GDat", zahl(core::SF_GetI32(daten(p), person::offGDat)));
            w.leaf("AnPe_Tel1", feldText(p, person::apTel1));
            w.leaf("AnPe_Tel2", feldText(p, person::apTel2));
            w.leaf("AnPe_Email", feldText(p, person::apEmail));
            w.leaf("AnPe_Fax", feldText(p, person::apFax));
            w.leaf("AnPe_Sex", feldText(p, person::apSex));
            w.leaf("AnPe_Hob", feldText(p, person::apHob));
            w.leaf("AnPe_Kenn", feldText(p, person::apKenn));
            std::int32_t z = core::SF_GetI32(daten(p), person::offzAnm);
            std::string notiz;
            apAnmTxt(1, z, notiz);
            w.leaf("AnPe_Text", notiz);
            w.end();
        }
        w.end();
    }

    if (ketteStart(offKetteWeitere) != 0) {
        Tabelle<2> wAdr(51);
        GetwAdr(wAdr);
        w.start("weiterenAdressen");
        for (std::size_t k = 1; k <= 50; ++k) {
            if (wAdr[k][1].empty())
                continue;  // rows the chain did not fill
            w.start("weiterenAdresse");
            w.leaf("ZeilenNr", zahl(std::int64_t(k)));
            w.leaf("MATCH", base::RTrim(wAdr[k][1]));
            w.leaf("Anmerkung", base::RTrim(wAdr[k][2]));
            w.end();
        }
        w.end();
    }

    if (ketteStart(offKetteKontakte) != 0) {
        std::int16_t n = 0;
        GetKont(n);
        w.start("Kontakte");
        for (std::int32_t k = 1; k <= n; ++k) {
            const std::string& b = kontakt(k);
            const auto ki32 = [&](std::size_t o) { return zahl(core::SF_GetI32(daten(b), o)); };
            const auto ki16 = [&](std::size_t o) { return zahl(core::SF_GetI16(daten(b), o)); };
            w.start("Kontakt");
            w.leaf("Dat", ki32(kontakt::offDat));
            w.leaf("Zeit", ki32(kontakt::offZeit));
            w.leaf("Art", ki16(kontakt::offArt));
            w.leaf("Them", feldText(b, kontakt::koThem));
            w.leaf("Ansp", feldText(b, kontakt::koAnsp));
            w.leaf("Wer", feldText(b, kontakt::koWer));
            w.leaf("nxtD", ki32(kontakt::offNxtD));
            w.leaf("nxtZ", ki32(kontakt::offNxtZ));
            w.leaf("nxtArt", ki16(kontakt::offNxtArt));
            w.leaf("nxtAnsp", feldText(b, kontakt::konxtAnsp));
            w.leaf("Stat", ki16(kontakt::offStat));
            std::int32_t z = core::SF_GetI32(daten(b), kontakt::offzAnm);
            std::string notiz;
            KoAnmTxt(1, z, notiz);
            w.leaf("Anmerkung", notiz);
            w.end();
        }
        w.end();
    }
    w.end();
}

void ADRV3Cls::XML_Export(grid::Spread& SS)
{
    // 1. The target file; a cancel ends the export with nothing written,
    // other errors of the dialog leave the name as the dialog had it.
    std::string ziel;
    {
        ui::frmPosCmDialog host(6400, 4000);
        forms::CommonDialog& dlg = host.ComDial1;
        dlg.Flags = forms::cdlOFNOverwritePrompt | forms::cdlOFNHideReadOnly;
        dlg.InitDir = core::glExpPf;
        dlg.DialogTitle = kExportTitel;
        dlg.FileName = "Adressen";
        dlg.Filter = "XML|*.XML";
        dlg.CancelError = true;
        try {
            dlg.ShowSave();
        } catch (const base::RuntimeError& e) {
            if (e.number() == forms::cdlCancel)
                return;
            // Any other failure of the dialog: go on with its file name.
        }
        ziel = dlg.FileName;
    }

    // 2. The template copy, beside the target: the target itself is only
    // replaced once the new file is complete.
    const std::string vorlage = core::glAdrPf + XMLVorlageName;
    const std::filesystem::path zielPfad(ziel);
    TempDatei temp;
    temp.pfad = (zielPfad.parent_path() / ("." + zielPfad.filename().string() + ".tmp")).string();
    if (!core::D_FileCopy(vorlage, temp.pfad)) {
        forms::MsgBox("Die Datei " + vorlage + " konnte nicht kopiert werden!", forms::vbExclamation | forms::vbOKOnly,
                      std::string(kExportTitel));
        return;
    }

    // 3. Load: the copy must be a readable document.
    xml::Prolog prolog;
    long kinder = 0;
    xml::ParseError fehler;
    if (!xml::checkFile(temp.pfad, prolog, kinder, fehler)) {
        XMLLadeFehlerZeigen(fehler);
        return;
    }

    // 4. Prepare.
    Fortschritt fortschritt;
    forms::Screen().setMousePointer(forms::vbHourglass);
    BRAVerzInit();
    const std::int32_t zeilen = SS.MaxRows();
    fortschritt.start(1, zeilen, "Adressen werden exportiert");

    // 5. Rows.
    xml::Writer w(temp.pfad, prolog);
    for (std::int32_t row = 1; row <= zeilen; ++row) {
        base::Variant v;
        SS.GetText(1, row, v);
        double mark = 0;
        if (!base::parseLocaleNumber(base::CStr(v), mark) || mark != -1)
            continue;
        if (row % 10 == 0) {
            core::StatusBar_Handler(2, row, 0, "");
            forms::DoEvents();
        }
        // By the row's match code as the file holds it now: the record
        // number the selection noted names another address once another
        // workstation inserted or deleted since. An address deleted since
        // is left out.
        SS.GetText(2, row, v);
        if (LeseADRvonMatch(base::CStr(v)) == 0)
            continue;
        xmlAdresseSchreiben(w);
    }

    // 6. Finish: the complete file takes the target's place.
    w.finish();
    std::error_code ec;
    std::filesystem::rename(temp.pfad, ziel, ec);
    if (ec)
        base::raiseError(75, "XML_Export | " + ziel);
    temp.pfad.clear();
    core::StatusBar_Handler(3, 0, 0, "");
    fortschritt.läuft = false;
    forms::Screen().setMousePointer(forms::vbDefault);
    forms::MsgBox("Export abgeschlossen", forms::vbInformation | forms::vbOKOnly, std::string(kExportTitel));
}

} // namespace address
