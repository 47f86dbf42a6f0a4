/*
 * Connects the plan windows with the print and editing dialogs by filling the function slots of a
 * shared link object. Each slot builds its dialog as a local object, copies the caller's values
 * in, shows it modally and destroys it on return. The slots that edit something copy the values
 * back after a confirmed dialog and report by their bool result whether that happened. The
 * schedule print gets an adapter in place of the plan window, so that it depends on the
 * BZPlanEditor interface alone.
 */
#include "printing/plan/PlanDruckRegistrierung.h"

#include "plan/PlanDruckLink.h"
#include "project/PlanListenDruck.h"
#include "printing/plan/BalkenDialoge.h"
#include "printing/plan/DrawFrm.h"
#include "printing/plan/BZZeitSkalaFrm.h"
#include "printing/plan/PlanEditorDialoge.h"
#include "printing/plan/GEDruckenFrm.h"
#include "printing/plan/SGBZPlanDruck01Frm.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "platform/base/Variant.h"
#include "printing/plan/SGPlanDruckenFrm.h"
#include "printing/plan/SPADruckenFrm.h"
#include "ui/FormLayout.h"

namespace printing {

namespace {

// Shows a print dialog modally and unloads it when it is still loaded.
template <class F>
void zeigen(F& f)
{
    // The modal call returns once the dialog is hidden or closed. A hidden form is still loaded
    // and is unloaded here; the check skips one that has already gone.
    f.Show(forms::vbModal, ui::MainWindow());
    if (f.isLoaded())
        forms::Unload(f);
}

// The plan window as the schedule print sees it.
class PlanFenster : public BZPlanEditor {
public:
    // Keeps a reference and owns nothing, so the plan window must outlive the adapter. The
    // accessors below hand out the window's own controls, and changes made through them show up in
    // the window.
    explicit PlanFenster(plan::SGBZPlanBearb02Frm& ed) : ed_(ed) {}
    plantrel::PlantrelCtrl& BZP() override { return ed_.BZP; }
    plantrel::PlantrelCtrl& BZPG() override { return ed_.BZPG; }
    tembar::Tembar& BZLst() override { return ed_.BZLst; }
    grid::Spread& SS(int index) override { return ed_.SS(static_cast<std::int16_t>(index)); }
    // Shifts the tab strip's index down by one for the print: selected index 1 becomes 0.
    int SSTabTab() const override { return ed_.SSTab.selectedIndex() - 1; }
    void GeneriereGemeinsames(int kind) override { ed_.GeneriereGemeinsames(static_cast<std::int16_t>(kind)); }
    std::string psiaElem(int column) const override { return base::CStr(ed_.psiaElem(column)); }
    bool GZ_keitenAktiv() const override { return ed_.GZ_keitenAktiv != 0; }

private:
    plan::SGBZPlanBearb02Frm& ed_;
};

} // namespace

// The caller owns the adapter but not the window behind it; ed has to exist for as long as the
// result is used.
std::unique_ptr<BZPlanEditor> PlanFensterFuerDruck(plan::SGBZPlanBearb02Frm& ed)
{
    return std::make_unique<PlanFenster>(ed);
}

// Has to run before a plan window uses one of the slots. The functions capture nothing and get
// their data from their arguments or the global plan window, so a second call merely assigns the
// same functions again.
void RegisterPlanDruck()
{
    auto& link = plan::planDruckLink();
    link.SiGePlanDrucken = [](std::int16_t psgKan, std::int32_t psgInd, std::int16_t psfKan, std::int32_t psfInd,
                              const std::array<std::string, 3>& frei, const plantrel::Model* bzp) {
        SGPlanDruckenFrm f;
        f.setPPSGKan(psgKan);
        f.setPPSGInd(psgInd);
        f.setPPSFKan(psfKan);
        f.setPPSFInd(psfInd);
        // The dialog counts the free columns from 1 to 3, the array from 0 to 2.
        for (std::int16_t i = 1; i <= 3; ++i)
            f.setPFreieSpBez(i, frei[static_cast<std::size_t>(i - 1)]);
        f.setPBZP(bzp);
        // Blocks until the dialog is closed, so the chart pointer has to stay valid just for the
        // duration of this call.
        zeigen(f);
    };
    link.AuszuschreibendePosDrucken = [](const plan::PlanDruckUebergabe& u) {
        modSG01::DruckAuszuschreibendePos(u.PSGKan, u.PSGInd, u.PSFKan, u.PSFInd);
    };
    link.BauzeitenplanDrucken = [](const plan::PlanDruckUebergabe& u) {
        // The existence check comes first because the second one already reaches into the window.
        // Without a loaded plan window the call does nothing.
        if (!plan::gSGBZPlanBearb02.exists() || !plan::gSGBZPlanBearb02->isLoaded())
            return;
        PlanFenster fenster(*plan::gSGBZPlanBearb02);
        SGBZPlanDrucken(fenster, u.PSGKan, u.PSFKan, u.PSFInd);
    };
    link.SpArDrucken = [](std::int16_t psaKan, std::int32_t psaInd, std::int16_t psfKan, std::int32_t psfInd,
                          grid::Spread* ss) {
        SPADruckenFrm f;
        f.setPPSAKan(psaKan);
        f.setPPSAInd(psaInd);
        f.setPPSFKan(psfKan);
        f.setPPSFInd(psfInd);
        f.setPSS(ss);
        zeigen(f);
    };
    link.GewerkeDrucken = [](std::int16_t pgwKan, std::int32_t pgwInd, grid::Spread* ss) {
        GEDruckenFrm f;
        f.setPPGWKan(pgwKan);
        f.setPPGWInd(pgwInd);
        f.setPSS(ss);
        zeigen(f);
    };
    link.PlankopfBearbeiten = [] {
        // A new editor for each call, so no drawing or setting is carried over from the last one.
        // The called routine gets it through the PlankopfEditor interface.
        DrawFrm editor;
        modSG01::PlankopfBearbeiten(editor);
    };
    link.MusterWaehlen = [](plantrel::PlantrelCtrl& bzp, std::int16_t muster) { return MusterWaehlen(bzp, muster); };
    link.DarstellungBearbeiten = [](plantrel::PlantrelCtrl& bzp, plan::PlanDarstellung& w) {
        SGBZDarstellungFrm f;
        f.setPBZP(&bzp);
        // The settings are copied in before the dialog is shown and copied back below. A new
        // setting needs a line in both lists, or the dialog shows a default or its change is lost.
        f.ShowRaster = w.ShowRaster;
        f.ShowQuickInfo = w.ShowQuickInfo;
        f.ShowBeziehungen = w.ShowBeziehungen;
        f.TaskHoehe = w.TaskHoehe;
        f.Task2TaskAbstand = w.Task2TaskAbstand;
        f.CenterBalken = w.CenterBalken;
        f.AutoScrollSize = w.AutoScrollSize;
        f.ShowBalkenBeschriftung = w.ShowBalkenBeschriftung;
        f.ShowLinkDialog = w.ShowLinkDialog;
        f.GenVerzoegerung = w.GenVerzoegerung;
        f.ShowWeekend = w.ShowWeekend;
        f.m_lWeekendColor = w.m_lWeekendColor;
        f.m_nWeekendPattern = w.m_nWeekendPattern;
        zeigen(f);
        // The dialog is already unloaded here, but the object still exists and its fields can be
        // read. A cancel returns before the first assignment, so w keeps its old values.
        if (f.Abbruch)
            return false;
        w.ShowRaster = f.ShowRaster;
        w.ShowQuickInfo = f.ShowQuickInfo;
        w.ShowBeziehungen = f.ShowBeziehungen;
        w.TaskHoehe = f.TaskHoehe;
        w.Task2TaskAbstand = f.Task2TaskAbstand;
        w.CenterBalken = f.CenterBalken;
        w.AutoScrollSize = f.AutoScrollSize;
        w.ShowBalkenBeschriftung = f.ShowBalkenBeschriftung;
        w.ShowLinkDialog = f.ShowLinkDialog;
        w.GenVerzoegerung = f.GenVerzoegerung;
        w.ShowWeekend = f.ShowWeekend;
        w.m_lWeekendColor = f.m_lWeekendColor;
        w.m_nWeekendPattern = f.m_nWeekendPattern;
        return true;
    };
    link.ZeitSkalaBearbeiten = [](tembar::CTembarCtrl& bar, plan::PlanZeitSkala& w) {
        BZZeitSkalaFrm f;
        f.BeginDate = w.BeginDate;
        f.FinishDate = w.FinishDate;
        f.LatestBeginDate = w.LatestBeginDate;
        f.EarliestFinishDate = w.EarliestFinishDate;
        f.setBZPLstRef(&bar);
        f.setZoomFactor(w.ZoomFactor);
        // Shown without the helper, because the result has to be read before the form is unloaded.
        f.Show(forms::vbModal, ui::MainWindow());
        const bool ok = f.DialogResultOk();
        // Period and zoom go back to the caller. The two limit dates are input for the dialog and
        // stay as they were.
        if (ok) {
            w.BeginDate = f.BeginDate;
            w.FinishDate = f.FinishDate;
            w.ZoomFactor = f.ZoomFactor();
        }
        if (f.isLoaded())
            forms::Unload(f);
        return ok;
    };
    link.SpaltenBeschriften = [](std::array<std::string, 3>& frei) {
        SGSpBeschFrm f;
        for (std::int16_t i = 1; i <= 3; ++i)
            f.setPFreieSpBez(i, frei[static_cast<std::size_t>(i - 1)]);
        f.Show(forms::vbModal, ui::MainWindow());
        // The captions are read from the input fields, so this has to happen before the unload.
        // After a cancel the caller's three captions stay unchanged.
        const bool ok = !base::CBool(f.pAbbruch());
        if (ok)
            for (std::int16_t i = 1; i <= 3; ++i)
                frei[static_cast<std::size_t>(i - 1)] = f.pFreieSpBez(i);
        if (f.isLoaded())
            forms::Unload(f);
        return ok;
    };
    link.SkizzenTextBearbeiten = [](plan::PlanSkizzenText& t) {
        frmARBZPSkizzenTxt f;
        // Must be set before Show, since loading the form copies the text into its input field.
        f.SkzText = t.Text;
        f.ftName = t.ftName;
        f.ftGroesse = t.ftGroesse;
        f.ftFett = t.ftFett;
        f.ftKursiv = t.ftKursiv;
        f.ftUnterstrichen = t.ftUnterstrichen;
        f.ftFarbe = t.ftFarbe;
        f.Show(forms::vbModal, ui::MainWindow());
        const bool ok = !f.Abbruch;
        if (ok) {
            // The edited text is taken from the input field, because the dialog does not write it
            // back to SkzText. The font values come from the fields that the font dialog updates.
            t.Text = f.Im.Text();
            t.ftName = f.ftName;
            t.ftGroesse = f.ftGroesse;
            t.ftFett = f.ftFett;
            t.ftKursiv = f.ftKursiv;
            t.ftUnterstrichen = f.ftUnterstrichen;
            t.ftFarbe = f.ftFarbe;
        }
        if (f.isLoaded())
            forms::Unload(f);
        return ok;
    };
}

} // namespace printing
