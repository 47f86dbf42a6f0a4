// The control-file editor (see ADRSBSteuBearbFrm.h).
#include "address/ADRSBSteuBearbFrm.h"

#include "address/ADRSuchen3Frm.h"
#include "address/Fenster_p.h"
#include "address/ADRV3Cls.h"
#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSQuickPrintFrm.h"
#include "ui/SSRoutines.h"
#include "ui/YQ4ArrayViewerFrm.h"
#include "ui/frmPosCmDialog.h"

#include <filesystem>

namespace address {

namespace {

constexpr const char* kAchtung = "Achtung";

} // namespace

// Builds the menus and wires the events. The window's data arrives later: Form_Load opens the
// address access and laden reads the file named in pfad_.
ADRSBSteuBearbFrm::ADRSBSteuBearbFrm() : Form("ADRSBSteuBearbFrm")
{
    setCaption("Steuerdatei bearbeiten");
    // Lets Form_KeyDown see a key before the input field It does, so Escape closes the window and
    // F1 opens help even while a cell is being edited.
    setKeyPreview(true);
    setClientSize(9400, 5000);
    L.setBorderStyle(1);
    L.Move(0, 4700, 9400, 285);
    const char* datei[11] = {"&Öffnen ...", "-", "&Speichern", "Speichern &unter ...", "-", "&Excel Export",
                             "&CSV Export", "-", "&Löschen ...", "-", "&Drucken"};
    // The separators "-" take an index of their own, so the positions in datei are the case
    // numbers of the Click handler below: "&Speichern" is 2, "&Excel Export" is 5. Inserting an
    // entry shifts the later cases and the indexes in befehleFreigeben.
    for (std::int16_t i = 0; i < 11; ++i) forms::addMenuItem(menDatei, menDa, i, datei[i]);
    // The Alt keys in the first two captions are plain text. No shortcut is set for them;
    // itKeyDown carries them out, so they work while the input field has the focus.
    const char* bearb[8] = {"Leerzeile einfügen      Alt+Einf", "Zeile löschen              Alt+Entf", "-",
                            "Adresse nach Match suchen", "Adresse nach Text suchen", "-", "Zeile kopieren",
                            "Zeile einfügen"};
    for (std::int16_t i = 0; i < 8; ++i) forms::addMenuItem(menBearbeiten, menBearb, i, bearb[i]);
    menBearbeiten(3).setShortcut(forms::vbKeyF2);
    menBearbeiten(4).setShortcut(forms::vbKeyF3);
    menBearbeiten(6).setShortcut(forms::vbKeyF6);
    menBearbeiten(7).setShortcut(forms::vbKeyF7);
    menDatei.on(&forms::Menu::Click, [this](std::int16_t i) {
        switch (i) {
        case 0: Oeffnen(); break;
        case 2: Speichern(); break;
        case 3: SpeichernUnter(); break;
        case 5: ExcelExport(); break;
        case 6: CsvExport(); break;
        case 8: Loeschen(); break;
        case 10: Drucken(); break;
        default: break;
        }
    });
    menBearbeiten.on(&forms::Menu::Click, [this](std::int16_t i) {
        switch (i) {
        case 0: LeerzeileEinfuegen(); break;
        case 1: ZeileLoeschen(); break;
        // 113 and 114 are the key codes of F2 and F3, the shortcuts set on these two entries; the
        // search dialog is told which one was used.
        case 3: AdresseSuchen(113); break;
        case 4: AdresseSuchen(114); break;
        case 6: ZeileKopieren(); break;
        case 7: ZeileEinfuegen(); break;
        default: break;
        }
    });
    SS.CellClick = [this](std::int32_t col, std::int32_t row) {
        // Row 0 holds the column headings, so a click there sorts by that column. Column 0 is left
        // out because it is no data column.
        if (row == 0 && col > 0) {
            Sortieren(col);
            return;
        }
        std::int32_t c = col, r = row;
        if (ui::SS_EditCheck(SS, c, r) && c > 0 && SS.MaxRows() > 0) {
            if (!It.Visible()) ui::SS_CellEditor(2, SS, It, 0, spalten_);
            bewegen(c, r);
        }
    };
    SS.TopLeftChange = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
        // A scroll can also come from bewegen changing the cell. gSSBusy is up during that change,
        // and the flag 1 tells the cell editor so.
        ui::SS_CellEditor(1, SS, It, ui::gSSBusy ? 1 : 0, spalten_);
    };
    It.KeyDown = [this](std::int16_t& k, std::int16_t s) { itKeyDown(k, s); };
    It.KeyPress = [this](std::int16_t& k) {
        bool angenommen = false;
        ui::E_KeyPress(It, k, &angenommen);
        // Only a character that E_KeyPress accepted marks the file as changed; a rejected key does
        // not lead to the question about saving on close.
        if (angenommen) geändert_ = true;
    };
}

