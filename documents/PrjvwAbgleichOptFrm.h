// PrjvwAbgleichOptFrm: how a project's documents folder is synchronised
// into an existing one: 0 "Einzelabgleich" (ask per file), 1
// "Automatisch abgleichen" (the newer file wins), 2 "Gleichnamige
// Dokumente überschreiben". Missing files are always copied. OK gives
// DialogResult 1, "Ok Alle" 10; the close box leaves 0.
#pragma once

#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <string>

namespace documents {

class PrjvwAbgleichOptFrm : public forms::Form {
public:
    PrjvwAbgleichOptFrm();

    void setPrjName(const std::string& name) { prjName_ = name; }
    const std::string& PrjName() const { return prjName_; }
    // Set: the mode to preselect (outside 0..2: option 0). Get: the option
    // chosen now, -1 when none.
    void setSyncMode(std::int16_t mode) { syncMode_ = mode; }
    std::int16_t SyncMode() const;
    void setShowOkAllButton(bool on) { showOkAll_ = on; }
    bool ShowOkAllButton() const { return showOkAll_; }
    std::int32_t DialogResult() const { return result_; }

    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    forms::ControlArray<forms::OptionButton> Opt{this, "Opt"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;

private:
    std::string prjName_;
    std::int16_t syncMode_ = 0;
    bool showOkAll_ = false;
    std::int32_t result_ = 0;
};

} // namespace documents
