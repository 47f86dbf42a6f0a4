// The forms of app/, each made by its default constructor.
#include "app/FormCatalogue.h"

#include "app/INetAdrFrm.h"
#include "app/MDIMain.h"
#include "app/OptionenFrm.h"
#include "app/QMAnpassenFrm.h"
#include "app/SGInfoFrm.h"
#include "app/StartFormFrm.h"
#include "platform/forms/FormCatalogue.h"

namespace app {

// Registers the six window classes below under the library "app", each with its class name as a
// string; a new form of this folder needs its own line here, or a walk over the catalogue does not
// meet it.
void registerForms() {
    forms::registerForm<app::INetAdrFrm>("app", "INetAdrFrm");
    forms::registerForm<app::MDIMain>("app", "MDIMain");
    forms::registerForm<app::OptionenFrm>("app", "OptionenFrm");
    forms::registerForm<app::QMAnpassenFrm>("app", "QMAnpassenFrm");
    forms::registerForm<app::SGInfoFrm>("app", "SGInfoFrm");
    forms::registerForm<app::StartFormFrm>("app", "StartFormFrm");
}

} // namespace app