// Defined here, where ADRV3Cls.h is included, so that adr_ is destroyed with its full type known.
ADRSBSteuBearbFrm::~ADRSBSteuBearbFrm() = default;

// Brings the grid to an empty, hidden, read-only state before laden fills it. Without a path laden
// returns at once: the grid stays hidden and the file commands stay disabled until a file is
// opened through the menu.
void ADRSBSteuBearbFrm::Form_Load()
{
    adr_ = std::make_unique<ADRV3Cls>();
    adr_->OpenADR(102);
    setWidth(9400);
    setHeight(5400);
    ui::L_FormAnpassen(*this);
    befehleFreigeben(false);
    SS.setVisible(false);
    SS.setMaxCols(0);
    SS.setMaxRows(0);
    SS.setOperationMode(grid::OpModeReadOnly);
    SS.setLockBackColor(core::glHfgE);
    SS.setLockForeColor(core::glVfgE);
    It.setVisible(false);
    laden();
    // Set only after laden, because laden runs DoEvents: an activation delivered in the middle of
    // loading finds the flag still down and does not open the cell editor too early.
    geladen_ = true;
}

void ADRSBSteuBearbFrm::Form_Activate()
{
    if (!geladen_ || SS.MaxRows() < 1) return;
    forms::DoEvents();
    SetZellEditor(1);
}

// The path label keeps its height at the lower edge and the grid takes the rest. With a height of
// 5000 and a label of 285, the grid gets 4715; a window lower than the label gives 0 and not a
// negative height.
void ADRSBSteuBearbFrm::Form_Resize()
{
    const double w = ScaleWidth(), h = ScaleHeight();
    L.Move(0, std::max(0.0, h - L.Height()), w, L.Height());
    SS.Move(0, 0, w, std::max(0.0, h - L.Height()));
    seite_ = std::max<std::int16_t>(1, ui::SS_VisibleRows(SS));
}

// Switches the entries that need a loaded file: both saves, both exports, deleting, and the whole
// edit menu. Opening stays available, as it is the way to get a file.
void ADRSBSteuBearbFrm::befehleFreigeben(bool on)
{
    for (std::int16_t i : {2, 3, 5, 6, 8}) menDatei(i).setEnabled(on);
    menBearb.setEnabled(on);
}

// Reads pfad_ into the grid, then derives from the grid what the cell editor and the page keys
// need. After a failed load it goes on with no rows; SetZellEditor(1) then does nothing, because
// it needs at least one row.
void ADRSBSteuBearbFrm::laden()
{
    if (pfad_.empty()) return;
    L.setCaption(pfad_);
    if (!SS.LoadFromFile(pfad_)) {
        // No rows of an earlier file may stay under the new file's name.
        SS.setMaxRows(0);
        forms::MsgBox(SS.FileError(), forms::vbExclamation, kAchtung);
    }
    const std::int32_t n = SS.MaxCols();
    // One line per grid column: the input type and the greatest text length, which the cell editor
    // calls receive. The lower limit of 1 keeps the array bounds valid when the grid has no
    // columns.
    spalten_ = base::Variant::array({{1, std::max(n, 1)}, {1, 2}});
    for (std::int32_t c = 1; c <= n; ++c) {
        SS.setCol(c);
        SS.setRow(1);
        spalten_.at(c, 1) = base::Variant(c == 1 ? "M" : "a");
        // The length is read from row 1 and stands for the whole column.
        spalten_.at(c, 2) = base::Variant(std::int32_t(SS.TypeMaxEditLen()));
    }
    SS.setOperationMode(grid::OpModeNormal);
    SS.setColsFrozen(std::min<std::int32_t>(1, n));
    if (n >= 1) ui::SS_SetBlock(SS, 1, base::Variant(true), -1, -1, 1, 1);
    SS.setVisible(true);
    SS.setCol(std::min<std::int32_t>(2, std::max(n, 1)));
    SS.setRow(1);
    SS.setAction(grid::ActionActiveCell);
    seite_ = std::max<std::int16_t>(1, ui::SS_VisibleRows(SS));
    forms::DoEvents();
    befehleFreigeben(true);
}

