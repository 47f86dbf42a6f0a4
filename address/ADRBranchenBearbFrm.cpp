// The branch list editor.
#include "address/ADRBranchenBearbFrm.h"

#include "address/ADRV3Cls.h"
#include "address/Fenster_p.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"
#include "ui/TXRoutines.h"

namespace address {

namespace {

} // namespace

// Edits a list of number, name and note rows, with the grid as the working copy. Loading fills the
// grid from the address class, typed names and notes go from the fields into the active row, and
// unloading reads the grid back and hands the whole table over. geladen_ separates typing from
// texts set by code, gezeigt_ tells which row the fields show, and speichern_ decides whether
// unloading writes. The address class has to be set before the form loads; without it the grid
// starts empty and nothing is written.
ADRBranchenBearbFrm::ADRBranchenBearbFrm() : Form("ADRBranchenBearbFrm")
{
    setCaption("Branchen bearbeiten");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(7200, 4200);
    forms::addMenuItem(menBearb, menBearbeiten, 0, "Branche &anlegen          Alt + Einfg");
    forms::addMenuItem(menBearb, menBearbeiten, 1, "Branche &löschen          Alt + Entf");
    menBearb.on(&forms::Menu::Click, [this](std::int16_t i) {
        if (i == 0)
            BrancheAnlegen();
        else
            BrancheLöschen();
    });
    L.add(0, {4080, 45, 3000, 240}).setCaption("Bezeichnung");
    L.add(1, {4080, 645, 3000, 240}).setCaption("Anmerkung");
    entrel::Entrel& name = Im.add(0, {4080, 300, 3000, 285});
    name.ctrl().setMaxLength(50);
    name.GotFocus = [this] { ui::E_GotFocus(Im(0)); };
    name.LostFocus = [this] { ui::E_LostFocus(Im(0)); };
    name.KeyPress = [this](std::int16_t& k) { ui::E_KeyPress(Im(0), k); };
    name.KeyDown = [this](std::int16_t& k, std::int16_t s) {
        // Return is swallowed and sent on as Tab, so it leaves the field and does not reach
        // E_KeyDown.
        if (k == forms::vbKeyReturn) {
            k = 0;
            ui::SendKeyEvent(forms::vbKeyTab);
            return;
        }
        ui::E_KeyDown("M", Im(0), k, s);
    };
    name.Change = [this] {
        // Only typing in the focused field counts as an edit. The row test keeps the text out of
        // header row 0 and out of an empty grid.
        if (geladen_ && ActiveControl() == &Im(0) && SS.ActiveRow() >= 1 && SS.ActiveRow() <= SS.MaxRows())
            SS.SetText(2, SS.ActiveRow(), base::Variant(Im(0).Text()));
    };
    Tx.Change = [this] {
        if (geladen_ && ActiveControl() == &Tx && SS.ActiveRow() >= 1 && SS.ActiveRow() <= SS.MaxRows())
            SS.SetText(3, SS.ActiveRow(), base::Variant(Tx.text()));
    };
    Cmd.add(0, {4980, 3780, 1035, 315}).setCaption("&Ok");
    Cmd.add(1, {6060, 3780, 1035, 315}).setCaption("&Abbrechen");
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        // Both buttons unload; cancelling differs only in this flag, which Form_Unload tests.
        if (i == 1)
            speichern_ = false;
        forms::Unload(*this);
    });
    // The edit menu belongs to the grid.
    SS.GotFocus = [this] { menBearbeiten.setEnabled(true); };
    SS.LostFocus = [this] { menBearbeiten.setEnabled(false); };
    SS.KeyDown = [this](std::int16_t& k, std::int16_t shift) {
        // The mask is compared for equality, so Alt together with Shift or Ctrl does not match.
        if (shift == forms::vbAltMask && k == forms::vbKeyInsert) {
            k = 0;
            BrancheAnlegen();
        } else if (shift == forms::vbAltMask && k == forms::vbKeyDelete) {
            k = 0;
            BrancheLöschen();
        } else if (k == forms::vbKeyReturn) {
            k = 0;
            ui::SendKeyEvent(forms::vbKeyTab);
        }
    };
    SS.KeyUp = [this](std::int16_t&, std::int16_t) { zeileGewechselt(); };
    SS.CellClick = [this](std::int32_t, std::int32_t) { zeileGewechselt(); };
}

