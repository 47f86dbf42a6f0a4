// ADRBranchenBearbFrm: the modal branch list editor. It reads the branch
// directory of its opener's address class (pcADR) once at load, lets the
// user add and delete branches and edit names and notes, and writes the
// whole directory back with PutBRA when it unloads - on every way out
// except the cancel button.
//
// The grid holds number, name and note (column 3 hidden) per row; the name
// field and the note box show and edit the active row. Rows are shown when
// the active row moves (mouse or keys), after adding and after deleting.
#pragma once

#include "controls/entrel/Entrel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"
#include "platform/wordproc/TextControl.h"

#include <cstdint>

namespace address {

class ADRV3Cls;

class ADRBranchenBearbFrm : public forms::Form {
public:
    ADRBranchenBearbFrm();
    void setPcADR(ADRV3Cls* adr) { adr_ = adr; }

    // Adds a branch after asking for its number (menu item 0, Alt+Insert).
    void BrancheAnlegen();
    // Deletes the active row after the question (menu item 1, Alt+Delete).
    void BrancheLöschen();

    forms::Menu menBearbeiten{this, "menBearbeiten", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearb{this, "menBearb"};
    grid::Spread SS{this, "SS", {60, 60, 3900, 4000}};
    forms::ControlArray<forms::Label> L{this, "L"};
    forms::ControlArray<entrel::Entrel> Im{this, "Im"};
    wordproc::TextControl Tx{this, "Tx", {4080, 900, 3000, 2600}};  // the note, as plain text
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void zeigeZeile(std::int32_t r);
    void zeileGewechselt();
    void felderAktiv(bool on);

    ADRV3Cls* adr_ = nullptr;
    bool geladen_ = false;
    bool speichern_ = true;
    std::int32_t gezeigt_ = 0;  // the row the fields show
};

} // namespace address
