// The search-table editor: kinds in the tree, entries in the grid, the text
// edited in place and stored when the editor leaves its row.
#include "plan/SuchTab3Frm.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_Speichersperre.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/SuchTab.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "plan/ListenWerkzeuge.h"
#include "plan/PSTSatz.h"
#include "plan/SuchTabImportFrm.h"
#include "plan/SuchTabNeu3Frm.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSQuickPrintFrm.h"
#include "ui/SSRoutines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plan {
namespace {

// Code lengths as the kinds table writes them ("2 " counts as 2).
std::string laengeText(const SuchTabArt& a)
{
    // The trailing blank belongs to certain kind letters: kind B with length 2 yields "2 ", a kind
    // outside the list yields "2". artWaehlen trims the blank before converting, so both read back
    // as 2.
    const bool mitBlank = std::strchr("BO12345Q", a.Art) != nullptr;
    return std::to_string(a.LngNr) + (mitBlank ? " " : "");
}

// Kinds without a text number show their built-in name; the others take the language's text with
// the kind's access key.
std::string anzeigeText(const SuchTabArt& a)
{
    if (a.TextNr == 0)
        return a.Name;
    return lang::Sprache().ResS(a.TextNr, false, a.ShortCut);
}

// Used for the print title, where the "&" that marks an access key in the tree would show up as a
// character.
std::string ohneZugriffstaste(const std::string& s) { return base::Replace(s, "&", ""); }

} // namespace

// Fills the kinds table and wires the handlers without touching the file. The table has to be
// ready here, since SuchTabVisible changes it and Form_Load builds the tree from it. The German
// captions set here are replaced by the language's texts in Form_Load.
SuchTab3Frm::SuchTab3Frm() : Form("SuchTab3Frm")
{
    setCaption("Suchtabellen bearbeiten");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(8400, 5160);
    // Four strings per kind: display text, letter, code length, and "True" or "False" for offered.
    // Kind k (from 1) stands at index k - 1.
    for (std::size_t i = 0; i < SuchTabArten.size(); ++i) {
        const SuchTabArt& a = SuchTabArten[i];
        SuchTabAry[i] = {anzeigeText(a), std::string(1, a.Art), laengeText(a), "True"};
    }
    // Column 1 upper-cased text of 10, column 2 free text of 40.
    SSFeldArt = base::Variant::array({{1, 2}, {1, 2}});
    SSFeldArt.at(1, 1) = base::Variant(std::string("A"));
    SSFeldArt.at(1, 2) = base::Variant(int16_t(10));
    SSFeldArt.at(2, 1) = base::Variant(std::string(ui::kFreitextAnsi));
    SSFeldArt.at(2, 2) = base::Variant(int16_t(40));

    forms::addMenuItem(menBearbeiten, menBearb, 0, "Zeile &anlegen     Alt + Einfg");
    forms::addMenuItem(menBearbeiten, menBearb, 1, "Zeile &löschen      Alt + Entf");
    forms::addMenuItem(menBearbeiten, menBearb, 2, "-");
    forms::addMenuItem(menBearbeiten, menBearb, 3, "&Drucken");
    forms::addMenuItem(menBearbeiten, menBearb, 4, "-");
    forms::addMenuItem(menBearbeiten, menBearb, 5, "&Importieren");
    // Items 2 and 4 are separators and fall through to default. The indexes have to match the
    // addMenuItem calls above.
    menBearbeiten.on(&forms::Menu::Click, [this](int16_t i) {
        switch (i) {
        case 0: NeuerEintrag(); break;
        case 1: EintragLoeschen(); break;
        case 3: Drucken(); break;
        case 5: Importieren(); break;
        default: break;
        }
    });
    menHelp.Click = [this] { ui::Allgem().ContextHelp(*this, "", ""); };
    Cmd.setCaption("&Schließen");
    Cmd.Click = [this] { forms::Unload(*this); };
    ToBa1.ButtonClick = [this](comctl::Tool& t) { werkzeug(t.Key()); };

    It.setVisible(false);
    It.KeyDown = [this](std::int16_t& k, std::int16_t s) { editorTaste(k, s); };
    // TextChanged is only raised here, never lowered: a key that changes nothing must not hide an
    // earlier change that still waits to be stored. SaveRowText lowers it.
    It.KeyPress = [this](std::int16_t& k) {
        bool changed = false;
        ui::E_KeyPress(It, k, &changed);
        if (changed)
            TextChanged = true;
    };
    // Deleting is offered while the editor has the focus, so the command always has a row being
    // worked on.
    It.GotFocus = [this] { loeschenErlaubt(true); };
    It.LostFocus = [this] { loeschenErlaubt(false); };
    // The wheel can move the editor to another row, so it is bracketed by the two SaveRowText
    // calls like a move by key.
    It.ctrl().MouseWheel = [this](std::int16_t, std::int16_t delta) {
        SaveRowText(-1);
        ui::SS_MouseWheel(It, SS, delta, 0, SSFeldArt);
        SaveRowText(0);
    };

    SmUITree.NodeClick = [this](comctl::Node& n) { artWaehlen(n); };
    SmUITree.KeyDown = [this](std::int16_t& k, std::int16_t) {
        if (k == forms::vbKeyReturn) {
            k = 0;
            SetEditMode(1);
        }
    };
    // Going back to the tree ends editing; the pending text is stored first, while AktArt still
    // names its kind.
    SmUITree.GotFocus = [this] {
        offeneZeileSpeichern();
        loeschenErlaubt(false);
    };

    SS.CellClick = [this](std::int32_t col, std::int32_t row) { zellKlick(col, row); };
    SS.CellDblClick = [this](std::int32_t, std::int32_t) {
        std::int32_t oc = SS.Col(), orow = SS.Row(), nc = SS.Col(), nr = SS.Row();
        ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, SSFeldArt);
    };
    SS.TopLeftChange = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
        ui::SS_CellEditor(1, SS, It, GetSaveMode(), SSFeldArt);
    };
}

