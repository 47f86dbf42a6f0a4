// The forms of exim/, each made by its default constructor.
#include "exim/FormCatalogue.h"

#include "exim/ExImContr2Frm.h"
#include "exim/ExImContrFrm.h"
#include "exim/frmAdrCsv.h"
#include "exim/frmExImGrenzen.h"
#include "platform/forms/FormCatalogue.h"

namespace exim {

void registerForms() {
    forms::registerForm<exim::ExImContr2Frm>("exim", "ExImContr2Frm");
    forms::registerForm<exim::ExImContrFrm>("exim", "ExImContrFrm");
    forms::registerForm<exim::frmAdrCsv>("exim", "frmAdrCsv");
    forms::registerForm<exim::frmExImGrenzen>("exim", "frmExImGrenzen");
}

} // namespace exim
