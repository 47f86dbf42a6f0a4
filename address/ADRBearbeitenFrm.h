// ADRBearbeitenFrm: the address window, an MDI child with one instance. It
// owns its address class (cADR) from Form_Open to its unload and shows one
// address of STAMM___.ADR at a time on six pages: main data; bank details,
// payment terms and note; quality marks and branches; contact persons;
// further addresses; contacts.
//
// Soft lock: showing an address writes the user id glUsr into the record's
// lock field when it is empty and opens it for editing; a record locked by
// another user is shown read-only with the holder named in the status bar.
// Storing copies every field back and writes the record, with an empty lock
// field, only while the lock field holds glUsr. The window never asks
// whether to keep changes: every command that leaves the address stores it
// first; deleting removes the record without storing it.
//
// List pages keep their rows in grids, the working copy while the address
// is shown; a store hands a list to the class only when its changed flag is
// set.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/LinkLabelCtl.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/comctl/TabStrip.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/base/Variant.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"
#include "platform/wordproc/TextControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace address {

class ADRV3Cls;

// The country chooser's rows (code, name) from the country table: its first
// row padded (10 and 40 characters) to the widths the chooser sizes its
// columns by.
base::Variant LänderAuswahlWerte(const std::vector<std::pair<std::string, std::string>>& tabelle);

class ADRBearbeitenFrm : public forms::Form {
public:
    ADRBearbeitenFrm();
    ~ADRBearbeitenFrm() override;

    // Opens the address files and shows the window (not modal); on an empty
    // file first asks for the match code of the first address, and without
    // one shows the empty store (nothing read, locked or written until an
    // address exists). A window already open comes to the front. Shown
    // without Form_Open, the window opens the files itself when it loads.
    void Form_Open();
    // Match code of the address to show first ("" the first address);
    // emptied when the window unloads.
    void setStartMatch(std::string m) { startMatch_ = std::move(m); }
    // Set by the XML import options before they close.
    void setPXMLImportQuellDatei(std::string f) { xmlQuelle_ = std::move(f); }
    void setPXMLImportFlag1(bool on) { xmlFlag_[0] = on; }
    void setPXMLImportFlag2(bool on) { xmlFlag_[1] = on; }
    void setPXMLImportFlag3(bool on) { xmlFlag_[2] = on; }
    const std::string& xmlImportQuellDatei() const { return xmlQuelle_; }
    bool xmlImportFlag(int i) const { return xmlFlag_[std::size_t(i - 1)]; }

    // The show and the store of the current record.
    void ShowADR();
    void StoreADR();
    // The country code of Im(15): empty clears the name, unknown asks and
    // clears, known shows its name in L(11). The code the address was
    // shown with stays as it is, listed or not: leaving an unchanged
    // address changes nothing.
    void CheckLndKen();
    void SetViewState();
    void SetEditState();
    // Enables the input controls of the page shown, disables the others.
    void EnableActivePage();
    // The record commands by their menu index (menB).
    void menB_Click(std::int16_t Index);
    // A tool of the main tool bar by its key.
    void ToolKey(const std::string& key);
    // Shows page i (0..5) as a click on its tab does.
    void ZeigeSeite(std::int16_t i);
    std::int16_t Seite() const;

    // The search tables of the address data: installed by the program
    // start (the search-table window lives with the plan windows).
    static void setSuchTabellenÖffner(std::function<void(const std::string& base)> öffner);
    // The template manager of the text documents for the kinds given as
    // known-document bits: installed by the program start (it lives with
    // the document management). Without it Print > print templates does
    // nothing.
    static void setDruckvorlagenÖffner(std::function<void(std::int32_t visibleDocTypes)> öffner);

