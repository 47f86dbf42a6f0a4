// The address window's further-addresses page: the grid SSwAdr holds up to
// 50 linked addresses (match code and designation, edited through It4; the
// linked address's names, postcode and town in the locked columns 3 to 5).
// As on the branches page the editor's text belongs to the grid's current
// cell, and every handled key copies wAdrEditChanged into wAdrChanged.
#include "address/ADRBearbeitenFrm.h"

#include "address/ADRSuchen3Frm.h"
#include "address/ADRV3Cls.h"
#include "address/Fenster_p.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"

namespace address {

void ADRBearbeitenFrm::wAdrSeiteVerbinden()
{
    // One row per editable column: row 1 for the match code, row 2 for the designation. The locked
    // columns 3 to 5 have none.
    wAdrEditDef_ = base::Variant::array({{1, 2}, {1, 2}});
    wAdrEditDef_.at(1, 1) = base::Variant(std::string("A"));
    wAdrEditDef_.at(1, 2) = base::Variant(std::int32_t(10));
    wAdrEditDef_.at(2, 1) = base::Variant(std::string("a"));
    wAdrEditDef_.at(2, 2) = base::Variant(std::int32_t(30));
    GesperrteSpalten(SSwAdr, 3, 5);
    It4.KeyDown = [this](std::int16_t& k, std::int16_t s) { wAdrTaste(k, s); };
    It4.KeyPress = [this](std::int16_t& k) {
        ui::E_KeyPress(It4, k, &wAdrEditChanged_);
        wAdrChanged_ = wAdrEditChanged_;
    };
    It4.ctrl().MouseWheel = [this](std::int16_t, std::int16_t delta) {
        // Raised before the wheel moves the editor, so a changed match code still fills the names
        // of its own row.
        wAdrEditState(true);
        ui::SS_MouseWheel(It4, SSwAdr, delta, 0, wAdrEditDef_);
        wAdrEditState(false);
    };
    SSwAdr.CellClick = [this](std::int32_t c, std::int32_t r) { wAdrZelle(c, r); };
    // Shared by double click and column resizing. Old and new cell are the same, so the editor is
    // placed anew on its cell, whose edges a new column width shifts.
    auto wiederPlatzieren = [this](std::int32_t, std::int32_t) {
        std::int32_t oc = SSwAdr.Col(), orow = SSwAdr.Row(), nc = SSwAdr.Col(), nr = SSwAdr.Row();
        ui::SetSSUnReDo(SSwAdr, It4, oc, orow, nc, nr, wAdrEditDef_);
    };
    SSwAdr.CellDblClick = wiederPlatzieren;
    SSwAdr.ColWidthChange = wiederPlatzieren;
    SSwAdr.TopLeftChange = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
        // The busy mark tells the cell editor whether the scrolling happened during a key or wheel
        // move of this page or came from elsewhere.
        ui::SS_CellEditor(1, SSwAdr, It4, wAdrEditBusy_ ? 1 : 0, wAdrEditDef_);
    };
}

void ADRBearbeitenFrm::wAdrCellEditor(std::int16_t request)
{
    if (request == 1)
        ZellEditorZeigen(*this, SSwAdr, It4, wAdrEditDef_);
    else if (request == 2)
        ZellEditorSchließen(SSwAdr, It4, wAdrEditDef_);
}

// Call with true while the editor still belongs to the current cell. Only column 1 is looked up:
// in column 2 the editor holds a designation, and searching with that would overwrite the row's
// names with those of a wrong address.
void ADRBearbeitenFrm::wAdrEditState(bool busy)
{
    wAdrEditBusy_ = busy;
    if (!busy || SSwAdr.Col() != 1 || !wAdrEditChanged_)
        return;
    std::vector<std::string> bez(4);
    cADR_->wAdrBez(It4.Text(), bez);
    // The columns are offset by two against the list: column 3 takes bez[1] and column 5 takes
    // bez[3]. Entry 0 is not shown in the grid.
    for (std::int32_t c = 3; c <= 5; ++c)
        SSwAdr.SetText(c, SSwAdr.Row(), base::Variant(bez[std::size_t(c - 2)]));
}

