// YQ4MsgBoxV4Frm: a modal message box driven by one style word as the
// system's message box is (bits 0-3 the button set, 4-7 the icon, 8-11 the
// default button), with up to four buttons and, for ShowCheckDialog, a
// "don't show again" check box remembered per dialog id under
// Programmschlüssel\DontShowAgain.
#pragma once

#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class YQ4MsgBoxV4Frm : public forms::Form {
public:
    YQ4MsgBoxV4Frm();

    // What one showing is given, before Show.
    void prepare(const std::string& text, std::int32_t style, const std::string& title, const std::string& dialogId);
    std::int32_t answer() const { return answer_; }
    bool dontShowAgain() const { return chkDontShowAgain.Value() == forms::vbChecked; }
    // The number (1..4) of the default button, 0 none.
    std::int16_t defaultButton() const { return default_; }
    // The answer values of the buttons shown, left to right.
    const std::vector<std::int32_t>& answers() const { return answers_; }

    forms::PictureBox PictureIcon{this, "PictureIcon", {120, 120, 855, 855}};
    widgora::YQLabel lblText{this, "lblText", {1260, 120, 5655, 1455}};
    forms::CheckBox chkDontShowAgain{this, "chkDontShowAgain", {900, 1500, 5955, 255}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    std::string text_;
    std::string title_;
    std::int32_t style_ = 0;
    std::string dialogId_;
    std::int32_t answer_ = 0;
    std::int16_t default_ = 0;
    std::string icon_;
    std::vector<std::int32_t> answers_;
};

// Width and height in pixels of text in the font when the system's text
// drawing breaks it at words within maxWidthPx; a single word wider than
// that widens the result. An empty text measures 0 x 0.
std::pair<int, int> MsgBoxTextPixels(const std::string& text, const forms::Font& font, int maxWidthPx);

// Shows the box and returns the answer value of the pressed button (0 when
// closed without one). An empty title becomes the product name.
std::int32_t ShowDialog(const std::string& text, std::int32_t style, const std::string& title);
// With a dialog id that is not switched off: the box with the check box;
// ticking it switches the id off ("1"). Otherwise defaultValue at once.
std::int32_t ShowCheckDialog(const std::string& text, const std::string& dialogId, std::int32_t style,
                             const std::string& title, std::int32_t defaultValue);

} // namespace ui