// Call it before the form loads: the tree takes the flag once, when AddSuchTabNode creates the
// node. Kinds count from 1; a number outside the table raises error 9.
void SuchTab3Frm::SuchTabVisible(int16_t kind, bool visible)
{
    if (kind < 1 || kind > AnzSuchTabAry())
        base::raiseError(9, "SuchTabVisible " + std::to_string(kind));
    SuchTabAry[std::size_t(kind - 1)][3] = visible ? "True" : "False";
}

// ---------------------------------------------------------------- opening

void SuchTab3Frm::Form_Open(const std::string& base)
{
    // Show is modal, so this returns after the window has closed. When the file can't be opened no
    // window appears.
    if (DateiOeffnen(base))
        Show(forms::vbModal);
}

bool SuchTab3Frm::DateiOeffnen(const std::string& base)
{
    SuchTabDatei = (base.empty() ? core::AktProjekt : base) + ".PST";
    // DB_Open gets a copy, so SuchTabDatei keeps the name that EintragLoeschen and the new-entry
    // dialog use later.
    std::string name = SuchTabDatei;
    core::DB_Open(name, core::DBZugriffRandom, PSTKan, PSTInd, PSTWasOpen);
    if (PSTKan < 1) {
        core::DB_Close(PSTKan, PSTWasOpen);  // the engine has reported why
        return false;
    }
    return true;
}

