// The forms of printing/plan/, each made by its default constructor.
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
#include "platform/forms/FormCatalogue.h"

namespace printing {

void registerPlanForms() {
    // BZZeitSkalaFrm: not here, it needs the time bar of the chart it sets up, set by its caller.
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
