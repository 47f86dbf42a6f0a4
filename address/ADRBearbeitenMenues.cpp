// The address window's print, query, data-exchange and help menus. Each
// command hands the window's address object or the shown address to another
// window and brings the window back in step with the address file after it.
// Items whose windows are not part of this program yet stay disabled (see
// the README); their entries are kept so that those windows only need to
// enable them.
#include "address/ADRBearbeitenFrm.h"

#include "address/ADEtDrFrm.h"
#include "address/ADEtOptFrm.h"
#include "address/ADRAuswahl.h"
#include "address/ADRBranchenDruckFrm.h"
#include "address/BIB_CDO.h"
#include "address/ADRDruckenFrm.h"
#include "address/ADREtiketten.h"
#include "address/ADRKontAbfraFrm.h"
#include "address/ADRKontakeDruckFrm.h"
#include "address/ADRSBDruckenFrm.h"
#include "address/ADRV3Cls.h"
#include "address/ADRXMLImportFrm.h"
#include "address/Fenster_p.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4AllgemCls.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"

#include <functional>
#include <utility>

namespace address {

namespace {

// The known-document bit of the address-list print templates.
constexpr std::int32_t kAdressListenVorlagen = 128;

std::function<void(std::int32_t)>& druckvorlagenÖffner()
{
    static std::function<void(std::int32_t)> öffner;
    return öffner;
}

} // namespace

void ADRBearbeitenFrm::setDruckvorlagenÖffner(std::function<void(std::int32_t visibleDocTypes)> öffner)
{
    druckvorlagenÖffner() = std::move(öffner);
}

void ADRBearbeitenFrm::MenüsAufbauen()
{
    static const char* const kDruck[] = {"&Adressenliste ...", "&Druckvorlagen bearbeiten ...", "-",
                                         "&Serienbrief ...",   "-",
                                         "E&tiketten",         "-",
                                         "&Branchenliste ...", "-",
                                         "&Kontakte"};
    for (std::int16_t i = 0; i <= 9; ++i)
        forms::addMenuItem(menDruck, menDrucken, i, kDruck[i]);
    menDruck(0).setShortcut(forms::vbKeyF8);
    static const char* const kEt[] = {"Einzele&tikette ...", "Etiketten&liste ...", "-", "&Etikettenoptionen ..."};
    for (std::int16_t i = 0; i <= 3; ++i)
        forms::addMenuItem(menEtDruck, menDruck(5), i, kEt[i]);
    menEtDruck(0).setShortcut(forms::vbKeyE, forms::vbCtrlMask);
    forms::addMenuItem(menAbfr, menAbfragen, 0, "&Kontakte");
    static const char* const kDat[] = {"&Office Schnittstelle", "&XML Schnittstelle", "-",
                                       "&Lieferantenbeurteilung importieren", "-", "Synchronisation mit MS-Outlook"};
    for (std::int16_t i = 0; i <= 5; ++i)
        forms::addMenuItem(menDatAus, menDatenaustausch, i, kDat[i]);
    menDatAus(3).setVisible(false);
    menDatAus(4).setVisible(false);
    forms::addMenuItem(menExportImport, menDatAus(0), 0, "Adressen &Import");
    forms::addMenuItem(menExportImport, menDatAus(0), 1, "Adressen &Export");
    forms::addMenuItem(menXMLExportImport, menDatAus(1), 0, "Adressen &Import");
    forms::addMenuItem(menXMLExportImport, menDatAus(1), 1, "Adressen &Export");


    menDruck.on(&forms::Menu::Click, [this](std::int16_t i) { menDruck_Click(i); });
    menEtDruck.on(&forms::Menu::Click, [this](std::int16_t i) { menEtDruck_Click(i); });
    menAbfr.on(&forms::Menu::Click, [this](std::int16_t i) { menAbfr_Click(i); });
    menDatAus.on(&forms::Menu::Click, [this](std::int16_t i) { menDatAus_Click(i); });
    menExportImport.on(&forms::Menu::Click, [this](std::int16_t i) { menExportImport_Click(i); });
    menXMLExportImport.on(&forms::Menu::Click, [this](std::int16_t i) { menXMLExportImport_Click(i); });
    menHelp.Click = [this] { menHelp_Click(); };
}

void ADRBearbeitenFrm::menDruck_Click(std::int16_t Index)
{
    switch (Index) {
    case 0: {
        // The address list, offered from the shown address to the shown
        // address; showing it again afterwards keeps the focus where it is.
        StoreADR();
        const std::string match = LMatch.Caption();
        ShowADRDruckenFrm(*cADR_, 0, {}, match, match);
        NoFocusOnShow_ = true;
        ShowADR();
        NoFocusOnShow_ = false;
        break;
    }
    case 7: {
        // The branch list: no store before, no show after.
        ADRBranchenDruckFrm f;
        f.setPcADR(cADR_.get());
        f.Show(forms::vbModal);
        if (f.isLoaded())
            forms::Unload(f);
        break;
    }
    case 1:
        // The address-list print templates: no store before, no show after.
        if (druckvorlagenÖffner())
            druckvorlagenÖffner()(kAdressListenVorlagen);
        break;
    case 3:
        // Serial letters: the address is not stored first.
        ShowADRSBDruckenFrm(1);
        if (Im(2).Visible() && Im(2).Enabled())
            ui::L_SetFocus(Im(2));
        break;
    case 9: KontaktHistorie(); break;
    default:
        break;
    }
}

void ADRBearbeitenFrm::menEtDruck_Click(std::int16_t Index)
{
    if (Index == 3) {
        ShowADEtOptFrm();
        return;
    }
    if (Index == 1) {
        // The label list.
        StoreADR();
        ShowADRSBDruckenFrm(2);
        ShowADR();
        return;
    }
    if (Index != 0)
        return;
    // The single label: the grid holds the stored contact persons after
    // showing; the last row with a display text gives their count.
    StoreADR();
    ShowADR();
    std::int16_t n = 0;
    for (std::int32_t r = SSAnsp.MaxRows(); r >= 1; --r)
        if (!base::Trim(ZellText(SSAnsp, 1, r)).empty()) {
            n = static_cast<std::int16_t>(r);
            break;
        }
    EtikettAdresse a;
    if (n == 1) {
        a.Ansprechperson = ZellText(SSAnsp, 1, 1);
    } else if (n >= 2) {
        std::vector<std::string> namen(static_cast<std::size_t>(n) + 1);
        for (std::int16_t r = 1; r <= n; ++r)
            namen[static_cast<std::size_t>(r)] = ZellText(SSAnsp, 1, r);
        if (!ShowADEtOptFrmAnsprechperson(namen, n, a.Ansprechperson))
            return;
    }
    a.AdrAnrede = cADR_->Anr();
    a.AdrName1 = cADR_->Nam1();
    a.AdrName2 = cADR_->Nam2();
    a.AdrStr = cADR_->Str();
    a.AdrPf = cADR_->pf();
    a.AdrPlz = cADR_->PLZ();
    const std::string land = base::Trim(cADR_->LndKen());
    const std::string heimat = core::Länderkennung.empty() ? std::string("AT") : core::Länderkennung;
    if (!land.empty() && land != heimat)
        a.AdrLand = base::UCase(cADR_->GetLänderCodeName(2, land));
    a.AdrOrt = cADR_->Ort();
    ShowADEtDrFrm(a);
}

void ADRBearbeitenFrm::menAbfr_Click(std::int16_t Index)
{
    if (Index != 0 || !cADR_)
        return;
    ADRKontAbfraFrm& abfrage = KontaktAbfrage();
    abfrage.setPcADR(cADR_.get());
    abfrage.OnNewSSRow = [this](std::string& m) { KontAbfrage_OnNewSSRow(m); };
    abfrage.OnFormActivate = [this] { KontAbfrage_OnFormActivate(); };
    abfrage.OnFormUnload = [this] { KontAbfrage_OnFormUnload(); };
    KontAbfrageVerbunden_ = true;
    abfrage.Show();
}

void ADRBearbeitenFrm::menDatAus_Click(std::int16_t Index)
{
    // 0 and 1 open submenus; 5 the synchronisation, through the wizard's
    // selection (action 6). Without the messaging interface the item says
    // so; either way the window comes back on the first address.
    if (Index != 5 || !cADR_)
        return;
    StoreADR();
    if (CDO_IsMessagingAvailable("OLEMessaging"))
        ShowADRDruckenFrm(*cADR_, AktionOutlook);
    else
        forms::MsgBox("Für die Synchronisation der Adressen mit MS-Outlook wird die CDO-Schnittstelle benötigt!",
                      forms::vbOKOnly | forms::vbCritical);
    cADR_->GetIndexADR();
    Zeigen({}, 1);
}

void ADRBearbeitenFrm::menExportImport_Click(std::int16_t Index)
{
    // The field-mapped address import (0) and export (1) through the
    // export/import controller, data kind 51; the shown record number stays.
    StoreADR();
    std::int16_t kind = 51;
    std::int16_t direction = Index == 1 ? 1 : 0;
    std::int16_t options = 0;
    std::int16_t priceBlock = 0;
    std::int32_t value = 0;
    ui::ShowExImContr(kind, direction, options, priceBlock, value);
    cADR_->GetIndexADR();
    ShowADR();
}

void ADRBearbeitenFrm::menXMLExportImport_Click(std::int16_t Index)
{
    if (!cADR_)
        return;
    if (Index == 1) {
        // The XML export: the wizard passes its chosen addresses on.
        StoreADR();
        ShowADRDruckenFrm(*cADR_, 4);
        cADR_->GetIndexADR();
        Zeigen({}, 1);
        return;
    }
    if (Index != 0)
        return;
    StoreADR();
    XMLImportWahl wahl;
    {
        ADRXMLImportFrm dialog;
        dialog.setZiel(&wahl);
        dialog.Show(forms::vbModal);
        setPXMLImportQuellDatei(wahl.pXMLImportQuellDatei);
        if (!wahl.pXMLImportQuellDatei.empty()) {
            setPXMLImportFlag1(wahl.pXMLImportFlag1 != 0);
            setPXMLImportFlag2(wahl.pXMLImportFlag2 != 0);
            setPXMLImportFlag3(wahl.pXMLImportFlag3 != 0);
        } else {
            setPXMLImportFlag1(false);
            setPXMLImportFlag2(false);
        }
        if (!xmlQuelle_.empty()) {
            // The flags in the order of the dialog and the import: 1 update
            // existing addresses, 2 create missing addresses, 3 create
            // missing branches.
            auto* haupt = dynamic_cast<forms::Form*>(core::mainWindowLink());
            if (haupt)
                haupt->setEnabled(false);
            struct Wieder {
                forms::Form* f;
                ~Wieder()
                {
                    if (f)
                        f->setEnabled(true);
                }
            } wieder{haupt};
            std::string quelle = xmlQuelle_;
            std::int16_t f1 = xmlFlag_[0] ? -1 : 0, f2 = xmlFlag_[1] ? -1 : 0, f3 = xmlFlag_[2] ? -1 : 0;
            cADR_->XML_Import(quelle, f1, f2, f3);
        }
        if (dialog.isLoaded())
            forms::Unload(dialog);
    }
    cADR_->GetIndexADR();
    Zeigen({}, 1);
}

void ADRBearbeitenFrm::menHelp_Click()
{
    ui::Allgem().ContextHelp(*this, "", "");
}

} // namespace address
