// The address window's contacts page: the grid SSKont is the working copy of
// the address's 100 contacts while the address is shown; the fields Im5 and
// the lists Cmb5 mirror its active row and every change goes into that row
// and sets KontChanged. Sorting by a header click sorts only the filled rows,
// so the empty rows stay below them. The page also receives the events of
// the contact query window.
#include "address/ADRBearbeitenFrm.h"

#include "address/ADRKontakeDruckFrm.h"
#include "address/ADRV3Cls.h"
#include "address/Fenster_p.h"
#include "core/ValueHelpers.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/DatumSucheFrm.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/TextEditors.h"
#include "ui/YQ4ArrayViewerFrm.h"

namespace address {

namespace {

// The grid column of each field Im5(i) and of each list Cmb5(i).
constexpr std::int32_t kFeldSpalte[8] = {1, 2, 4, 5, 6, 7, 8, 10};
constexpr std::int32_t kListenSpalte[3] = {3, 9, 11};

std::int32_t zahlIn(const grid::Spread& ss, std::int32_t c, std::int32_t r)
{
    base::Variant v(ZellText(ss, c, r));
    return base::CLng(core::G_ValTyp("L", v));
}

} // namespace

void ADRBearbeitenFrm::KontSeiteVerbinden()
{
    for (std::int16_t i : {0, 5}) {
        Im5(i).setTag("d");
        Im5(i).ctrl().setMaxLength(8);
        Im5(i).ctrl().setMask("%%.%%.%%%%");
    }
    for (std::int16_t i : {1, 6}) {
        Im5(i).setTag("T");
        Im5(i).ctrl().setMaxLength(4);
        Im5(i).ctrl().setMask("%%:%%");
    }
    Im5(2).ctrl().setMaxLength(50);
    for (std::int16_t i : {3, 4, 7})
        Im5(i).ctrl().setMaxLength(30);
    // Topic and persons keep every character of the store's code page.
    for (std::int16_t i : {2, 3, 4, 7})
        Im5(i).setTag(ui::kFreitextAnsi);
    Im5.on(&entrel::Entrel::Change, [this](std::int16_t i) { KontFeldGeändert(i); });
    Im5.on(&entrel::Entrel::GotFocus, [this](std::int16_t i) { ui::E_GotFocus(Im5(i)); });
    Im5.on(&entrel::Entrel::LostFocus, [this](std::int16_t i) { ui::E_LostFocus(Im5(i)); });
    Im5.on(&entrel::Entrel::KeyPress, [this](std::int16_t i, std::int16_t& k) { ui::E_KeyPress(Im5(i), k); });
    Im5.on(&entrel::Entrel::KeyDown, [this](std::int16_t i, std::int16_t& k, std::int16_t s) {
        std::int16_t shift = s;
        ui::E_KeyDown("M", Im5(i), k, shift);
        if (k == forms::vbKeyReturn) {
            ui::SendKeyEvent(forms::vbKeyTab);
        } else if (k == forms::vbKeyLeft && s == forms::vbAltMask) {
            k = 0;
            ui::L_SetFocus(SSKont);
        } else if (k == forms::vbKeyF2 && s == 0 && (i == 0 || i == 5)) {
            k = 0;
            DatumWählen(Im5(i));
            KontFeldGeändert(i);
        } else if (k == forms::vbKeyF2 && s == 0 && i == 3) {
            k = 0;
            KontAnsprechpartnerWählen();
        }
    });
    Cmb5.on(&forms::ComboBox::Click, [this](std::int16_t i) { KontListeGeändert(i); });
    SSKont.LeaveCell = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t r, bool&) {
        ShowContactRow(r);
    };
    SSKont.KeyDown = [this](std::int16_t& k, std::int16_t s) {
        if (k == forms::vbKeyReturn) {
            ui::SendKeyEvent(forms::vbKeyTab);
        } else if (s == forms::vbAltMask && (k == forms::vbKeyInsert || k == forms::vbKeyDelete)) {
            const bool einfügen = k == forms::vbKeyInsert;
            k = 0;
            KontZeile(einfügen);
        }
    };
    SSKont.setUserColAction(grid::UserColActionSort);
    SSKont.BeforeUserSort = [this](std::int32_t, std::int32_t, std::int32_t& DefaultAction) {
        std::int32_t letzte = 0;
        for (std::int32_t r = KontAnzahl_; r >= 1 && letzte == 0; --r) {
            std::string alles;
            for (std::int32_t c = 1; c <= 13; ++c)
                alles += ZellText(SSKont, c, r);
            if (!alles.empty())
                letzte = r;
        }
        if (letzte <= 1) {
            DefaultAction = 0;
            return;
        }
        SSKont.setMaxRows(letzte);
    };
    SSKont.AfterUserSort = [this](std::int32_t) {
        SSKont.setMaxRows(KontAnzahl_);
        KontChanged_ = true;
    };
    CmdKontAnm.Click = [this] { KontAnmerkung(); };
    cmdKontakteHistorie.Click = [this] { KontaktHistorie(); };
}

