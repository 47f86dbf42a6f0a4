// OptionenFrm: the modal options dialog. Five pages behind a tab strip,
// every control bound to a value of OptionenDaten; OK (and any unload that
// is not a cancel) writes the settings, Cancel, Escape and the close box
// leave them as they were.
#pragma once

#include "app/OptionenDaten.h"
#include "platform/forms/Forms.h"

#include <string>
#include <vector>

namespace app {

class OptionenFrm : public forms::Form {
public:
    explicit OptionenFrm(OptionenUmgebung umgebung = StandardUmgebung());

    // The tab strip: a frame that holds the page panels; the selected tab
    // (1..5) is kept by the dialog.
    forms::Frame TabStrip1{this, "TabStrip1", {0, 0, 6735, 4635}};
    forms::ControlArray<forms::Frame> SSPanTab{this, "SSPanTab"};
    forms::ControlArray<forms::CommandButton> cmdBeenden{this, "cmdBeenden"};

    // Folders page
    forms::ListBox ListView1{this, "ListView1"};
    forms::Frame Frame8{this, "Frame8"};
    forms::ControlArray<forms::CommandButton> Command2{this, "Command2"};
    forms::CommandButton cmdChange{this, "cmdChange"};
    // User page (labels of every page form the array L1)
    forms::ControlArray<forms::Label> L1{this, "L1"};
    forms::ControlArray<forms::TextBox> E1{this, "E1"};
    forms::CommandButton CSCmd{this, "CSCmd"};
    // Display page
    forms::Frame Frame3{this, "Frame3"};
    forms::ControlArray<forms::TextBox> EColor{this, "EColor"};
    forms::ControlArray<forms::CommandButton> cmdHinterGr{this, "cmdHinterGr"};
    forms::Frame Frame4{this, "Frame4"};
    forms::ControlArray<forms::OptionButton> BildOpt{this, "BildOpt"};
    forms::HScrollBar Slider1{this, "Slider1"};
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
    forms::ControlArray<forms::TextBox> E3{this, "E3"};
    forms::CommandButton CmdLogo{this, "CmdLogo"};
    forms::CommandButton CmdWZ{this, "CmdWZ"};
    // Input page
    forms::Frame Frame5{this, "Frame5"};
    forms::ControlArray<forms::CheckBox> Check1{this, "Check1"};
    forms::ControlArray<forms::OptionButton> optInputOverwritePasteMode{this, "optInputOverwritePasteMode"};

    // The selected tab, 1 to 5.
    std::int16_t Tab() const noexcept { return tab_; }
    // Selects tab k (1..5): the page left is disabled, the new one brought
    // to the front and enabled.
    void TabWählen(std::int16_t k);
    // The folder choice for the selected row; nothing while the row may not
    // be changed. The new folder is stored by OK.
    void VerzeichnisWählen();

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
    OptionenDaten d_;
    std::int16_t tab_ = 1;
};

} // namespace app
