// The printer choice behind the page-setup dialog's "&Drucker" button: the
// printers of the machine in a list, the current one selected. OK hands
// back the chosen device name; Cancel leaves the choice as it was.
#pragma once

#include "platform/forms/DialogUnits.h"
#include "platform/forms/Forms.h"

#include <string>

namespace pagrel {

class CPrinterChoiceDialog : public forms::Form {
public:
    // current: the device name to select at the start.
    explicit CPrinterChoiceDialog(const std::string& current);

    // The device name chosen with OK; "" after Cancel.
    const std::string& chosen() const { return chosen_; }

    forms::Label nameLabel{this, "NameLabel", forms::dialogUnits(8, 10, 30, 8)};
    forms::ComboBox printerList{this, "PrinterList", forms::dialogUnits(40, 8, 160, 12)};
    forms::CommandButton okButton{this, "OK", forms::dialogUnits(98, 30, 48, 14)};
    forms::CommandButton cancelButton{this, "Cancel", forms::dialogUnits(152, 30, 48, 14)};

private:
    std::string chosen_;
};

} // namespace pagrel
