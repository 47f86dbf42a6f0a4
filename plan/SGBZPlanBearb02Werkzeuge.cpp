// The plan window's two tool bars and the menus they share commands with:
// the view menu (panes, column choice), the bar-chart menu (drawing mode)
// and the drawing elements; the pane state that menus, tools and grid
// follow.
//
// Drawing mode, two states:
//   off  the main tool bar shows, the edit, insert, view, print and extras
//        menus work, the editor lies on the grid, "Zeichenelemente" is off;
//   on   the drawing tool bar shows instead, those menus are disabled, the
//        editor stays off the grid and the chart draws with its tool.
// menBalken_Click(3) switches between them.
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/PlanDruckLink.h"

#include "core/Settings.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "ui/FormLayout.h"
#include "ui/SSToolsFrm.h"
#include "ui/ToolBarInit.h"


namespace plan {

namespace {

// Key ("" for a separator), kind (0 button, 1 checked state, 2 drawing-tool
// group, 3 separator), picture and tip of each tool.
using WerkzeugDef = ui::ToolRow;

// ToBa_ButtonClick recognises these tools by key, so their order decides the look of the bar and
// nothing else. A key must match its branch there letter for letter, and the keys passed to
// werkzeug as well; a tool whose key has no branch does nothing when clicked.
const WerkzeugDef kHaupt[] = {
    {"ID_SUCHE", 1, 3, "Suchen <F2>"},
    {"", 3, 0, ""},
    {"ID_INSERTROW", 0, 30, "Position einfügen <Alt+Einfg>"},
    {"ID_COPYROW", 0, 5, "Position kopieren <F4>"},
    {"ID_DELROW", 0, 25, "Position löschen <Alt+Entf>"},
    {"", 3, 0, ""},
    {"ID_DETAIL", 1, 18, "Position bearbeiten <F9>"},
    {"", 3, 0, ""},
    {"ID_POSCOPY", 0, 2, "Einzelne Positionen kopieren"},
    {"ID_SPLIT", 1, 85, "Maßnahme unterbrechen"},
    {"", 3, 0, ""},
    {"ID_BZP", 1, 28, "Bauzeitenplan"},
    {"ID_GEM_ZUS", 1, 38, "Gemeinsame Zuständigkeiten + Zuständige Gewerke"},
    {"ID_GEM_ZUS_AKT", 0, 29, "Gem. Zuständigkeiten + Zust. Gewerke aktualisieren"},
    {"", 3, 0, ""},
    {"ID_TABSP", 0, 27, "Tabellenspalten"},
    {"", 3, 0, ""},
    {"ID_Darstellung", 1, 8, "Darstellung"},
    {"ID_ZeitSkala", 1, 1, "Zeitskala"},
    {"", 3, 0, ""},
    {"ID_ZeichnenEin", 0, 37, "Zeichenmodus ein"},
    {"", 3, 0, ""},
    {"ID_FORMATCOPY", 1, 69, "Format übertragen"},
    {"", 3, 0, ""},
    {"ID_HOME", 0, 9, "zum Beginn"},
    {"ID_PGUP", 0, 10, "Eine Seite zurück"},
    {"ID_PGDN", 0, 11, "Eine Seite nach vor"},
    {"ID_END", 0, 12, "zum Ende"},
    {"", 3, 0, ""},
    {"ID_Help", 0, 34, "Hilfe <F1>"},
};

// The order counts here. menElem_Click reaches a tool by its position, Index + 3 counted from 1:
// "ID_Pfeil" is the third entry and belongs to Index 0, "ID_Grafik" the ninth and belongs to Index
// 6. A tool put in front of them or between them would shift the pressed state to a neighbour.
const WerkzeugDef kZeichnen[] = {
    {"ID_ZeichnenAus", 1, 37, "Zeichenmodus aus"},
    {"", 3, 0, ""},
    {"ID_Pfeil", 2, 74, "Zeichenobjekt markieren"},
    {"ID_Linie", 2, 70, "Linie"},
    {"ID_Rechteck", 2, 71, "Rechteck"},
    {"ID_Ellipse", 2, 72, "Ellipse"},
    {"ID_RRechteck", 2, 73, "abgerundetes Rechteck"},
    {"ID_Text", 2, 44, "Textfeld"},
    {"ID_Grafik", 2, 75, "Bild einfügen"},
};

// Tools whose windows are not there stay disabled whatever the pane state
// says: the dialogs of the presentation come from the print layer.
bool ohneBefehl(const std::string& id)
{
    // The link is asked at each call instead of being remembered, so werkzeug decides by what is
    // registered at that moment. A key outside the three tested below counts as having its
    // command.
    const PlanDruckLink& link = planDruckLink();
    if (id == "ID_Darstellung")
        return !link.DarstellungBearbeiten;
    if (id == "ID_ZeitSkala")
        return !link.ZeitSkalaBearbeiten;
    if (id == "ID_Text")
        return !link.SkizzenTextBearbeiten;
    return false;
}

// The table comes in as a reference to the array, which lets the compiler find its length N; as a
// plain pointer it would lose the length that the loop needs.
template <std::size_t N>
void leiste(comctl::ToolBar& bar, const WerkzeugDef (&defs)[N])
{
    // The tools must exist before the loop can look them up by key. Separators carry the key "",
    // for which ohneBefehl answers false, so the loop passes them by.
    ui::L_ToolBarInit(bar, defs);
    for (const WerkzeugDef& d : defs)
        if (ohneBefehl(std::string(d.key)))
            bar.Tools()(std::string(d.key)).setEnabled(false);
}

} // namespace

void SGBZPlanBearb02Frm::InitToolBars()
{
    // A bar that has tools already is left alone, so a second call neither doubles the tools nor
    // resets their state.
    if (ToBa.Tools().Count() == 0)
        leiste(ToBa, kHaupt);
    if (ToBa1.Tools().Count() == 0)
        leiste(ToBa1, kZeichnen);
}

// Sets one tool on whichever bar holds it. A negative wert or aktiv leaves that property as it is:
// ("ID_Text", -1, 1) enables without touching the pressed state, ("ID_BZP", tbrPressed) with aktiv
// left out is used to press. A key found on neither bar is passed over without an error.
void SGBZPlanBearb02Frm::werkzeug(const std::string& id, int16_t wert, int aktiv)
{
    for (comctl::ToolBar* bar : {&ToBa, &ToBa1}) {
        if (!bar->Tools().exists(id))
            continue;
        comctl::Tool& t = bar->Tools()(id);
        // Tools of the plain button style hold no pressed state, so a value meant for one is
        // dropped here.
        if (wert >= 0 && t.Style() != comctl::ToolStyle::Button)
            t.setValue(wert);
        // A request to enable is a wish: the tool stays disabled while ohneBefehl finds no command
        // behind it. Callers can therefore pass 1 without testing the print layer themselves.
        if (aktiv >= 0)
            t.setEnabled(aktiv != 0 && !ohneBefehl(id));
    }
}

// Most tools call the handler of the matching menu item, so a change there reaches menu and tool
// together. The numbers are the item indexes of those menus.
void SGBZPlanBearb02Frm::ToBa_ButtonClick(const std::string& id)
{
    // The four paging tools act as if their key had been pressed in the cell editor. Shift value 4
    // is the Alt mask, so "zum Beginn" is Alt+Home and "zum Ende" Alt+End, while the two page
    // tools send their key without a modifier.
    auto taste = [this](int16_t key, int16_t shift) { It_KeyDown(key, shift); };
    if (id == "ID_SUCHE") menBearbeiten_Click(0);
    else if (id == "ID_INSERTROW") menBearbeiten_Click(2);
    else if (id == "ID_COPYROW") menBearbeiten_Click(3);
    else if (id == "ID_DELROW") menBearbeiten_Click(4);
    else if (id == "ID_DETAIL") menBearbeiten_Click(7);
    else if (id == "ID_POSCOPY") menKopieren_Click(0);
    else if (id == "ID_SPLIT") menBearbeiten_Click(8);
    else if (id == "ID_BZP") menAnsicht_Click(0);
    else if (id == "ID_GEM_ZUS") menAnsicht_Click(1);
    else if (id == "ID_GEM_ZUS_AKT") GemeinsamesAktualisieren();
    else if (id == "ID_TABSP") menAnsicht_Click(3);
    else if (id == "ID_Darstellung") menBalken_Click(0);
    else if (id == "ID_ZeitSkala") menBalken_Click(1);
    else if (id == "ID_ZeichnenEin") menBalken_Click(3);
    else if (id == "ID_FORMATCOPY") FormatUebernehmen();
    else if (id == "ID_HOME") taste(forms::vbKeyHome, 4);
    else if (id == "ID_PGUP") taste(forms::vbKeyPageUp, 0);
    else if (id == "ID_PGDN") taste(forms::vbKeyPageDown, 0);
    else if (id == "ID_END") taste(forms::vbKeyEnd, 4);
    else if (id == "ID_Help") {
        // Help takes the way of the F1 key through the form, so tool and key open the same help.
        int16_t key = forms::vbKeyF1;
        Form_KeyDown(key, 0);
    }
}

void SGBZPlanBearb02Frm::ToBa1_ButtonClick(const std::string& id)
{
    // The place of a key in this list is the Index menElem_Click expects, from 0 for "ID_Pfeil" to
    // 6 for "ID_Grafik". The list must keep the order of the drawing menu and of kZeichnen.
    static const char* const elemente[] = {"ID_Pfeil", "ID_Linie", "ID_Rechteck", "ID_Ellipse",
                                           "ID_RRechteck", "ID_Text", "ID_Grafik"};
    if (id == "ID_ZeichnenAus") {
        // The same call as from "ID_ZeichnenEin": item 3 is a switch, and its check mark tells
        // menBalken_Click which way to go.
        menBalken_Click(3);
        return;
    }
    for (int16_t i = 0; i < 7; ++i)
        if (id == elemente[i])
            menElem_Click(i);
}

// The list of the tab shown, rebuilt with the editor's text in its cell.
void SGBZPlanBearb02Frm::GemeinsamesAktualisieren()
{
    SetCellEditor(2);
    GeneriereGemeinsames(aktiveSeite());
    SetCellEditor(1);
}

// The first step of the format transfer: the bar format of the row in hand;
// the rows then selected take it at the next mouse-up on the grid.
void SGBZPlanBearb02Frm::FormatUebernehmen()
{
    grid::Spread& ss = SS(0);
    // The row is taken before the editor is put away, and everything below works with this number
    // instead of asking the grid again.
    const int32_t r = ss.Row();
    SetCellEditor(2);
    zeilen_.SavePSGSatz(r, false);
    const int32_t id = GetTaskIDFromRow(r);
    // -1 in both fields stands for a row without a bar on the chart. GetTaskIDFromRow may give a
    // number the chart does not hold, hence the second test with TaskNr before colour and pattern
    // are read.
    FormatFarbe = id > 0 && BZP.TaskNr(id) > 0 ? BZP.Farbe(id) : -1;
    FormatMuster = id > 0 && BZP.TaskNr(id) > 0 ? BZP.Muster(id) : int16_t(-1);
    ss.setOperationMode(5);
    ui::L_SetFocus(ss);
    // The selection flag acts on the grid's current row, so the row is set first; the source row
    // then starts out selected.
    ss.setRow(r);
    ss.setSelModeSelected(true);
}

// ------------------------------------------------------------- view menu

void SGBZPlanBearb02Frm::menAnsicht_Click(int16_t Index)
{
    if (Index == 0) {
        SetCellEditor(2);
        // The flag holds 0 or -1, and the bitwise complement turns one into the other: ~0 is -1
        // and ~(-1) is 0. It would not work as a switch for 1, which would become -2, still not
        // zero. The flag turns before the status method, which reads it.
        BauzeitPlanAktiv = int16_t(~BauzeitPlanAktiv);
        SetBauzeitPlanStatus();
        SetCellEditor(1);
        ArrangePanes();
    } else if (Index == 1) {
        // The editor is off the grid while rows, columns and lists change and goes back on
        // afterwards. ArrangePanes is missing in this branch because SetGZ_keitenStatus calls it
        // itself.
        SetCellEditor(2);
        GZ_keitenAktiv = int16_t(~GZ_keitenAktiv);
        SetGZ_keitenStatus();
        SetCellEditor(1);
    } else if (Index == 3) {
        // SpaltenWaehlen puts the editor away and back on its own, so this branch does not.
        SpaltenWaehlen();
    }
}

void SGBZPlanBearb02Frm::SpaltenWaehlen()
{
    grid::Spread& ss = SS(0);
    SetCellEditor(2);
    {
        // The inner block ends the dialog's life before the columns are corrected below. It works
        // directly on the main grid through SSTabelle.
        ui::SSToolsFrm dlg;
        dlg.SSTabelle = &ss;
        dlg.Aktion = 2;
        dlg.HeaderRowToScan = int16_t(KopfZeile2);
        dlg.Show(forms::vbModal);
        if (dlg.isLoaded())
            forms::Unload(dlg);
    }
    // The panes need these columns whatever was chosen.
    auto spalte = [&](int32_t c, bool zeigen, double breite) {
        // ColHidden and setColHidden act on the current column, so it is set first. A column that
        // already has the wanted state is not touched: breite applies when a hidden column is
        // brought back, and a width the user chose for a visible one stays.
        ss.setCol(c);
        if (zeigen && ss.ColHidden()) {
            ss.setColHidden(false);
            ss.setColWidth(c, core::L_Scale(breite));
        } else if (!zeigen && !ss.ColHidden()) {
            ss.setColHidden(true);
        }
    };
    if (BauzeitPlanAktiv == -1)
        spalte(1, false, 0);
    spalte(4, true, 30);
    // The list of joint responsibilities needs columns 5 and 6, so they come back when it is
    // shown, even if the user has just hidden them.
    if (GZ_keitenAktiv == -1) {
        spalte(5, true, 7);
        spalte(6, true, 10);
    }
    // Grids 1 and 2 take over the main grid's widths column by column. The test against MaxCols is
    // needed because they may have fewer columns than the 21 counted here.
    for (int32_t c = 1; c <= 21; ++c)
        for (int16_t g : {int16_t(1), int16_t(2)})
            if (c <= SS(g).MaxCols())
                SS(g).setColWidth(c, ss.ColWidth(c));
    // Column 4 was made visible above, so the editor returns to a column that can be seen.
    ss.setCol(4);
    SetCellEditor(1);
}

// --------------------------------------------------------- bar-chart menu

void SGBZPlanBearb02Frm::praesentationsBefehle()
{
    // Works out the enabled state anew from ZeichenModus and the registered dialogs, so it has to
    // run after either changes. menBalken_Click and SetBauzeitPlanStatus call it after they have
    // enabled or disabled other items.
    const PlanDruckLink& link = planDruckLink();
    menBalken(0).setEnabled(!ZeichenModus && static_cast<bool>(link.DarstellungBearbeiten));
    menBalken(1).setEnabled(!ZeichenModus && static_cast<bool>(link.ZeitSkalaBearbeiten));
    menBearbeiten(10).setEnabled(static_cast<bool>(link.SpaltenBeschriften));
    menElem(5).setEnabled(static_cast<bool>(link.SkizzenTextBearbeiten));
    menElem(6).setEnabled(true);
    werkzeug("ID_Text", -1, 1);
}

void SGBZPlanBearb02Frm::DarstellungBearbeiten()
{
    const auto& dialog = planDruckLink().DarstellungBearbeiten;
    if (!dialog)
        return;
    grid::Spread& ss = SS(0);
    SetCellEditor(2);
    ss.setReDraw(false);
    // The dialog works on this copy; the chart gets the values back after a confirmed dialog, so a
    // cancelled one leaves its settings as they were.
    PlanDarstellung w;
    w.ShowRaster = BZP.ShowRaster();
    w.ShowQuickInfo = BZP.ShowQuickInfo();
    w.ShowBeziehungen = BZP.ShowBeziehungen();
    w.TaskHoehe = int16_t(BZP.TaskHoehe());
    w.Task2TaskAbstand = int16_t(BZP.Task2TaskAbstand());
    w.CenterBalken = BZP.CenterBalken();
    w.AutoScrollSize = int16_t(BZP.AutoScrollSize());
    w.ShowBalkenBeschriftung = BZP.ShowText();
    w.ShowLinkDialog = BZP.ShowLinkDialog();
    // The link mode is shown as a yes or no: mode 1 becomes 0 and any other mode 1. On the way
    // back 0 gives mode 1 and anything else mode 2.
    w.GenVerzoegerung = BZP.LinkMode() == 1 ? 0 : 1;
    w.ShowWeekend = BZP.ShowWeekend();
    w.m_lWeekendColor = BZP.WeekendDefaultColor();
    w.m_nWeekendPattern = BZP.WeekendDefaultPattern();
    const bool ok = dialog(BZP, w);
    werkzeug("ID_Darstellung", comctl::tbrUnpressed);
    if (ok) {
        AnsichtLaden = 0;
        // With automatic redraw off the setters below do not each repaint the chart; the one
        // Redraw at the end shows them together.
        BZP.setAutoRedraw(false);
        BZP.setShowRaster(w.ShowRaster);
        BZP.setShowQuickInfo(w.ShowQuickInfo);
        BZP.setShowBeziehungen(w.ShowBeziehungen);
        BZP.setTaskHoehe(w.TaskHoehe);
        BZP.setTask2TaskAbstand(w.Task2TaskAbstand);
        BZP.setCenterBalken(w.CenterBalken);
        BZP.setAutoScrollSize(w.AutoScrollSize);
        BZP.setShowText(w.ShowBalkenBeschriftung);
        BZP.setShowLinkDialog(w.ShowLinkDialog);
        BZP.setLinkMode(w.GenVerzoegerung != 0 ? 2 : 1);
        BZP.setShowWeekend(w.ShowWeekend);
        BZP.setWeekendDefaultColor(w.m_lWeekendColor);
        BZP.setWeekendDefaultPattern(w.m_nWeekendPattern);
        BZP.Redraw();
        BZP.setAutoRedraw(true);
        AnsichtLaden = -1;
    }
    // Reached after OK and after cancel alike: the grid must paint again and get its editor back
    // in both cases.
    ss.setReDraw(true);
    SetCellEditor(1);
}

void SGBZPlanBearb02Frm::ZeitSkalaBearbeiten()
{
    const auto& dialog = planDruckLink().ZeitSkalaBearbeiten;
    if (!dialog)
        return;
    grid::Spread& ss = SS(0);
    SetCellEditor(2);
    ss.setReDraw(false);
    plantrel::Day frueh = 0, spaet = 0;
    BZP.GetMinBauBeginnMaxBauEnde(frueh, spaet);
    // The values go in by position: begin, end, earliest start, latest end, zoom. A changed member
    // order in PlanZeitSkala would mix them up without a compiler error.
    PlanZeitSkala w{PlanBeginn, PlanEnde, frueh, spaet, ZoomSkala};
    werkzeug("ID_ZeitSkala", comctl::tbrUnpressed);
    tembar::CTembarCtrl& leiste = BZLst.ctrl();
    if (dialog(leiste, w)) {
        // The chart gets a new date range when at least one end moved; a change of zoom or day
        // width alone skips this.
        if (w.BeginDate != PlanBeginn || w.FinishDate != PlanEnde) {
            PlanBeginn = w.BeginDate;
            PlanEnde = w.FinishDate;
            plantrel::Day beginn = PlanBeginn, ende = PlanEnde;
            BZP.SetDateTime(beginn, ende);
        }
        // The dialog works on the time scale itself, so the new day width is read from there. The
        // chart must use the same width, or its bars would not stand under their dates.
        BZP.setTagesBreite(int32_t(leiste.SingleDayWidth()));
        leiste.setSingleTimeScaleHeight(leiste.SingleTimeScaleHeight());
        ZoomSkala = w.ZoomFactor;
        ArrangePanes();
    }
    ss.setReDraw(true);
    SetCellEditor(1);
}

void SGBZPlanBearb02Frm::menBalken_Click(int16_t Index)
{
    if (Index == 0) {
        DarstellungBearbeiten();
        return;
    }
    if (Index == 1) {
        ZeitSkalaBearbeiten();
        return;
    }
    if (Index != 3)
        return;
    // The check mark of item 3 is the state that gets switched; ZeichenModus is set from it as -1
    // or 0.
    const bool an = !menBalken(3).Checked();
    menBalken(3).setChecked(an);
    menBalken(4).setEnabled(!an);
    ZeichenModus = an ? -1 : 0;
    forms::Menu* titel[] = {&menBearb, &menKop, &menAns, &menDru, &menExtras};
    if (an) {
        SetCellEditor(2);
        for (forms::Menu* m : titel)
            m->setEnabled(false);
        // Has to follow the new value of ZeichenModus, which it reads to disable items 0 and 1.
        praesentationsBefehle();
        // The focus goes to the grid while the main tool bar is still there. A hidden or disabled
        // control cannot take it, hence the three tests.
        if (SS(0).Visible() && SS(0).Enabled() && Visible())
            ui::L_SetFocus(SS(0));
        ToBa.setVisible(false);
        ToBa1.setVisible(true);
        // "ID_ZeichnenAus" stands pressed as long as the mode is on. The pressed arrow agrees with
        // the select tool given to the chart below.
        werkzeug("ID_ZeichnenAus", comctl::tbrPressed);
        werkzeug("ID_Pfeil", comctl::tbrPressed);
        BZP.SetDrawingMode(1);
        BZP.SetDrawingTool(plantrel::kToolSelect);
    } else {
        BZP.SetDrawingMode(0);
        for (forms::Menu* m : titel)
            m->setEnabled(true);
        praesentationsBefehle();
        ToBa1.setVisible(false);
        ToBa.setVisible(true);
        // The editor comes back last, when the mode is off and the menus work again; switching on
        // takes it away first.
        SetCellEditor(1);
    }
}

void SGBZPlanBearb02Frm::menElem_Click(int16_t Index)
{
    if (Index < 0 || Index > 6)
        return;
    // One element at a time is chosen, so the loop clears the other check marks while it sets the
    // new one.
    for (int16_t i = 0; i <= 6; ++i)
        menElem(i).setChecked(i == Index);
    // The number is wrapped as a Variant to find the tool by position, counted from 1: Index 1
    // gives position 4, "ID_Linie". The count is tested first because the bar may not have been
    // filled yet.
    if (ToBa1.Tools().Count() >= Index + 3)
        ToBa1.Tools()(base::Variant(int32_t(Index + 3))).setValue(comctl::tbrPressed);
    // The chart's tool numbers leave out 5: elements 0 to 4 pass unchanged, the text field (5)
    // becomes 6 and the picture (6) becomes 7. BZP_OnDrawObjectRButtonUp tests the same 6 and 7 as
    // object kinds.
    BZP.SetDrawingTool(Index <= 4 ? Index : Index + 1);
}

// -------------------------------------------------------------- pane state

void SGBZPlanBearb02Frm::SetBauzeitPlanStatus()
{
    grid::Spread& ss = SS(0);
    // The loop and the column calls below move the grid's current cell, so the active one is kept
    // here and set again before painting resumes.
    const int32_t spalte = ss.ActiveCol(), zeile = ss.ActiveRow();
    ss.setReDraw(false);
    ss.setColWidth(1, core::L_Scale(3));
    ss.setCol(1);
    const bool chart = BauzeitPlanAktiv != 0;
    if (chart) {
        ss.setStoredSetting(110, 1);
        // With the chart on the outline is opened fully: a "+" in column 1 becomes "-" and hidden
        // rows are shown.
        for (int32_t r = 1; r <= ss.MaxRows(); ++r) {
            ss.setRow(r);
            if (base::Trim(ss.cellText(1, r)) == "+")
                ss.SetText(1, r, base::Variant("-"));
            if (ss.RowHidden())
                ss.setRowHidden(false);
        }
    } else {
        // The joint responsibilities need the chart, so switching the chart off ends them too. The
        // check mark and the tool follow below.
        GZ_keitenAktiv = 0;
        ss.setStoredSetting(110, 3);
    }
    menBearbeiten(8).setEnabled(chart);
    menAnsicht(0).setChecked(chart);
    menAnsicht(1).setEnabled(chart);
    if (!chart)
        menAnsicht(1).setChecked(false);
    menBlk.setEnabled(chart);
    menBalken(4).setEnabled(chart && !ZeichenModus);
    praesentationsBefehle();
    // The schedule print works on the chart; the print layer registers it.
    // With the chart off the item says so instead of printing.
    menDruck(3).setEnabled(static_cast<bool>(planDruckLink().BauzeitenplanDrucken));
    werkzeug("ID_BZP", chart ? comctl::tbrPressed : comctl::tbrUnpressed);
    if (!chart)
        werkzeug("ID_GEM_ZUS", comctl::tbrUnpressed);
    for (const char* id : {"ID_GEM_ZUS", "ID_GEM_ZUS_AKT", "ID_Darstellung", "ID_ZeitSkala", "ID_ZeichnenEin",
                           "ID_FORMATCOPY", "ID_SPLIT"})
        werkzeug(id, -1, chart ? 1 : 0);
    ss.setCol(1);
    // Column 1 with the "+" and "-" marks is hidden while the chart is on, as the rows are then
    // all open; without the chart the user needs it.
    ss.setColHidden(chart);
    ss.setCol(spalte);
    ss.setRow(zeile);
    ss.setReDraw(true);
    if (ss.Visible() && ss.Enabled() && Visible())
        ui::L_SetFocus(ss);
}

void SGBZPlanBearb02Frm::SetGZ_keitenStatus()
{
    const bool an = GZ_keitenAktiv != 0;
    menAnsicht(1).setChecked(an);
    werkzeug("ID_GEM_ZUS", an ? comctl::tbrPressed : comctl::tbrUnpressed);
    werkzeug("ID_GEM_ZUS_AKT", -1, an ? 1 : 0);
    if (an) {
        // The grids lie on one another: only the page's own may show.
        seitenRasterZeigen();
        // The list is filled before ArrangePanes lays out the panes, so the grid shows its new
        // content when it appears.
        GeneriereGemeinsames(aktiveSeite());
    }
    ArrangePanes();
}

} // namespace plan