// Mode 1 lays the input field over the active cell, any other mode takes it away and makes the
// grid read-only. Methods that change, save or export the grid call it with 2 first and with 1 at
// the end, so that they work on the grid while no cell is open.
void ADRSBSteuBearbFrm::SetZellEditor(std::int16_t mode)
{
    if (mode == 1) {
        if (SS.MaxRows() < 1) return;
        SS.setOperationMode(grid::OpModeNormal);
        It.setVisible(true);
        It.ZOrder(0);
        // The -1 pair says that no cell is being left; only the active cell is entered.
        std::int32_t oc = -1, orow = -1, nc = SS.ActiveCol(), nr = SS.ActiveRow();
        ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, spalten_);
        editor_ = true;
    } else {
        // The editor may not be open here, for example after mode 1 returned early on a grid
        // without rows. Then there is no cell to leave, and the step is skipped.
        if (editor_) {
            std::int32_t oc = SS.ActiveCol(), orow = SS.ActiveRow(), nc = -1, nr = -1;
            ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, spalten_);
        }
        It.setVisible(false);
        It.ZOrder(1);
        SS.setOperationMode(grid::OpModeReadOnly);
        editor_ = false;
    }
}

// Leaves the active cell and enters the given one in a single call. gSSBusy must enclose that
// call, since TopLeftChange reads it when the move scrolls the grid.
void ADRSBSteuBearbFrm::bewegen(std::int32_t col, std::int32_t row)
{
    ui::gSSBusy = true;
    std::int32_t oc = SS.ActiveCol(), orow = SS.ActiveRow(), nc = col, nr = row;
    ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, spalten_);
    ui::gSSBusy = false;
}

// Handles the keys that leave or change the cell; every other key returns early and stays with the
// input field. Setting k to 0 uses up a key that was carried out here.
void ADRSBSteuBearbFrm::itKeyDown(std::int16_t& k, std::int16_t s)
{
    const bool alt = s == forms::vbAltMask, ctrl = s == forms::vbCtrlMask;
    // True for no modifier or for several at once, false for exactly one. With Shift 1, Ctrl 2 and
    // Alt 4: Alt alone gives 4 & 3 = 0, so false; Shift with Ctrl gives 3 & 2 = 2, so true.
    const bool keiner = s == 0 || (s & (s - 1)) != 0;
    const bool nav = k == forms::vbKeyEscape || k == forms::vbKeyReturn || k == forms::vbKeyUp ||
                     k == forms::vbKeyDown || k == forms::vbKeyPageUp || k == forms::vbKeyPageDown;
    const bool ctrlKey = ctrl && (k == 'Y' || k == 'Z');
    const bool altKey = alt && (k == forms::vbKeyHome || k == forms::vbKeyEnd || k == forms::vbKeyLeft ||
                                k == forms::vbKeyRight || k == forms::vbKeyInsert || k == forms::vbKeyDelete);
    if (!((keiner && nav) || ctrlKey || altKey)) return;
    // Keeps the key as pressed for the tests below, since k first passes through E_KeyDown.
    const std::int16_t key = k;
    ui::E_KeyDown("T", It, k, s);
    const std::int32_t c = SS.ActiveCol(), r = SS.ActiveRow();
    if (alt && key == forms::vbKeyInsert) {
        k = 0;
        LeerzeileEinfuegen();
    } else if (alt && key == forms::vbKeyDelete) {
        k = 0;
        ZeileLoeschen();
    } else if (key == forms::vbKeyReturn || (alt && key == forms::vbKeyRight)) {
        k = 0;
        bewegen(c + 1, r);
    } else if (alt && key == forms::vbKeyLeft) {
        k = 0;
        bewegen(c - 1, r);
    } else if (keiner && key == forms::vbKeyDown) {
        k = 0;
        bewegen(c, r + 1);
    } else if (keiner && key == forms::vbKeyUp) {
        k = 0;
        bewegen(c, r - 1);
    } else if (keiner && key == forms::vbKeyPageDown) {
        k = 0;
        // seite_ is the number of visible rows, at least 1, so a page key changes the row even in
        // a very low window. From row 30 with 20 visible rows it goes to row 50, or back to row
        // 10.
        bewegen(c, r + seite_);
    } else if (keiner && key == forms::vbKeyPageUp) {
        k = 0;
        bewegen(c, r - seite_);
    }
}

void ADRSBSteuBearbFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(*this);
    } else if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::ContextHelpOf(*this);
    }
}

void ADRSBSteuBearbFrm::Form_QueryUnload(std::int16_t&, std::int16_t)
{
    if (!geändert_) return;
    if (forms::MsgBox("Wollen Sie die Änderungen in der Steuerdatei speichern?", forms::vbYesNo | forms::vbExclamation,
                      kAchtung) == forms::vbYes) {
        // Closes the open cell before saving, so that the grid is written with no edit pending.
        SetZellEditor(2);
        if (SS.SaveToFile(pfad_, false))
            geändert_ = false;
        else
            forms::MsgBox(SS.FileError(), forms::vbExclamation, kAchtung);
    }
}

// Counterpart of OpenADR in Form_Load. Afterwards adr_ is null, which AdresseSuchen checks before
// it uses it.
void ADRSBSteuBearbFrm::Form_Unload(std::int16_t&)
{
    if (adr_) adr_->CloseADR();
    adr_.reset();
}

// Shared by opening, saving under a new name and deleting. The callers take an empty result as no
// choice made.
std::string ADRSBSteuBearbFrm::dateiWählen(bool speichern)
{
    DateiDialog d;
    d.speichern = speichern;
    d.titel = speichern ? "Dateiname der Steuerdatei eingeben" : "Dateiname der Steuerdatei auswählen";
    d.filter = "Steuerdatei (*.SBSt)|*.SBSt";
    d.flags = 2054;
    return DateiWählen(d);
}

void ADRSBSteuBearbFrm::Oeffnen()
{
    const std::string p = dateiWählen(false);
    if (!p.empty()) {
        pfad_ = p;
        laden();
    }
    SetZellEditor(1);
}

// A failed save leaves geändert_ as it was, so closing the window still asks about unsaved
// changes.
void ADRSBSteuBearbFrm::Speichern()
{
    SetZellEditor(2);
    if (SS.SaveToFile(pfad_, false))
        geändert_ = false;
    else
        forms::MsgBox(SS.FileError(), forms::vbExclamation, kAchtung);
    SetZellEditor(1);
}

void ADRSBSteuBearbFrm::SpeichernUnter()
{
    SetZellEditor(2);
    const std::string p = dateiWählen(true);
    if (!p.empty()) pfad_ = p;
    if (SS.SaveToFile(pfad_, false))
        geändert_ = false;
    else
        forms::MsgBox(SS.FileError(), forms::vbExclamation, kAchtung);
    L.setCaption(pfad_);
    SetZellEditor(1);
}

std::string ADRSBSteuBearbFrm::basisName() const
{
    std::string ordner, datei, ext, laufwerk, basis;
    core::D_SplitPath(pfad_, ordner, datei, ext, laufwerk, &basis);
    return basis;
}

// Mode 1 puts the headings of row 0 in upper case into a new first data row, so that the export
// contains them; any other mode deletes row 1. The calls must come in pairs: 50 rows become 51 for
// the export and 50 again. A second call with 2 would delete an address.
void ADRSBSteuBearbFrm::exportKopfzeile(std::int16_t mode)
{
    if (mode == 1) {
        SS.InsertRows(1, 1);
        for (std::int32_t c = 1; c <= SS.MaxCols(); ++c) SS.setCellText(c, 1, base::UCase(SS.cellText(c, 0)));
    } else {
        SS.DeleteRows(1, 1);
    }
}

void ADRSBSteuBearbFrm::ExcelExport()
{
    SetZellEditor(2);
    exportKopfzeile(1);
    const std::string ziel = core::glExpPf + basisName() + ".XLS";
    forms::Screen().setMousePointer(forms::vbHourglass);
    const bool ok = SS.ExportToExcel(ziel, "Adressen", "");
    forms::Screen().setMousePointer(forms::vbDefault);
    if (ok)
        forms::MsgBox("Die Datei wurde nach " + core::glExpPf + basisName() + ".XLS exportiert!", forms::vbInformation);
    else
        forms::MsgBox(SS.ExcelError(), forms::vbExclamation, kAchtung);
    // Reached after success and failure alike, so the heading row does not stay among the
    // addresses.
    exportKopfzeile(2);
    SetZellEditor(1);
}

