// The favourites editor.
#include "documents/TXFavEditFrm.h"

#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "documents/PlanDateiWahl_p.h"
#include "documents/TXDokuVwFrm.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"

namespace documents {

namespace {

// Shows the manager's favourites in a two-column list and lets the user change them by button or
// key. A command takes the selected row's number, applies the change to TxDokuVwReference and then
// brings the list into line, by touching the one row or by refilling. Row numbers are the link
// between both sides, so rows must keep the manager's order. Form_Load reads ViewMode for captions
// and columns, so it has to be set before loading.
std::string noAmpersand(const std::string& s) { return base::Replace(s, "&", ""); }

// The part after the last "/", the whole path when there is none or it
// ends with one.
std::string lastPart(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash + 1 == path.size())
        return path;
    return path.substr(slash + 1);
}

} // namespace

TXFavEditFrm::TXFavEditFrm() : Form("TXFavEditFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    // Lets the form see keys before the focused control, so that F1 and Escape work while the list
    // or a button has the focus.
    setKeyPreview(true);
    setClientSize(8700, 3540);
    L.add(0, {120, 120, 6900, 225}).setCaption("Liste der aktuellen Favoriten:");
    Cmd.add(1, {7080, 360, 1575, 330}).setCaption("Favorit &hinzufügen");
    Cmd.add(2, {7080, 780, 1575, 330}).setCaption("Favorit &löschen");
    Cmd.add(3, {7080, 1200, 1575, 330}).setCaption("&Anzeigename ändern");
    // The arrows stand for the pictures "ID_UP" and "ID_DOWN".
    Cmd.add(4, {7080, 1740, 750, 330}).setCaption("\u25B2");
    Cmd.add(5, {7905, 1740, 750, 330}).setCaption("\u25BC");
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        switch (i) {
        case 1: AddFavoriteProc(); break;
        case 2: RemoveFavoriteProc(); break;
        case 3: EditFavoriteNameProc(); break;
        case 4: MoveFavoriteUpProc(); break;
        case 5: MoveFavoriteDownProc(); break;
        default: break;
        }
    });
    // Delete takes the same path as the button, so the question is asked here too.
    ListView.KeyDown = [this](std::int16_t& KeyCode, std::int16_t) {
        if (KeyCode == forms::vbKeyDelete)
            RemoveFavoriteProc();
    };
}

void TXFavEditFrm::Form_Load()
{
    auto& s = lang::Sprache();
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    // The text may hold a "&" that marks an access key on a button; a title bar would show it as a
    // character.
    setCaption(noAmpersand(s.ResS(25355)));
    L(0).setCaption(s.ResS(25600) + ":");
    Cmd(1).setCaption(s.ResS(25615));
    Cmd(2).setCaption(s.ResS(25610));
    Cmd(3).setCaption(ViewMode ? std::string("&Anmerkung ändern") : s.ResS(25605));
    // The columns must exist before the layout is restored and the rows are filled in.
    InitFavoriteColumns();
    ui::L_FormLayoutRestore(*this);
    FillFavoriteList();
}

void TXFavEditFrm::InitFavoriteColumns()
{
    auto& s = lang::Sprache();
    auto& h = ListView.ColumnHeaders();
    // Loading the form again would otherwise add the columns a second time.
    h.Clear();
    const double w = ListView.Width();
    // With a width of 6900 the columns get 4600 and 2300.
    h.Add(-1, "ID_FILENAME", ViewMode ? std::string("Ordner") : s.ResS(24930), w * 2 / 3);
    h.Add(-1, "ID_NAME", ViewMode ? std::string("Anmerkung") : s.ResS(25620), w / 3);
    ListView.setView(comctl::lvwReport);
    ListView.setLabelEdit(1);
    ListView.setMultiSelect(false);
    // Clicking a button takes the focus from the list; the row it will act on stays marked.
    ListView.setHideSelection(false);
    ListView.setFullRowSelect(true);
}

void TXFavEditFrm::FillFavoriteList()
{
    // Cleared before the check, so without a manager or favourites the list is empty rather than
    // stale.
    ListView.ListItems().Clear();
    std::vector<std::array<std::string, 2>> rows;
    if (!TxDokuVwReference || !TxDokuVwReference->GetFavoriteArray(rows))
        return;
    // Element 0 is skipped: favourites start at 1, as list rows do, so rows[3] becomes row 3.
    for (std::size_t i = 1; i < rows.size(); ++i)
        ListView.ListItems().Add(-1, {}, rows[i][0]).setSubItems(1, rows[i][1]);
}

