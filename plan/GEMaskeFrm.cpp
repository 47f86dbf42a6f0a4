// The trade mask.
#include "plan/GEMaskeFrm.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4AllgemCls.h"
#include "plan/GEAdressen.h"
#include "plan/GETabelleFrm.h"
#include "plan/ListenFenster.h"
#include "plan/PlanDateiDialog.h"
#include "plan/ListenWerkzeuge.h"
#include "platform/comctl/ImageList.h"
#include "ui/ToolBarInit.h"
#include "plan/GWSatz.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/base/Error.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Runtime.h"
#include "project/modSG01.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/frmPosCmDialog.h"

namespace plan {
namespace {

// Edits one trade at a time over the trades table and keeps the one installed address source.
// GWSatzGetPut carries the data both ways: the record through the channel the table hands over,
// the project text through a channel of the mask's own. Paging, searching, creating and copying
// first save the trade on show, then find the next one's record number by its trade number and
// load it. Leaving the address number field, or saving, looks a newly typed number up in the
// address store, so that number and address fields stay together.
GEAdressQuelle* gAdressen = nullptr;

// The input fields: field of GWSatz, field kind, maximum length.
struct Feld {
    std::string GWSatz::*feld;
    const char* art;
    int16_t laenge;
};
// The index is the same as that of the Im array, and loading, saving and adresseZeigen all rely on
// it. A new field has to be entered here and in the position tables of the constructor under the
// same index.
const Feld kFelder[10] = {{&GWSatz::Bezeichnung, ui::kFreitextAnsi, 43}, {&GWSatz::AdrNr, "M", 10},   {&GWSatz::Name1, ui::kFreitextAnsi, 30},
                          {&GWSatz::Name2, ui::kFreitextAnsi, 30},       {&GWSatz::ZHd, ui::kFreitextAnsi, 30},     {&GWSatz::Strasse, ui::kFreitextAnsi, 30},
                          {&GWSatz::PLZ, "A", 7},          {&GWSatz::Ort, ui::kFreitextAnsi, 30},     {&GWSatz::Telefon, ui::kFreitextAnsi, 30},
                          {&GWSatz::Fax, ui::kFreitextAnsi, 30}};

} // namespace

GEAdressQuelle* GEAdressen()
{
    return gAdressen;
}

// Only the pointer is kept and nothing here deletes it, so the installer has to keep the source
// alive. The constructor reads it once to enable the address button; a source installed later does
// not reach a mask that already exists.
void setGEAdressen(GEAdressQuelle* quelle)
{
    gAdressen = quelle;
}

// The block chain is used from index 1 on, with the start block in kette_[1], hence one element
// more than GWKettenMax.
GEMaskeFrm::GEMaskeFrm() : Form("GEMaskeFrm"), kette_(GWKettenMax + 1, 0)
{
    setCaption("Gewerk bearbeiten");
    setKeyPreview(true);
    setClientSize(6480, 5720);
    const char* labels[] = {"Nummer", "", "Bezeichnung", "Projektzuordnung", "Nummer", "Name",
                            "z.Hd.",  "Straße", "PLZ / Ort", "Telefon", "Fax"};
    // Each label stands at the height of its field's row.
    const double labelOben[11] = {540, 540, 900, 1500, 2340, 2700, 3420, 3780, 4140, 4500, 4860};
    for (int16_t i = 0; i < 11; ++i)
        L.add(i, {120, labelOben[i], 1260, 255}).setCaption(labels[i]);
    // Label 1 is no caption: it shows the trade's number, which cannot be edited here, and so
    // stands in the column of the fields.
    L(1).setLeft(1440);
    L(1).setWidth(1515);
    const double oben[10] = {900, 2340, 2700, 3060, 3420, 3780, 4140, 4140, 4500, 4860};
    for (int16_t i = 0; i < 10; ++i) {
        // Postcode (6) and town (7) share the row at 4140. The town starts at 2400 and is 3615
        // wide, so it ends at 6015 like the full-width fields (1440 + 4575), just left of the
        // "..." buttons at 6060.
        const double links = i == 7 ? 2400 : 1440, breite = i == 6 ? 855 : (i == 7 ? 3615 : 4575);
        entrel::Entrel& f = Im.add(i, {links, oben[i], breite, 285});
        f.setTag(kFelder[i].art);
        f.ctrl().setMaxLength(kFelder[i].laenge);
        f.GotFocus = [this, i] {
            ui::E_GotFocus(Im(i));
            sucheFolgtFokus(i);
        };
        f.LostFocus = [this, i] {
            ui::E_LostFocus(Im(i));
            // Leaving the address number takes that address on; the search
            // button starts from the typed beginning, and "Abbrechen" drops it.
            forms::Control* nach = ActiveControl();
            if (i == 1 && nach != &CSCmd(1) && nach != &Cmd(1))
                AdressNummerUebernehmen();
        };
        f.KeyPress = [this, i](std::int16_t& k) { ui::E_KeyPress(Im(i), k); };
        f.KeyDown = [this, i](std::int16_t& k, std::int16_t s) { imTaste(i, k, s); };
    }
    Text1.setMultiLine(true);
    CSCmd.add(0, {6060, 1500, 300, 285});
    CSCmd.add(1, {6060, 2340, 300, 285});
    // The address search comes with the address windows.
    CSCmd(1).setEnabled(GEAdressen() != nullptr);
    CSCmd.on(&forms::CommandButton::Click, [this](int16_t i) {
        if (i == 0)
            ProjektzuordnungWaehlen();
        else
            AdresseZuordnen();
    });
    // Form_Unload saves the trade unless nichtSpeichern_ is set, so this flag decides whether
    // closing the mask keeps the typed values.
    OkAbbrechenAnlegen(*this, Cmd, 3840, 5220, nichtSpeichern_);
    forms::addMenuItem(menBearbeiten, menBearb, 0, "Gewerk &anlegen   Alt+Einfg");
    forms::addMenuItem(menBearbeiten, menBearb, 1, "Gewerk &kopieren").setShortcut(forms::vbKeyF4);
    forms::addMenuItem(menBearbeiten, menBearb, 2, "Gewerk &löschen   Alt+Entf");
    forms::addMenuItem(menSuchen, menSuch, 0, "&Gewerk suchen").setShortcut(forms::vbKeyF2);
    menBearbeiten.on(&forms::Menu::Click, [this](int16_t i) {
        // Create and copy save first, because the table copies the trade from the file and not
        // from these fields. Delete skips the save, since the trade on show is the one to go and
        // saving could still raise the message about an unknown address number.
        if (i != 2)
            GWSatzGetPut(2);
        switch (i) {
        case 0: tabelle().GewerkAnlegen(); break;
        case 1: tabelle().GewerkKopieren(); break;
        case 2: tabelle().GewerkLoeschen(); break;
        default: break;
        }
        // The command may have changed the number of records and the active row, so the mask reads
        // both again.
        nachTabellenBefehl();
    });
    menSuchen.on(&forms::Menu::Click, [this](int16_t) { suchen(); });
    menHelp.Click = [this] { ui::Allgem().ContextHelp(*this, "", ""); };
    // The project text has no search of its own; -1 switches the command off while the focus is
    // here.
    Text1.GotFocus = [this] { sucheFolgtFokus(-1); };
    ToBa.ButtonClick = [this](comctl::Tool& t) { werkzeug(t.Key()); };
}

void GEMaskeFrm::InitToolBar()
{
    WerkzeugleisteAufbauen(ToBa, MitBlaetternUndHilfe({{"ID_NEW", 30, "Gewerk anlegen <Alt+Einfg>"},
                                                       {"ID_COPY", 5, "Gewerk kopieren <F4>"},
                                                       {"ID_DEL", 25, "Gewerk löschen <Alt+Entf>"},
                                                       Trenner(),
                                                       {"ID_SUCHEN", 3, "Gewerk suchen <F2>"},
                                                       Trenner()}));
}

// Field 0 searches trades and field 1 addresses; with any other index the menu item and the tool
// are disabled. F2 is the shortcut of the one menu item, so its caption changes with the focus.
void GEMaskeFrm::sucheFolgtFokus(int16_t i)
{
    // The address search waits for the address windows.
    const bool an = i == 0 || (i == 1 && GEAdressen() != nullptr);
    menSuchen(0).setEnabled(an);
    menSuchen(0).setCaption(i == 1 ? "&Adresse suchen" : "&Gewerk suchen");
    WerkzeugFreigeben(ToBa, "ID_SUCHEN", an);
    // The tool exists only after InitToolBar has run, so its tooltip is set only if the key is
    // found.
    if (ToBa.Tools().exists("ID_SUCHEN"))
        ToBa.Tools().Item(base::Variant(std::string("ID_SUCHEN")))
            .setToolTipText(i == 0 ? "Gewerk suchen <F2>" : i == 1 ? "Adresse suchen <F2>" : "");
}

// The edit tools go through the menu items, so the save before and the reload after the command
// happen here too. First and last are expressed as offsets: from row 5 of 12, ID_HOME pages by 1 -
// 5 = -4 and ID_END by 12 - 5 = 7.
void GEMaskeFrm::werkzeug(const std::string& key)
{
    GETabelleFrm& t = tabelle();
    if (key == "ID_NEW")
        menBearbeiten(0).Click();
    else if (key == "ID_COPY")
        menBearbeiten(1).Click();
    else if (key == "ID_DEL")
        menBearbeiten(2).Click();
    else if (key == "ID_SUCHEN")
        suchen();
    else if (key == "ID_PGUP")
        Blaettern(-1);
    else if (key == "ID_PGDN")
        Blaettern(1);
    else if (key == "ID_HOME")
        Blaettern(1 - t.SS.ActiveRow());
    else if (key == "ID_END")
        Blaettern(t.SS.MaxRows() - t.SS.ActiveRow());
    else if (key == "ID_Help")
        ui::Allgem().ContextHelp(*this, "", "");
}

GETabelleFrm& GEMaskeFrm::tabelle()
{
    return pTabelle ? *pTabelle : GETabelle();
}

void GEMaskeFrm::Form_Load()
{
    ersterFokus_ = true;
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    InitToolBar();
    WerkzeugleisteEinpassen(TBPic, ToBa);
    // Both "..." buttons show cell 2 of the main window's tool pictures.
    if (comctl::ImageList* bilder = ui::ToolImageList(); bilder && bilder->listImages().Count() >= 3) {
        try {
            // The picture list counts from 1, so the cell numbered 2 from 0 is item 3; the check
            // above asks for at least three pictures for that reason.
            const std::string bild = bilder->listImages()(base::Variant(int32_t(3))).pictureFile();
            for (int16_t i = 0; i <= 1; ++i) {
                CSCmd(i).setStyle(1);
                CSCmd(i).setPicture(bild);
            }
        } catch (const base::RuntimeError& e) {
            // The picture file cannot be written (75): the buttons stay plain.
            if (e.number() != 75)
                throw;
        }
    }
    for (int16_t i = 0; i < 11; ++i)
        L(i).setBorderStyle(0);
    // The loop has just taken the border from every label; the number gets its own back.
    L(1).setBorderStyle(1);
    std::string plt = core::AktProjekt + ".PLT";
    // Has to come before the first load, which reads the project text through this channel.
    core::DB_Open(plt, core::DBZugriffBinaer, pltKan_, pltInd_, pltWarOffen_);
    GWSatzGetPut(1);
}

// The save comes before the close because it writes the project text through pltKan_. The trades
// channel belongs to the table and stays open.
void GEMaskeFrm::Form_Unload(std::int16_t&)
{
    if (!nichtSpeichern_)
        GWSatzGetPut(2);
    if (pltKan_ > 0)
        core::DB_Close(pltKan_, pltWarOffen_);
    pltKan_ = 0;
}

void GEMaskeFrm::Form_Activate()
{
    // Opened, the mask waits for the trade's designation.
    ErsterFokus(ersterFokus_, Im(0));
}

void GEMaskeFrm::Form_KeyDown(std::int16_t& keyCode, std::int16_t)
{
    MaskenTaste(*this, keyCode, nichtSpeichern_);
}

// Both modes return early without a trade, so nothing is written then. Otherwise mode 1 goes from
// the files to the fields and mode 2 from the fields to the files, with the project text kept
// apart from the record as a chain of blocks.
void GEMaskeFrm::GWSatzGetPut(int16_t modus)
{
    if (!hatSatz()) {
        // No trade left: never the header record.
        if (modus == 1) {
            L(1).setCaption("");
            for (int16_t i = 0; i < 10; ++i) {
                Im(i).setText("");
                Im(i).setEnabled(false);
            }
            Text1.setText("");
            Text1.setEnabled(false);
        }
        return;
    }
    // Keeps the number off the header record and within the file. The check above guarantees
    // pPGWInd >= 2, which std::clamp needs for a valid range.
    pCurrSaNr = std::clamp(pCurrSaNr, 2, pPGWInd);
    if (modus == 1) {
        const GWSatz s = GWSatzLesen(pPGWKan, pCurrSaNr);
        L(1).setCaption(s.Nr);
        for (int16_t i = 0; i < 10; ++i)
            Im(i).setText(addon::QPRTrim(s.*(kFelder[i].feld)));
        // Remembers the number as loaded, so that leaving the field unchanged does not look the
        // address up again.
        adrNrGezeigt_ = base::Trim(Im(1).Text());
        // The previous trade's blocks must not remain in the chain, or a later save could write
        // into them. Only the start comes from the record.
        std::fill(kette_.begin(), kette_.end(), 0);
        kette_[1] = s.ProjektzuordnungStart;
        std::string text;
        core::DB_FolgeText(1, GWBlockText, " ", "", pltKan_, pltInd_, kette_, text);
        Text1.setText(base::fromAnsi(text));
        return;
    }
    // A number typed and not yet left (Ok, paging) is taken on first: the
    // trade never stores one firm's number with another's address.
    AdressNummerUebernehmen();
    // The record is read again before the fields are laid over it: what the mask does not edit,
    // such as the number, keeps its stored value, and the old bytes serve for the comparison
    // below.
    const std::string vorher = core::DB_GetSatz(pPGWKan, pCurrSaNr, GWSatzLaenge);
    GWSatz s = GWSatzAus(vorher);
    for (int16_t i = 0; i < 10; ++i)
        s.*(kFelder[i].feld) = Im(i).Text();
    std::string text = base::toAnsi(Text1.Text());
    core::DB_FolgeText(2, GWBlockText, " ", "", pltKan_, pltInd_, kette_, text);
    if (kette_[1] >= 0)
        s.ProjektzuordnungStart = kette_[1];
    // else refused as too long (the block store said so): the former chain stays
    GWSatzSchreiben(pPGWKan, pCurrSaNr, s);
    // The stored bytes tell whether anything really changed. The row is passed explicitly because
    // a sorted table no longer has record n on row n - 1.
    if (core::DB_GetSatz(pPGWKan, pCurrSaNr, GWSatzLaenge) != vorher)
        tabelle().ShowGWSatz(pCurrSaNr, tabelle().SS.ActiveRow());
}

// The record count is refreshed first, as both hatSatz and the lookup use it. The record number is
// then found by the trade number in column 1 of the active row, since inserting or deleting can
// shift record numbers. An empty table gives 0.
void GEMaskeFrm::nachTabellenBefehl()
{
    core::DB_GetLastSatzNr(pPGWInd, pPGWKan);
    GETabelleFrm& t = tabelle();
    pCurrSaNr = 0;
    if (t.SS.MaxRows() > 0)
        pCurrSaNr = modSG01::GetGWSatzNr(t.SS.cellText(1, t.SS.ActiveRow()), pPGWKan, pPGWInd);
    GWSatzGetPut(1);
}

// Saves before anything moves, then goes versatz rows from the active row and stops at the ends:
// +1 on row 12 of 12 gives 13, is clamped to 12 and loads the same trade again. Without rows it
// returns before the clamp, whose lower bound would exceed the upper.
void GEMaskeFrm::Blaettern(int32_t versatz)
{
    GWSatzGetPut(2);
    GETabelleFrm& t = tabelle();
    if (t.SS.MaxRows() < 1)
        return;
    const int32_t row = std::clamp(t.SS.ActiveRow() + versatz, 1, t.SS.MaxRows());
    t.SS.setCol(1);
    t.SS.setRow(row);
    t.SS.setAction(grid::ActionActiveCell);
    pCurrSaNr = modSG01::GetGWSatzNr(t.SS.cellText(1, row), pPGWKan, pPGWInd);
    GWSatzGetPut(1);
}

// The field with the focus decides: the address number leads to the address search, the
// designation to the trade search, and anything else does nothing.
void GEMaskeFrm::suchen()
{
    forms::Control* aktiv = forms::Screen().ActiveControl();
    if (aktiv == &Im(1)) {
        AdresseZuordnen();
        return;
    }
    if (aktiv != &Im(0) || !hatSatz())
        return;
    GWSatzGetPut(2);
    // Trades are counted without the header record, so record 5 is handed over as 4.
    int32_t index = pCurrSaNr - 1;
    std::string nr;
    bool ok = false;
    modSG01::GewerkSuchen(pPGWKan, pPGWInd, index, nr, ok);
    if (!ok)
        return;
    pCurrSaNr = modSG01::GetGWSatzNr(nr, pPGWKan, pPGWInd);
    GWSatzGetPut(1);
    GETabelleFrm& t = tabelle();
    // The table may be sorted by any column, so the row is looked for by number, with trailing
    // padding ignored on both sides. Activating it keeps later paging in step with the mask.
    for (int32_t r = 1; r <= t.SS.MaxRows(); ++r)
        if (addon::QPRTrim(t.SS.cellText(1, r)) == addon::QPRTrim(nr)) {
            t.SS.setCol(1);
            t.SS.setRow(r);
            t.SS.setAction(grid::ActionActiveCell);
            break;
        }
}

// The typed number serves as the start of the search. Nothing in the mask changes until an address
// has been chosen and read; the new values reach the file with the next save.
void GEMaskeFrm::AdresseZuordnen()
{
    GEAdressQuelle* q = GEAdressen();
    if (!q || !hatSatz())
        return;  // disabled until the address windows install the source
    int32_t adrSaNr = 0;
    if (!q->suchen(Im(1).Text(), adrSaNr) || adrSaNr <= 0)
        return;
    GEAdresse a;
    if (!q->lesen(adrSaNr, a))
        return;  // store not available: the fields stay
    adresseZeigen(a);
}

void GEMaskeFrm::adresseZeigen(const GEAdresse& a)
{
    // z.Hd. (Im(4)) is never taken from the store. The store's fields are
    // longer than the trade's: what does not fit is named, not cut unseen.
    const std::pair<int16_t, const std::string*> felder[] = {{1, &a.Nr},  {2, &a.Nam1},     {3, &a.Nam2},
                                                             {5, &a.Str}, {6, &a.Kenn_PLZ}, {7, &a.Ort},
                                                             {8, &a.Tel1}, {9, &a.Fax}};
    std::string gekuerzt;
    for (const auto& [i, wert] : felder) {
        const std::string ganz = base::RTrim(*wert);
        Im(i).setText(ganz);
        const std::size_t n = std::size_t(kFelder[i].laenge);
        // The limit counts characters, not bytes, so an umlaut uses up one place. A name of 34
        // characters in a field of 30 is listed in the message together with its first 30.
        const std::u32string zeichen = base::toCodePoints(ganz);
        if (zeichen.size() > n)
            gekuerzt += "\n„" + ganz + "“ (" + std::to_string(n) + " Zeichen: „" +
                        base::RTrim(base::fromCodePoints(zeichen.substr(0, n))) + "“)";
    }
    // Taken back from the field and not from the address, so that the remembered number matches
    // what AdressNummerUebernehmen will compare it with.
    adrNrGezeigt_ = base::RTrim(Im(1).Text());
    if (!gekuerzt.empty())
        forms::MsgBox("Diese Angaben der Adresse sind länger als ihr Feld im Gewerk und werden gekürzt übernommen:" +
                          gekuerzt,
                      forms::vbInformation, std::string("Gewerk bearbeiten"));
}

bool GEMaskeFrm::AdressNummerUebernehmen()
{
    GEAdressQuelle* q = GEAdressen();
    const std::string nr = base::Trim(Im(1).Text());
    // Nothing is looked up when there is no source or trade, when a check is already running, or
    // when the number is unchanged or empty. An emptied number is accepted, and forgetting the old
    // one makes typing it again count as a change.
    if (!q || !hatSatz() || nummerPruefen_ || nr == base::Trim(adrNrGezeigt_) || nr.empty()) {
        if (nr.empty())
            adrNrGezeigt_.clear();
        return true;
    }
    nummerPruefen_ = true;
    int32_t adrSaNr = 0;
    GEAdresse a;
    // A number that is found but whose address cannot be read counts as unknown, so the fields are
    // never filled from a half-read address.
    const bool da = q->finden(nr, adrSaNr) && adrSaNr > 0 && q->lesen(adrSaNr, a);
    if (da) {
        adresseZeigen(a);
    } else {
        forms::MsgBox("Eine Adresse mit der Nummer „" + nr + "“ ist nicht vorhanden." "\n" +
                          "Das Gewerk behält die Adresse " +
                          (adrNrGezeigt_.empty() ? std::string("ohne Nummer") : "„" + base::Trim(adrNrGezeigt_) + "“") +
                          "; wählen Sie eine andere mit der Adresssuche <F2>.",
                      forms::vbExclamation, std::string("Gewerk bearbeiten"));
        // The other address fields were not touched, so putting the old number back makes them
        // match again. GWSatzGetPut relies on this: it goes on saving without looking at the
        // result.
        Im(1).setText(adrNrGezeigt_);
        ui::L_SetFocus(Im(1));
    }
    nummerPruefen_ = false;
    return da;
}

void GEMaskeFrm::ProjektzuordnungWaehlen()
{
    PlanDateiDialog d;
    d.flags = 4100;
    d.startOrdner = core::glPrjPf;
    d.titel = "LV-Datei auswählen";  // the trade's bill of quantities, not a project
    d.filter = "Alle Dateien(*.PLV)|*.PLV";
    const std::string datei = PlanDateiWaehlen(d);
    if (datei.empty())
        return;  // cancelled: nothing changes
    // The chosen file replaces the whole text, including anything typed before; it is stored with
    // the next save.
    Text1.setText(datei);
    ui::L_SetFocus(Im(0));
}

void GEMaskeFrm::imTaste(int16_t i, std::int16_t& k, std::int16_t s)
{
    // E_KeyDown gets a copy of the shift state, so the tests below still see the state as it
    // arrived.
    std::int16_t shift = s;
    ui::E_KeyDown("M", Im(i), k, shift);
    GETabelleFrm& t = tabelle();
    // Setting the key to 0 keeps the field from handling it as well. Enter moves on like Tab; Home
    // and End page only with Alt and otherwise stay with the field.
    if (k == forms::vbKeyReturn) {
        k = 0;
        ui::SendKeyEvent(forms::vbKeyTab);
    } else if (k == forms::vbKeyPageUp) {
        k = 0;
        Blaettern(-1);
    } else if (k == forms::vbKeyPageDown) {
        k = 0;
        Blaettern(1);
    } else if (s == forms::vbAltMask && k == forms::vbKeyHome) {
        k = 0;
        Blaettern(1 - t.SS.ActiveRow());
    } else if (s == forms::vbAltMask && k == forms::vbKeyEnd) {
        k = 0;
        Blaettern(t.SS.MaxRows() - t.SS.ActiveRow());
    } else {
        // These keys go through the menu items and not straight to the table, so the mask saves
        // and reloads around the command.
        AnlegenLoeschenTaste(k, s, [this] { menBearbeiten(0).Click(); }, [this] { menBearbeiten(2).Click(); });
    }
}

} // namespace plan