// Runs the same steps as ExcelExport, but writes a tab file with the extension .TXT.
void ADRSBSteuBearbFrm::CsvExport()
{
    SetZellEditor(2);
    exportKopfzeile(1);
    const std::string ziel = core::glExpPf + basisName() + ".TXT";
    forms::Screen().setMousePointer(forms::vbHourglass);
    const bool ok = SS.SaveTabFile(ziel);
    forms::Screen().setMousePointer(forms::vbDefault);
    if (ok)
        forms::MsgBox("Die Datei wurde nach " + ziel + " exportiert!", forms::vbInformation);
    else
        forms::MsgBox(SS.FileError(), forms::vbExclamation, kAchtung);
    exportKopfzeile(2);
    SetZellEditor(1);
}

void ADRSBSteuBearbFrm::Loeschen()
{
    SetZellEditor(2);
    const std::string p = dateiWählen(false);
    if (!p.empty()) {
        if (p == pfad_) {
            forms::MsgBox("Die aktuelle Steuerdatei kann nicht gelöscht werden!", forms::vbExclamation, kAchtung);
        } else {
            // With ec the two checks return an error instead of throwing. A file that is missing
            // or empty is passed over without a message.
            std::error_code ec;
            // Only a file with contents goes; it goes into the trash, so a
            // wrong choice can be undone.
            if (std::filesystem::is_regular_file(p, ec) && std::filesystem::file_size(p, ec) > 0)
                core::D_ShFileOp(p, "", core::FO_DELETE, 0,
                                 std::int16_t(core::FOF_ALLOWUNDO | core::FOF_NOCONFIRMATION | core::FOF_SILENT |
                                              core::FOF_NOERRORUI),
                                 false);
        }
    }
    SetZellEditor(1);
}

void ADRSBSteuBearbFrm::Drucken()
{
    SS.PrintOrientation = 2;
    ui::SSQuickPrintFrm().ShowPreview(SS, "Steuerdatei Serienbriefe");
}

void ADRSBSteuBearbFrm::LeerzeileEinfuegen()
{
    // The new row goes in at the active row, which moves down by one. In an empty grid the row is
    // 1.
    const std::int32_t r = std::max<std::int32_t>(1, SS.MaxRows() > 0 ? SS.ActiveRow() : 1);
    SetZellEditor(2);
    SS.InsertRows(r, 1);
    // The new row gets the current project in column 19 and the user's identification in column
    // 26; the columns between them are set to empty text.
    SS.setCellText(19, r, core::AktProjekt);
    for (std::int32_t c = 20; c <= 25; ++c) SS.setCellText(c, r, "");
    SS.setCellText(26, r, core::Benutzerkennung());
    geändert_ = true;
    SetZellEditor(1);
}

void ADRSBSteuBearbFrm::ZeileLoeschen()
{
    if (SS.MaxRows() > 1) {
        SetZellEditor(2);
        SS.DeleteRows(SS.ActiveRow(), 1);
        SetZellEditor(1);
    }
    geändert_ = true;
}

// Copies through the clipboard, so the row can be inserted with ZeileEinfuegen after moving to
// another row.
void ADRSBSteuBearbFrm::ZeileKopieren()
{
    SetZellEditor(2);
    const std::int32_t r = SS.ActiveRow();
    SS.selectBlock(1, r, SS.MaxCols(), r);
    SS.ClipboardCopy();
    SS.setAction(grid::ActionDeselectBlock);
    SetZellEditor(1);
}

void ADRSBSteuBearbFrm::ZeileEinfuegen()
{
    SetZellEditor(2);
    // Reverses for the paste the block setting that laden puts on column 1, because the pasted row
    // begins with that column. The same call with true below restores it and has to follow the
    // paste.
    ui::SS_SetBlock(SS, 1, base::Variant(false), -1, -1, 1, 1);
    const std::int32_t r = SS.ActiveRow();
    SS.selectBlock(1, r, SS.MaxCols(), r);
    SS.ClipboardPaste();
    SS.setAction(grid::ActionDeselectBlock);
    ui::SS_SetBlock(SS, 1, base::Variant(true), -1, -1, 1, 1);
    geändert_ = true;
    SetZellEditor(1);
}

