// The dialog of the product configuration command: whether the Escape key
// closes every child window of the product's main window. Switching it on
// asks first, as it is not the desktop's standard; Cancel in that question
// keeps the dialog open and writes nothing.
#pragma once

#include "platform/forms/DialogUnits.h"
#include "platform/forms/Forms.h"

namespace diagnostics {

class CProduct;

class CProductOptionsDialog : public forms::Form {
public:
    explicit CProductOptionsDialog(CProduct& product);
    bool confirmed() const { return confirmed_; }

    forms::CheckBox escUnload{this, "C1014", forms::dialogUnits(7, 7, 205, 10)};
    forms::CommandButton okButton{this, "C1", forms::dialogUnits(108, 28, 50, 14)};
    forms::CommandButton cancelButton{this, "C2", forms::dialogUnits(162, 28, 50, 14)};

protected:
    void Form_Load() override;

private:
    void ok();
    CProduct& product_;
    bool confirmed_ = false;
};

} // namespace diagnostics
