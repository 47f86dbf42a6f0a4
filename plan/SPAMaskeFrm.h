// SPAMaskeFrm ("Unterlagen bearbeiten"): edits one later-works record at a
// time (kind, designation, the seven texts) on the channels of the
// later-works table, pages through the records in the table's order, and
// creates, copies and deletes records. It keeps the table's grid in step
// with what it writes. Every command saves the shown record first;
// "&Abbrechen" closes without saving it.
//
// Kept true: the mask never reads or writes a header record as a later-works
// record. With no record left its fields are empty and disabled.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/comctl/Panel3D.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/wordproc/TextControl.h"

#include <array>
#include <cstdint>
#include <string>

namespace plan {

class SPATabelleFrm;
struct PSASatz;

class SPAMaskeFrm : public forms::Form {
public:
    SPAMaskeFrm();

    int16_t pPSAKan = 0;
    int32_t pPSAInd = 0;
    int32_t pCurrSaNr = 0;
    int16_t pPSFKan = 0;
    int32_t pPSFInd = 0;
    // The table whose grid the mask keeps in step (the program's one table
    // unless a caller sets another).
    SPATabelleFrm* pTabelle = nullptr;

    // Mode 1 loads the current record, mode 2 saves it.
    void PSASatzGetPut(int16_t modus);
    // Saves, steps by schritt records (skipping rows hidden in the table)
    // and loads.
    void Blaettern(int32_t schritt);
    void NeuerSatz();
    void SatzKopieren();
    void SatzLoeschen();
    void SatzSuchen();
    // Text index i (0..6) in the rich-text editor.
    void TextBearbeiten(int16_t i);
    // Inserts a position of the plan's bill of quantities as one line at
    // the caret of the text "LV Positionen" (the search on that field).
    void LVPositionEinfuegen();

    forms::PictureBox TBPic{this, "TBPic", {0, 0, 10800, 420}};
    comctl::ToolBar ToBa{&TBPic, "ToBa", {0, 0, 10800, 420}};
    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    forms::ControlArray<comctl::Panel3D> SSPan{this, "SSPan"};
    forms::ComboBox Cmb{this, "Cmb", {6480, 120, 2655, 315}};
    forms::ControlArray<widgora::YQFrame> frm{this, "frm"};
    forms::ControlArray<entrel::Entrel> Im{this, "Im"};
    forms::ControlArray<wordproc::TextControl> Txt{this, "Txt"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};
    forms::Menu menBearb{this, "menBearb", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};
    forms::Menu menSuch{this, "menSuch", "&Suchen"};
    forms::ControlArray<forms::Menu> menSuchen{this, "menSuchen"};
    forms::Menu menHelp{this, "menHelp", "&?"};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(std::int16_t& keyCode, std::int16_t shift) override;
    void Form_QueryUnload(std::int16_t& cancel, std::int16_t unloadMode) override;
    // Keeps the least size and lets the panel fill the area below the tool bar.
    void Form_Resize() override;

private:
    SPATabelleFrm& tabelle();
    bool hatSatz() const;
    void artGewaehlt();
    void texteLaden(const PSASatz& s);
    void leerZeigen();
    void imTaste(std::int16_t& keyCode, std::int16_t shift);
    void txtTaste(int16_t i, std::int16_t& keyCode, std::int16_t shift);
    void nachNeuemSatz(int32_t neu);
    void InitToolBar();
    void werkzeug(const std::string& key);
    // The text field with the focus (0..6), -1 for none.
    int16_t aktivesTextfeld() const;
    void textFokus(int16_t i, bool bekommen);

    std::array<bool, 7> geaendert_{};
    bool abbrechen_ = false;
    bool geladen_ = false;
    bool ersterFokus_ = true;  // the first activation puts the focus in the designation
    // The field that had the focus last: -1 the designation, 0..6 a text,
    // -2 another control.
    int16_t fokusFeld_ = -2;
};

} // namespace plan