void ADRBearbeitenFrm::ShowContactRow(std::int32_t r)
{
    if (r <= 0)
        return;
    for (std::int16_t i = 0; i <= 7; ++i)
        Im5(i).setText(base::RTrim(ZellText(SSKont, kFeldSpalte[i], r)));
    for (std::int16_t i = 0; i <= 2; ++i) {
        const std::int32_t n = zahlIn(SSKont, kListenSpalte[i], r);
        Cmb5(i).setListIndex(n >= 0 && n < Cmb5(i).ListCount() ? n : 0);
    }
}

void ADRBearbeitenFrm::KontFeldGeändert(std::int16_t i)
{
    forms::Control* aktiv = ActiveControl();
    if (!FormLoaded_ || !aktiv || aktiv->Name() != "Im5")
        return;
    KontChanged_ = true;
    std::string t = Im5(i).Text();
    if ((i == 1 || i == 6) && t == "00:00")
        t.clear();  // midnight is no time
    SSKont.SetText(kFeldSpalte[i], SSKont.ActiveRow(), base::Variant(t));
}

void ADRBearbeitenFrm::KontListeGeändert(std::int16_t i)
{
    forms::Control* aktiv = ActiveControl();
    if (!FormLoaded_ || !aktiv || aktiv->Name() != "Cmb5")
        return;
    KontChanged_ = true;
    SSKont.SetText(kListenSpalte[i], SSKont.ActiveRow(), base::Variant(std::to_string(Cmb5(i).ListIndex())));
}

void ADRBearbeitenFrm::KontZeile(bool einfügen)
{
    if (!ÄndernErlaubt())
        return;
    // The list keeps one row per entry: inserting into a full list drops
    // row 100.
    ZeileEinfügenLöschen(SSKont, einfügen);
    ShowContactRow(SSKont.Row());
    KontChanged_ = true;
}

void ADRBearbeitenFrm::KontAnsprechpartnerWählen()
{
    std::int16_t n = 0;
    cADR_->GetAnspPers(n);
    std::int32_t anzahl = n;
    for (std::int32_t r = SSAnsp.MaxRows(); r >= 1; --r)
        if (!base::Trim(ZellText(SSAnsp, 1, r)).empty()) {
            anzahl = r;
            break;
        }
    if (anzahl < 1)
        return;
    base::Variant liste = base::Variant::array({{1, anzahl}, {0, 1}});
    for (std::int32_t r = 1; r <= anzahl; ++r) {
        liste.at(r, 0) = base::Variant(std::string());
        liste.at(r, 1) = base::Variant(ZellText(SSAnsp, 1, r));
    }
    liste.at(1, 1) = base::Variant(core::G_PadRight(liste.at(1, 1), 50));
    std::int32_t zeile = 0;
    bool ok = false;
    ui::ShowArrayViewer(1, "Ansprechpartner suchen", liste, zeile, ok);
    if (!ok || zeile < 1 || zeile > anzahl)
        return;
    Im5(3).setText(ZellText(SSAnsp, 1, zeile));
    KontFeldGeändert(3);
}

void ADRBearbeitenFrm::KontAnmerkung()
{
    const std::int32_t r = SSKont.ActiveRow();
    std::int32_t start = zahlIn(SSKont, 13, r);
    std::string text;
    cADR_->KoAnmTxt(1, start, text);
    if (!ui::ShowTextFrm("Anmerkung", text, 0, 0))
        return;
    // Into new blocks, as every chain write: the address on file keeps its
    // note until the window stores it (and without the lock never gets it).
    if (HältSperre())
        cADR_->KettenNeuSchreiben();
    cADR_->KoAnmTxt(2, start, text);
    SSKont.SetText(12, r, base::Variant(std::string(start > 0 ? "X" : "")));
    SSKont.SetText(13, r, base::Variant(std::to_string(start)));
    KontChanged_ = true;
}

void ADRBearbeitenFrm::KontaktHistorie()
{
    StoreADR();
    ADRKontakeDruckFrm f;
    f.setP_cADR(cADR_.get());
    f.Show(forms::vbModal);
    if (f.isLoaded())
        forms::Unload(f);
}

void ADRBearbeitenFrm::KontAbfrage_OnNewSSRow(std::string& match)
{
    if (!KontAbfrageVerbunden_ || !cADR_)
        return;
    std::string m = match;
    if (cADR_->SucheADR(m, 0) <= 0)
        return;
    // The address shown before is stored and its lock released; the row's
    // address is only shown.
    if (HältSperre())
        StoreADR();
    OhneSperreZeigen_ = true;
    Zeigen(match);
}

void ADRBearbeitenFrm::KontAbfrage_OnFormActivate()
{
    if (KontAbfrageVerbunden_)
        StoreADR();
}

void ADRBearbeitenFrm::KontAbfrage_OnFormUnload()
{
    KontAbfrageVerbunden_ = false;
}

} // namespace address
