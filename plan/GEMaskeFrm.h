// GEMaskeFrm ("Gewerk bearbeiten"): edits one trade of the trades table's
// open <project>.PGW and its Projektzuordnung in <project>.PLT. Paging,
// create, copy and delete go through the trades table underneath, so the
// mask follows the table's row order. Every change of the trade on show
// saves it first; "&Abbrechen" drops only what changed since then.
//
// Kept true: the mask never shows or writes record 1 (the file header);
// with no trade left its fields are empty and disabled.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQLabel.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plan {

class GETabelleFrm;
struct GEAdresse;

class GEMaskeFrm : public forms::Form {
public:
    GEMaskeFrm();

    int16_t pPGWKan = 0;
    int32_t pPGWInd = 0;
    int32_t pCurrSaNr = 0;
    // The table the mask pages through (the program's one unless set).
    GETabelleFrm* pTabelle = nullptr;

    // Mode 1 loads the trade pCurrSaNr, mode 2 saves it.
    void GWSatzGetPut(int16_t modus);
    void Blaettern(int32_t versatz);
    void AdresseZuordnen();
    // The address number typed into Im(1) taken on: the fields get that
    // address, an unknown number is refused with a message and the number
    // of the address shown comes back. False when refused.
    bool AdressNummerUebernehmen();
    void ProjektzuordnungWaehlen();

    forms::PictureBox TBPic{this, "TBPic", {0, 0, 6480, 420}};
    comctl::ToolBar ToBa{&TBPic, "ToBa", {0, 0, 6480, 420}};
    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    forms::ControlArray<entrel::Entrel> Im{this, "Im"};
    forms::TextBox Text1{this, "Text1", {1440, 1500, 4575, 735}};
    forms::ControlArray<forms::CommandButton> CSCmd{this, "CSCmd"};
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
    void Form_Unload(std::int16_t& cancel) override;

private:
    GETabelleFrm& tabelle();
    bool hatSatz() const { return pPGWInd >= 2; }
    void nachTabellenBefehl();
    void imTaste(int16_t i, std::int16_t& keyCode, std::int16_t shift);
    void suchen();
    void InitToolBar();
    void werkzeug(const std::string& key);
    // The search command of the field i with the focus (-1: none of the
    // input fields): menu item and tool follow it.
    void sucheFolgtFokus(int16_t i);
    // Fills the address fields from a, naming the values longer than their field.
    void adresseZeigen(const GEAdresse& a);

    int16_t pltKan_ = 0;
    int32_t pltInd_ = 0;
    bool pltWarOffen_ = false;
    std::vector<int32_t> kette_;
    bool nichtSpeichern_ = false;
    bool ersterFokus_ = true;  // the first activation puts the focus in the designation
    std::string adrNrGezeigt_;  // the address number whose fields the mask shows
    bool nummerPruefen_ = false;  // re-entry guard while a refusal shows its message
};

} // namespace plan