void ADRBranchenBearbFrm::Form_Load()
{
    // Keeps the Change handlers from writing into the grid while it is being filled.
    geladen_ = false;
    speichern_ = true;
    ui::L_FormAnpassen(*this);
    auto& s = lang::Sprache();
    setCaption(s.ResS(6035));
    menBearbeiten.setCaption(s.ResS(50));
    menBearb(0).setCaption(s.ResS(23395) + std::string(10, ' ') + s.ResS(23370));
    menBearb(1).setCaption(s.ResS(23400) + std::string(10, ' ') + s.ResS(23365));
    L(0).setCaption(s.ResS(1585));
    L(1).setCaption(s.ResS(3805));
    Cmd(0).setCaption(s.ResS(820));
    Cmd(1).setCaption(s.ResS(815));
    menBearbeiten.setEnabled(false);

    Tabelle<3> branchen;
    if (adr_)
        adr_->GetBRA(branchen);
    // Element 0 of the table is not a branch: a size of 5 means 4 branches. The empty table is
    // tested apart, since size 0 less 1 would give no valid count.
    const std::int32_t n = branchen.empty() ? 0 : std::int32_t(branchen.size() - 1);
    SS.setMaxCols(3);
    SS.setMaxRows(n);
    SS.SetText(1, 0, base::Variant(s.ResS(3360)));
    SS.SetText(2, 0, base::Variant(s.ResS(1585)));
    SS.SetText(3, 0, base::Variant(s.ResS(3805)));
    SS.setColWidth(1, 9);
    SS.setColWidth(2, 27);
    SS.setColWidth(3, 200);
    SS.setRowHeight(0, SS.RowHeight(0) * 1.1);
    // setColHidden works on the column chosen here. The hidden column still carries the note for
    // the text box and for saving.
    SS.setCol(3);
    SS.setColHidden(true);
    SS.setOperationMode(grid::OpModeSingle);
    const double rahmenX = ui::L_GetSystemMetrics(32), rahmenY = ui::L_GetSystemMetrics(33);
    SS.Move(rahmenX, rahmenY, SS.Width(), std::max(0.0, ScaleHeight() - 2 * rahmenY));
    ui::SS_FitColumn(SS, 2);
    Tx.setText("");
    Tx.setFontName(core::glPPFont);
    Tx.setFontSize(10);
    ui::TX_SetPrinter(Tx, 1);
    std::int32_t ohneRand = 0;
    forms::SendMessage(Tx.hWnd(), 1180, 200, reinterpret_cast<forms::LPARAM>(&ohneRand));
    felderAktiv(n >= 1);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    // Repainting is held back until all rows are in.
    SS.setReDraw(false);
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t c = 1; c <= 3; ++c)
            SS.SetText(c, i, base::Variant(branchen[std::size_t(i)][std::size_t(c)]));
    SS.setReDraw(true);
    // Column and row must be set first, as the action makes that cell the active one.
    SS.setCol(1);
    SS.setRow(1);
    if (n >= 1)
        SS.setAction(grid::ActionActiveCell);
    zeigeZeile(n >= 1 ? 1 : 0);
    // Set last, so that nothing above is taken for an edit.
    geladen_ = true;
}

// Switches both fields together. They are off while the list is empty, because there is then no
// row to take their text.
void ADRBranchenBearbFrm::felderAktiv(bool on)
{
    Im(0).setEnabled(on);
    Tx.setEnabled(on);
}

// Shows row r in the fields and remembers it in gezeigt_. For r below 1 only gezeigt_ changes and
// the old texts stay, so a caller that empties the list has to clear the fields itself.
void ADRBranchenBearbFrm::zeigeZeile(std::int32_t r)
{
    gezeigt_ = r;
    if (r < 1)
        return;
    // The former value is restored instead of true, because Form_Load calls this while the flag is
    // still false.
    const bool vorher = geladen_;
    geladen_ = false;  // showing is no edit
    Im(0).setText(base::RTrim(ZellText(SS, 2, r)));
    Tx.setText(base::RTrim(ZellText(SS, 3, r)));
    geladen_ = vorher;
}

