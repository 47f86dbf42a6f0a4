// The forms of project/, each made by its default constructor.
#include "project/FormCatalogue.h"

#include "project/SGAendProtFrm.h"
#include "project/SGAllgProjDat01Frm.h"
#include "project/SGFirstFrm.h"
#include "project/SGPrjVWFrm.h"
#include "project/frmNeuesProjekt.h"
#include "platform/forms/FormCatalogue.h"

namespace project {

// The name is given as text beside the type and nothing compares the two, so both must be changed
// together. A new form needs a line of its own here, or the catalogue does not know it.
void registerForms() {
    forms::registerForm<project::SGAendProtFrm>("project", "SGAendProtFrm");
    forms::registerForm<project::SGAllgProjDat01Frm>("project", "SGAllgProjDat01Frm");
    forms::registerForm<project::SGFirstFrm>("project", "SGFirstFrm");
    forms::registerForm<project::SGPrjVWFrm>("project", "SGPrjVWFrm");
    forms::registerForm<project::frmNeuesProjekt>("project", "frmNeuesProjekt");
}

} // namespace project
