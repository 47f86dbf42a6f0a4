// The plan window's answers to its two charts: bars moved, drawn and
// recalculated along their links reach their grid rows and records; the
// grid follows the chart's scrolling and row height; the chart asks which
// lines take an operation; splitters dropped on a chart place the panes.
// The chart raises its events synchronously and waits for the answer.
#include "plan/SGBZPlanBearb02Frm.h"

#include "core/ValueHelpers.h"
#include "platform/base/Strings.h"
#include "ui/SSRoutines.h"

#include <algorithm>
#include <cmath>

namespace plan {

namespace {

std::string datumText(int32_t tag) { return tag == 0 ? std::string() : core::G_Num2Datum(tag); }

// Whether the outline cell holds "+" (blanks around it aside).
bool istPlus(std::string_view s)
{
    const auto a = s.find_first_not_of(' ');
    return a != std::string_view::npos && s[a] == '+' && s.find_first_not_of(' ', a + 1) == std::string_view::npos;
}

} // namespace

void SGBZPlanBearb02Frm::diagrammVerbinden()
{
    BZP.OnVScroll = [this](int32_t& pos) { BZP_OnVScroll(pos); };
    BZP.OnRasterChanged = [this](int32_t& hoehe, int32_t&) { BZP_OnRasterChanged(hoehe); };
    BZP.OnBeziehungenCalced = [this] { BZP_OnBeziehungenCalced(); };
    BZP.OnTaskPosChanged = [this](int32_t& task, int32_t& zeile, plantrel::Day& start, double&, plantrel::Day&,
                                  double&, int32_t&) { BZP_OnTaskPosChanged(task, zeile, start); };
    BZP.OnNewTask = [this](int32_t& id) { BZP_OnNewTask(id); };
    BZP.OnNewBauEnde = [this](plantrel::Day&, plantrel::Day& ende, int32_t&) { PlanEnde = ende; };
    BZP.OnValidateOperation = [this](int32_t&, int32_t& zeile, int32_t&, int32_t& ergebnis) {
        ergebnis = BZP_ZeileNimmtOperation(zeile) ? 1 : 0;
    };
    BZP.OnEndSplitMode = [this](int32_t&) {
        menBearbeiten(8).setChecked(false);
        werkzeug("ID_SPLIT", comctl::tbrUnpressed);
    };
    BZP.DragDrop = [this](forms::Control& src, double x, double y) { diagrammAblage(false, src, x, y); };
    BZPG.DragDrop = [this](forms::Control& src, double x, double y) { diagrammAblage(true, src, x, y); };
    BZPG.OnVScroll = [this](int32_t& pos) {
        const int16_t seite = aktiveSeite();
        if (seite >= 0 && seite <= 2)
            SS(int16_t(seite + 1)).setTopRow(pos);
    };
}

void SGBZPlanBearb02Frm::BZP_OnVScroll(int32_t NewPos) { SS(0).setTopRow(NewPos); }

void SGBZPlanBearb02Frm::BZP_OnRasterChanged(int32_t NewZeilenHoehe)
{
    BZPG.setTaskHoehe(BZP.TaskHoehe());
    BZPG.setTask2TaskAbstand(BZP.Task2TaskAbstand());
    if (!AnsichtLaden) {
        grid::Spread& ss = SS(0);
        // The grid draws its line inside a row's height, as the chart does:
        // a grid row as high as a chart row keeps both in line at every row.
        const double h = std::nearbyint(forms::Screen().TwipsPerPixelY() * NewZeilenHoehe);
        ss.setReDraw(false);
        const int32_t spalte = ss.Col(), zeile = ss.Row();
        ss.setCol(1);
        const double hoehe = grid::Spread::TwipsToRowHeight(h);
        const int32_t zeilen = ss.MaxRows();
        // The sheet's height, so that rows made later (copies, inserted
        // positions) are as high as the chart's lines too.
        ss.setRowHeight(-1, hoehe);
        for (int32_t i = 1; i <= zeilen; ++i) {
            if (istPlus(ss.cellTextRef(1, i)))
                ss.SetText(1, i, base::Variant("-"));
        }
        // Every row has the same height now, so collapsed groups show again.
        if (zeilen >= 1) {
            ss.setRow(-1);
            ss.setRowHidden(false);
        }
        ss.setCol(spalte);
        ss.setRow(zeile);
        ss.setReDraw(true);
    }
    if (GZ_keitenAktiv)
        GeneriereGemeinsames(aktiveSeite());
}

void SGBZPlanBearb02Frm::BZP_OnBeziehungenCalced()
{
    if (!FormBereit)
        return;
    NachfolgerTermineSchreiben(false);
}

void SGBZPlanBearb02Frm::NachfolgerTermineSchreiben(bool nurAbweichende)
{
    grid::Spread& ss = SS(0);
    const int32_t n = BZP.GetNumBeziehungen();
    for (int32_t i = 0; i <= n; ++i) {
        int32_t id = 0, zeile = 0, dauer = 0, reserviert = 0;
        plantrel::Day fbd = 0, fed = 0, sbd = 0, sed = 0;
        if (BZP.GetTaskData2Link(i, id, zeile, fbd, fed, sbd, sed, dauer, reserviert) != 1)
            continue;
        if (zeile < 1 || zeile > ss.MaxRows())
            continue;
        const bool meilenstein = BZP.IsMileStone(id) != 0;
        if (nurAbweichende && ss.cellTextRef(8, zeile) == datumText(fbd) &&
            (meilenstein || ss.cellTextRef(9, zeile) == std::to_string(dauer)))
            continue;
        ss.SetText(8, zeile, base::Variant(datumText(fbd)));
        if (!meilenstein) {
            ss.SetText(9, zeile, base::Variant(dauer));
            ss.SetText(10, zeile, base::Variant(datumText(fed)));
        } else {
            // A milestone keeps its duration; its end is the plan's.
            ss.SetText(10, zeile, base::Variant(datumText(PlanTermin(ss, zeile, BZP).ende)));
        }
        zeilen_.ZeileGeaendert = true;
        zeilen_.SavePSGSatz(zeile, true);
    }
}

void SGBZPlanBearb02Frm::zelleInsEditor()
{
    grid::Spread& ss = SS(0);
    if (ss.MaxRows() >= 1)
        It.ctrl().setText(ss.cellText(ss.Col(), ss.Row()));
}

void SGBZPlanBearb02Frm::BZP_OnTaskPosChanged(int32_t TaskNummer, int32_t Zeilennummer, int32_t StartDate)
{
    grid::Spread& ss = SS(0);
    if (Zeilennummer < 1 || Zeilennummer > ss.MaxRows())
        return;  // a line the grid does not have: nothing to write
    SetCellEditor(2);
    zeilen_.SavePSGSatz(Zeilennummer, false);
    ss.SetText(8, Zeilennummer, base::Variant(datumText(StartDate)));
    if (BZP.IsMileStone(TaskNummer) == 0) {
        ss.SetText(9, Zeilennummer, base::Variant(BZP.Dauer(TaskNummer)));
        ss.SetText(10, Zeilennummer, base::Variant(datumText(BZP.FEd(TaskNummer))));
    } else {
        ss.SetText(10, Zeilennummer, base::Variant(datumText(PlanTermin(ss, Zeilennummer, BZP).ende)));
    }
    ss.setRow(Zeilennummer);
    ss.setAction(grid::ActionActiveCell);
    zeilen_.ZeileGeaendert = true;
    zeilen_.SavePSGSatz(Zeilennummer, true);
    SetCellEditor(1);
    zelleInsEditor();
}

void SGBZPlanBearb02Frm::BZP_OnNewTask(int32_t TaskID)
{
    grid::Spread& ss = SS(0);
    SetCellEditor(2);
    zeilen_.SavePSGSatz(ss.Row(), false);
    const int32_t zeile = BZP.ZNr(TaskID);
    if (zeile >= 1 && zeile <= ss.MaxRows()) {
        BZP.setTaskBezeichnung(TaskID, ss.cellText(4, zeile));
        ss.SetText(8, zeile, base::Variant(datumText(BZP.FBd(TaskID))));
        ss.SetText(9, zeile, base::Variant(BZP.Dauer(TaskID)));
        ss.SetText(10, zeile, base::Variant(datumText(BZP.FEd(TaskID))));
        ss.SetText(21, zeile, base::Variant(TaskID));
        ss.setRow(zeile);
        ss.setAction(grid::ActionActiveCell);
        zeilen_.ZeileGeaendert = true;
        zeilen_.SavePSGSatz(zeile, false);
    }
    SetCellEditor(1);
    zelleInsEditor();
}

bool SGBZPlanBearb02Frm::BZP_ZeileNimmtOperation(int32_t Zeile)
{
    grid::Spread& ss = SS(0);
    if (Zeile < 1 || Zeile > ss.MaxRows())
        return false;
    // Only measures take bars and operations on them.
    return base::Trim(ss.cellText(3, Zeile)) == "2";
}

void SGBZPlanBearb02Frm::diagrammAblage(bool zweites, forms::Control& Source, double X, double Y)
{
    forms::PictureBox& pane = zweites ? Pic(3) : Pic(1);
    if (Source.Name() == "HSplit")
        HSplit.Move(0, pane.Top() + (zweites ? 0 : BZLst.Height()) + Y, HSplit.Width(), HSplit.Height());
    else if (Source.Name() == "VSplit")
        VSplit.setLeft(pane.Left() + X);
    ArrangePanes();
}

} // namespace plan
