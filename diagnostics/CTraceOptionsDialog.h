// The dialog of the tracing command: the trace log, the level ("Off",
// "Error", "Warning", "Info": the item index is the level) and whether
// method calls are traced, for one product. OK writes the three values as
// they stand (an empty log path switches tracing off at the product's next
// start); Abbrechen and Escape write nothing.
#pragma once

#include "platform/forms/DialogUnits.h"
#include "platform/forms/Forms.h"

namespace diagnostics {

class CProduct;

class CTraceOptionsDialog : public forms::Form {
public:
    explicit CTraceOptionsDialog(CProduct& product);
    bool confirmed() const { return confirmed_; }

    forms::Label logLabel{this, "C_Log", forms::dialogUnits(7, 7, 80, 8)};
    forms::TextBox logFile{this, "C1013", forms::dialogUnits(7, 17, 204, 12)};
    forms::Label levelLabel{this, "C_Level", forms::dialogUnits(7, 36, 44, 8)};
    forms::ComboBox level{this, "C1000", forms::dialogUnits(52, 34, 64, 60)};
    forms::CheckBox methods{this, "C1012", forms::dialogUnits(124, 35, 70, 10)};
    forms::CommandButton okButton{this, "C1", forms::dialogUnits(107, 49, 50, 14)};
    forms::CommandButton cancelButton{this, "C2", forms::dialogUnits(161, 49, 50, 14)};

protected:
    void Form_Load() override;

private:
    void ok();
    CProduct& product_;
    bool confirmed_ = false;
};

} // namespace diagnostics
