// The product choice that every product command opens: the caller's
// caption and prompt over a drop-down list of product names, the first one
// chosen. Closing, with OK or Cancel, stores the chosen index (-1 none).
#pragma once

#include "platform/forms/DialogUnits.h"
#include "platform/forms/Forms.h"

#include <string>
#include <vector>

namespace diagnostics {

class CProductChoiceDlg : public forms::Form {
public:
    CProductChoiceDlg();

    void setTexts(std::string caption, std::string prompt)
    {
        caption_ = std::move(caption);
        prompt_ = std::move(prompt);
    }
    void setItems(std::vector<std::string> items) { items_ = std::move(items); }
    bool confirmed() const { return confirmed_; }
    // -1 until the dialog closed with an item chosen.
    int ChosenIndex() const { return chosen_; }

    forms::CommandButton okButton{this, "C1", forms::dialogUnits(158, 13, 50, 14)};
    forms::CommandButton cancelButton{this, "C2", forms::dialogUnits(158, 30, 50, 14)};
    forms::Label promptLabel{this, "C1001", forms::dialogUnits(7, 7, 122, 20)};
    forms::ComboBox products{this, "C1000", forms::dialogUnits(7, 32, 138, 14)};

protected:
    void Form_Load() override;

private:
    void close(bool ok);
    std::string caption_, prompt_;
    std::vector<std::string> items_;
    int chosen_ = -1;
    bool confirmed_ = false;
};

} // namespace diagnostics
