// The details a hot-line mail needs: company, contact person, telephone
// number and a short description of the problem. OK takes the four texts
// without white space at their ends and closes only when none is empty;
// otherwise it warns and the dialog stays open.
#pragma once

#include "platform/forms/DialogUnits.h"
#include "platform/forms/Forms.h"

#include <string>

namespace diagnostics {

class CMailInfoDlg : public forms::Form {
public:
    CMailInfoDlg();

    std::string m_strCompany, m_strContact, m_strPhone, m_strProblem;
    bool confirmed() const { return confirmed_; }

    forms::Label intro{this, "C1005", forms::dialogUnits(7, 7, 282, 27)};
    forms::Label companyLabel{this, "C1006", forms::dialogUnits(7, 42, 62, 12)};
    forms::TextBox company{this, "C1011", forms::dialogUnits(71, 40, 164, 12)};
    forms::Label contactLabel{this, "C1007", forms::dialogUnits(7, 57, 62, 12)};
    forms::TextBox contact{this, "C1013", forms::dialogUnits(71, 55, 164, 12)};
    forms::Label phoneLabel{this, "C1008", forms::dialogUnits(7, 72, 62, 12)};
    forms::TextBox phone{this, "C1012", forms::dialogUnits(71, 70, 164, 12)};
    forms::Label problemLabel{this, "C1009", forms::dialogUnits(7, 92, 180, 8)};
    forms::TextBox problem{this, "C1010", forms::dialogUnits(7, 104, 228, 83)};
    forms::CommandButton okButton{this, "C1", forms::dialogUnits(239, 158, 50, 14)};
    forms::CommandButton cancelButton{this, "C2", forms::dialogUnits(239, 173, 50, 14)};

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void ok();
    bool confirmed_ = false;
};

} // namespace diagnostics