// Needs the channel from DateiOeffnen, because selecting the first kind at the end already reads
// entries from the file.
void SuchTab3Frm::Form_Load()
{
    auto& s = lang::Sprache();
    setHeight(5700);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    setCaption(s.ResS(25845));
    menBearb.setCaption(s.ResS(50));
    menBearbeiten(0).setCaption(s.ResS(7270, false, 7) + "     " + s.ResS(23370));
    menBearbeiten(1).setCaption(s.ResS(7265, false, 7) + "     " + s.ResS(23365));
    menBearbeiten(3).setCaption(s.ResS(280));
    menBearbeiten(5).setCaption(s.ResS(25320));
    // The import is not offered: nothing shows these items again.
    menBearbeiten(4).setVisible(false);
    menBearbeiten(5).setVisible(false);
    InitToolBar();

    L.setCaption(SuchTabDatei);
    It.ctrl().setAppearance(0);
    SmUITree.setCaption(s.ResS(1820));
    // The chosen kind stays highlighted in the tree while the focus is in the table.
    SmUITree.setHideSelection(false);
    SmUITree.setAccessKeys(true);

    SS.setMaxCols(3);
    SS.setMaxRows(0);
    SS.setOperationMode(grid::OpModeSingle);
    SS.setScrollBarExtMode(true);
    SS.setLockBackColor(static_cast<forms::OLE_COLOR>(core::glHfgE));
    SS.setLockForeColor(static_cast<forms::OLE_COLOR>(core::glVfgE));
    SS.setRowHeadersShow(false);
    SS.setUserResize(1);  // columns only
    // Row 0 is the header row; entries start at row 1.
    SS.SetText(1, 0, base::Variant(s.ResS(3360)));
    SS.SetText(2, 0, base::Variant(s.ResS(1585)));
    SS.SetText(3, 0, base::Variant(std::string("SaNr")));
    SS.setColWidth(1, 12);
    SS.setColWidth(2, 35);
    SS.setColWidth(3, 6);
    SS.setRowHeight(0, SS.RowHeight(0) * 1.1);
    ui::SS_SetBlock(SS, 1, base::Variant(true), -1, -1, 1, 1);
    ui::SS_SetBlock(SS, 1, base::Variant(true), -1, -1, 3, 3);
    // Column 3 carries each entry's record number and is hidden from the user. Row -1 addresses
    // the whole column.
    SS.setCol(3);
    SS.setRow(-1);
    SS.setColHidden(true);
    SS.setRow(-1);
    ui::SS_SetColType(SS, 1, 10, grid::CellTypeEdit);
    ui::SS_SetColType(SS, 2, 40, grid::CellTypeEdit);
    ui::SS_SetColType(SS, 3, 0, grid::CellTypeNumber);
    SS.setCol(1);
    SS.setRow(1);
    SS.setAction(grid::ActionActiveCell);
    ui::SS_FitColumn(SS, 2);

    Cmd.setCaption(s.ResS(35));

    SmUITree.Nodes().Clear();
    // Hidden kinds get a node as well, so node k is kind k. The Item(k) lookups below and in
    // Importieren depend on this order.
    for (int16_t k = 1; k <= AnzSuchTabAry(); ++k)
        AddSuchTabNode(k);
    // Opens with the first offered kind. If none is offered nothing is loaded, and NeuerEintrag
    // refuses while AktArt is empty.
    for (int16_t k = 1; k <= AnzSuchTabAry(); ++k)
        if (SuchTabAry[std::size_t(k - 1)][3] == "True") {
            comctl::Node& n = SmUITree.Nodes().Item(k);
            n.setSelected(true);
            artWaehlen(n);
            break;
        }
    SS.setCol(2);
    SS.setRow(1);
    SS.setAction(grid::ActionActiveCell);
    loeschenErlaubt(false);
}

void SuchTab3Frm::InitToolBar()
{
    auto& s = lang::Sprache();
    // The keys must match those compared in werkzeug; "ID_Del" is also switched by
    // loeschenErlaubt.
    WerkzeugleisteAufbauen(ToBa1, {{"ID_New", 14, s.ResS(7270, true)},
                                   {"ID_Del", 13, s.ResS(7265, true)},
                                   Trenner(),
                                   {"ID_Print", 17, s.ResS(1085, true)},
                                   Trenner(),
                                   {"ID_Help", 34, s.ResS(2270, true)}});
}

void SuchTab3Frm::AddSuchTabNode(int16_t kind)
{
    const auto& k = SuchTabAry[std::size_t(kind - 1)];
    // The node carries the kind's letter and length as values, so artWaehlen works from the node
    // alone and needs no index into the table.
    comctl::Node& n = SmUITree.Nodes().Add({}, comctl::tvwLast, "Art" + k[1], k[0]);
    n.setValue("Art", base::Variant(k[1]));
    n.setValue("Lng", base::Variant(k[2]));
    n.setHidden(k[3] != "True");
}

