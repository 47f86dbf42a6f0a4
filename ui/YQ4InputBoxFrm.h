// YQ4InputBoxFrm: asks for one line of text in an input field of the
// program's own kind (field-kind letters and a maximum length, so that the
// key filtering and case folding of the masks apply). Enter or OK confirm,
// Esc, cancel or the close box give an empty answer. A typed character
// the field refuses is named below the prompt.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQLabel.h"
#include "platform/base/Variant.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace ui {

class YQ4InputBoxFrm : public forms::Form {
public:
    YQ4InputBoxFrm();
    void setFrmCaption(const base::Variant& v);
    void setLCaption(const base::Variant& v);
    // 1 the preset text, 2 the maximum length, 3 the field kind (Tag);
    // other indexes do nothing.
    void setImText(int index, const base::Variant& v);
    // The trimmed text when confirmed, else "".
    base::Variant Eingabe() const;
    bool ok() const { return ok_; }

    widgora::YQLabel L{this, "L", {180, 225, 2595, 885}};
    entrel::Entrel Im{this, "Im", {2880, 225, 2475, 255}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void refusalNote(std::int16_t typed, std::int16_t passed);
    bool ok_ = false;
    std::string prompt_;
};

} // namespace ui
