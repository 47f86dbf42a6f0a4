// "Info über Diagvel": the program's icon, its name and version and an OK
// button, shown modally from the help menu.
#pragma once

#include "platform/forms/DialogUnits.h"
#include "platform/forms/Forms.h"

namespace diagnostics {

class CAboutDlg : public forms::Form {
public:
    CAboutDlg();

    forms::Image icon{this, "C128", forms::dialogUnits(11, 17, 21, 20)};
    forms::Label versionLabel{this, "C1000", forms::dialogUnits(40, 10, 119, 8)};
    forms::CommandButton okButton{this, "C1", forms::dialogUnits(178, 7, 50, 14)};
};

} // namespace diagnostics