// ---------------------------------------------------------------- kinds

void SuchTab3Frm::offeneZeileSpeichern()
{
    // Single mode means browsing: no editor is open and nothing can be pending.
    if (SS.OperationMode() == grid::OpModeSingle)
        return;
    // Forces a store without a real move. SaveRowText(0) writes only when the current row differs
    // from the noted one, so the row is set to -1 in between: leaving row 4 notes 4, then compares
    // -1 with 4 and writes row 4. Row 1 is set afterwards so that the current row is a usable
    // number again.
    SetEditMode(2);
    SaveRowText(-1);
    SS.setRow(-1);
    SaveRowText(0);
    SS.setRow(1);
}

void SuchTab3Frm::artWaehlen(comctl::Node& node)
{
    // Must come before AktArt changes: SaveRowText looks the entry up by kind and code, and under
    // the new kind it would miss the entry or hit a different one with the same code.
    offeneZeileSpeichern();
    AktArt = node.Value("Art").stringValue();
    AktLngNr = static_cast<int16_t>(std::atoi(base::Trim(node.Value("Lng").stringValue()).c_str()));
    ShowSuchTab(AktArt);
    // A shorter kind: the current row stays inside the grid.
    if (SS.Row() > SS.MaxRows())
        SS.setRow(std::max<std::int32_t>(1, SS.MaxRows()));
    forms::DoEvents();
}

void SuchTab3Frm::ShowSuchTab(const std::string& art)
{
    // Rebuilds the rows from the file. Redrawing stays off until the row count is final, which
    // spares the user the flicker of the growing table.
    SS.setReDraw(false);
    SS.setMaxRows(0);
    int32_t erster = 0, letzter = 0;
    // The search covers records up to PSTInd, so callers that added or removed records refresh
    // PSTInd first. A bound of 0 leaves the table empty.
    core::SuchTab_GetRange(art, PSTKan, PSTInd, erster, letzter);
    int32_t zeilen = 0;
    if (erster > 0 && letzter > 0) {
        // Only the kind's run is read, in one go.
        std::vector<PSTZeile> lauf = PSTZeilenLesen(PSTKan, erster, letzter);
        // Record erster is lauf[0]: with a run from 12 to 15, record 14 is lauf[2]. Records of
        // another kind inside the run are passed over, so row numbers can't be derived from record
        // numbers.
        for (int32_t n = erster; n <= letzter; ++n) {
            PSTZeile& z = lauf[std::size_t(n - erster)];
            if (art.size() != 1 || z.Art != art[0])
                continue;
            ++zeilen;
            // Grows in steps of ten: the first entry makes 10 rows, the tenth makes 20. The
            // surplus is cut off after the loop.
            if (zeilen >= SS.MaxRows())
                SS.setMaxRows(SS.MaxRows() + 10);
            SS.SetText(1, zeilen, base::Variant(std::move(z.Nr)));
            SS.SetText(2, zeilen, base::Variant(std::move(z.Bezeichnung)));
            SS.SetText(3, zeilen, base::Variant(n));
        }
    }
    SS.setMaxRows(zeilen);
    SS.setReDraw(true);
    // The step for Page Up and Page Down in editorTaste.
    PageRows = ui::SS_VisibleRows(SS);
}

// ---------------------------------------------------------------- editing

void SuchTab3Frm::SetEditMode(int16_t mode)
{
    // Mode 1 opens the editor on the current cell, mode 2 closes it; any other value does nothing.
    // Opening is refused on an empty table, so callers may ask for it after deleting the last
    // entry.
    if (mode == 1) {
        if (SS.MaxRows() < 1)
            return;
        // Visible first, then focus: a hidden control can't take the focus. Taking it also enables
        // the delete command through GotFocus.
        It.setVisible(true);
        It.ZOrder(0);
        ui::L_SetFocus(It);
        forms::DoEvents();
        std::int32_t oc = -1, orow = -1, nc = SS.Col(), nr = SS.Row();
        ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, SSFeldArt);
        // The operation mode doubles as the "editing" flag that mode 2 and offeneZeileSpeichern
        // test.
        SS.setOperationMode(grid::OpModeNormal);
    } else if (mode == 2) {
        // The cell routines may leave another mode than normal: anything
        // but browsing counts as editing.
        if (SS.OperationMode() == grid::OpModeSingle)
            return;
        std::int32_t oc = SS.Col(), orow = SS.Row(), nc = -1, nr = -1;
        ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, SSFeldArt);
        It.setVisible(false);
        It.ZOrder(1);
        It.setText("");
        // Back to browsing, so a second SetEditMode(2) returns at once.
        SS.setOperationMode(grid::OpModeSingle);
    }
}

