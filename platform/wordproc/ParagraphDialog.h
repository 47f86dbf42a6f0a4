// The word-processor control's own paragraph dialog: alignment, the three
// indents, the space before and after and the line spacing of the selected
// paragraphs.
//
// A value the selected paragraphs share is shown, one where they differ
// leaves its field empty. OK writes only the fields the user changed, as
// one undo step, so that over several paragraphs the others keep what they
// have; a changed field that holds no number in the user's locale, or one
// outside its range, is named in a message and the dialog stays open.
// Indents show centimetres, spaces points (1 cm = 567 twips, 1 pt = 20).
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <array>
#include <string>

namespace wordproc {

class TextControl;

class ParagraphDialog : public forms::Form {
public:
    explicit ParagraphDialog(TextControl& target);

    forms::Frame fraIndent{this, "fraIndent", {120, 120, 3720, 1500}};
    forms::Frame fraSpacing{this, "fraSpacing", {120, 1740, 3720, 1860}};
    forms::Frame fraAlign{this, "fraAlign", {3960, 120, 2280, 900}};
    // Labels and fields, by index: 0 left, 1 right, 2 first line (cm);
    // 3 before, 4 after, 5 line spacing (pt).
    forms::ControlArray<forms::Label> lblValue{this, "lblValue"};
    forms::ControlArray<forms::TextBox> txtValue{this, "txtValue"};
    forms::ControlArray<forms::Label> lblUnit{this, "lblUnit"};
    // The label before its combo: its access key leads to it.
    forms::Label lblLineKind{this, "lblLineKind", {240, 2860, 1050, 255}};
    // 0 single, 1 at least, 2 exactly.
    forms::ComboBox cboLineSpacing{this, "cboLineSpacing", {1320, 2820, 1500, 315}};
    // 0 left, 1 right, 2 centred, 3 justified (the control's alignment codes).
    forms::ComboBox cboAlign{this, "cboAlign", {4080, 480, 2040, 315}};
    forms::CommandButton cmdOK{this, "cmdOK", {3480, 3780, 1335, 375}};
    forms::CommandButton cmdCancel{this, "cmdCancel", {4905, 3780, 1335, 375}};

    // Whether OK wrote the values (false after Cancel or Escape).
    bool applied() const { return applied_; }

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    // Checks and writes the changed fields; false (message shown) when one is wrong.
    bool apply();
    void showLineSpacing();

    TextControl& target_;
    std::array<std::string, 6> shown_{}; // the field texts as loaded
    std::int32_t alignShown_ = -1;
    std::int32_t lineKindShown_ = -1;
    bool applied_ = false;
};

} // namespace wordproc
