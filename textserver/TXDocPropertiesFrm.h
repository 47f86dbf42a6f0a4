// The document-properties dialog of the text editor: the summary texts of
// the current document on one tab (edited), its dates, editing time and
// counts on the other. The tab last shown is kept in the registry.
#pragma once

#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace wordproc {
class TextControl;
}

namespace textserver {

class TXDocPropertiesFrm : public forms::Form {
public:
    TXDocPropertiesFrm();

    // The control whose pages and characters the statistics count.
    void SetTextControl(wordproc::TextControl& control) { tx_ = &control; }

    comctl::TabStrip TabStrip{this, "TabStrip", {120, 120, 11175, 4950}};
    forms::Frame FrameZsfg{this, "FrameZsfg", {240, 520, 10935, 4400}};
    forms::Frame FrameStatistik{this, "FrameStatistik", {240, 520, 10935, 4400}};
    // The labels L(0) to L(7) stand in the summary frame, L(8) to L(14) in
    // the statistics frame: one array name, two containers.
    forms::ControlArray<forms::Label> L{&FrameZsfg, "L"};
    forms::ControlArray<forms::Label> LStat{&FrameStatistik, "L"};
    forms::ControlArray<forms::TextBox> TB{&FrameZsfg, "TB"};
    forms::ControlArray<forms::Label> LStatistikValue{&FrameStatistik, "LStatistikValue"};
    comctl::ListView ListView{&FrameStatistik, "ListView", {2200, 2150, 8500, 2150}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_Unload(std::int16_t& Cancel) override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void TabStrip_Click();
    void LoadProperties();
    void SaveProperties();

    wordproc::TextControl* tx_ = nullptr;
};

} // namespace textserver