void SuchTab3Frm::SaveRowText(int16_t mode)
{
    // Called in pairs around anything that may change the row: -1 notes the row being left, 0
    // stores its text if the row really changed. Going from row 3 to 4 stores row 3; moving within
    // row 3 stores nothing and leaves TextChanged set for the next move.
    SaveMode = mode;
    if (mode == -1) {
        LastRow = SS.Row();
    } else if (mode == 0) {
        // The range check drops a noted row that is no entry, such as -1 or a row of an empty
        // table.
        if (SS.Row() != LastRow && TextChanged && LastRow >= 1 && LastRow <= SS.MaxRows()) {
            const std::string text = SS.cellText(2, LastRow), code = SS.cellText(1, LastRow);
            bool geschrieben = false;
            {
                // Where the row's entry stands now, under the store lock:
                // the record number the row was shown with names another
                // entry once another workstation added or removed one.
                core::DB_Speichersperre sperre(PSTKan);
                const int32_t satz = eintragFinden(PSTKan, PSTInd, AktArt, code);
                // The text is written at the record just found, not at the number in column 3.
                if (satz >= 2) {
                    PSTBezeichnungSchreiben(PSTKan, satz, text);
                    geschrieben = true;
                }
            }
            // Shown after the block above has ended, so the store lock isn't held while the user
            // reads the message.
            if (!geschrieben)
                forms::MsgBox("Der Eintrag \xC2\xB4" + base::Trim(code) +
                                  "\xC2\xB4 ist nicht mehr vorhanden; die Bezeichnung wurde nicht gespeichert.",
                              forms::vbExclamation, lang::Sprache().ResS(780));
            // Cleared even when the entry was gone; otherwise the message would come again on the
            // next change of row.
            TextChanged = false;
        }
    }
}

// The one path for moves by key. The old cell is read from the table and the target comes from the
// caller; the text is stored once the row has changed.
void SuchTab3Frm::bewegen(std::int32_t col, std::int32_t row)
{
    SaveRowText(-1);
    std::int32_t oc = SS.Col(), orow = SS.Row();
    ui::SetSSUnReDo(SS, It, oc, orow, col, row, SSFeldArt);
    SaveRowText(0);
}

// Sorts keys between the text box and the table. Keys left to the text box return with keyCode
// untouched; keys handled here end with keyCode 0.
void SuchTab3Frm::editorTaste(std::int16_t& keyCode, std::int16_t shift)
{
    if (shift == forms::vbCtrlMask)
        return;
    const bool alt = shift == forms::vbAltMask;
    bool tabelle = false;
    switch (keyCode) {
    // Without Alt these keys move the caret or act in the text; with Alt they move between columns
    // or add an entry. The comparison is exact, so Alt together with Shift doesn't count.
    case forms::vbKeyRight:
    case forms::vbKeyLeft:
    case forms::vbKeyInsert: tabelle = alt; break;
    case forms::vbKeyReturn:
    case forms::vbKeyDown:
    case forms::vbKeyUp:
    case forms::vbKeyPageDown:
    case forms::vbKeyPageUp:
    case forms::vbKeyDelete: tabelle = true; break;
    default: break;
    }
    if (!tabelle)
        return;  // the text box's own key
    std::int16_t s = shift;
    ui::E_KeyDown("T", It, keyCode, s);
    const std::int32_t c = SS.Col(), r = SS.Row();
    switch (keyCode) {
    case forms::vbKeyRight: bewegen(c + 1, r); break;
    case forms::vbKeyLeft: bewegen(c - 1, r); break;
    case forms::vbKeyInsert: NeuerEintrag(); break;
    case forms::vbKeyReturn: bewegen(c + 1, r); break;
    case forms::vbKeyDown: bewegen(c, r + 1); break;
    case forms::vbKeyUp: bewegen(c, r - 1); break;
    // With 12 visible rows, Page Down on row 5 asks for row 17.
    case forms::vbKeyPageDown: bewegen(c, r + PageRows); break;
    case forms::vbKeyPageUp: bewegen(c, r - PageRows); break;
    case forms::vbKeyDelete:
        if (alt) {
            EintragLoeschen();
        } else {
            // Delete raises no KeyPress, so the change flag that KeyPress normally sets has to be
            // set here.
            TextChanged = true;
            return;  // the text box deletes the character itself
        }
        break;
    default: return;
    }
    // Consumes the key, so the text box doesn't act on it as well.
    keyCode = 0;
}

