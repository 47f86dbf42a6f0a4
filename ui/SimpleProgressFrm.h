// SimpleProgressFrm: a small window that a long operation shows without
// blocking: a task line, an action line and a progress bar. Values outside
// the bar's range are ignored, so a caller never fails on a progress step.
#pragma once

#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <string>

namespace ui {

class SimpleProgressFrm : public forms::Form {
public:
    SimpleProgressFrm();
    void setTaskText(const std::string& text);
    void setActionText(const std::string& text);
    // Only values between the bar's minimum and maximum (both included).
    void setProgress(std::int16_t value);
    std::int16_t Progress() const;
    // Range and start value; a new range that does not hold the old value
    // does not fail.
    void InitProgress(std::int16_t minimum, std::int16_t maximum, std::int16_t start);
    // Advances by step, at most to the maximum.
    void IncProgress(std::int16_t step);

    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    widgora::YQLabel lblTask{this, "lblTask", {1380, 180, 4035, 255}};
    widgora::YQLabel lblAktion{this, "lblAktion", {1380, 480, 4035, 255}};
    forms::ProgressBar ProgressBar{this, "ProgressBar", {120, 900, 5475, 315}};

protected:
    void Form_Load() override;
};

} // namespace ui
