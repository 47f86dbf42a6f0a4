// The address window's branches page: the grid SSBra holds the 60 branch
// places of the shown address (number in column 1, its directory name in
// the locked column 2), edited through the in-cell editor It. The editor's
// text always belongs to the grid's current cell; every handled key copies
// BraEditChanged into BraChanged, which a store hands to the address class.
#include "address/ADRBearbeitenFrm.h"

#include "address/ADRV3Cls.h"
#include "address/Fenster_p.h"
#include "core/ValueHelpers.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"
#include "ui/YQ4ArrayViewerFrm.h"

namespace address {

void ADRBearbeitenFrm::BraSeiteVerbinden()
{
    // The bounds run from 1: one row of two entries for column 1, the only column the user can
    // edit here. The locked name column 2 has no row in this table.
    BraEditDef_ = base::Variant::array({{1, 1}, {1, 2}});
    BraEditDef_.at(1, 1) = base::Variant(std::string("A"));
    BraEditDef_.at(1, 2) = base::Variant(std::int32_t(6));
    GesperrteSpalten(SSBra, 2, 2);
    It.KeyDown = [this](std::int16_t& k, std::int16_t s) { BraTaste(k, s); };
    It.KeyPress = [this](std::int16_t& k) {
        // E_KeyPress gets the address of the change mark, so it can set the mark itself. The copy
        // in the next line carries it over at once, and a store right after typing finds it.
        ui::E_KeyPress(It, k, &BraEditChanged_);
        BraChanged_ = BraEditChanged_;
    };
    It.ctrl().MouseWheel = [this](std::int16_t, std::int16_t delta) {
        // The name must be written while editor text and current row still belong together. Once
        // the wheel has moved the editor, the typed number's row is no longer the current one.
        BraEditState(true);
        ui::SS_MouseWheel(It, SSBra, delta, 0, BraEditDef_);
        BraEditState(false);
    };
    SSBra.CellClick = [this](std::int32_t c, std::int32_t r) { BraZelle(c, r); };
    SSBra.CellDblClick = [this](std::int32_t, std::int32_t) {
        // Old and new cell are the same, so this places the editor again on the cell it already
        // belongs to.
        std::int32_t oc = SSBra.Col(), orow = SSBra.Row(), nc = SSBra.Col(), nr = SSBra.Row();
        ui::SetSSUnReDo(SSBra, It, oc, orow, nc, nr, BraEditDef_);
    };
    SSBra.TopLeftChange = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
        ui::SS_CellEditor(1, SSBra, It, GetBraEditBusy() ? 1 : 0, BraEditDef_);
    };
}

// Request 1 shows the editor and 2 closes it; other values do nothing. Code that changes the grid
// directly brackets the change with 2 and then 1.
void ADRBearbeitenFrm::BraCellEditor(std::int16_t request)
{
    if (request == 1)
        ZellEditorZeigen(*this, SSBra, It, BraEditDef_);
    else if (request == 2)
        ZellEditorSchließen(SSBra, It, BraEditDef_);
}

// Call with true before the current cell moves and with false afterwards. The call with true also
// looks up the name for the number in the editor, but only once something has changed; the call
// with false just lowers the busy mark.
void ADRBearbeitenFrm::BraEditState(bool busy)
{
    BraEditBusy_ = busy;
    if (busy && BraEditChanged_)
        SSBra.SetText(2, SSBra.Row(), base::Variant(cADR_->GetBrBez(It.Text())));
}

void ADRBearbeitenFrm::BraTaste(std::int16_t& KeyCode, std::int16_t Shift)
{
    if (Shift == forms::vbShiftMask || Shift == forms::vbCtrlMask)
        return;
    const bool alt = Shift == forms::vbAltMask;
    bool behandelt = false;
    if (alt) {
        behandelt = KeyCode == forms::vbKeyInsert || KeyCode == forms::vbKeyDelete;
    } else {
        switch (KeyCode) {
        case forms::vbKeyReturn:
        case forms::vbKeyDown:
        case forms::vbKeyUp:
        case forms::vbKeyPageDown:
        case forms::vbKeyPageUp:
        case forms::vbKeyEscape:
        case forms::vbKeyDelete:
        case forms::vbKeyF2: behandelt = true; break;
        default: break;
        }
    }
    if (!behandelt)
        return;
    // E_KeyDown takes KeyCode by reference and can alter it, so the switch below works on the key
    // as it was pressed.
    const std::int16_t taste = KeyCode;
    std::int16_t shift = Shift;
    ui::E_KeyDown("T", It, KeyCode, shift);
    BraEditState(true);
    const std::int32_t c = SSBra.Col(), r = SSBra.Row();
    // The start cell goes in as local copies, so c and r stay fixed for the rest of the key's
    // handling.
    auto nach = [&](std::int32_t nc, std::int32_t nr) {
        std::int32_t oc = c, orow = r;
        ui::SetSSUnReDo(SSBra, It, oc, orow, nc, nr, BraEditDef_);
    };
    switch (taste) {
    case forms::vbKeyReturn: nach(c + 1, r); break;
    case forms::vbKeyDown: nach(c, r + 1); break;
    case forms::vbKeyUp: nach(c, r - 1); break;
    case forms::vbKeyPageDown: nach(c, r + BraPageRows_); break;
    case forms::vbKeyPageUp: nach(c, r - BraPageRows_); break;
    case forms::vbKeyDelete:
        if (alt) {
            KeyCode = 0;
            BraZeile(false);
        } else if (ÄndernErlaubt()) {
            // The key deletes in the text without a key press: marked here,
            // or the deletion would be lost on the next store.
            BraEditChanged_ = true;
        }
        break;
    // Insert gets this far only with Alt, because the filter above does not accept it alone.
    case forms::vbKeyInsert:
        KeyCode = 0;
        BraZeile(true);
        break;
    case forms::vbKeyF2:
        KeyCode = 0;
        BraWählen();
        break;
    // Escape ends here: E_KeyDown has already had it, and only the marks remain to be settled.
    default: break;
    }
    // Placed after the switch because the row commands and the selection set BraEditChanged only;
    // this line passes their change on.
    BraChanged_ = BraEditChanged_;
    BraEditState(false);
}

void ADRBearbeitenFrm::BraWählen()
{
    if (!ÄndernErlaubt())
        return;
    // The number goes into the cell past the editor, so the editor is closed first. It is shown
    // again after a cancel too.
    BraCellEditor(2);
    std::string nummer;
    if (BrancheAuswählen(*cADR_, "Branchen suchen", nummer)) {
        SSBra.SetText(1, SSBra.ActiveRow(), base::Variant(base::Trim(nummer)));
        BraEditChanged_ = true;
    }
    BraCellEditor(1);
}

// Sets BraEditChanged but not BraChanged; the copy at the end of BraTaste completes the mark.
void ADRBearbeitenFrm::BraZeile(bool einfügen)
{
    if (!ÄndernErlaubt())
        return;
    BraCellEditor(2);
    ZeileEinfügenLöschen(SSBra, einfügen);  // the number in row 60 drops out
    BraCellEditor(1);
    BraEditChanged_ = true;
}

void ADRBearbeitenFrm::BraZelle(std::int32_t col, std::int32_t row)
{
    // The click handler gets BraEditState as a callback, so it can bracket its change of cell in
    // the same way as the keys do.
    ZellEditorKlick(SSBra, It, BraEditDef_, col, row, [this](bool busy) { BraEditState(busy); });
}

} // namespace address
