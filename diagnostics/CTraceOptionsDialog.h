// The dialog of the tracing command: the trace log, the level ("Aus",
// "Fehler", "Warnungen", "Informationen": the item index is the level) and whether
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

    forms::Label logLabel{this, "C_Log", forms::dialogUnits(7, 7, 120, 8)};
    forms::TextBox logFile{this, "C1013", forms::dialogUnits(7, 17, 204, 12)};
    forms::Label levelLabel{this, "C_Level", forms::dialogUnits(7, 36, 30, 8)};
    // The closed list is one line high; its items open below it.
    forms::ComboBox level{this, "C1000", forms::dialogUnits(38, 34, 64, 12)};
    forms::CheckBox methods{this, "C1012", forms::dialogUnits(108, 35, 103, 10)};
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