// The active column decides. Up to column 14 a search dialog picks an address, which fills the
// row; in columns 15 to 18 a list offers the contact persons of the row's address. Other columns
// do nothing. In both cases column 1 supplies the match code.
void ADRSBSteuBearbFrm::AdresseSuchen(std::int16_t key)
{
    if (!adr_) return;
    const std::int32_t col = SS.ActiveCol(), row = SS.ActiveRow();
    if (col >= 0 && col <= 14) {
        SetZellEditor(2);
        auto such = std::make_unique<ADRSuchen3Frm>();
        such->setPF2F3Key(key);
        such->setPStartMatch(base::RTrim(SS.cellText(1, row)));
        such->Form_Open();
        const bool ok = such->pOk();
        // Fetched before the dialog is unloaded, as the address is read from the file only
        // afterwards.
        const std::string gewählt = ok ? such->pAdrMatch() : std::string();
        forms::Unload(*such);
        // By its match code as the file holds it now: the dialog's record
        // number names another address once another workstation inserted.
        if (ok && adr_->LeseADRvonMatch(gewählt) > 0) {
            const std::string werte[14] = {adr_->Nr(),   adr_->KdNr(), adr_->UIDNr(), adr_->Anr(),  adr_->Nam1(),
                                           adr_->Nam2(), adr_->Nam3(), adr_->PLZ(),   adr_->Ort(),  adr_->Str(),
                                           adr_->pf(),   adr_->Tel1(), adr_->Tel2(),  adr_->Fax()};
            for (std::int32_t c = 1; c <= 14; ++c) SS.setCellText(c, row, werte[c - 1]);
            SS.setCellText(27, row, adr_->Email());
            SS.setCellText(28, row, adr_->LndKen());
            std::int16_t n = 0;
            adr_->GetAnspPers(n);
            // The first contact person is taken along with the address; another one can be chosen
            // later from columns 15 to 18.
            if (n >= 1) {
                SS.setCellText(15, row, adr_->apAnr(1));
                SS.setCellText(16, row, adr_->apNam1(1));
                SS.setCellText(17, row, adr_->apNam2(1));
                SS.setCellText(18, row, adr_->apSex(1));
            }
            geändert_ = true;
        }
        SetZellEditor(1);
    } else if (col >= 15 && col <= 18) {
        std::string match = base::Trim(SS.cellText(1, row));
        if (match.empty()) return;
        if (adr_->LeseADRvonMatch(match) == 0) return;
        std::int16_t n = 0;
        adr_->GetAnspPers(n);
        if (n < 1) return;
        // Both bounds start at 1, so the line chosen in the viewer is also the number of the
        // contact person in adr_.
        base::Variant werte = base::Variant::array({{1, n}, {1, 4}});
        for (std::int32_t i = 1; i <= n; ++i) {
            werte.at(i, 1) = base::Variant(adr_->apAnr(i));
            werte.at(i, 2) = base::Variant(adr_->apNam1(i));
            werte.at(i, 3) = base::Variant(adr_->apNam2(i));
            werte.at(i, 4) = base::Variant(adr_->apSex(i));
        }
        std::int32_t zeile = 0;
        bool ok = false;
        ui::ShowArrayViewer(41, "Ansprechpersonen", werte, zeile, ok);
        if (ok && zeile >= 1 && zeile <= n) {
            SS.setCellText(15, row, adr_->apAnr(zeile));
            SS.setCellText(16, row, adr_->apNam1(zeile));
            SS.setCellText(17, row, adr_->apNam2(zeile));
            SS.setCellText(18, row, adr_->apSex(zeile));
            geändert_ = true;
            // The input field over one of these cells shows its new text.
            if (It.Visible() && SS.ActiveCol() == col) It.setText(SS.cellText(col, row));
        }
    }
}

// The direction belongs to the grid's first sort key, not to a column, and turns on each call:
// after an ascending sort by column 5, a click on column 8 sorts descending. Any state other than
// ascending leads to ascending.
void ADRSBSteuBearbFrm::Sortieren(std::int32_t col)
{
    SetZellEditor(2);
    const int neu = SS.SortKeyOrder(1) == grid::SortKeyOrderAscending ? grid::SortKeyOrderDescending
                                                                      : grid::SortKeyOrderAscending;
    SS.setSortKey(1, col);
    SS.setSortKeyOrder(1, neu);
    SS.Sort(-1, -1, -1, -1, grid::SortByRow, {col}, {neu});
    geändert_ = true;
    SetZellEditor(1);
}

// The path must be set before Show, because Form_Load reads the file from it. The window is modal,
// so the caller continues only after editing has ended.
void ShowADRSBSteuBearbFrm(const std::string& pfad)
{
    auto f = std::make_unique<ADRSBSteuBearbFrm>();
    f->setP_SteuerDatName(pfad);
    f->Show(forms::vbModal);
    forms::Unload(*f);
}

} // namespace address
