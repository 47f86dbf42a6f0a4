// The slider driven through the test backend: clamping of Value, Min and
// Max, keys and mouse with their Scroll and Change events.
#include "platform/comctl/Slider.h"

#include "platform/base/Error.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

using comctl::Slider;

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(5000, 3000); }
    Slider S{this, "S", {1980, 900, 1635, 255}};
};

// Both handlers append to one list, so a test sees the order of Scroll and Change as well as their
// number. Each entry reads Value inside the handler, so it also shows that the new value was
// already in place when the event came.
class SliderTest : public forms::FormsTest {
protected:
    SliderTest()
    {
        forms::Load(host);
        host.Show();
        s.Scroll = [this] { events.push_back("Scroll " + std::to_string(s.Value())); };
        s.Change = [this] { events.push_back("Change " + std::to_string(s.Value())); };
    }
    // Runs before the members are destroyed, so the handlers, which write to events through this,
    // still find it alive while the form unloads.
    ~SliderTest() override { forms::Unload(host); }
    // Pixel of the thumb's centre.
    int thumbX() const
    {
        forms::PixelRect t = s.thumbRect();
        // right and bottom lie one past the last pixel, hence the -1: a thumb from 10 to 21 covers
        // pixels 10 to 20 and gives 15.
        return (t.left + t.right - 1) / 2;
    }
    int thumbY() const
    {
        forms::PixelRect t = s.thumbRect();
        return (t.top + t.bottom - 1) / 2;
    }

    Host host;
    // Must stay below host: members are initialised in declaration order, and this binds to a part
    // of it.
    Slider& s = host.S;
    std::vector<std::string> events;
};

// Later tests build on these defaults without setting them: the paging test needs LargeChange 5,
// the dragging test the range 0 to 10.
TEST_F(SliderTest, HasTheCommonControlsDefaults)
{
    EXPECT_EQ(s.Min(), 0);
    EXPECT_EQ(s.Max(), 10);
    EXPECT_EQ(s.Value(), 0);
    EXPECT_EQ(s.SmallChange(), 1);
    EXPECT_EQ(s.LargeChange(), 5);
    EXPECT_EQ(s.TickFrequency(), 1);
    EXPECT_EQ(s.Orientation(), comctl::ccOrientationHorizontal);
}

TEST_F(SliderTest, ValueIsClampedIntoTheRangeAndChangeFollowsEachChange)
{
    s.setMin(10);  // Value 0 follows Min into the range
    EXPECT_EQ(s.Value(), 10);
    s.setMax(17);
    struct Case {
        std::int32_t set;
        // Starting from 10, only 13, 9 (clamped to 10) and 17 alter the value, so three Change
        // events are due. The other four repeat the current value or clamp back to it.
        std::int32_t value;
    } cases[] = {{13, 13}, {13, 13}, {9, 10}, {-5, 10}, {17, 17}, {18, 17}, {100000, 17}};
    events.clear();
    std::vector<std::string> expected;
    std::int32_t last = s.Value();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        s.setValue(c.set);
        EXPECT_EQ(s.Value(), c.value);
        if (c.value != last)
            expected.push_back("Change " + std::to_string(c.value));
        last = c.value;
    }
    EXPECT_EQ(events, expected);  // no Scroll from code, no Change without a change
}

TEST_F(SliderTest, MovingAnEndPastTheOtherTakesItAlong)
{
    s.setValue(5);
    // Min passes the old Max of 10, so the range shrinks to 20..20 and pulls Value from 5 to 20.
    // setMax(3) does the same downwards.
    s.setMin(20);
    EXPECT_EQ(s.Max(), 20);
    EXPECT_EQ(s.Value(), 20);
    s.setMax(3);
    EXPECT_EQ(s.Min(), 3);
    EXPECT_EQ(s.Value(), 3);
    s.setMin(0);
    s.setMax(10);
    EXPECT_EQ(s.Value(), 3);  // inside the range again: kept
}

TEST_F(SliderTest, NegativeStepsRaise380)
{
    // Setters as lambdas: GCC 12's UBSan checks a call through a member
    // function pointer here against a register it never loaded.
    const std::function<void(Slider&)> setters[] = {[](Slider& x) { x.setSmallChange(-1); },
                                                    [](Slider& x) { x.setLargeChange(-1); },
                                                    [](Slider& x) { x.setTickFrequency(-1); }};
    for (const auto& set : setters) {
        try {
            set(s);
            // Records the failure without throwing, so the remaining setters are still tried.
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 380);
        }
    }
    // The rejected -1 left the default in place.
    EXPECT_EQ(s.SmallChange(), 1);
}

