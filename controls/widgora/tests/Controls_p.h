// A host form with one of each Widgora control, for the control tests.
#pragma once

#include "controls/widgora/LinkLabelCtl.h"
#include "controls/widgora/SpinCtl.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/base/Error.h"
#include "platform/forms/Forms.h"

namespace widgora::testing {

// A control whose Enabled cannot be set (as a control without the property).
class NoEnabled : public forms::Label {
public:
    using forms::Label::Label;
    void setEnabled(bool) override { base::raiseError(438, "NoEnabled.Enabled"); }
};

// Twips at 15 per pixel.
inline double px(int pixels)
{
    return pixels * 15.0;
}

class HostForm : public forms::Form {
public:
    HostForm() : Form("HostFrm") { setClientSize(px(600), px(400)); }
    YQFrame Fra{this, "Fra", {px(10), px(10), px(100), px(50)}};
    forms::TextBox FraTxt{&Fra.innerFrame(), "FraTxt", {px(8), px(16), px(60), px(19)}};
    forms::CheckBox FraChk{&Fra.innerFrame(), "FraChk", {px(8), px(36), px(60), px(10)}};
    NoEnabled FraOdd{&Fra.innerFrame(), "FraOdd", {px(70), px(16), px(20), px(13)}};
    SpinCtl Spin{this, "Spin", {px(10), px(80), px(80), px(21)}};
    forms::TextBox Other{this, "Other", {px(10), px(120), px(80), px(21)}};
    LinkLabelCtl Link{this, "Link", {px(10), px(160), px(100), px(20)}};
    YQLabel Lbl{this, "Lbl", {px(10), px(200), px(100), px(20)}};
};

} // namespace widgora::testing
