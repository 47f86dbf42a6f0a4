// The address window's record commands: new, copy, clipboard, delete,
// search, stepping, the branch directory, the search tables, the supplier
// evaluation, the assignments and the country choice.
#include "address/ADRBearbeitenFrm.h"

#include "address/ADRBranchenBearbFrm.h"
#include "address/ADRDruckenFrm.h"
#include "address/ADRSuchen3Frm.h"
#include "address/ADRV3Cls.h"
#include "address/ADRZuOrdFrm.h"
#include "address/LiefBeurtAdrFrm.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"
#include "ui/SuchTabAuswahl.h"
#include "ui/YQ4ArrayViewerFrm.h"
#include "ui/YQ4SatzNewFrm.h"

#include <climits>

namespace address {

namespace {

std::function<void(const std::string&)>& suchTabellenÖffner()
{
    static std::function<void(const std::string&)> öffner;
    return öffner;
}

} // namespace

void ADRBearbeitenFrm::setSuchTabellenÖffner(std::function<void(const std::string& base)> öffner)
{
    suchTabellenÖffner() = std::move(öffner);
}

void ADRBearbeitenFrm::ToolKey(const std::string& key)
{
    if (key == "ID_New")
        menB_Click(0);
    else if (key == "ID_Copy")
        menB_Click(1);
    else if (key == "ID_CopyZA")
        menB_Click(2);
    else if (key == "ID_Del")
        menB_Click(3);
    else if (key == "ID_F2")
        menB_Click(5);
    else if (key == "ID_F3")
        menB_Click(6);
    else if (key == "ID_First")
        Schritt(0, true);
    else if (key == "ID_Prev")
        Schritt(-1);
    else if (key == "ID_Next")
        Schritt(1);
    else if (key == "ID_Last")
        Schritt(0, false, true);
    else if (key == "ID_Print")
        menDruck_Click(0);
    else if (key == "ID_PrintET")
        menEtDruck_Click(0);
    else if (key == "ID_StammBlPrint")
        PrintStammBlatt();
    else if (key == "ID_Help")
        ui::Allgem().ContextHelp(*this, "", "");
    // Other keys do nothing.
}

void ADRBearbeitenFrm::PrintStammBlatt()
{
    // The master sheet of the shown address, printed without questions.
    StoreADR();
    const std::string match = LMatch.Caption();
    ShowADRDruckenFrm(*cADR_, 0, {}, match, match, true);
    ShowADR();
}

void ADRBearbeitenFrm::menB_Click(std::int16_t Index)
{
    // The focused control's place in its array, for the search.
    std::int16_t fokusIndex = 0;
    std::string fokusName;
    if (forms::Control* c = ActiveControl()) {
        fokusIndex = c->Index() < 0 ? 0 : c->Index();
        fokusName = c->Name();
    }
    switch (Index) {
    case 0: NeueAdresse(); break;
    case 1:
        if (!menB(1).Enabled())
            return;
        if (Seite() == 0)
            AdresseKopieren();
        else if (Seite() == 5 && fokusName == "Im5") {
            if (fokusIndex == 0 || fokusIndex == 1) {
                const base::Variant jetzt = base::Variant::date(base::Now());
                Im5(0).setText(base::Format(jetzt, "dd.mm.yyyy"));
                Im5(1).setText(base::Format(jetzt, "hh:nn"));
            } else if (fokusIndex == 4) {
                Im5(4).setText(core::Benutzerkennung());
            } else if (fokusIndex == 7) {
                Im5(7).setText(Im5(3).Text());
            }
        }
        break;
    case 2: {
        forms::Clipboard().Clear();
        forms::Clipboard().SetText(ZwischenablageText());
        break;
    }
    case 3: AdresseLöschen(); break;
    case 5:
    case 6: Suchen(Index == 5 ? 113 : 114, fokusIndex, fokusName); break;
    case 8: {
        ADRBranchenBearbFrm f;
        f.setPcADR(cADR_.get());
        f.Show(forms::vbModal);
        if (f.isLoaded())
            forms::Unload(f);
        break;
    }
    case 10: SuchTabellen(); break;
    default: break;
    }
}

std::string ADRBearbeitenFrm::ZwischenablageText() const
{
    auto t = [this](std::int16_t i) { return base::Trim(Im(i).Text()); };
    std::string s = t(2) + "\r\n" + t(3) + "\r\n" + t(4) + "\r\n" + t(5) + "\r\n" + t(6) + "\r\n" + t(7) + "\r\n" +
                    t(8) + " " + t(9);
    const std::string heimat = core::Länderkennung.empty() ? std::string("AT") : core::Länderkennung;
    if (t(15) != heimat)
        s += "\r\n" + base::UCase(base::Trim(L(11).Caption()));
    return s;
}

void ADRBearbeitenFrm::Schritt(std::int32_t delta, bool erster, bool letzter)
{
    StoreADR();
    // From the shown address's place as the file holds it now, up to the
    // last address it holds now.
    if (erster)
        Zeigen({}, 1);
    else if (letzter)
        Zeigen({}, INT32_MAX);
    else
        Zeigen(LMatch.Caption(), delta);
}

void ADRBearbeitenFrm::NeueAdresse()
{
    if (!menB(0).Enabled())
        return;
    StoreADR();
    bool ok = false;
    std::int32_t saNr = 0;
    std::string neuMatch;
    {
        ui::YQ4SatzNewFrm neu;
        neu.setPAktion(51);
        neu.setPMatch("");
        neu.Show(forms::vbModal);
        ok = neu.pMatchOk();
        saNr = neu.pSaNr();
        neuMatch = neu.pMatch();
        if (neu.isLoaded())
            forms::Unload(neu);
    }
    cADR_->GetIndexADR();
    // Shown again after a cancel too: the store released the lock, and
    // without it later changes of the shown address would not be written.
    // The new address by its match code: its number may have moved since.
    if (ok && saNr > 0)
        Zeigen(neuMatch);
    else
        ShowADR();
}

void ADRBearbeitenFrm::AdresseKopieren()
{
    std::string quelle = LMatch.Caption();
    StoreADR();
    bool ok = false;
    std::string ziel;
    {
        ui::YQ4SatzNewFrm neu;
        neu.setPAktion(51);
        neu.setPMatch(quelle);
        neu.Show(forms::vbModal);
        ok = neu.pMatchOk();
        ziel = neu.pMatch();
        if (neu.isLoaded())
            forms::Unload(neu);
    }
    if (ok && cADR_->CopyADR(quelle, ziel) > 0)
        Zeigen(ziel);
    else
        ShowADR();  // after a cancel: the lock back
}

void ADRBearbeitenFrm::AdresseLöschen()
{
    if (!menB(3).Enabled())
        return;
    forms::Control* fokus = ActiveControl();
    if (lang::Sprache().MyMsgBox(780, 5225, 36) != forms::vbYes) {
        if (fokus)
            ui::L_SetFocus(*fokus);
        return;
    }
    // The shown address by its match code: another workstation's insert
    // may have moved it, and its old number then names another address.
    const std::string match = LMatch.Caption();
    cADR_->DeleteADRvonMatch(match);
    if (cADR_->Ind() < ADRV3Cls::FirstSatz()) {
        CancelClose_ = true;
        forms::Unload(*this);
        return;
    }
    // The address that followed the deleted one, or the last.
    Zeigen(match);
    if (fokus)
        ui::L_SetFocus(*fokus);
}

void ADRBearbeitenFrm::Suchen(std::int16_t taste, std::int16_t fokusIndex, const std::string& fokusName)
{
    // A field with a lookup of its own takes the key.
    auto aktiv = [this] {
        forms::Control* c = ActiveControl();
        return std::pair<std::string, std::int16_t>(c ? c->Name() : std::string(), c ? c->Index() : -1);
    };
    auto [name, index] = aktiv();
    const std::int16_t seite = Seite();
    if (seite == 0 && name == "Im" && index == 15) {
        LandWählen();
        return;
    }
    if (seite == 1 && name == "Im1" && index == 10) {
        bool gewählt = false;
        std::string code, text;
        ui::SuchTab_GetEntries("O", gewählt, code, text, core::glAdrPf + "STAMM___");
        if (gewählt)
            Im1(10).setText(code);
        return;
    }
    if (seite == 2 && name == "Im2" && (index == 5 || index == 7)) {
        if (index == 7)
            KundeSeitWählen();  // the quality mark has no lookup
        return;
    }
    // The editors and fields with a lookup of their own take the key: the
    // menu shortcut consumed it before their key-down saw it.
    std::int16_t k = taste == 113 ? forms::vbKeyF2 : forms::vbKeyF3;
    if (seite == 2 && name == "It") {
        k = forms::vbKeyF2;  // F3 opens the branch chooser too
        if (It.KeyDown)
            It.KeyDown(k, 0);
        return;
    }
    if (seite == 4 && name == "It4") {
        if (It4.KeyDown)
            It4.KeyDown(k, 0);
        return;
    }
    if ((seite == 3 && name == "Im3" && index == 5) || (seite == 5 && name == "Im5")) {
        entrel::Entrel& feld = seite == 3 ? Im3(index) : Im5(index);
        if (taste == 113 && feld.KeyDown)
            feld.KeyDown(k, 0);
        return;
    }

    StoreADR();
    const bool rechnung = fokusName == "Im1" && fokusIndex == 11 && aktiv().first == "Im1";
    ADRSuchen3Frm& suche = AdressSuche();
    suche.setPF2F3Key(taste);
    suche.setPStartMatch(base::RTrim(rechnung ? Im1(11).Text() : LMatch.Caption()));
    suche.Form_Open();
    const bool ok = suche.pOk();
    const std::string match = suche.pAdrMatch();
    if (suche.isLoaded())
        forms::Unload(suche);
    if (!ok) {
        ShowADR();  // the lock back
        return;
    }
    if (rechnung) {
        ShowADR();
        Im1(11).setText(match);
    } else {
        // By the chosen match code: the list's record number is stale once
        // another workstation has inserted or deleted an address.
        Zeigen(match);
    }
}

void ADRBearbeitenFrm::SuchTabellen()
{
    if (suchTabellenÖffner())
        suchTabellenÖffner()(core::glAdrPf + "STAMM___");
}

void ADRBearbeitenFrm::ShowLiefBeurteilung()
{
    LiefBeurtAdrFrm f;
    f.setAdrClass(cADR_.get());
    f.setAktMatch(LMatch.Caption());
    f.setAdrFileLock(AdrFileReadOnly_);
    f.Show(forms::vbModal);
    if (f.isLoaded())
        forms::Unload(f);
}

void ADRBearbeitenFrm::Zuordnungen()
{
    ADRZuOrdFrm f;
    f.setPcADR(cADR_.get());
    f.setPSektion("ADRESSEN");
    ADRZuOrdFrm::InitZuoArray();
    for (std::int32_t z = 1; z <= 10; ++z)
        ADRZuOrdFrm::setPZuo(z, AdrZuo_[std::size_t(z)]);
    f.Show(forms::vbModal);
    for (std::int32_t z = 1; z <= 10; ++z)
        AdrZuo_[std::size_t(z)] = ADRZuOrdFrm::pZuo(z);
    if (f.isLoaded())
        forms::Unload(f);
}

base::Variant LänderAuswahlWerte(const std::vector<std::pair<std::string, std::string>>& tabelle)
{
    if (tabelle.empty())
        return {};
    base::Variant werte = base::Variant::array({{1, std::int32_t(tabelle.size())}, {1, 2}});
    for (std::size_t r = 0; r < tabelle.size(); ++r) {
        werte.at(std::int32_t(r + 1), 1) = base::Variant(tabelle[r].first);
        werte.at(std::int32_t(r + 1), 2) = base::Variant(tabelle[r].second);
    }
    // The chooser makes its code column four fifths of this cell's length
    // wide: ten characters leave room for the column's caption "Nummer".
    werte.at(1, 1) = base::Variant(core::G_PadRight(werte.at(1, 1), 10));
    werte.at(1, 2) = base::Variant(core::G_PadRight(werte.at(1, 2), 40));
    return werte;
}

void ADRBearbeitenFrm::LandWählen()
{
    const auto tabelle = cADR_->GetLänderCodeTabelle(1);
    if (tabelle.size() < 2)
        return;
    base::Variant werte = LänderAuswahlWerte(tabelle);
    std::int32_t zeile = 0;
    bool ok = false;
    ui::ShowArrayViewer(2, lang::Sprache().ResS(31270), werte, zeile, ok);
    if (ok && zeile >= 1 && zeile <= std::int32_t(tabelle.size())) {
        Im(15).setText(base::CStr(werte.at(zeile, 1)));
        L(11).setCaption(base::CStr(werte.at(zeile, 2)));
    }
    ui::L_SetFocus(Im(15));
}

} // namespace address
