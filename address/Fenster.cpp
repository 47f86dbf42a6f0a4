// Window keys shared by the address store's dialogs.
#include "address/Fenster_p.h"

#include "address/ADRV3Cls.h"
#include "core/ValueHelpers.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include "core/FilePaths.h"
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "lang/YQ4AllgemCls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "controls/entrel/Entrel.h"
#include "printing/DruckEinrichtung.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/DatumSucheFrm.h"
#include "ui/FormLayout.h"
#include "ui/SSRoutines.h"
#include "ui/frmPosCmDialog.h"

#include <filesystem>

namespace address {

// Gives the address windows shared handling of keys, choosers, file dialogs and grid cells. The
// functions keep no state of their own: they work on the form, grid or editor passed in. A key
// that is handled gets KeyCode 0, other keys pass on unchanged. The three functions for the
// in-cell editor go through ui::SetSSUnReDo, which is given the cell being left and the cell being
// entered; opening passes -1 as the old cell, closing -1 as the new one.
bool AllesMarkieren(forms::Form& fenster, std::int16_t& KeyCode, std::int16_t Shift)
{
    if (KeyCode != forms::vbKeyA || Shift != forms::vbCtrlMask)
        return false;
    auto* feld = dynamic_cast<entrel::Entrel*>(fenster.ActiveControl());
    if (!feld)
        return false;
    KeyCode = 0;
    feld->ctrl().setSelStart(0);
    // The length counts code points, not bytes: "Söhne" selects 5, though it takes 6 bytes in
    // UTF-8.
    feld->ctrl().setSelLength(static_cast<std::int32_t>(base::toCodePoints(feld->Text()).size()));
    return true;
}

std::vector<std::array<std::string, 2>> KopfOhneProjekt(const std::string& titel)
{
    std::string firma, kopf;
    return printing::KopfVars(firma, kopf, "", "", titel, "");
}

bool BrancheAuswählen(const ADRV3Cls& adr, const std::string& caption, std::string& nummer)
{
    Tabelle<2> t;
    adr.GetBrNrBez(t);
    // The rows of t count from 1 and row 0 holds no branch, so a size of 1 is an empty directory.
    if (t.size() < 2)
        return false;
    const std::int32_t n = std::int32_t(t.size() - 1);
    // Both dimensions start at 1 like the rows of t, so the row chosen in the viewer indexes t
    // directly.
    base::Variant werte = base::Variant::array({{1, n}, {1, 2}});
    for (std::int32_t r = 1; r <= n; ++r) {
        werte.at(r, 1) = base::Variant(r == 1 ? core::G_PadRight(base::Variant(t[1][1]), 10) : t[std::size_t(r)][1]);
        werte.at(r, 2) = base::Variant(r == 1 ? core::G_PadRight(base::Variant(t[1][2]), 40) : t[std::size_t(r)][2]);
    }
    std::int32_t zeile = 0;
    bool ok = false;
    ui::ShowArrayViewer(2, caption, werte, zeile, ok);
    if (!ok || zeile < 1 || zeile > n)
        return false;
    // Taken from t, not from werte, whose first row carries the padding blanks.
    nummer = t[std::size_t(zeile)][1];
    return true;
}

std::string DateiWählen(const DateiDialog& d)
{
    std::error_code ec;
    // The overload with ec does not throw; on failure the path is empty and the step back at the
    // end is skipped.
    const std::filesystem::path vorher = std::filesystem::current_path(ec);
    std::string gewählt;
    try {
        ui::frmPosCmDialog host(6400, 4000);
        auto& dlg = host.ComDial1;
        std::string start = core::glDocVorlPf;
        core::D_ChDir(start);
        dlg.InitDir = start;
        dlg.DialogTitle = d.titel;
        dlg.Filter = d.filter;
        dlg.FilterIndex = d.filterIndex;
        dlg.FileName.clear();
        dlg.Flags = d.flags;
        // Makes a cancel raise an error, so that control leaves the try block before FileName is
        // read.
        dlg.CancelError = true;
        if (d.speichern)
            dlg.ShowSave();
        else
            dlg.ShowOpen();
        gewählt = dlg.FileName;
    } catch (const base::RuntimeError&) {
        // A cancelled dialog (32755) or one that failed yields no name.
        gewählt.clear();
    }
    // Stands after the catch, so the folder is restored after a cancel or an error too. A failure
    // here only sets ec.
    if (d.zurück && !vorher.empty())
        std::filesystem::current_path(vorher, ec);
    return gewählt;
}

void FensterTaste(forms::Form& f, std::int16_t& KeyCode)
{
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(f);
    } else if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::Allgem().ContextHelp(f, "", "");
    }
}