    // Window state the commands and tests read.
    ADRV3Cls* adr() { return cADR_.get(); }
    std::int32_t AktSaNr() const noexcept { return AktSaNr_; }
    // A caller that moves to another record sets it before ShowADR, which
    // then shows that record as the file holds it now.
    void setAktSaNr(std::int32_t n)
    {
        AktSaNr_ = n;
        ziel_ = Ziel{{}, n - 2};
    }
    bool AdrFileReadOnly() const noexcept { return AdrFileReadOnly_; }
    bool& AnmChanged() { return AnmChanged_; }
    bool& BraChanged() { return BraChanged_; }
    bool& AnspChanged() { return AnspChanged_; }
    bool& wAdrChanged() { return wAdrChanged_; }
    bool& KontChanged() { return KontChanged_; }
    std::array<std::int16_t, 11>& AdrZuo() { return AdrZuo_; }
    // The address text that the clipboard command puts on the clipboard.
    std::string ZwischenablageText() const;

    // ---- list pages ------------------------------------------------------
    // Contact persons: the detail fields from grid row r (r <= 0: nothing).
    void ShowContactPersonRow(std::int32_t r);
    // A tool of TaBaAnspPers: "ID_UP" or "ID_DOWN" moves the active person.
    void AnspVerschieben(const std::string& key);
    // Contacts: fields and lists from grid row r (r <= 0: nothing).
    void ShowContactRow(std::int32_t r);
    // The in-cell editors of the branches (It) and further addresses (It4):
    // request 1 places and shows, 2 writes back and hides.
    void BraCellEditor(std::int16_t request);
    void BraEditState(bool busy);
    bool GetBraEditBusy() const noexcept { return BraEditBusy_; }
    void wAdrCellEditor(std::int16_t request);
    void wAdrEditState(bool busy);
    // The contact query window's events.
    void KontAbfrage_OnNewSSRow(std::string& match);
    void KontAbfrage_OnFormActivate();
    void KontAbfrage_OnFormUnload();

    // ---- print, query, data exchange and help menus -----------------------
    void menDruck_Click(std::int16_t Index);
    void menEtDruck_Click(std::int16_t Index);
    void menAbfr_Click(std::int16_t Index);
    void menDatAus_Click(std::int16_t Index);
    void menExportImport_Click(std::int16_t Index);
    void menXMLExportImport_Click(std::int16_t Index);
    void menHelp_Click();

