// ADRDruckenFrm: the address print wizard "Adressendruckassistent". The
// opener sets the address store, the action and its presets, shows the
// form modally and unloads it. Three steps, one page each:
//   0 print options (list kind and the six options; action 0 only),
//   1 criteria (for action 2 with the contact-person criteria below),
//   2 selection: the grid SS filled anew from the criteria on every entry,
//     and the action buttons.
// Back and next move one step; Esc and cancel unload without action; an
// action button runs the action once (ADRAuswahl.h, ADRListen.h) and
// unloads. The selection, the marks and the file actions are plain
// functions beside the form; the form only reads its controls into them.
//
// List kind 3, the free list, prints through a text-document template
// (".AdDrVo") chosen with cmdFreieListen; without one the wizard does not
// go on.
#pragma once

#include "address/ADRAuswahl.h"
#include "address/ADRListen.h"
#include "controls/entrel/Entrel.h"
#include "controls/widgora/SpinCtl.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <cstdint>
#include <memory>
#include <string>

namespace address {

class ADRV3Cls;

class ADRDruckenFrm : public forms::Form {
public:
    ADRDruckenFrm();
    ~ADRDruckenFrm() override;

    void setPcADR(ADRV3Cls* adr) { adr_ = adr; }
    void setP_Aktion(std::int16_t a) { aktion_ = a; }
    void setP_SteuerDatName(const std::string& p) { steuerDatName_ = p; }
    void setMatchVon(const std::string& m) { matchVon_ = m; }
    void setMatchBis(const std::string& m) { matchBis_ = m; }
    void setStammBlattQuickPrint(bool on) { quickPrint_ = on; }
    // How the list buttons start their document: the screen button the
    // screen preview (-1) unless set here (3: the hidden document, for
    // saving through listenDruck()); the printer button the printer.
    void setBildschirmModus(prevora::PREVORA_PREVIEWMODE m) { bildschirm_ = m; }
    // The print run of the last list or label action (nullptr before).
    ADRListenDruck* listenDruck() const { return druck_.get(); }
    // The error of a control file that could not be written ("" else).
    const std::string& steuerdateiFehler() const { return steuerFehler_; }

    std::int16_t Schritt() const { return schritt_; }
    // Shows step s (kept within 0..2); step 2 builds the selection anew.
    void SeiteAnzeigen(std::int16_t s);
    // The criteria page as the form holds it.
    AuswahlKriterien Kriterien();

    forms::ControlArray<widgora::YQFrame> Frm{this, "Frm"};

private:
    // Adds the four pages before the controls inside them are made.
    bool seitenAnlegen();
    bool seiten_ = seitenAnlegen();

public:
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};
    // Print options page Frm(0).
    forms::ControlArray<widgora::YQLabel> L0{&Frm(0).innerFrame(), "L0"};
    forms::ComboBox Cmb0{&Frm(0).innerFrame(), "Cmb0"};
    forms::ControlArray<forms::CheckBox> Chk{&Frm(0).innerFrame(), "Chk"};
    forms::CommandButton cmdFreieListen{&Frm(0).innerFrame(), "cmdFreieListen"};
    // Criteria page Frm(1).
    forms::ControlArray<widgora::YQLabel> L1{&Frm(1).innerFrame(), "L1"};
    forms::ControlArray<entrel::Entrel> Im{&Frm(1).innerFrame(), "Im"};
    forms::CommandButton CSCmd{&Frm(1).innerFrame(), "CSCmd"};
    forms::ControlArray<forms::ComboBox> cmbZuOrdAdr{&Frm(1).innerFrame(), "cmbZuOrdAdr"};
    // Contact-person page Frm(3) (action 2).
    forms::ControlArray<widgora::YQLabel> L3{&Frm(3).innerFrame(), "L3"};
    widgora::SpinCtl CSSpin1{&Frm(3).innerFrame(), "CSSpin1"};
    forms::ControlArray<forms::ComboBox> cmbZuOrdPer{&Frm(3).innerFrame(), "cmbZuOrdPer"};
    // Selection page Frm(2).
    grid::Spread SS{&Frm(2).innerFrame(), "SS"};
    grid::Spread SSSaveSB{&Frm(2).innerFrame(), "SSSaveSB"};
    forms::ControlArray<forms::CommandButton> CmdPrint{&Frm(2).innerFrame(), "CmdPrint"};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void listenArt();
    // Chooses the free list's template into L0(2).
    void freieListeWählen();
    void zuordnung(bool personen);
    void imKeyDown(std::int16_t i, std::int16_t& KeyCode, std::int16_t Shift);
    void adresseSuchen(std::int16_t i, std::int16_t key);
    void brancheWählen();
    void landWählen();
    void bestätigen(std::int16_t index);

    ADRV3Cls* adr_ = nullptr;
    std::int16_t aktion_ = 0;
    std::string steuerDatName_, matchVon_, matchBis_;
    bool quickPrint_ = false;
    bool quickPrintGelaufen_ = false;
    std::int16_t schritt_ = 0;
    prevora::PREVORA_PREVIEWMODE bildschirm_ = prevora::PREV_MODE_BILDSCHIRM;
    std::unique_ptr<ADRListenDruck> druck_;
    std::string steuerFehler_;
};

// The openers' entry: creates the wizard on the opener's open address store,
// sets the action and presets, shows it modally and unloads it.
void ShowADRDruckenFrm(ADRV3Cls& adr, std::int16_t aktion, const std::string& steuerDatName = {},
                       const std::string& matchVon = {}, const std::string& matchBis = {},
                       bool stammBlattQuickPrint = false);

} // namespace address