std::string StundenMinuten(const std::string& zeit)
{
    // Cuts by length alone, so the hours need two digits: "08:30:00" becomes "08:30".
    return zeit.size() > 5 ? zeit.substr(0, 5) : zeit;
}

std::string ZellText(const grid::Spread& ss, std::int32_t c, std::int32_t r)
{
    base::Variant v;
    const_cast<grid::Spread&>(ss).GetText(c, r, v);
    return base::CStr(v);
}

void ZellEditorZeigen(forms::Form& form, grid::Spread& ss, entrel::Entrel& editor, const base::Variant& def)
{
    if (ui::GetActiveFormName() != form.Name() || editor.Visible())
        return;
    // The editor must be visible before it is placed and given the focus, since a hidden control
    // cannot take it.
    editor.setVisible(true);
    editor.ZOrder(0);
    std::int32_t oc = -1, orow = -1, nc = ss.Col(), nr = ss.Row();
    ui::SetSSUnReDo(ss, editor, oc, orow, nc, nr, def);
    ui::L_SetFocus(editor);
}

void ZellEditorSchließen(grid::Spread& ss, entrel::Entrel& editor, const base::Variant& def)
{
    if (!editor.Visible())
        return;
    // Runs while the editor is still visible and the grid still names the edited cell; hiding
    // comes last.
    std::int32_t oc = ss.Col(), orow = ss.Row(), nc = -1, nr = -1;
    ui::SetSSUnReDo(ss, editor, oc, orow, nc, nr, def);
    editor.setVisible(false);
    editor.ZOrder(1);
}

void ZellEditorKlick(grid::Spread& ss, entrel::Entrel& editor, const base::Variant& def, std::int32_t col,
                     std::int32_t row, const std::function<void(bool)>& state)
{
    std::int32_t c = col, r = row;
    // Column 0 holds the row headers and never gets the editor.
    if (ui::SS_EditCheck(ss, c, r) && col != 0) {
        ui::SS_CellEditor(2, ss, editor, 0, def);
        state(true);
        // Col and Row still name the cell being left, while col and row are the clicked one.
        std::int32_t oc = ss.Col(), orow = ss.Row(), nc = col, nr = row;
        ui::SetSSUnReDo(ss, editor, oc, orow, nc, nr, def);
        state(false);
    } else {
        std::int32_t oc = -1, orow = -1, nc = ss.Col(), nr = ss.Row();
        ui::SetSSUnReDo(ss, editor, oc, orow, nc, nr, def);
    }
}

void ZeileEinfügenLöschen(grid::Spread& ss, bool einfügen)
{
    const std::int32_t zeilen = ss.MaxRows();
    // With block mode off the action applies to the one row set next, not to a block left from
    // earlier.
    ss.setBlockMode(false);
    ss.setRow(ss.ActiveRow());
    ss.setAction(einfügen ? grid::ActionInsertRow : grid::ActionDeleteRow);
    ss.setMaxRows(zeilen);
}

void DatumWählen(entrel::Entrel& feld)
{
    ui::DatumSucheFrm picker;
    picker.Datum = feld.Text();
    // Being modal, Show returns only when the picker is done, so its Datum is final on the next
    // line.
    picker.Show(forms::vbModal);
    feld.setText(picker.Datum);
    // A picker that was merely hidden is still loaded and has to be unloaded here.
    if (picker.isLoaded())
        forms::Unload(picker);
}

void GesperrteSpalten(grid::Spread& ss, std::int32_t c1, std::int32_t c2)
{
    ss.setBlockMode(true);
    ss.setCol(c1);
    ss.setCol2(c2);
    ss.setRow(-1);
    ss.setRow2(-1);
    ss.setLock(true);
    ss.setBlockMode(false);
    ss.setLockBackColor(forms::OLE_COLOR(core::glHfgE));
    ss.setLockForeColor(forms::OLE_COLOR(core::glVfgE));
    // Lock only marks the cells; the grid refuses input in them once Protect is on.
    ss.setProtect(true);
}

} // namespace address
