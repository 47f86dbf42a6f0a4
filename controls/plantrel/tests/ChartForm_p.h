// A plan-editor-like form for the chart's window tests: the plan chart BZP
// with the common chart BZPG below it, a message recorder standing in for
// the time bar, and a fixed range of January 2024.
#pragma once

#include "controls/plantrel/Plantrel.h"
#include "controls/plantrel/tests/Fixture_p.h"

#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <vector>

namespace plantrel::testing {

// Records every message it gets, in order.
class MessageLog : public forms::CustomControl {
public:
    using CustomControl::CustomControl;
    std::string_view TypeName() const override { return "MessageLog"; }
    struct Msg {
        unsigned msg;
        long w, l;
        friend bool operator==(const Msg&, const Msg&) = default;
    };
    std::vector<Msg> got;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM w, forms::LPARAM l) override
    {
        if (msg >= forms::WM_USER)
            got.push_back({msg, long(w), long(l)});
        return CustomControl::WindowProc(msg, w, l);
    }
};

class ChartForm : public forms::Form {
public:
    // 600 x 200 pixels for BZP at 15 twips per pixel.
    ChartForm() : Form("SGPlanFrm") { setClientSize(9000, 6000); }
    MessageLog bar{this, "BZLst", {0, 0, 9000, 300}};
    PlantrelCtrl BZP{this, "BZP", {0, 300, 9000, 3000}};
    PlantrelCtrl BZPG{this, "BZPG", {0, 3300, 9000, 1500}};
};

class ChartTest : public forms::FormsTest {
protected:
    ChartTest()
    {
        ui.setTwipsPerPixel(15);
        f.Show();
        Day s = kMon1, e = kMon1 + 59;
        f.BZP.setNumRows(20);
        f.BZP.SetDateTime(s, e);
        f.BZP.setTagesBreite(10);
        f.BZP.setTaskHoehe(12);
        f.BZP.setTask2TaskAbstand(6); // rows of 18 pixels
    }
    ~ChartTest() override { forms::Unload(f); }
    ChartForm f;
};

} // namespace plantrel::testing
