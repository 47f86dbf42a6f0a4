// The plan window's answers to its controls: the in-cell editor's keys,
// characters and wheel; clicks, double clicks, mouse moves and mouse-ups on
// the position grid; its scrolling, column widths and header height; the
// splitters, the time bar and the tab. Grid row r is record r + 20.
//
// Selection modes of the position grid as the window uses them:
//   0  the editor lies over the active cell (SetCellEditor 1)
//   1  the editor is parked: its cell scrolled out of view
//   3  editing suspended, whole rows selected (SetCellEditor 2)
//   5  format transfer armed (the format tool); the next mouse-up on the
//      grid completes it and returns to 0
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/SGPlanPosCopyFrm.h"

#include "controls/entrel/TextEditEngine.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "project/modSG01.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"

#include <algorithm>
#include <cmath>

namespace plan {

namespace {

// Keys the editor hands to the window, by shift state; the rest the editor
// keeps for itself. Ctrl+Z and Alt+Backspace go through the shared key
// handling too, which gives the editor back the text its cell had when the
// editor came to it.
bool tasteBehandelt(int16_t key, int16_t shift)
{
    switch (shift) {
    case 1:
        return key == forms::vbKeyTab || key == forms::vbKeyInsert || key == forms::vbKeyDelete;
    case 2:
        return key == 'A' || key == 'R' || key == 'V' || key == 'Y' || key == 'Z';
    case 4:
        return key == forms::vbKeyHome || key == forms::vbKeyEnd || key == forms::vbKeyRight ||
               key == forms::vbKeyLeft || key == forms::vbKeyInsert || key == forms::vbKeyDelete ||
               key == forms::vbKeyBack;
    default:
        return key == forms::vbKeyReturn || key == forms::vbKeyTab || key == forms::vbKeyUp ||
               key == forms::vbKeyDown || key == forms::vbKeyDelete || key == forms::vbKeyPageUp ||
               key == forms::vbKeyPageDown || key == forms::vbKeyF2 || key == forms::vbKeyF4 ||
               key == forms::vbKeyEscape;
    }
}

bool ohneUmschalter(int16_t shift) { return shift != 1 && shift != 2 && shift != 4; }

// Keys that change the editor's text by themselves: Delete, Backspace,
// Ctrl+V, Ctrl+X, Ctrl+Y, Shift+Insert, Shift+Delete and F4 (the value from
// above).
bool aendertText(int16_t key, int16_t shift)
{
    switch (shift) {
    case 0: return key == forms::vbKeyDelete || key == forms::vbKeyBack || key == forms::vbKeyF4;
    case 1: return key == forms::vbKeyInsert || key == forms::vbKeyDelete;
    case 2: return key == 'V' || key == 'X' || key == 'Y' || key == 'Z';
    case 4: return key == forms::vbKeyBack;
    default: return false;
    }
}

std::string getrimmt(const std::string& t)
{
    std::size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// Full names of the narrow columns, shown as header tool tips.
std::string spaltenTipp(int32_t col)
{
    switch (col) {
    case 7: return "Ortsgleich";
    case 11: return "Druckmarkierung";
    case 12: return "Text";
    case 13: return "LV Positionen";
    case 14: return "Regelwerke";
    case 15: return "Pläne";
    case 16: return "Notizen";
    default: return {};
    }
}

// Captions of the texts behind columns 12 to 16.
const char* const kTextTitel[5] = {"Text", "LV Positionen", "Regelwerke", "Pläne", "Notizen"};

} // namespace

void SGBZPlanBearb02Frm::ereignisseVerbinden()
{
    It.ctrl().KeyDown = [this](int16_t& k, int16_t s) {
        int16_t shift = s;
        It_KeyDown(k, shift);
    };
    It.ctrl().KeyPress = [this](int16_t& k) { It_KeyPress(k); };
    It.ctrl().MouseWheel = [this](int16_t s, int16_t d) { It_MouseWheel(s, d); };
    // The editor's context menu changes the text as typing does: over a
    // locked cell its cut, paste and delete are refused the same way.
    It.ctrl().BeforeContextMenuCommand = [this](int32_t art, int16_t& cancel) {
        const bool aendert = art == entrel::CMC_Cut || art == entrel::CMC_Paste || art == entrel::CMC_Delete;
        if (aendert && editorAufGesperrterZelle()) {
            cancel = 1;
            forms::Beep();
        }
    };
    for (int16_t i = 0; i <= 3; ++i) {
        grid::Spread& g = SS(i);
        g.CellClick = [this, i](int32_t c, int32_t r) { SS_Click(i, c, r); };
        g.CellDblClick = [this, i](int32_t c, int32_t r) { SS_DblClick(i, c, r); };
        g.MouseMove = [this, i](int16_t b, int16_t s, double x, double y) { SS_MouseMove(i, b, s, x, y); };
        g.MouseUp = [this, i](int16_t b, int16_t s, double x, double y) { SS_MouseUp(i, b, s, x, y); };
        g.ColWidthChange = [this, i](int32_t a, int32_t b) { SS_ColumnWidthChanged(i, a, b); };
        g.RowHeightChange = [this, i](int32_t a, int32_t b) { SS_RowHeightChanged(i, a, b); };
        g.TopLeftChange = [this, i](int32_t ol, int32_t ot, int32_t nl, int32_t nt) {
            SS_ScrollChanged(i, ol, ot, nl, nt);
        };
        g.GotFocus = [this, i] { SS_GotFocus(i); };
        g.LostFocus = [this, i] { SS_LostFocus(i); };
        g.DragDrop = [this, i](forms::Control& src, double x, double y) { SS_DragDrop(i, src, x, y); };
    }
    // Keys the position grid takes itself (it has the focus after a wheel
    // turn over it) move its active cell past the editor: the row left is
    // written, as on every change of row the editor makes.
    SS(0).LeaveCell = [this](int32_t, int32_t Row, int32_t, int32_t NewRow, bool&) {
        if (NewRow != Row && Row >= 1 && !ZellwechselOffen() && befehlOffen_ == 0 && ActiveControl() == &SS(0))
            zeilen_.SavePSGSatz(Row, false);
    };
    BZLst.ctrl().OnSizeChange = [this](int32_t h) { BZLst_OnSizeChange(h); };
    BZLst.MouseUp = [this](int16_t b, int16_t s, double x, double y) { BZLst_MouseUp(b, s, x, y); };
    BZLst.DragDrop = [this](forms::Control& src, double x, double y) { BZLst_DragDrop(src, x, y); };
    SSTab.Click = [this] { SSTab_Click(0); };
    SSTab.DragDrop = [this](forms::Control& src, double x, double y) { SSTab_DragDrop(src, x, y); };
    Pic.on(&forms::PictureBox::DragDrop,
           [this](int16_t i, forms::Control& src, double x, double y) { Pic_DragDrop(i, src, x, y); });
    HSplit.MouseDown = [this](int16_t b, int16_t s, double x, double y) { HSplit_MouseDown(b, s, x, y); };
    VSplit.MouseDown = [this](int16_t b, int16_t s, double x, double y) { VSplit_MouseDown(b, s, x, y); };
    HSplit.MouseMove = [this](int16_t b, int16_t, double x, double y) { splitterZiehen(HSplit, b, x, y); };
    VSplit.MouseMove = [this](int16_t b, int16_t, double x, double y) { splitterZiehen(VSplit, b, x, y); };
    HSplit.MouseUp = [this](int16_t b, int16_t, double x, double y) { splitterLoslassen(HSplit, b, x, y); };
    VSplit.MouseUp = [this](int16_t b, int16_t, double x, double y) { splitterLoslassen(VSplit, b, x, y); };
    HSplit.DragDrop = [this](forms::Control&, double, double) { splitterFreigeben(); };
    VSplit.DragDrop = [this](forms::Control&, double, double) { splitterFreigeben(); };
}

// ------------------------------------------------------------- editor keys

void SGBZPlanBearb02Frm::It_KeyDown(int16_t& KeyCode, int16_t& Shift)
{
    // Over a locked cell the keys that change the text are refused.
    if (aendertText(KeyCode, Shift) && editorAufGesperrterZelle()) {
        KeyCode = 0;
        gesperrtMelden();
        return;
    }
    // After Escape the arrows leave the cell, as Alt+arrow does.
    const bool pfeilNachEscape =
        editGeschlossen_ && Shift == 0 && (KeyCode == forms::vbKeyLeft || KeyCode == forms::vbKeyRight);
    if (pfeilNachEscape)
        Shift = 4;
    else if (KeyCode != forms::vbKeyEscape && KeyCode != forms::vbKeyShift && KeyCode != forms::vbKeyControl &&
             KeyCode != forms::vbKeyMenu && KeyCode != forms::vbKeyUp && KeyCode != forms::vbKeyDown &&
             KeyCode != forms::vbKeyReturn && KeyCode != forms::vbKeyTab && KeyCode != forms::vbKeyPageUp &&
             KeyCode != forms::vbKeyPageDown)
        editGeschlossen_ = false;
    if (!tasteBehandelt(KeyCode, Shift))
        return;
    // Tab (Shift+Tab arrives below as Alt+Left) moves the editor to the next
    // cell; once moved, the key is used up, or the runtime would take the
    // focus on to the next control and what is typed next would be lost.
    const bool tab = KeyCode == forms::vbKeyTab;
    // A paste the shared handling does itself (in upper case) uses the key
    // up: the row is changed all the same.
    const bool einfuegen = KeyCode == 'V' && Shift == 2;
    ui::E_KeyDown("T", It, KeyCode, Shift);
    if (einfuegen && KeyCode == 0)
        zeilen_.ZeileGeaendert = true;
    grid::Spread& ss = SS(0);
    // A key comes from the editor's cell, the active one. Col and Row may
    // address another cell since (scrolling sets them on the rows it
    // shows): tracked there, the change would be judged for that row, and
    // the row in hand left unwritten.
    ss.setCol(ss.ActiveCol());
    ss.setRow(ss.ActiveRow());
    setZellwechselOffen(true);
    int32_t c = ss.ActiveCol(), r = ss.ActiveRow();
    auto nach = [&](int32_t nc, int32_t nr) {
        int32_t oc = c, orow = r;
        ui::SetSSUnReDo(ss, It, oc, orow, nc, nr, SpaltenTab);
        if (tab)
            KeyCode = 0;
    };
    const bool frei = ohneUmschalter(Shift);
    // Copying, creating and deleting a position move rows: the change of
    // the cell in hand ends before the command, or its end would judge
    // whatever row came to stand at the old row's place.
    auto befehl = [&](int16_t index) {
        setZellwechselOffen(false);
        menBearbeiten_Click(index);
    };
    switch (KeyCode) {
    case forms::vbKeyReturn:
        if (frei)
            nach(c + 1, r);
        break;
    case forms::vbKeyTab:
        if (Shift == 0)
            nach(c + 1, r);
        else if (Shift == 1)
            nach(c - 1, r);
        break;
    case forms::vbKeyRight:
        if (Shift == 4)
            nach(c + 1, r);
        if (pfeilNachEscape)
            KeyCode = 0;
        break;
    case forms::vbKeyLeft:
        if (Shift == 4)
            nach(c - 1, r);
        if (pfeilNachEscape)
            KeyCode = 0;  // at the row's first free cell: the caret stays too
        break;
    case forms::vbKeyUp:
        if (frei)
            nach(c, r - 1);
        break;
    case forms::vbKeyDown:
        if (frei)
            nach(c, r + 1);
        break;
    case forms::vbKeyPageUp:
        if (frei)
            nach(c, r - seitenZeilen());
        break;
    case forms::vbKeyPageDown:
        if (frei)
            nach(c, r + seitenZeilen());
        break;
    case forms::vbKeyHome:
        if (Shift == 4)
            nach(c, 1);
        break;
    case forms::vbKeyEnd:
        if (Shift == 4)
            nach(c, ss.MaxRows());
        break;
    case forms::vbKeyF4:
        // In the designation F4 copies the position, as the edit menu and
        // the tool bar name it; in the columns that take a value from above
        // it takes that.
        if (frei && c == 4) {
            befehl(3);
            return;
        }
        if (frei)
            WertVonOben(c, r);
        break;
    case forms::vbKeyInsert:
        if (Shift == 1)
            zeilen_.ZeileGeaendert = true;
        else if (Shift == 4) {
            befehl(2);
            return;
        }
        break;
    case forms::vbKeyDelete:
        if (Shift == 0 || Shift == 1)
            zeilen_.ZeileGeaendert = true;
        else if (Shift == 4) {
            befehl(4);
            return;
        }
        break;
    case 'V':
        if (Shift == 2) {
            forms::DoEvents();
            zeilen_.ZeileGeaendert = true;
        }
        break;
    case 'Y':
        if (Shift == 2)
            zeilen_.ZeileGeaendert = true;
        break;
    case forms::vbKeyEscape:
        if (frei) {
            // Escape cancels an edit first: the editor takes its cell's text
            // again, which the cell kept until the edit is committed, and the
            // window stays open. Without an edit it goes on to the window.
            if (It.Visible() && !editorAufGesperrterZelle() && c >= 1 && r >= 1) {
                const std::string getippt = It.ctrl().Text();
                int32_t keineSpalte = -1, keineZeile = -1, nc = c, nr = r;
                ui::SetSSUnReDo(ss, It, keineSpalte, keineZeile, nc, nr, SpaltenTab);
                if (It.ctrl().Text() != getippt) {
                    KeyCode = 0;
                    editGeschlossen_ = true;
                    break;
                }
                editGeschlossen_ = true;
            }
            // The tracking ends before the window's key handler runs: a
            // window that stays open must follow its cell on scrolling.
            setZellwechselOffen(false);
            Form_KeyDown(KeyCode, Shift);
            return;
        }
        break;
    default:
        break;  // R, F2 and keys emptied by the filter: nothing more
    }
    setZellwechselOffen(false);
}

int32_t SGBZPlanBearb02Frm::seitenZeilen()
{
    // Counted at the key: the pane layout counted them in a column that
    // may be scrolled out of sight since, or before the grid had its size.
    grid::Spread& ss = SS(0);
    SichtbareZeilen = ui::SS_VisibleRows(ss, std::max<int32_t>(1, ss.ActiveCol()));
    return std::max<int32_t>(1, SichtbareZeilen);
}

void SGBZPlanBearb02Frm::WertVonOben(int32_t c, int32_t r)
{
    if (c != 5 && c != 6 && c != 8 && c != 9)
        return;
    grid::Spread& ss = SS(0);
    for (int32_t z = r - 1; z >= 1; --z) {
        std::string t = getrimmt(ss.cellText(c, z));
        if (t.empty() || (c == 9 && base::Val(t) == 0))
            continue;
        It.ctrl().setText(t);
        int32_t oc = c, orow = r, nc = -1, nr = -1;
        ui::SetSSUnReDo(ss, It, oc, orow, nc, nr, SpaltenTab);
        zeilen_.ZeileGeaendert = true;
        zeilen_.SavePSGSatz(r, false);
        return;
    }
}

void SGBZPlanBearb02Frm::It_KeyPress(int16_t& KeyAscii)
{
    // Typing into a cell whose edit Escape closed replaces its text, as in
    // a spreadsheet.
    if (editGeschlossen_ && KeyAscii >= 32 && !editorAufGesperrterZelle() && It.ctrl().Mask().empty()) {
        It.ctrl().setSelStart(0);
        It.ctrl().setSelLength(int32_t(base::toCodePoints(It.ctrl().Text()).size()));
    }
    if (KeyAscii != 27)
        editGeschlossen_ = false;
    // Over a locked cell nothing is typed; Enter, Tab and Escape have moved
    // the editor on already or close the window.
    if (KeyAscii != 13 && KeyAscii != 9 && KeyAscii != 27 && editorAufGesperrterZelle()) {
        KeyAscii = 0;
        gesperrtMelden();
        return;
    }
    // A year typed into a start or end replaces the year the date had:
    // overtyping only its first two places would keep the old year's last
    // digits behind a two-digit year ("150326" giving 15.03.2626).
    const std::string& art = It.Tag();
    if ((art == "D" || art == "d") && KeyAscii >= '0' && KeyAscii <= '9' &&
        (It.ctrl().SelStart() == 5 || It.ctrl().SelStart() == 6) &&
        It.ctrl().SelLength() == 0 && !It.ctrl().Mask().empty()) {
        const std::u32string zeichen = base::toCodePoints(It.ctrl().Text());
        if (zeichen.size() >= 6) {
            // Blanks empty the year's places (a mask keeps places it is not given).
            It.setText(base::fromCodePoints(zeichen.substr(0, 6)) + "    ");
            It.ctrl().setSelStart(6);
        }
    }
    // A character the full cell no longer takes is dropped by the editor;
    // the shared handling says why in the status bar, of the cell.
    bool geaendert = zeilen_.ZeileGeaendert;
    ui::E_KeyPress(It, KeyAscii, &geaendert, true);
    zeilen_.ZeileGeaendert = geaendert;
}

void SGBZPlanBearb02Frm::It_MouseWheel(int16_t, int16_t Delta)
{
    grid::Spread& ss = SS(0);
    const int32_t t = ss.TopRow(), v = ui::SS_VisibleRows(ss, 4), m = ss.MaxRows();
    if (Delta <= 0 && t + v >= m)
        return;
    ss.setCol(ss.ActiveCol());
    ss.setRow(ss.ActiveRow());
    if (gesperrtFolgen()) {
        // The grid scrolls by three rows as for a free cell; its scroll
        // event takes the editor along.
        ss.setTopRow(std::max(1, Delta > 0 ? std::max(1, t - 3) : std::min(t + 3, m - 2)));
        return;
    }
    setZellwechselOffen(true);
    ui::SS_MouseWheel(It, ss, Delta, 0, SpaltenTab);
    setZellwechselOffen(false);
}

// ------------------------------------------------------------- grid clicks

void SGBZPlanBearb02Frm::SS_Click(int16_t Index, int32_t Col, int32_t Row)
{
    if (Index != 0)
        return;
    grid::Spread& ss = SS(0);
    if (ss.OperationMode() == 5)
        return;  // the mouse-up completes the format transfer
    editGeschlossen_ = false;
    if (Col == 1) {
        SetCellEditor(2);
        const int32_t spalte = ss.ActiveCol(), zeile = ss.ActiveRow();
        const std::string t = getrimmt(ss.cellText(1, zeile));
        zeilen_.ToggleOutline(t == "-" ? 45 : t == "+" ? 43 : 0);
        ss.setCol(spalte);
        ss.setRow(zeile);
        ss.setAction(grid::ActionActiveCell);
        SetCellEditor(1);
        return;
    }
    // The cell the editor leaves is the grid's current cell, where the last
    // placement put it: the press has already made the clicked cell the
    // active one, and writing the editor's text there would overwrite it.
    int32_t c = ss.Col(), r = ss.Row();
    bool gesperrt = false, versteckt = false;
    if (Col > 0 && Row > 0) {
        ss.setRow(Row);
        const bool zeileVersteckt = ss.RowHidden();
        ss.setCol(Col);
        const bool spalteVersteckt = ss.ColHidden();
        versteckt = zeileVersteckt || spalteVersteckt;
        gesperrt = versteckt || ss.Lock();
        ss.setCol(c);
        ss.setRow(r);
    }
    if (gesperrt || Col == 0 || Row <= 0) {
        // The editor's text goes back into its cell first, and from there to
        // the bar and the record as on every change of cell; a date refused
        // there keeps the editor on it for correcting.
        int32_t oc = c, orow = r, nc = c, nr = r;
        const bool vonGesperrt = editorAufGesperrterZelle();
        setZellwechselOffen(true);
        ui::SetSSUnReDo(ss, It, oc, orow, nc, nr, SpaltenTab);
        setZellwechselOffen(false);
        const std::string art = c >= 1 && c <= 20 ? base::CStr(SpaltenTab.at(c, 1)) : std::string();
        // A refused date left its cell with the text it held, the typed one
        // in the editor.
        const bool datumAbgelehnt = !vonGesperrt && (art == "D" || art == "d") &&
                                    getrimmt(ss.cellText(c, r)) != getrimmt(It.ctrl().Text()) &&
                                    !getrimmt(It.ctrl().RawData()).empty();
        // A locked visible cell clicked: the editor follows the click and shows the
        // cell without taking input, so that what is typed next is refused
        // instead of landing in the cell the editor came from.
        if (gesperrt && !versteckt && Col > 0 && Row > 0 && !datumAbgelehnt) {
            // The row in hand is written before the editor leaves it: its
            // change mark would otherwise go with the editor to the locked
            // cell's row and be spent on that row.
            if (Row != r)
                zeilen_.SavePSGSatz(r, false);
            gesperrteZelleZeigen(Col, Row);
        }
        return;
    }
    // A parked editor (its cell scrolled out of view) wrote its text into
    // its cell when it was parked: it has nothing to write back now.
    const bool geparkt = ss.OperationMode() == grid::OpModeReadOnly && !It.Visible();
    if (!It.ctrl().Text().empty() && !geparkt)
        ui::SS_CellEditor(2, ss, It, 0, SpaltenTab);
    setZellwechselOffen(true);
    int32_t oc = c, orow = r, nc = Col, nr = Row;
    if (ss.OperationMode() == 3 || geparkt)
        oc = orow = -1;
    ui::SetSSUnReDo(ss, It, oc, orow, nc, nr, SpaltenTab);
    setZellwechselOffen(false);
}

bool SGBZPlanBearb02Frm::editorAufGesperrterZelle()
{
    grid::Spread& ss = SS(0);
    if (ss.OperationMode() > grid::OpModeReadOnly || !It.Visible())
        return false;
    const int32_t c = ss.Col(), r = ss.Row();
    if (c < 1 || r < 1 || r > ss.MaxRows())
        return false;
    const bool frei = ui::SS_CellEditable(ss, c, r, false);
    ss.setCol(c);
    ss.setRow(r);
    return !frei;
}

bool SGBZPlanBearb02Frm::gesperrtFolgen()
{
    grid::Spread& ss = SS(0);
    const int32_t c = ss.Col(), r = ss.Row();
    if (c < 1 || r < 1 || r > ss.MaxRows() || ss.OperationMode() > grid::OpModeReadOnly)
        return false;
    const bool frei = ui::SS_CellEditable(ss, c, r, false);
    ss.setCol(c);
    ss.setRow(r);
    if (frei)
        return false;
    // The shared follower would place the editor on the column's next free
    // row (a locked column has none: an empty text) and write that text back
    // into this cell once it leaves the view.
    double x = 0, y = 0, w = 0, h = 0, areaW = 0, areaH = 0;
    ss.GetClientArea(areaW, areaH);
    const double by = ss.BorderStyle() ? forms::Screen().TwipsPerPixelY() : 0;
    if (!ui::SS_EditorCellPos(ss, c, r, x, y, w, h) || y + h > by + areaH + 0.5) {
        if (It.Visible()) {
            ss.setOperationMode(grid::OpModeReadOnly);
            It.setVisible(false);
            It.ZOrder(1);
        }
        return true;
    }
    ss.setOperationMode(grid::OpModeNormal);
    It.setVisible(true);
    It.ZOrder(0);
    gesperrteZelleZeigen(c, r);
    return true;
}

void SGBZPlanBearb02Frm::gesperrtMelden()
{
    // A beep alone goes unheard on many desks: the status bar says why the
    // cell takes no keys.
    forms::Beep();
    grid::Spread& ss = SS(0);
    const int32_t c = ss.Col(), r = ss.Row();
    const int32_t art = r >= 1 && r <= ss.MaxRows() ? int32_t(std::lround(base::Val(ss.cellText(3, r)))) : 2;
    std::string grund;
    if (c == 2)
        grund = "Die Nummer einer Position ändern Sie mit „Position umnummerieren“.";
    else if (c == 10)
        grund = "Das Ende ergibt sich aus Beginn und Dauer.";
    else if (c == 17)
        grund = "Das Änderungsdatum schreibt das Programm.";
    else if (art == 0 || art == 1)
        grund = std::string("Eine ") + (art == 0 ? "Gewerkszeile" : "Gefährdungszeile") +
                " hat in dieser Spalte keinen Wert; er gehört zu ihren Maßnahmen.";
    else
        grund = "Diese Zelle ist gesperrt.";
    core::StatusBar_Handler(6, 0, 0, "Die Zelle nimmt keine Eingabe an: " + grund);
}

void SGBZPlanBearb02Frm::gesperrteZelleZeigen(int32_t Col, int32_t Row)
{
    grid::Spread& ss = SS(0);
    ss.setCol(Col);
    ss.setRow(Row);
    ss.setAction(grid::ActionActiveCell);
    double x = 0, y = 0, w = 0, h = 0;
    if (!ui::SS_EditorCellPos(ss, Col, Row, x, y, w, h))
        return;
    const double px = forms::Screen().TwipsPerPixelX(), py = forms::Screen().TwipsPerPixelY();
    const double bx = ss.BorderStyle() ? px : 0, by = ss.BorderStyle() ? py : 0;
    // No mask, no length limit and the cell's text as it stands, blanks
    // included: typing is refused here, so leaving the cell writes back the
    // very text it holds.
    It.ctrl().setMask("");
    It.setTag(Col <= 20 ? base::CStr(SpaltenTab.at(Col, 1)) : std::string());
    It.ctrl().setMaxLength(0);
    It.setText(ss.cellText(Col, Row));
    It.Move(ss.Left() + x + bx, ss.Top() + y + by, std::max(1.0, w + px), std::max(1.0, h + py));
    It.setBackColor(ss.LockBackColor());
    It.setForeColor(ss.LockForeColor());
    It.ctrl().setSelStart(0);
    if (It.Visible() && It.Enabled() && It.isFocusable())
        It.SetFocus();
}

void SGBZPlanBearb02Frm::SS_DblClick(int16_t Index, int32_t Col, int32_t Row)
{
    if (Index != 0)
        return;
    grid::Spread& ss = SS(0);
    if (Col >= 12 && Col <= 16 && Row >= 1 && Row <= ss.MaxRows()) {
        SetCellEditor(2);
        zeilen_.SavePSGSatz(ss.ActiveRow(), false);
        ss.setRow(Row);
        int32_t satz = Row + 20;
        modSG01::PosTextBearbeiten(int16_t(Col - 11), kTextTitel[Col - 12], PSGKan, satz, PSFKan, PSFInd);
        ShowPSGSatz(satz);
        ss.setCol(4);
        ss.setRow(Row);
        ss.setAction(grid::ActionActiveCell);
        SetCellEditor(1);
        return;
    }
    int32_t c = ss.ActiveCol(), r = ss.ActiveRow(), nc = c, nr = r;
    ui::SetSSUnReDo(ss, It, c, r, nc, nr, SpaltenTab);
}

void SGBZPlanBearb02Frm::SS_MouseMove(int16_t Index, int16_t, int16_t, double X, double Y)
{
    if (Index != 0)
        return;
    grid::Spread& ss = SS(0);
    int32_t col = 0, row = 0;
    const bool getroffen = ss.GetCellFromScreenCoord(std::nearbyint(X), std::nearbyint(Y), col, row);
    const std::string tipp = getroffen && row == 0 ? spaltenTipp(col) : std::string();
    if (ss.ToolTipText() != tipp)
        ss.setToolTipText(tipp);
}

void SGBZPlanBearb02Frm::SS_MouseUp(int16_t Index, int16_t Button, int16_t, double, double)
{
    if (Index != 0)
        return;
    grid::Spread& ss = SS(0);
    if (ss.OperationMode() != 5)
        return;
    int32_t gemerkt = ss.ActiveRow();
    auto formatAuf = [&](int32_t zeile) {
        const int32_t id = GetTaskIDFromRow(zeile);
        if (id > 0 && BZP.TaskNr(id) > 0) {
            BZP.setFarbe(id, FormatFarbe);
            BZP.setMuster(id, FormatMuster);
        }
        zeilen_.ZeileGeaendert = true;
        zeilen_.SavePSGSatz(zeile, false);
        gemerkt = zeile;
    };
    if (Button == 1 && FormatFarbe >= 0 && FormatMuster >= 0) {
        std::vector<int32_t> markiert;
        for (int32_t z = 1; z <= ss.MaxRows(); ++z)
            if (ss.isRowMarked(z))
                markiert.push_back(z);
        if (markiert.size() < 2) {
            formatAuf(ss.ActiveRow());
        } else {
            BZP.setAutoRedraw(false);
            for (int32_t z : markiert)
                formatAuf(z);
            BZP.setAutoRedraw(true);
            BZP.Redraw();
        }
    }
    if (ToBa.Tools().exists("ID_FORMATCOPY"))
        ToBa.Tools()("ID_FORMATCOPY").setValue(comctl::tbrUnpressed);
    ss.selectBlock(0, 0, 0, 0);
    for (int32_t z = 1; z <= ss.MaxRows(); ++z)
        if (ss.isRowMarked(z)) {
            ss.setRow(z);
            ss.setSelModeSelected(false);
        }
    ss.setOperationMode(grid::OpModeNormal);
    ss.setRow(gemerkt);
    ss.setAction(grid::ActionActiveCell);
    SetCellEditor(1);
}

// ------------------------------------------------------ widths, height, scroll

void SGBZPlanBearb02Frm::SS_ColumnWidthChanged(int16_t Index, int32_t, int32_t)
{
    if (Index != 0)
        return;
    grid::Spread& ss = SS(0);
    for (int32_t c = 1; c <= 21; ++c)
        for (int16_t g : {int16_t(1), int16_t(2)})
            if (c <= SS(g).MaxCols())
                SS(g).setColWidth(c, ss.ColWidth(c));
    // Laying the editor again writes its text back: a change of the cell
    // for the bar and the record as well (unless one is open already).
    const bool offen = ZellwechselOffen();
    if (!offen)
        setZellwechselOffen(true);
    int32_t c = ss.ActiveCol(), r = ss.ActiveRow(), nc = c, nr = r;
    ui::SetSSUnReDo(ss, It, c, r, nc, nr, SpaltenTab);
    if (!offen)
        setZellwechselOffen(false);
}

void SGBZPlanBearb02Frm::SS_RowHeightChanged(int16_t Index, int32_t Row1, int32_t)
{
    if (Index != 0 || Row1 != 0)
        return;
    SetCellEditor(2);
    const double twips = grid::Spread::RowHeightToTwips(SS(0).RowHeight(0));
    auto& z = BZLst.ctrl();
    const int16_t skalen = std::max<int16_t>(1, z.TimeScalesCount());
    z.setSingleTimeScaleHeight(int16_t(std::nearbyint(twips / (skalen * forms::Screen().TwipsPerPixelY()))));
    Form_Resize();
    SetCellEditor(1);
}

void SGBZPlanBearb02Frm::SS_ScrollChanged(int16_t Index, int32_t, int32_t, int32_t NewLeft, int32_t NewTop)
{
    if (Index == 0) {
        grid::Spread& ss = SS(0);
        // While the window loads or lays its panes out the editor is not on
        // its cell yet: following it then would write its text elsewhere.
        // Following writes the editor's text back into its cell: that is a
        // change of the cell like any other, for the bar and the record too.
        // Within a change already open the editor is being moved and follows
        // by itself.
        // The grid's own keys (it has the focus while the editor is parked)
        // move its active cell: onto a locked cell the editor follows it
        // shown locked, never with a text of another cell to write back.
        const int32_t ac = ss.ActiveCol(), ar = ss.ActiveRow();
        if (FormBereit && ss.OperationMode() <= 1 && !ZellwechselOffen() && ac >= 1 && ar >= 1 &&
            ar <= ss.MaxRows() && (ac != ss.Col() || ar != ss.Row())) {
            const int32_t c = ss.Col(), r = ss.Row();
            const bool frei = ui::SS_CellEditable(ss, ac, ar, false);
            ss.setCol(frei ? c : ac);
            ss.setRow(frei ? r : ar);
        }
        if (FormBereit && ss.OperationMode() <= 1 && !ZellwechselOffen() && !gesperrtFolgen()) {
            setZellwechselOffen(true);
            ui::SS_CellEditor(1, ss, It, 0, SpaltenTab);
            setZellwechselOffen(false);
        }
        for (int16_t g : {int16_t(1), int16_t(2)})
            SS(g).setLeftCol(NewLeft);
        BZP.ScrollVertTo(NewTop);
    } else if (Index == 1 || Index == 2) {
        BZPG.ScrollVertTo(NewTop);
    }
}

void SGBZPlanBearb02Frm::SS_GotFocus(int16_t Index)
{
    if (Index >= 1)
        SS(Index).setTabStop(true);
    // The position grid takes its keys through the editor (a wheel turn or
    // a click on it gives it the focus): moved by the grid's own keys, the
    // active cell would leave its row without the row being written.
    if (Index == 0 && FormBereit && SS(0).OperationMode() <= 1 && It.Visible() && It.Enabled() &&
        It.isFocusable())
        It.SetFocus();
}

void SGBZPlanBearb02Frm::SS_LostFocus(int16_t Index) { SS(Index).setTabStop(false); }

// ------------------------------------------------------------------ drops

void SGBZPlanBearb02Frm::splitterAblegen(forms::Control& Source, forms::Control& bezug, double X, double Y)
{
    if (Source.Name() == "HSplit")
        HSplit.Move(0, bezug.Top() + Y, HSplit.Width(), HSplit.Height());
    else if (Source.Name() == "VSplit")
        VSplit.setLeft(bezug.Left() + X);
}

void SGBZPlanBearb02Frm::SS_DragDrop(int16_t Index, forms::Control& Source, double X, double Y)
{
    if (Source.Name() == "HSplit" || Source.Name() == "VSplit") {
        const bool unten = Source.Name() == "HSplit" && (Index == 1 || Index == 2);
        splitterAblegen(Source, unten ? Pic(2) : Pic(0), X, Y);
        ArrangePanes();
    }
    // A template row dropped on the position grid: the copy goes to its sorted place.
    if (Index == 0 && Source.Name() == "SSV" && gSGPlanPosCopy.exists() && gSGPlanPosCopy->isLoaded() &&
        base::Val(Source.Tag()) > 0) {
        gSGPlanPosCopy->CopyPosition();
        if (Source.isFocusable())
            Source.SetFocus();
    }
}

void SGBZPlanBearb02Frm::Pic_DragDrop(int16_t Index, forms::Control& Source, double X, double Y)
{
    splitterAblegen(Source, Pic(Index), X, Y);
    ArrangePanes();
}

void SGBZPlanBearb02Frm::SSTab_DragDrop(forms::Control& Source, double X, double Y)
{
    splitterAblegen(Source, Pic(2), X, Y);
    ArrangePanes();
}

void SGBZPlanBearb02Frm::BZLst_DragDrop(forms::Control& Source, double X, double Y)
{
    splitterAblegen(Source, Pic(1), X, Y);
    ArrangePanes();
}

// --------------------------------------------------------------- splitters
// The drag follows the mouse while the button is held (the widget keeps the
// mouse meanwhile), confined to the band from one sixth to five sixths of
// the client area; the release places the panes.

void SGBZPlanBearb02Frm::splitterBand(bool waagrecht, double& von, double& bis) const
{
    const double ganz = waagrecht ? ScaleHeight() : ScaleWidth();
    von = ganz / 6;
    bis = ganz / 6 * 5;
}

void SGBZPlanBearb02Frm::HSplit_MouseDown(int16_t Button, int16_t, double, double)
{
    if (Button == 1)
        gezogen_ = &HSplit;
}

void SGBZPlanBearb02Frm::VSplit_MouseDown(int16_t Button, int16_t, double, double)
{
    if (Button == 1)
        gezogen_ = &VSplit;
}

void SGBZPlanBearb02Frm::splitterZiehen(forms::PictureBox& s, int16_t Button, double X, double Y)
{
    if (gezogen_ != &s || (Button & 1) == 0)
        return;
    const bool waagrecht = &s == &HSplit;
    double von = 0, bis = 0;
    splitterBand(waagrecht, von, bis);
    if (waagrecht)
        s.setTop(std::clamp(s.Top() + Y, von, bis));
    else
        s.setLeft(std::clamp(s.Left() + X, von, bis));
}

void SGBZPlanBearb02Frm::splitterLoslassen(forms::PictureBox& s, int16_t Button, double X, double Y)
{
    if (gezogen_ != &s || Button != 1)
        return;
    splitterZiehen(s, 1, X, Y);
    gezogen_ = nullptr;
    ArrangePanes();
}

void SGBZPlanBearb02Frm::splitterFreigeben() { gezogen_ = nullptr; }

// ------------------------------------------------------ time bar and tab

void SGBZPlanBearb02Frm::BZLst_OnSizeChange(int32_t NewHeight)
{
    BZLst.setHeight((NewHeight + 1) * forms::Screen().TwipsPerPixelY());
    KopfZeilenHoehe = grid::Spread::TwipsToRowHeight(BZLst.Height());
    SS(0).setRowHeight(0, KopfZeilenHoehe);
}

void SGBZPlanBearb02Frm::BZLst_MouseUp(int16_t Button, int16_t, double, double)
{
    if (Button == 2)
        menBalken_Click(1);
}

void SGBZPlanBearb02Frm::SSTab_Click(int16_t)
{
    const int16_t seite = aktiveSeite();
    seitenRasterZeigen();
    if (seite >= 0 && seite <= 2 && Visible() && Pic(2).Visible())
        SS(int16_t(seite + 1)).SetFocus();
    GeneriereGemeinsames(seite);
}

} // namespace plan
