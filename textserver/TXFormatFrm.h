// The paragraph-border dialog of the text editor: which sides of the
// selected paragraphs get a line, lines at the tab positions, connected
// frames, single or double line, line width and distance, with a preview
// in a word-processor control of its own. OK writes what the user changed
// to the target control; attributes not touched stay as the paragraphs
// have them.
#pragma once

#include "platform/comctl/UpDown.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/wordproc/TextControl.h"

namespace textserver {

class TXFormatFrm : public forms::Form {
public:
    TXFormatFrm();

    // The control to read from and write to; set before the dialog loads,
    // released when it unloads.
    wordproc::TextControl* TXControl = nullptr;

    forms::Frame Frame1{this, "Frame1", {120, 120, 2900, 1500}};
    forms::Frame Frame3{this, "Frame3", {120, 1740, 2900, 2280}};
    forms::Frame Frame2{this, "Frame2", {3180, 120, 3000, 3900}};
    forms::ControlArray<forms::CheckBox> Chk{this, "Chk"};
    forms::ControlArray<forms::Label> L{this, "L"};
    forms::ControlArray<forms::TextBox> Text{this, "Text"};
    forms::ControlArray<comctl::UpDown> Spin{this, "Spin"};
    wordproc::TextControl TXPreview{this, "TXPreview", {3300, 420, 2760, 3480}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_Unload(std::int16_t& Cancel) override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    std::int16_t GetFrameStyle() const;
    void ApplyFrameFormat(wordproc::TextControl& control);

    std::int16_t m_nChangedMask = 0;
};

} // namespace textserver
