// The Spinnel control on a form: the window from the form's load, a buddy
// text box beside it, arrow presses with auto-repeat and acceleration.
#include "controls/spinnel/Spinnel.h"

#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

namespace spinnel {
namespace {

// Runs the control on a form, with the test support simulating mouse and time. SpinForm places a
// text box and the arrows in twips, while mouse positions are in pixels at 15 twips each. The
// fixture counts Change from the start. Most tests load the form first, because the up-down window
// exists only between load and unload.
class SpinForm : public forms::Form {
public:
    SpinForm() : Form("SpinFrm") { setClientSize(3000, 1000); }
    forms::TextBox Txt{this, "Txt", {150, 150, 1500, 315}};
    Spinnel Ud{this, "Ud", {2000, 150, 255, 315}};
};

class SpinnelTest : public forms::FormsTest {
protected:
    SpinnelTest()
    {
        ui.setTwipsPerPixel(15);
        f.Ud.ctrl().Change = [this] { ++changes; };
    }
    SpinForm f;
    int changes = 0;
};

TEST_F(SpinnelTest, WindowExistsFromTheLoad)
{
    EXPECT_EQ(f.Ud.ctrl().window(), nullptr);
    EXPECT_EQ(f.Ud.ctrl().hWnd(), 0);
    forms::Load(f);
    ASSERT_NE(f.Ud.ctrl().window(), nullptr);
    EXPECT_EQ(f.Ud.ctrl().hWnd(), f.Ud.hWnd());
    forms::Unload(f);
    EXPECT_EQ(f.Ud.ctrl().window(), nullptr);
}

TEST_F(SpinnelTest, BuddyOnTheRightGivesUpTheArrowsWidth)
{
    forms::Load(f);
    f.Ud.ctrl().setSyncBuddy(true);
    f.Ud.ctrl().setBuddyControlHwnd(f.Txt.hWnd());
    EXPECT_EQ(f.Ud.ctrl().BuddyControlHwnd(), f.Txt.hWnd());
    // The arrows are 255 twips wide and take that from the right end of the text box: it shrinks
    // to 1245 and they start at 1395.
    EXPECT_EQ(f.Txt.Width(), 1500 - 255);
    EXPECT_EQ(f.Ud.Left(), 150 + 1500 - 255);
    EXPECT_EQ(f.Ud.Top(), 150);
    EXPECT_EQ(f.Ud.Height(), 315);
    // Attaching the buddy writes the current position at once, before any step or put.
    EXPECT_EQ(f.Txt.Text(), "0");
    f.Ud.ctrl().setValue(17);
    EXPECT_EQ(f.Txt.Text(), "17");
}

TEST_F(SpinnelTest, BuddyOnTheLeft)
{
    // Put before the load, so the window is already created with the left style.
    f.Ud.ctrl().setAlignment(Alignment_Left);
    forms::Load(f);
    f.Ud.ctrl().setBuddyControlHwnd(f.Txt.hWnd());
    EXPECT_EQ(f.Ud.Left(), 150);
    EXPECT_EQ(f.Txt.Left(), 150 + 255);
    EXPECT_EQ(f.Txt.Width(), 1500 - 255);
}

TEST_F(SpinnelTest, HoldingAnArrowAcceleratesAndTheReleaseStops)
{
    forms::Load(f);
    f.Ud.ctrl().setMax(10000);
    f.Ud.ctrl().setIncrement(2);
    // The control is 315 / 15 = 21 pixels high, so y = 2 falls in the upper half.
    ui.mouseDown(f.Ud, forms::vbLeftButton, 8, 2); // the upper half: up
    EXPECT_EQ(f.Ud.ctrl().Value(), 2);
    ui.advance(500); // first repeat: 500 ms held
    EXPECT_EQ(f.Ud.ctrl().Value(), 4);
    ui.advance(1500); // 15 repeats to 2000 ms, the last at 5 x 2
    // Repeats follow every 100 ms: the 14 up to 1900 ms add 2 each and the one at 2000 ms adds 10,
    // giving 42.
    EXPECT_EQ(f.Ud.ctrl().Value(), 4 + 14 * 2 + 10);
    ui.mouseUp(f.Ud, forms::vbLeftButton, 8, 2);
    const std::int32_t held = f.Ud.ctrl().Value();
    ui.advance(1000);
    EXPECT_EQ(f.Ud.ctrl().Value(), held);
    // The press, the repeat at 500 ms and 15 more make 17.
    EXPECT_EQ(changes, 17);
}

TEST_F(SpinnelTest, DisabledArrowsDoNothing)
{
    forms::Load(f);
    f.Ud.setEnabled(false);
    ui.mouseDown(f.Ud, forms::vbLeftButton, 8, 2);
    ui.mouseUp(f.Ud, forms::vbLeftButton, 8, 2);
    EXPECT_EQ(f.Ud.ctrl().Value(), 0);
    EXPECT_EQ(changes, 0);
    // Disabling the control on the form must also reach the inner control's own property.
    EXPECT_FALSE(f.Ud.ctrl().Enabled());
}

} // namespace
} // namespace spinnel