// A click on an editable cell from column 2 on starts or moves the editor; any other click returns
// to the table's current cell.
void SuchTab3Frm::zellKlick(std::int32_t col, std::int32_t row)
{
    // The check works on copies, so the clicked position is still intact for the move below.
    std::int32_t c = col, r = row;
    if (ui::SS_EditCheck(SS, c, r) && col >= 2) {
        if (!It.Visible()) {
            std::int32_t oc = -1, orow = -1, nc = col, nr = row;
            ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, SSFeldArt);
        }
        ui::SS_CellEditor(2, SS, It, 0, SSFeldArt);
        // Marks the table as being edited, so that offeneZeileSpeichern later doesn't take it for
        // browsing and skip the store.
        SS.setOperationMode(grid::OpModeNormal);
        // Notes the row before the jump: a click in another row stores the text of the one left.
        SaveRowText(-1);
        std::int32_t oc = SS.Col(), orow = SS.Row(), nc = col, nr = row;
        ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, SSFeldArt);
        SaveRowText(0);
    } else {
        std::int32_t oc = -1, orow = -1, nc = SS.Col(), nr = SS.Row();
        ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, SSFeldArt);
    }
}

void SuchTab3Frm::loeschenErlaubt(bool on)
{
    // Menu item and tool button are switched together so that they never disagree.
    menBearbeiten(1).setEnabled(on);
    WerkzeugFreigeben(ToBa1, "ID_Del", on);
}

// ---------------------------------------------------------------- commands

void SuchTab3Frm::werkzeug(const std::string& key)
{
    if (key == "ID_New")
        NeuerEintrag();
    else if (key == "ID_Del")
        EintragLoeschen();
    else if (key == "ID_Print")
        Drucken();
    else if (key == "ID_Help")
        ui::Allgem().ContextHelp(*this, "", "");
}

void SuchTab3Frm::NeuerEintrag()
{
    if (AktArt.empty())
        return;  // no kind offered
    // Stores the open row before the dialog adds a record; row -1 makes the noted row count as
    // left, as in offeneZeileSpeichern.
    SetEditMode(2);
    SaveRowText(-1);
    SS.setRow(-1);
    SaveRowText(0);
    {
        forms::FormRef<SuchTabNeu3Frm> dlg;
        dlg->Art = AktArt;
        dlg->LngNr = AktLngNr;
        dlg->pSuchTabDatei = SuchTabDatei;
        // The dialog works on this window's channel, so the file isn't opened a second time.
        dlg->pPSTKan = PSTKan;
        dlg->pPSTInd = PSTInd;
        dlg->Show(forms::vbModal, this);
        SS.setRow(1);
        if (dlg->ok()) {
            // The dialog had its own copy of the count. It is read again before the list is
            // rebuilt, or the search range could miss the new record.
            core::DB_GetLastSatzNr(PSTInd, PSTKan);
            ShowSuchTab(AktArt);
            const std::string neu = dlg->NewNr;
            // Selects the new entry by its code; if it isn't found, or the dialog was cancelled,
            // row 1 stays current.
            for (std::int32_t r = 1; r <= SS.MaxRows(); ++r)
                if (SS.cellText(1, r) == neu) {
                    SS.setRow(r);
                    break;
                }
        }
        if (dlg->isLoaded())
            forms::Unload(*dlg);
    }
    SS.setCol(2);
    SetEditMode(1);
}

