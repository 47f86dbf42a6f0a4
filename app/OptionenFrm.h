// OptionenFrm: the modal options dialog. Five pages behind a tab strip,
// every control bound to a value of OptionenDaten; OK (and any unload that
// is not a cancel) writes the settings, Cancel, Escape and the close box
// leave them as they were. The colour buttons are the exception: they
// change the colour globals at once, so the running program shows a chosen
// colour until it ends even when the dialog is cancelled.
//
// The folder list's column widths are kept with the dialog's layout
// (Forms\OptionenFrm, value "ListView1": the widths in twips, each followed
// by "|"); without a stored value the columns take 40 % and 50 % of the list.
#pragma once

#include "app/OptionenDaten.h"
#include "controls/entrel/Entrel.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/Slider.h"
#include "platform/comctl/TabStrip.h"
#include "platform/forms/Forms.h"

#include <string>
#include <vector>

namespace app {

class OptionenFrm : public forms::Form {
public:
    explicit OptionenFrm(OptionenUmgebung umgebung = StandardUmgebung());

    // The tab strip; tab k shows the page panel SSPanTab(k - 1), laid over
    // the strip's client area.
    comctl::TabStrip TabStrip1{this, "TabStrip1", {0, 0, 6735, 4635}};
    forms::ControlArray<forms::PictureBox> SSPanTab{this, "SSPanTab"};
    forms::ControlArray<forms::CommandButton> cmdBeenden{this, "cmdBeenden"};

    // Folders page
    comctl::ListView ListView1{this, "ListView1"};
    forms::Frame Frame8{this, "Frame8"};
    forms::ControlArray<forms::CommandButton> Command2{this, "Command2"};
    forms::CommandButton cmdChange{this, "cmdChange"};
    // User page (labels of every page form the array L1)
    forms::ControlArray<forms::Label> L1{this, "L1"};
    forms::ControlArray<entrel::Entrel> E1{this, "E1"};
    forms::CommandButton CSCmd{this, "CSCmd"};
    // Display page
    forms::Frame Frame3{this, "Frame3"};
    forms::ControlArray<entrel::Entrel> EColor{this, "EColor"};
    forms::ControlArray<forms::CommandButton> cmdHinterGr{this, "cmdHinterGr"};
    forms::Frame Frame4{this, "Frame4"};
    forms::ControlArray<forms::OptionButton> BildOpt{this, "BildOpt"};
    comctl::Slider Slider1{this, "Slider1"};
    forms::Label Label1{this, "Label1"};
    forms::Frame Frame7{this, "Frame7"};
    forms::ComboBox Cmb3{this, "Cmb3"};
    forms::Frame Frame6{this, "Frame6"};
    forms::ComboBox Cmb1{this, "Cmb1"};
    forms::ComboBox Cmb2{this, "Cmb2"};
    forms::CheckBox chkBeep{this, "chkBeep"};
    // Print page
    forms::ControlArray<forms::Frame> Frame1{this, "Frame1"};
    forms::ControlArray<forms::CheckBox> FZChk{this, "FZChk"};
    forms::CheckBox ChkDoppel{this, "ChkDoppel"};
    forms::ControlArray<forms::ComboBox> cmbDruckFont{this, "cmbDruckFont"};
    forms::ComboBox CmbLayout{this, "CmbLayout"};
    forms::ControlArray<entrel::Entrel> E3{this, "E3"};
    forms::CommandButton CmdLogo{this, "CmdLogo"};
    forms::CommandButton CmdWZ{this, "CmdWZ"};
    // Input page
    forms::Frame Frame5{this, "Frame5"};
    forms::ControlArray<forms::CheckBox> Check1{this, "Check1"};
    forms::ControlArray<forms::OptionButton> optInputOverwritePasteMode{this, "optInputOverwritePasteMode"};

    // The selected tab, 1 to 5.
    std::int16_t Tab() const noexcept { return tab_; }
    // Selects tab k (1..5) of the tab strip; its BeforeClick disables the
    // page left, its Click brings the new one to the front, enables it and
    // moves the focus (see TabStrip1_Click). Other numbers do nothing.
    void TabWählen(std::int16_t k);
    // The folder choice for the selected row; nothing while the row may not
    // be changed. The new folder is stored by OK.
    void VerzeichnisWählen();
    // The folder text of row k (0..12) as the list shows it.
    std::string Ordner(int k) const;

    // The colour choice of button cmdHinterGr(index) (0..2 text colour of
    // row index+1, 10..12 its background): the common colour dialog preset
    // with the global; its answer (the preset after a cancel) goes to the
    // global at once and to the sample.
    void cmdHinterGr_Click(std::int16_t index);
    // Lets the user pick a BMP, WMF or EMF file (starting in the program
    // folder); the full path, or "" when cancelled.
    std::string BildDateiWählen(const std::string& titel);
    // The country-code search (CSCmd, F2 in E1(8)): the table of the
    // address store in a pick list; OK takes code and name of the row.
    void LänderSuche();
    // The path-profile buttons: 0 saves the folder rows 3 to 13 into a
    // chosen .SPR file, 1 loads them from one.
    void Command2_Click(std::int16_t index);

    OptionenDaten& Daten() noexcept { return d_; }
    bool SaveOnClose = true;
    std::string StmPfAtLoad;

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void anzeigen();     // values -> controls
    void übernehmen();   // controls -> values
    void farbenZeigen();
    void eingabeFeld(entrel::Entrel& feld, bool navigation);
    void TabStrip1_BeforeClick();
    void TabStrip1_Click();
    // The file name chosen in the open (laden) or save dialog; "" when
    // cancelled or the dialog failed.
    std::string profilDatei(bool laden);
    OptionenUmgebung u_;
    OptionenDaten d_;
    std::int16_t tab_ = 1;
};

} // namespace app
