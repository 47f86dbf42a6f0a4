// The forms of printserver/, each made by its default constructor.
#include "printserver/FormCatalogue.h"

#include "printserver/PPExportFormatFrm.h"
#include "printserver/PPFindTextFrm.h"
#include "printserver/PrevoraFrm.h"
#include "platform/forms/FormCatalogue.h"

namespace prevora {

void registerForms() {
    forms::registerForm<prevora::PPExportFormatFrm>("printserver", "PPExportFormatFrm");
    forms::registerForm<prevora::PPFindTextFrm>("printserver", "PPFindTextFrm");
    forms::registerForm<prevora::PrevoraFrm>("printserver", "PrevoraFrm");
}

} // namespace prevora
