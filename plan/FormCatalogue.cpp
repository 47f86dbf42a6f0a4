// The forms of plan/, each made by its default constructor.
#include "plan/FormCatalogue.h"

#include "plan/GEMaskeFrm.h"
#include "plan/GETabelleFrm.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/SGPlanPosBearb01Frm.h"
#include "plan/SPAMaskeFrm.h"
#include "plan/SPATabelleFrm.h"
#include "plan/SuchTab3Frm.h"
#include "plan/SuchTabImportFrm.h"
#include "plan/SuchTabNeu3Frm.h"
#include "platform/forms/FormCatalogue.h"

namespace plan {

void registerForms() {
    forms::registerForm<plan::GEMaskeFrm>("plan", "GEMaskeFrm");
    forms::registerForm<plan::GETabelleFrm>("plan", "GETabelleFrm");
    forms::registerForm<plan::SGBZPlanBearb02Frm>("plan", "SGBZPlanBearb02Frm");
    forms::registerForm<plan::SGPlanPosBearb01Frm>("plan", "SGPlanPosBearb01Frm");
    forms::registerForm<plan::SPAMaskeFrm>("plan", "SPAMaskeFrm");
    forms::registerForm<plan::SPATabelleFrm>("plan", "SPATabelleFrm");
    forms::registerForm<plan::SuchTab3Frm>("plan", "SuchTab3Frm");
    forms::registerForm<plan::SuchTabImportFrm>("plan", "SuchTabImportFrm");
    forms::registerForm<plan::SuchTabNeu3Frm>("plan", "SuchTabNeu3Frm");
}

} // namespace plan
