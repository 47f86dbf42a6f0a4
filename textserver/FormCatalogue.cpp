// The forms of textserver/, each made by its default constructor, and the
// word processor's paragraph dialog over a control of its own.
#include "textserver/FormCatalogue.h"

#include "textserver/TXDocPropertiesFrm.h"
#include "textserver/TXEnterPasswordFrm.h"
#include "textserver/TXFormatFrm.h"
#include "textserver/TXImagePropertiesFrm.h"
#include "textserver/TXInsertFieldFrm.h"
#include "textserver/TXInsertTabFrm.h"
#include "textserver/TXMagnifierFrm.h"
#include "textserver/TextoraFrm.h"
#include "platform/forms/FormCatalogue.h"
#include "platform/wordproc/ParagraphDialog.h"
#include "platform/wordproc/TextControl.h"

#include <memory>

namespace textserver {
namespace {

// The paragraph dialog works on a control: an editor's, here one on a
// hidden host window with a line of text.
struct ParagraphDialogHost {
    forms::Form host{"ParagraphDialogHost"};
    wordproc::TextControl text{&host, "TXTextControl", {0, 0, 6000, 3000}};
    wordproc::ParagraphDialog dialog{text};
    ParagraphDialogHost() { text.setText("Absatz"); }
};

} // namespace

void registerForms() {
    forms::registerForm<textserver::TXDocPropertiesFrm>("textserver", "TXDocPropertiesFrm");
    forms::registerForm<textserver::TXEnterPasswordFrm>("textserver", "TXEnterPasswordFrm");
    forms::registerForm<textserver::TXFormatFrm>("textserver", "TXFormatFrm");
    forms::registerForm<textserver::TXImagePropertiesFrm>("textserver", "TXImagePropertiesFrm");
    forms::registerForm<textserver::TXInsertFieldFrm>("textserver", "TXInsertFieldFrm");
    forms::registerForm<textserver::TXInsertTabFrm>("textserver", "TXInsertTabFrm");
    forms::registerForm<textserver::TXMagnifierFrm>("textserver", "TXMagnifierFrm");
    forms::registerForm<textserver::TextoraFrm>("textserver", "TextoraFrm");
    forms::registerForm(forms::CatalogueEntry{"textserver", "ParagraphDialog", [] {
        auto holder = std::make_shared<ParagraphDialogHost>();
        return std::shared_ptr<forms::Form>(holder, &holder->dialog);
    }});
}

} // namespace textserver
