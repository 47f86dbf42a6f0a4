// "Live-Update konfigurieren": one check box, whether users without
// administrator rights may run live updates (the install service starts
// automatically). The state goes in when the dialog opens and comes back
// only with OK.
#pragma once

#include "platform/forms/DialogUnits.h"
#include "platform/forms/Forms.h"

namespace diagnostics {

class CUpdateServiceDlg : public forms::Form {
public:
    CUpdateServiceDlg();

    std::int16_t m_check = forms::vbUnchecked;
    bool confirmed() const { return confirmed_; }

    forms::CheckBox allowUsers{this, "C1002", forms::dialogUnits(7, 7, 201, 12)};
    forms::CommandButton okButton{this, "C1", forms::dialogUnits(107, 29, 50, 14)};
    forms::CommandButton cancelButton{this, "C2", forms::dialogUnits(164, 29, 50, 14)};

protected:
    void Form_Load() override { allowUsers.setValue(m_check); }

private:
    bool confirmed_ = false;
};

} // namespace diagnostics