void ADRBearbeitenFrm::wAdrTaste(std::int16_t& KeyCode, std::int16_t Shift)
{
    if (Shift == forms::vbShiftMask || Shift == forms::vbCtrlMask)
        return;
    const bool alt = Shift == forms::vbAltMask;
    // Read before anything moves: the moves below start from this cell, and the column decides
    // whether F2 and F3 count.
    const std::int32_t c = SSwAdr.Col(), r = SSwAdr.Row();
    bool behandelt = false;
    if (alt) {
        switch (KeyCode) {
        // The arrows change the cell only together with Alt; without it they are not handled here
        // and stay with the editor.
        case forms::vbKeyRight:
        case forms::vbKeyLeft:
        case forms::vbKeyDelete:
        case forms::vbKeyInsert: behandelt = true; break;
        default: break;
        }
    } else {
        switch (KeyCode) {
        case forms::vbKeyEscape:
        case forms::vbKeyReturn:
        case forms::vbKeyDown:
        case forms::vbKeyUp:
        case forms::vbKeyPageDown:
        case forms::vbKeyPageUp:
        case forms::vbKeyDelete:
        case forms::vbKeyF9: behandelt = true; break;
        case forms::vbKeyF2:
        // The address search fills in a match code, so in column 2 both keys leave the method
        // before E_KeyDown sees them.
        case forms::vbKeyF3: behandelt = c == 1; break;
        default: break;
        }
    }
    if (!behandelt)
        return;
    // Kept because KeyCode can be altered by E_KeyDown and is set to 0 in several cases, while the
    // search still has to know whether F2 or F3 was pressed.
    const std::int16_t taste = KeyCode;
    std::int16_t shift = Shift;
    ui::E_KeyDown("T", It4, KeyCode, shift);
    wAdrEditState(true);
    auto nach = [&](std::int32_t nc, std::int32_t nr) {
        std::int32_t oc = c, orow = r;
        ui::SetSSUnReDo(SSwAdr, It4, oc, orow, nc, nr, wAdrEditDef_);
    };
    bool gesprungen = false;
    switch (taste) {
    case forms::vbKeyReturn: nach(c + 1, r); break;
    case forms::vbKeyRight: nach(c + 1, r); break;
    // Stops at the first column: from column 1 the target would be 0, and the limit keeps it at 1.
    case forms::vbKeyLeft: nach(std::max<std::int32_t>(1, c - 1), r); break;
    case forms::vbKeyDown: nach(c, r + 1); break;
    case forms::vbKeyUp: nach(c, r - 1); break;
    case forms::vbKeyPageDown: nach(c, r + wAdrPageRows_); break;
    case forms::vbKeyPageUp: nach(c, r - wAdrPageRows_); break;
    case forms::vbKeyDelete:
        if (alt) {
            KeyCode = 0;
            wAdrZeile(false);
        } else if (ÄndernErlaubt()) {
            // Delete changes the text without a KeyPress event, so the handler that normally sets
            // the mark does not run.
            wAdrEditChanged_ = true;
        }
        break;
    case forms::vbKeyInsert:
        KeyCode = 0;
        wAdrZeile(true);
        break;
    case forms::vbKeyF2:
    case forms::vbKeyF3:
        KeyCode = 0;
        wAdrSuchen(taste);
        break;
    case forms::vbKeyF9:
        KeyCode = 0;
        gesprungen = true;
        break;
    default: break;
    }
    // The row commands set only wAdrEditChanged; this line makes their change visible to a store.
    // It has to come before the jump, which stores the address.
    wAdrChanged_ = wAdrEditChanged_;
    wAdrEditState(false);
    // The jump shows another address: its flags start afresh, so it runs
    // after the flags of this key are settled.
    if (gesprungen)
        wAdrSprung();
}

void ADRBearbeitenFrm::wAdrSuchen(std::int16_t taste)
{
    if (!ÄndernErlaubt())
        return;
    ADRSuchen3Frm& suche = AdressSuche();
    suche.setPF2F3Key(taste == forms::vbKeyF2 ? 113 : 114);
    suche.setPStartMatch(base::RTrim(It4.Text()));
    suche.Form_Open();
    // Both results are read before the search window is unloaded, and the match code is copied
    // into a string of its own.
    const bool ok = suche.pOk();
    const std::string match = suche.pAdrMatch();
    if (suche.isLoaded())
        forms::Unload(suche);
    if (!ok)
        return;
    // Editor and cell both get the match code: the lookup below reads the editor, while the grid
    // keeps the value. Setting the text in code is no key press, so the marks are set by hand.
    It4.setText(match);
    SSwAdr.SetText(1, SSwAdr.Row(), base::Variant(match));
    wAdrEditChanged_ = true;
    wAdrChanged_ = true;
    // Fills columns 3 to 5 at once. This works because F2 and F3 are accepted in column 1 only and
    // the change mark has just been set.
    wAdrEditState(true);
    // No old cell is named; the editor goes to column 2 of the same row, where the designation of
    // the address found can be entered.
    std::int32_t oc = -1, orow = -1, nc = 2, nr = SSwAdr.Row();
    ui::SetSSUnReDo(SSwAdr, It4, oc, orow, nc, nr, wAdrEditDef_);
}

void ADRBearbeitenFrm::wAdrSprung()
{
    std::string match = It4.Text();
    // SucheADR works on a copy, so the match code shown afterwards is the one from the editor,
    // whatever the search does to its argument.
    std::string such = match;
    // With no such address the window stays as it is and nothing is stored.
    if (cADR_->SucheADR(such, 0) <= 0)
        return;
    // Stored first, because Zeigen replaces the shown address and with it the working copy in the
    // grid.
    StoreADR();
    Zeigen(base::Trim(match));
    ZeigeSeite(0);
}

void ADRBearbeitenFrm::wAdrZeile(bool einfügen)
{
    if (!ÄndernErlaubt())
        return;
    // The editor is closed while the rows shift, since its text belongs to one cell, and is shown
    // again on whatever the current cell then holds.
    wAdrCellEditor(2);
    ZeileEinfügenLöschen(SSwAdr, einfügen);  // the entry of row 50 drops out
    wAdrCellEditor(1);
    // A row command alone is a change: without the mark it would be lost
    // on the next store.
    wAdrEditChanged_ = true;
}

void ADRBearbeitenFrm::wAdrZelle(std::int32_t col, std::int32_t row)
{
    // Passing wAdrEditState lets a click settle the names of the cell being left, as the keys do
    // before they move.
    ZellEditorKlick(SSwAdr, It4, wAdrEditDef_, col, row, [this](bool busy) { wAdrEditState(busy); });
}

} // namespace address
