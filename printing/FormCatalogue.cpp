// The forms of printing/, each made by its default constructor.
#include "printing/FormCatalogue.h"

#include "printing/DruckTemp.h"
#include "printing/PPAuswahlFrm.h"
#include "platform/forms/FormCatalogue.h"

namespace printing {

void registerForms() {
    forms::registerForm<printing::DruckTempFrm>("printing", "DruckTempFrm");
    forms::registerForm<printing::PPAuswahlFrm>("printing", "PPAuswahlFrm");
}

} // namespace printing