void SuchTab3Frm::EintragLoeschen()
{
    if (SS.MaxRows() < 1 || SS.Row() < 1 || SS.Row() > SS.MaxRows())
        return;
    // The code identifies the entry. The question is asked before the lock is taken, so other
    // workstations don't wait for the answer.
    const std::string code = SS.cellText(1, SS.Row());
    const int16_t antwort = lang::Sprache().MyMsgBox(780, 15330, 308, base::Variant(base::Trim(code)));
    if (antwort != forms::vbYes)
        return;
    {
        // Found and removed under the store lock, at the count the file
        // holds now: another workstation's insert between would make the
        // number name another entry.
        core::DB_Speichersperre sperre(PSTKan);
        int32_t satz = eintragFinden(PSTKan, PSTInd, AktArt, code);
        // The entry is already gone from the file: the list and the editor stay as they are.
        if (satz <= 0)
            return;
        SetEditMode(2);
        // Without this, the next change of row would look for the deleted entry and report it as
        // missing.
        TextChanged = false;  // the row goes; its text with it
        core::DB_DeleteSatz(SuchTabDatei, satz);
        core::DB_GetLastSatzNr(PSTInd, PSTKan);
    }
    // Keeps the position: after deleting row 3 of 5, row 3 shows the former row 4; after row 5 of
    // 5, row 4 is current; after the last remaining entry the result is 1.
    const std::int32_t row = SS.Row();
    ShowSuchTab(AktArt);
    SS.setRow(std::max<std::int32_t>(1, std::min(row, SS.MaxRows())));
    SetEditMode(1);
}

void SuchTab3Frm::Drucken()
{
    std::string titel;
    // Without a selected kind the title stays empty.
    if (comctl::Node* n = SmUITree.SelectedItem())
        titel = ohneZugriffstaste(n->Text());
    forms::FormRef<ui::SSQuickPrintFrm> vorschau;
    vorschau->ShowPreview(SS, titel);
    if (vorschau->isLoaded())
        forms::Unload(*vorschau);
}

void SuchTab3Frm::Importieren()
{
    SetEditMode(2);
    {
        forms::FormRef<SuchTabImportFrm> dlg;
        dlg->Show(forms::vbModal, this);
        if (dlg->isLoaded())
            forms::Unload(*dlg);
    }
    // The import may have changed the number of records, and ShowSuchTab searches up to this
    // count.
    core::DB_GetLastSatzNr(PSTInd, PSTKan);
    for (int16_t k = 1; k <= AnzSuchTabAry(); ++k)
        if (SuchTabAry[std::size_t(k - 1)][3] == "True") {
            comctl::Node& n = SmUITree.Nodes().Item(k);
            n.setSelected(true);
            artWaehlen(n);
            break;
        }
    SS.setCol(2);
    SS.setRow(1);
    SS.setAction(grid::ActionActiveCell);
    SetEditMode(1);
}

// ---------------------------------------------------------------- closing

void SuchTab3Frm::Form_KeyDown(std::int16_t& keyCode, std::int16_t)
{
    // Key preview brings these keys here before the control with the focus. Escape closes the
    // window but doesn't discard: Form_Unload still stores the changed text.
    if (keyCode == forms::vbKeyF1) {
        keyCode = 0;
        ui::Allgem().ContextHelp(*this, "", "");
    } else if (keyCode == forms::vbKeyEscape) {
        keyCode = 0;
        forms::Unload(*this);
    }
}

void SuchTab3Frm::Form_Unload(std::int16_t&)
{
    // The pending text has to be written while the channel is open, so this comes before DB_Close.
    // Row -1 again makes the open row count as left.
    SetEditMode(2);
    SaveRowText(-1);
    SS.setRow(-1);
    SaveRowText(0);
    if (PSTKan > 0)
        core::DB_Close(PSTKan, PSTWasOpen);
    // 0 stands for "no channel", so a further unload skips the close.
    PSTKan = 0;
}

} // namespace plan
