// The forms of printserver/: made by their default constructor, and the
// window shown while the preview prints, as the preview begins a run.
#include "printserver/FormCatalogue.h"

#include "printserver/PPExportFormatFrm.h"
#include "printserver/PPFindTextFrm.h"
#include "printserver/PrevoraFrm.h"
#include "platform/forms/FormCatalogue.h"
#include "platform/preview/PrintAbortWindow.h"
#include "platform/print/Printers.h"

#include <memory>

namespace prevora {

void registerForms() {
    forms::registerForm<prevora::PPExportFormatFrm>("printserver", "PPExportFormatFrm");
    forms::registerForm<prevora::PPFindTextFrm>("printserver", "PPFindTextFrm");
    forms::registerForm<prevora::PrevoraFrm>("printserver", "PrevoraFrm");
    // Printing page 12 on the built-in PDF printer, with the preview's own texts.
    forms::registerForm({"printserver", "PrintAbortWindow", [] {
                             auto w = std::make_shared<preview::PrintAbortWindow>(preview::AbortTexts{});
                             w->begin(print::pdfPrinterName, "FILE:");
                             w->page(12);
                             return std::shared_ptr<forms::Form>(w);
                         }});
}

} // namespace prevora