// Called after keys and clicks; it does nothing if the active row is still the one shown.
void ADRBranchenBearbFrm::zeileGewechselt()
{
    if (geladen_ && SS.ActiveRow() != gezeigt_)
        zeigeZeile(SS.ActiveRow());
}

void ADRBranchenBearbFrm::BrancheAnlegen()
{
    const std::string nummer =
        base::CStr(ui::ShowInputBox("", "Neue Branchennummer eingeben", base::Variant(std::string()), 6, "M"));
    if (nummer.empty())
        return;
    // Trailing blanks do not count in the duplicate test, so "12" and "12  " are the same number.
    const std::string neu = base::RTrim(nummer);
    for (std::int32_t r = 1; r <= SS.MaxRows(); ++r) {
        if (base::RTrim(ZellText(SS, 1, r)) == neu) {
            forms::MsgBox("Nummer bereits vorhanden!", forms::vbCritical | forms::vbOKOnly, std::string("Fehler"));
            return;
        }
    }
    const std::int32_t n = SS.MaxRows() + 1;
    SS.setMaxRows(n);
    SS.SetText(1, n, base::Variant(nummer));
    SS.SetText(2, n, base::Variant(std::string()));
    SS.SetText(3, n, base::Variant(std::string()));
    SS.setSortBy(grid::SortByRow);
    SS.setSortKey(1, 1);
    SS.setSortKeyOrder(1, grid::SortKeyOrderAscending);
    SS.setCol(1);
    // The sort block spans all columns, so name and hidden note move with their number. It starts
    // at row 1 to leave the headings in place.
    SS.setCol2(SS.MaxCols());
    SS.setRow(1);
    SS.setRow2(n);
    SS.setAction(grid::ActionSort);
    // Sorting may have moved the new row away from n, so it is looked up by its number before it
    // becomes active.
    for (std::int32_t r = 1; r <= n; ++r) {
        if (ZellText(SS, 1, r) == nummer) {
            SS.setCol(1);
            SS.setRow(r);
            SS.setAction(grid::ActionActiveCell);
            break;
        }
    }
    // Called directly, since the active row number may equal gezeigt_ although the sort has put
    // another branch there.
    zeigeZeile(SS.ActiveRow());
    felderAktiv(true);
    ui::L_SetFocus(Im(0));
}

void ADRBranchenBearbFrm::BrancheLöschen()
{
    const std::int32_t r = SS.ActiveRow();
    if (r < 1 || SS.MaxRows() < 1)
        return;
    if (forms::MsgBox("Wollen Sie diese Branche wirklich löschen?", forms::vbYesNo | forms::vbQuestion,
                      std::string("Achtung")) != forms::vbYes)
        return;
    // The count before deletion shows whether the action already shortened the grid; with 5 rows
    // the result is 4 either way.
    const std::int32_t vorher = SS.MaxRows();
    SS.setRow(r);
    SS.setAction(grid::ActionDeleteRow);
    if (SS.MaxRows() == vorher)  // the row count drops by the removed row
        SS.setMaxRows(vorher - 1);
    if (SS.MaxRows() < 1) {
        felderAktiv(false);
        Im(0).setText("");
        Tx.setText("");
        gezeigt_ = 0;
        return;
    }
    // The following row has moved up to r. After deleting row 5 of 5 the minimum gives row 4.
    zeigeZeile(std::min(r, SS.MaxRows()));
}

void ADRBranchenBearbFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t) { FensterTaste(*this, KeyCode); }

void ADRBranchenBearbFrm::Form_Unload(std::int16_t&)
{
    if (!speichern_ || !adr_)
        return;
    const std::int32_t m = SS.MaxRows();
    // One element more than there are rows, as element 0 stays blank like in the table GetBRA
    // fills. An empty grid still hands over one element.
    Tabelle<3> tabelle(std::size_t(m) + 1);
    for (std::int32_t i = 1; i <= m; ++i) {
        tabelle[std::size_t(i)][1] = ZellText(SS, 1, i);
        tabelle[std::size_t(i)][2] = ZellText(SS, 2, i);
        tabelle[std::size_t(i)][3] = base::Trim(ZellText(SS, 3, i));
    }
    adr_->PutBRA(tabelle);
}

} // namespace address