TEST_F(SliderTest, KeysMoveByTheStepsAndRaiseScrollThenChange)
{
    s.setMin(10);
    s.setMax(17);
    s.setLargeChange(3);
    s.setValue(12);
    ui.setFocus(s);
    struct Step {
        std::int16_t key;
        // Each step starts from the value the previous one left, so the order matters: from 12,
        // Page Down gives 15, then 18 clamped to 17.
        std::int32_t value;
    } steps[] = {
        {forms::vbKeyRight, 13}, {forms::vbKeyDown, 14}, {forms::vbKeyLeft, 13}, {forms::vbKeyUp, 12},
        {forms::vbKeyPageDown, 15}, {forms::vbKeyPageDown, 17},  // clamped at Max
        {forms::vbKeyRight, 17},                                  // at the end: nothing
        {forms::vbKeyHome, 10}, {forms::vbKeyPageUp, 10}, {forms::vbKeyEnd, 17},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.key);
        const std::int32_t before = s.Value();
        // Drops the events of the setup and of earlier steps, so the check below sees this key's
        // alone.
        events.clear();
        ui.press(s, st.key);
        EXPECT_EQ(s.Value(), st.value);
        if (st.value == before)
            EXPECT_TRUE(events.empty());
        else
            EXPECT_EQ(events, (std::vector<std::string>{"Scroll " + std::to_string(st.value),
                                                         "Change " + std::to_string(st.value)}));
    }
}

TEST_F(SliderTest, APressBesideTheThumbPagesTowardsThePointer)
{
    s.setValue(2);
    events.clear();
    const int y = thumbY();
    // Right of the thumb, so the value rises by LargeChange: 2 + 5 = 7. The later press at pixel 1
    // takes the 5 off again.
    ui.mouseDown(s, forms::vbLeftButton, s.clientWidth() - 3, y);
    EXPECT_EQ(s.Value(), 7);
    EXPECT_EQ(events, (std::vector<std::string>{"Scroll 7"}));  // Change at the release
    ui.mouseUp(s, forms::vbLeftButton, s.clientWidth() - 3, y);
    EXPECT_EQ(events, (std::vector<std::string>{"Scroll 7", "Change 7"}));
    ui.mouseDown(s, forms::vbLeftButton, 1, y);
    ui.mouseUp(s, forms::vbLeftButton, 1, y);
    EXPECT_EQ(s.Value(), 2);
}

TEST_F(SliderTest, DraggingTheThumbScrollsAndChangesOnceAtTheRelease)
{
    int clicks = 0;
    s.Click = [&] { ++clicks; };
    const int y = thumbY();
    ui.mouseDown(s, forms::vbLeftButton, thumbX(), y);
    EXPECT_TRUE(events.empty());  // grabbing moves nothing
    ui.mouseMove(s, forms::vbLeftButton, s.clientWidth() / 2, y);
    ui.mouseMove(s, forms::vbLeftButton, s.clientWidth() + 40, y);  // beyond the end
    EXPECT_EQ(s.Value(), 10);
    ui.mouseUp(s, forms::vbLeftButton, s.clientWidth() + 40, y);
    // An ASSERT, because the indexing below needs the entries to exist. The count is a minimum
    // since the drag may report further Scrolls on its way.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "Scroll 5");
    EXPECT_EQ(events[events.size() - 2], "Scroll 10");
    EXPECT_EQ(events.back(), "Change 10");
    // The release lies 40 pixels outside the control and still counts as a click.
    EXPECT_EQ(clicks, 1);
    // Nothing here sets the focus, so the mouse press must have done it.
    EXPECT_EQ(host.ActiveControl(), &s);
}

TEST_F(SliderTest, VerticalSliderRunsTopToBottom)
{
    s.setOrientation(comctl::ccOrientationVertical);
    s.Move(0, 0, 400, 2000);
    EXPECT_EQ(s.valueAt(5, 0), 0);
    // The last pixel row inside the control already gives Max.
    EXPECT_EQ(s.valueAt(5, s.clientHeight() - 1), 10);
    EXPECT_EQ(s.valueAt(5, s.clientHeight() / 2), 5);
    s.setValue(10);
    EXPECT_GT(s.thumbRect().top, s.clientHeight() / 2);
    try {
        s.setOrientation(2);
        ADD_FAILURE() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 380);
    }
}

} // namespace
