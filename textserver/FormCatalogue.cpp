// The forms of textserver/, each made by its default constructor.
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

namespace textserver {

void registerForms() {
    forms::registerForm<textserver::TXDocPropertiesFrm>("textserver", "TXDocPropertiesFrm");
    forms::registerForm<textserver::TXEnterPasswordFrm>("textserver", "TXEnterPasswordFrm");
    forms::registerForm<textserver::TXFormatFrm>("textserver", "TXFormatFrm");
    forms::registerForm<textserver::TXImagePropertiesFrm>("textserver", "TXImagePropertiesFrm");
    forms::registerForm<textserver::TXInsertFieldFrm>("textserver", "TXInsertFieldFrm");
    forms::registerForm<textserver::TXInsertTabFrm>("textserver", "TXInsertTabFrm");
    forms::registerForm<textserver::TXMagnifierFrm>("textserver", "TXMagnifierFrm");
    forms::registerForm<textserver::TextoraFrm>("textserver", "TextoraFrm");
}

} // namespace textserver
