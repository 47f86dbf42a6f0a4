// The forms of ui/, each made by its default constructor.
#include "ui/FormCatalogue.h"

#include "ui/DatumSucheFrm.h"
#include "ui/Error01Frm.h"
#include "ui/SSQuickPrintFrm.h"
#include "ui/SSToolsFrm.h"
#include "ui/SimpleProgressFrm.h"
#include "ui/YQ4ArrayViewerFrm.h"
#include "ui/YQ4InputBoxFrm.h"
#include "ui/YQ4MsgBoxFrm.h"
#include "ui/YQ4MsgBoxV4Frm.h"
#include "ui/YQ4SatzNewFrm.h"
#include "ui/frmPosCmDialog.h"
#include "ui/frmSortSS.h"
#include "platform/forms/FormCatalogue.h"

namespace ui {

void registerForms() {
    forms::registerForm<ui::DatumSucheFrm>("ui", "DatumSucheFrm");
    forms::registerForm<ui::Error01Frm>("ui", "Error01Frm");
    forms::registerForm<ui::SSQuickPrintFrm>("ui", "SSQuickPrintFrm");
    forms::registerForm<ui::SSToolsFrm>("ui", "SSToolsFrm");
    forms::registerForm<ui::SimpleProgressFrm>("ui", "SimpleProgressFrm");
    forms::registerForm<ui::YQ4ArrayViewerFrm>("ui", "YQ4ArrayViewerFrm");
    forms::registerForm<ui::YQ4InputBoxFrm>("ui", "YQ4InputBoxFrm");
    // YQ4MsgBoxFrm: not here, it needs the texts and buttons its caller hands it before Show.
    forms::registerForm<ui::YQ4MsgBoxV4Frm>("ui", "YQ4MsgBoxV4Frm");
    forms::registerForm<ui::YQ4SatzNewFrm>("ui", "YQ4SatzNewFrm");
    forms::registerForm<ui::frmPosCmDialog>("ui", "frmPosCmDialog");
    // frmSortSS: not here, it needs the grid it sorts, set by its caller.
}

} // namespace ui
