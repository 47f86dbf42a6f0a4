// The up-down control: its range, the arrow buttons and keys, Change.
#include "platform/comctl/UpDown.h"

#include "platform/base/Error.h"
#include "platform/forms/Form.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Steps an up-down control by property, simulated click and key, and counts its Change events. The
// fixture attaches the counter after the form is shown, so set-up is not counted. Both tests check
// the count beside Value, which shows that refused or repeated values raise nothing.
class UpDownHost : public forms::Form {
public:
    UpDownHost() : Form("UpDownHost") { setClientSize(3000, 2000); }
    comctl::UpDown Spin{this, "Spin", {120, 120, 255, 600}};
};

class UpDownTest : public forms::FormsTest {
protected:
    UpDownTest()
    {
        forms::Load(host);
        host.Show();
        host.Spin.Change = [this] { ++changes; };
    }
    ~UpDownTest() override { forms::Unload(host); }
    UpDownHost host;
    comctl::UpDown& spin = host.Spin;
    int changes = 0;
};

TEST_F(UpDownTest, ValuesOutsideTheRangeRaiseAndMovingAnEndTakesTheValueAlong)
{
    spin.setMin(10);
    spin.setMax(250);
    EXPECT_EQ(spin.Value(), 10); // taken along by Min
    EXPECT_EQ(changes, 1);
    // 9 and 251 lie one step outside 10 to 250; a refused value must leave the old one in place.
    for (std::int32_t bad : {9, 251, -1}) {
        SCOPED_TRACE(bad);
        int error = 0;
        try {
            spin.setValue(bad);
        } catch (const base::RuntimeError& e) {
            error = e.number();
        }
        EXPECT_EQ(error, 380);
        EXPECT_EQ(spin.Value(), 10);
    }
    spin.setValue(250);
    spin.setValue(250); // no change, no event
    // One for the move to 10 and one for 250; the three refused values count nothing.
    EXPECT_EQ(changes, 2);
    spin.setMax(100);
    EXPECT_EQ(spin.Value(), 100);
}

TEST_F(UpDownTest, TheUpperButtonAndUpStepUpAndTheEndsHold)
{
    spin.setMax(2);
    // The control is 600 twips high: 40 pixels at 15 twips a pixel.
    ui.mouseDown(spin, 1, 5, 3);
    ui.mouseUp(spin, 1, 5, 3);
    EXPECT_EQ(spin.Value(), 1);
    ui.press(spin, forms::vbKeyUp);
    ui.press(spin, forms::vbKeyUp); // at Max it stays
    EXPECT_EQ(spin.Value(), 2);
    ui.mouseDown(spin, 1, 5, 35);
    ui.mouseUp(spin, 1, 5, 35);
    EXPECT_EQ(spin.Value(), 1);
    ui.press(spin, forms::vbKeyDown);
    ui.press(spin, forms::vbKeyDown);
    EXPECT_EQ(spin.Value(), 0);
    // The steps are 0 to 1, 1 to 2, 2 to 1 and 1 to 0; the extra key press at each end raises
    // nothing.
    EXPECT_EQ(changes, 4);
}

} // namespace