    // ---- controls --------------------------------------------------------
    // Every page control stands on the window; the page switch shows the
    // controls of the page chosen and hides the others.
    forms::PictureBox TBPic{this, "TBPic", {0, 0, 9500, 420}};
    comctl::ToolBar ToBa1{&TBPic, "ToBa1", {0, 0, 9500, 420}};
    comctl::TabStrip SSTab{this, "SSTab", {0, 420, 8200, 5400}};
    // page 0
    forms::ControlArray<entrel::Entrel> Im{this, "Im"};
    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    widgora::YQLabel LMatch{this, "LMatch", {1500, 900, 2000, 255}};
    forms::ControlArray<widgora::LinkLabelCtl> LinkLabelCtl{this, "LinkLabelCtl"};
    forms::ComboBox CmbAdrArt{this, "CmbAdrArt", {5400, 900, 2400, 315}};
    forms::ControlArray<forms::CheckBox> Chk1{this, "Chk1"};
    forms::CommandButton Cmd0{this, "Cmd0", {5400, 4700, 2400, 330}};
    forms::CommandButton CSCmd{this, "CSCmd", {2500, 3900, 300, 285}};
    // header strip of pages 1 to 5
    forms::PictureBox PicD{this, "PicD", {60, 780, 8000, 300}};
    forms::ControlArray<widgora::YQLabel> LD{&PicD, "LD"};
    // page 1
    wordproc::TextControl TX{this, "TX", {120, 1200, 3900, 4300}};
    forms::ControlArray<widgora::YQFrame> Frm1{this, "Frm1"};
    forms::ControlArray<entrel::Entrel> Im1{this, "Im1"};
    forms::ControlArray<widgora::YQLabel> L1{this, "L1"};
    // page 2
    widgora::YQFrame Frm2{this, "Frm2", {120, 1200, 3900, 3600}};
    forms::ControlArray<entrel::Entrel> Im2{this, "Im2"};
    forms::ControlArray<widgora::YQLabel> L2{this, "L2"};
    forms::CommandButton cmdLiefBeurteilung{this, "cmdLiefBeurteilung", {3500, 4400, 400, 330}};
    grid::Spread SSBra{this, "SSBra", {4200, 1200, 3900, 4300}};
    entrel::Entrel It{this, "It", {0, 0, 900, 255}};
    // page 3
    comctl::ToolBar TaBaAnspPers{this, "TaBaAnspPers", {3800, 1200, 420, 1000}};
    grid::Spread SSAnsp{this, "SSAnsp", {120, 1200, 3600, 4300}};
    forms::ControlArray<entrel::Entrel> Im3{this, "Im3"};
    forms::ControlArray<widgora::YQLabel> L3{this, "L3"};
    forms::CommandButton CmdAnspZuo{this, "CmdAnspZuo", {4300, 5000, 1800, 330}};
    forms::CommandButton CmdAnspAnm{this, "CmdAnspAnm", {6200, 5000, 1800, 330}};
    widgora::LinkLabelCtl LinkLabelCtl3{this, "LinkLabelCtl3", {4300, 3300, 1300, 255}};
    // page 4
    grid::Spread SSwAdr{this, "SSwAdr", {120, 1200, 7900, 4300}};
    entrel::Entrel It4{this, "It4", {0, 0, 900, 255}};
    // page 5
    grid::Spread SSKont{this, "SSKont", {120, 1200, 7900, 2300}};
    forms::ControlArray<widgora::YQFrame> Frm5{this, "Frm5"};
    forms::ControlArray<entrel::Entrel> Im5{this, "Im5"};
    forms::ControlArray<forms::ComboBox> Cmb5{this, "Cmb5"};
    forms::ControlArray<widgora::YQLabel> L5{this, "L5"};
    forms::CommandButton CmdKontAnm{this, "CmdKontAnm", {6800, 5000, 1200, 330}};
    forms::CommandButton cmdKontakteHistorie{this, "cmdKontakteHistorie", {120, 5000, 1800, 330}};
    // outside the pages
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};
    forms::Menu menBearb{this, "menBearb", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menB{this, "menB"};
    forms::Menu menDrucken{this, "menDrucken", "&Drucken"};
    forms::ControlArray<forms::Menu> menDruck{this, "menDruck"};
    forms::ControlArray<forms::Menu> menEtDruck{this, "menEtDruck"};
    forms::Menu menAbfragen{this, "menAbfragen", "&Abfragen"};
    forms::ControlArray<forms::Menu> menAbfr{this, "menAbfr"};
    forms::Menu menDatenaustausch{this, "menDatenaustausch", "&Datenaustausch"};
    forms::ControlArray<forms::Menu> menDatAus{this, "menDatAus"};
    forms::ControlArray<forms::Menu> menExportImport{this, "menExportImport"};
    forms::ControlArray<forms::Menu> menXMLExportImport{this, "menXMLExportImport"};
    forms::Menu menFenster{this, "menFenster", "&Fenster"};
    forms::Menu menHelp{this, "menHelp", "&?"};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    // Coming to the window opens an address the contact query showed for
    // editing: it is read again and locked as any address shown here.
    void Form_Activate() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_KeyUp(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void Aufbauen();
    void FeldEreignisse(forms::ControlArray<entrel::Entrel>& feld, std::int16_t seite);
    void InitToBa1();
    void GitterEinrichten();
    void InitSprachTexte();
    void Zustand(bool ansicht);
    // The window over a store without addresses.
    void LeererBestand();
    void Schritt(std::int32_t delta, bool erster = false, bool letzter = false);
    void NeueAdresse();
    void AdresseKopieren();
    void AdresseLöschen();
    void Suchen(std::int16_t taste, std::int16_t fokusIndex, const std::string& fokusName);
    void SuchTabellen();
    void ShowLiefBeurteilung();
    void LandWählen();
    void Zuordnungen();
    void LockFreigeben();
    void KundeSeitWählen();
    void MenüsAufbauen();

    // Page events (ADRPage*.cpp).
    void AnspSeiteVerbinden();
    void AnspFeldGeändert(std::int16_t i);
    // Whether the user put anything into contact-person row r (a text, a
    // birth date, an assignment or a note); an untouched row is no entry.
    bool AnspZeileBelegt(std::int32_t r) const;
    void AnspZeile(bool einfügen);
    void AnspZuordnungen();
    void AnspAnmerkung();
    void KontSeiteVerbinden();
    void KontFeldGeändert(std::int16_t i);
    void KontListeGeändert(std::int16_t i);
    void KontZeile(bool einfügen);
    void KontAnsprechpartnerWählen();
    void KontAnmerkung();
    void KontaktHistorie();
    void PrintStammBlatt();
    void BraSeiteVerbinden();
    void BraTaste(std::int16_t& KeyCode, std::int16_t Shift);
    void BraWählen();
    void BraZeile(bool einfügen);
    void BraZelle(std::int32_t c, std::int32_t r);
    void wAdrSeiteVerbinden();
    void wAdrTaste(std::int16_t& KeyCode, std::int16_t Shift);
    void wAdrSuchen(std::int16_t taste);
    void wAdrSprung();
    void wAdrZeile(bool einfügen);
    void wAdrZelle(std::int32_t c, std::int32_t r);
    // Alt+Insert and Alt+Delete and the chooser run while deleting is allowed.
    bool ÄndernErlaubt() const;
    // True while this window holds the shown record: its soft lock with the
    // user's id and the editing claim, so that a store writes the record.
    bool HältSperre() const;

    // What the next ShowADR shows. Record numbers move when another
    // workstation inserts or deletes, so an address is found by its match
    // code: the record schritt places after that of match (a blank match
    // counts from before the first address). Unset: the address shown, or
    // with none shown the record AktSaNr_.
    struct Ziel {
        std::string match;
        std::int32_t schritt = 0;
    };
    std::optional<Ziel> ziel_;
    // Sets ziel_ and shows it.
    void Zeigen(std::string match, std::int32_t schritt = 0);

    std::unique_ptr<ADRV3Cls> cADR_;
    std::string startMatch_;
    std::string xmlQuelle_;
    std::array<bool, 3> xmlFlag_{};
    bool FormLoaded_ = false;
    std::string lndKenGezeigt_;  // the country code the shown address came with
    bool CancelClose_ = false;
    bool AdrFileReadOnly_ = false;
    bool NoFocusOnShow_ = false;
    bool zuordnungenSichtbar_ = false;  // ADRZuOd.INI is there
    bool AnmChanged_ = false, BraChanged_ = false, AnspChanged_ = false, wAdrChanged_ = false, KontChanged_ = false;
    std::int32_t AktSaNr_ = 3;
    // The in-cell editors' column tables and states.
    base::Variant BraEditDef_, wAdrEditDef_;
    bool BraEditBusy_ = false, BraEditChanged_ = false;
    bool wAdrEditBusy_ = false, wAdrEditChanged_ = false;
    std::int16_t BraPageRows_ = 10, wAdrPageRows_ = 10;
    std::int32_t KontAnzahl_ = 100;
    // The open contact query window's events reach this window.
    bool KontAbfrageVerbunden_ = false;
    // The next ShowADR shows the address for viewing only, without the soft
    // lock and the claim: the contact query walking its rows locks nobody
    // out. Set by the query's row change, cleared when the address is shown.
    bool OhneSperreZeigen_ = false;
    // The address shown came from the query without a lock.
    bool OhneSperreGezeigt_ = false;
    // How many contact-person rows, from the first, are entries of the
    // address (read, or stored since; inserting and deleting among them
    // moves the count): they are stored as they stand, empty ones too.
    std::int32_t AnspEinträge_ = 0;
    double PicDLeft_ = 60;
    std::array<std::int16_t, 11> AdrZuo_{};
    // The controls of each page, for the page switch.
    std::array<std::vector<forms::Control*>, 6> seiten_;
};

// The program's one address window.
ADRBearbeitenFrm& AdressFenster();

} // namespace address
