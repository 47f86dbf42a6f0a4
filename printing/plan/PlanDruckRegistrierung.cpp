#include "printing/plan/PlanDruckRegistrierung.h"

#include "plan/PlanDruckLink.h"
#include "project/PlanListenDruck.h"
#include "printing/plan/BalkenDialoge.h"
#include "printing/plan/DrawFrm.h"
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
    f.Show(forms::vbModal, ui::MainWindow());
    if (f.isLoaded())
        forms::Unload(f);
}

// The plan window as the schedule print sees it.
class PlanFensterFuerDruck : public BZPlanEditor {
public:
    explicit PlanFensterFuerDruck(plan::SGBZPlanBearb02Frm& ed) : ed_(ed) {}
    plantrel::PlantrelCtrl& BZP() override { return ed_.BZP; }
    plantrel::PlantrelCtrl& BZPG() override { return ed_.BZPG; }
    tembar::Tembar& BZLst() override { return ed_.BZLst; }
    grid::Spread& SS(int index) override { return ed_.SS(static_cast<std::int16_t>(index)); }
    int SSTabTab() const override { return ed_.SSTab.selectedIndex() - 1; }
    // The window does not build its common lists yet: the common blocks
    // print what the grids hold.
    void GeneriereGemeinsames(int) override {}
    std::string psiaElem(int column) const override { return base::CStr(ed_.psiaElem(column)); }
    bool GZ_keitenAktiv() const override { return ed_.GZ_keitenAktiv != 0; }

private:
    plan::SGBZPlanBearb02Frm& ed_;
};

} // namespace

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
        for (std::int16_t i = 1; i <= 3; ++i)
            f.setPFreieSpBez(i, frei[static_cast<std::size_t>(i - 1)]);
        f.setPBZP(bzp);
        zeigen(f);
    };
    link.AuszuschreibendePosDrucken = [](const plan::PlanDruckUebergabe& u) {
        modSG01::DruckAuszuschreibendePos(u.PSGKan, u.PSGInd, u.PSFKan, u.PSFInd);
    };
    link.BauzeitenplanDrucken = [](const plan::PlanDruckUebergabe& u) {
        if (!plan::gSGBZPlanBearb02.exists() || !plan::gSGBZPlanBearb02->isLoaded())
            return;
        PlanFensterFuerDruck fenster(*plan::gSGBZPlanBearb02);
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
        DrawFrm editor;
        modSG01::PlankopfBearbeiten(editor);
    };
    link.MusterWaehlen = [](plantrel::PlantrelCtrl& bzp, std::int16_t muster) { return MusterWaehlen(bzp, muster); };
}

} // namespace printing