std::int32_t TXFavEditFrm::selectedRow() const
{
    const comctl::ListItem* item = ListView.SelectedItem();
    // List indexes start at 1, which leaves 0 free to mean no selection.
    return item ? item->Index() : 0;
}

void TXFavEditFrm::selectRow(std::int32_t row)
{
    // A row outside the list leaves the selection alone, so callers may pass row - 1 or row + 1
    // unchecked.
    if (row >= 1 && row <= ListView.ListItems().Count())
        ListView.setSelectedItem(&ListView.ListItems().Item(row));
}

void TXFavEditFrm::AddFavoriteProc()
{
    const std::optional<std::string> chosen = detail::ChoosePlanProject(ComDlg);
    if (!chosen)
        return;
    const std::string path = *chosen;
    const std::string shown = ViewMode ? std::string() : lastPart(path);
    // The row appears once the manager has accepted the favourite. It goes to the end, which
    // matches the manager as long as that appends too.
    if (TxDokuVwReference && TxDokuVwReference->AddFavorite(path, shown))
        ListView.ListItems().Add(-1, {}, path).setSubItems(1, shown);
}

void TXFavEditFrm::RemoveFavoriteProc()
{
    const std::int32_t row = selectedRow();
    if (row == 0 || !TxDokuVwReference)
        return;
    const std::string path = ListView.ListItems().Item(row).Text();
    if (lang::Sprache().MyMsgBox(780, 25625, forms::vbQuestion | forms::vbYesNo, base::Variant(path)) != forms::vbYes)
        return;
    // The same number removes the entry on both sides; skipping one would shift all later rows
    // against the manager.
    TxDokuVwReference->RemoveFavorite(static_cast<std::int16_t>(row));
    ListView.ListItems().Remove(row);
}

void TXFavEditFrm::EditFavoriteNameProc()
{
    const std::int32_t row = selectedRow();
    if (row == 0 || !TxDokuVwReference)
        return;
    auto& s = lang::Sprache();
    comctl::ListItem& item = ListView.ListItems().Item(row);
    const std::string caption = ViewMode ? std::string("Anmerkung ändern") : noAmpersand(s.ResS(25605));
    const std::string prompt = ViewMode ? std::string("Anmerkung") : s.ResS(25630);
    const std::string answer = base::CStr(ui::ShowInputBox(caption, prompt, base::Variant(item.SubItems(1)), 255, ""));
    // An empty answer changes nothing, so an existing name cannot be blanked here.
    if (answer.empty())
        return;
    TxDokuVwReference->EditFavoriteName(static_cast<std::int16_t>(row), answer);
    item.setSubItems(1, answer);
}

void TXFavEditFrm::MoveFavoriteUpProc()
{
    const std::int32_t row = selectedRow();
    // When the manager refuses the move, list and selection stay as they are.
    if (row == 0 || !TxDokuVwReference || !TxDokuVwReference->MoveFavoriteUp(row))
        return;
    FillFavoriteList();
    // Refilling drops the old rows and their selection. Row 3 moved up is selected again as row 2,
    // so repeated clicks carry the same favourite on.
    selectRow(row - 1);
}

void TXFavEditFrm::MoveFavoriteDownProc()
{
    const std::int32_t row = selectedRow();
    if (row == 0 || !TxDokuVwReference || !TxDokuVwReference->MoveFavoriteDown(row))
        return;
    FillFavoriteList();
    selectRow(row + 1);
}

void TXFavEditFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1) {
        // Zero marks the key as handled, so the control with the focus does not get it as well.
        KeyCode = 0;
        ui::ContextHelpOf(*this);
    }
}

void TXFavEditFrm::Form_KeyPress(std::int16_t& KeyAscii)
{
    if (KeyAscii == forms::vbKeyEscape) {
        KeyAscii = 0;
        // Hidden, not unloaded: the form keeps its state, and the layout is saved later, in
        // Form_Unload.
        Hide();
    }
}

void TXFavEditFrm::Form_Unload(std::int16_t&) { ui::L_FormLayoutSave(*this); }

} // namespace documents
