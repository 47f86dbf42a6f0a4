// The forms of printing/plan/: most made by their default constructor, the
// time-scale dialog with the time bar of the chart its caller sets up.
#include "printing/plan/FormCatalogue.h"

#include "printing/plan/BZZeitSkalaFrm.h"
#include "printing/plan/BalkenDialoge.h"
#include "printing/plan/DrawFrm.h"
#include "printing/plan/GEDruckenFrm.h"
#include "printing/plan/PlanEditorDialoge.h"
#include "printing/plan/SGBZPlanDruck01Frm.h"
#include "printing/plan/SGPlanDruckenFrm.h"
#include "printing/plan/SPADruckenFrm.h"
#include "printing/plan/frmSGDraw.h"
#include "controls/tembar/TembarCtrl.h"
#include "core/ValueHelpers.h"
#include "platform/forms/FormCatalogue.h"

#include <memory>

namespace printing {

namespace {

// The time-scale dialog as the plan editor opens it: on the editor's time
// bar (two scales over the construction period), with the period, its
// limits and the zoom.
struct ZeitSkalaAufruf {
    // A bare form that carries just the time bar the dialog works on. It is declared before the
    // dialog, so the dialog is destroyed first and never outlives the bar it points to.
    struct Editor : forms::Form {
        Editor() : Form("SGBZPlanBearb02Frm") {}
        tembar::Tembar BZLst{this, "BZLst", {0, 0, 9000, 600}};
    } editor;
    BZZeitSkalaFrm dialog;
    // The editor has to be loaded before its bar is filled. The old scales are removed first, so
    // the bar ends up with exactly the two added here.
    ZeitSkalaAufruf() {
        forms::Load(editor);
        const std::int32_t beginn = core::G_Datum2Num(base::Variant(std::string("01.02.2027")));
        const std::int32_t ende = core::G_Datum2Num(base::Variant(std::string("31.12.2027")));
        auto& bar = editor.BZLst.ctrl();
        bar.RemoveAllTimeScales();
        bar.AddTimeScale(2, beginn, ende);  // months
        bar.AddTimeScale(4, beginn, ende);  // weeks
        bar.setSingleDayWidth(16);
        dialog.BeginDate = beginn;
        dialog.FinishDate = ende;
        // The two limits lie inside the period: the begin of 1 February is before the latest begin
        // of 1 March, and the finish of 31 December is after the earliest finish of 30 June.
        dialog.LatestBeginDate = core::G_Datum2Num(base::Variant(std::string("01.03.2027")));
        dialog.EarliestFinishDate = core::G_Datum2Num(base::Variant(std::string("30.06.2027")));
        dialog.setBZPLstRef(&bar);
        dialog.setZoomFactor(100);
    }
    // Unloads the dialog before the editor, because the dialog holds a pointer to the editor's
    // bar. The checks cover a form that was never loaded or was already unloaded.
    ~ZeitSkalaAufruf() {
        if (dialog.isLoaded()) forms::Unload(dialog);
        if (editor.isLoaded()) forms::Unload(editor);
    }
};

} // namespace

void registerPlanForms() {
    forms::registerForm({"printing_plan", "BZZeitSkalaFrm", [] {
                             auto ctx = std::make_shared<ZeitSkalaAufruf>();
                             // The returned pointer addresses the dialog but shares ownership of
                             // the whole context. The editor and its bar therefore live as long as
                             // someone holds the dialog; a plain pointer to the dialog would lose
                             // them here.
                             return std::shared_ptr<forms::Form>(ctx, &ctx->dialog);
                         }});
    forms::registerForm<printing::frmSGBZMuster>("printing_plan", "frmSGBZMuster");
    forms::registerForm<printing::SGBZDarstellungFrm>("printing_plan", "SGBZDarstellungFrm");
    forms::registerForm<printing::DrawFrm>("printing_plan", "DrawFrm");
    forms::registerForm<printing::GEDruckenFrm>("printing_plan", "GEDruckenFrm");
    forms::registerForm<printing::SGSpBeschFrm>("printing_plan", "SGSpBeschFrm");
    forms::registerForm<printing::frmARBZPSkizzenTxt>("printing_plan", "frmARBZPSkizzenTxt");
    forms::registerForm<printing::SGZeitSkalaFrm>("printing_plan", "SGZeitSkalaFrm");
    forms::registerForm<printing::SGBZPlanDruck01Frm>("printing_plan", "SGBZPlanDruck01Frm");
    forms::registerForm<printing::SGPlanDruckenFrm>("printing_plan", "SGPlanDruckenFrm");
    forms::registerForm<printing::SPADruckenFrm>("printing_plan", "SPADruckenFrm");
    forms::registerForm<printing::frmSGDraw>("printing_plan", "frmSGDraw");
}

} // namespace printing
