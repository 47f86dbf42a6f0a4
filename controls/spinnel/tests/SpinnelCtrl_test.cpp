// The up-down control: defaults, styles, range and steps, acceleration,
// Change per step, buddy text and persistence.
#include "controls/spinnel/SpinnelCtrl.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <map>

namespace spinnel {
namespace {

// Exercises the control with callbacks that only record, so no real window is needed. Site
// collects the notification codes, buddy texts and placements that leave the up-down window, and
// Fixture connects it to a control and counts Change. Tests play the user by calling the window's
// arrow methods directly, then read the result back through the control's properties. Settings
// that must shape the new window are put before create(), while value, increment and buddy are put
// after it.
struct Site {
    int changes = 0;
    std::vector<int> codes;
    std::map<std::int32_t, std::string> buddyTexts;
    std::vector<std::pair<std::int32_t, bool>> placements;

    UpDownSite make()
    {
        UpDownSite s;
        // The callbacks keep a pointer to this Site, so it must neither move nor die while the
        // window can still call them.
        s.notifyParent = [this](bool, int code, std::int32_t) { codes.push_back(code); };
        s.setBuddyText = [this](std::int32_t b, const std::string& t) { buddyTexts[b] = t; };
        s.placeBesideBuddy = [this](std::int32_t b, bool left) { placements.emplace_back(b, left); };
        return s;
    }
};

struct Fixture {
    // Declared before ctrl so that it is destroyed after it: the control's window holds callbacks
    // that point here.
    Site site;
    CSpinnelCtrl ctrl;
    Fixture()
    {
        ctrl.OnResetState();
        ctrl.Change = [this] { ++site.changes; };
    }
    // 77 is just a recognisable handle that hWnd() has to report back.
    void create() { ctrl.createWindow(site.make(), 77); }
};

TEST(Spinnel, NewControlDefaults)
{
    Fixture f;
    f.create();
    EXPECT_EQ(f.ctrl.Min(), 0);
    EXPECT_EQ(f.ctrl.Max(), 100);
    EXPECT_EQ(f.ctrl.Value(), 0);
    EXPECT_EQ(f.ctrl.Increment(), 1);
    EXPECT_EQ(f.ctrl.Alignment(), Alignment_Right);
    EXPECT_EQ(f.ctrl.Orientation(), Orientation_Vertical);
    EXPECT_FALSE(f.ctrl.Wrap());
    EXPECT_EQ(f.ctrl.window()->style(), UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_ALIGNRIGHT);
    EXPECT_EQ(f.ctrl.hWnd(), 77);
}

TEST(Spinnel, WithoutAWindowPutsHaveNoEffect)
{
    Fixture f;
    f.ctrl.setValue(5);
    f.ctrl.setIncrement(3);
    f.ctrl.setBuddyControlHwnd(12);
    EXPECT_EQ(f.ctrl.Value(), 0);
    EXPECT_EQ(f.ctrl.Increment(), 1);
    EXPECT_EQ(f.ctrl.BuddyControlHwnd(), 0);
    EXPECT_EQ(f.ctrl.hWnd(), 0);
    // Creating the window now shows that the earlier put was dropped and not kept for later: the
    // value starts at 0, not at 5.
    f.create();
    EXPECT_EQ(f.ctrl.Value(), 0);
}

TEST(Spinnel, AssigningHWndRaises383)
{
    Fixture f;
    try {
        f.ctrl.setHWnd(5);
        FAIL() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 383);
    }
}

TEST(Spinnel, IncrementGivesTheAccelerationSteps)
{
    Fixture f;
    f.create();
    f.ctrl.setIncrement(3);
    EXPECT_EQ(f.ctrl.Increment(), 3);
    // The increment is multiplied by 1, 5 and 20 from 0, 2 and 5 seconds on, so 3 gives 3, 15 and
    // 60.
    const std::vector<Accel> expected = {{0, 3}, {2, 15}, {5, 60}};
    EXPECT_EQ(f.ctrl.window()->accel(10), expected);
    f.ctrl.setMax(1000);
    UpDownWindow& w = *f.ctrl.window();
    // The argument of each repeat is the time since the press, not since the previous repeat. The
    // value runs 0 + 3 = 3, + 3 = 6, + 15 = 21, + 60 = 81.
    w.pressArrow(true); // 3 at once
    EXPECT_EQ(f.ctrl.Value(), 3);
    w.repeatArrow(1999); // still 3
    EXPECT_EQ(f.ctrl.Value(), 6);
    w.repeatArrow(2000); // 15 from 2 seconds
    EXPECT_EQ(f.ctrl.Value(), 21);
    w.repeatArrow(5000); // 60 from 5 seconds
    EXPECT_EQ(f.ctrl.Value(), 81);
    w.releaseArrow();
    // One press and three repeats make four; the release adds nothing.
    EXPECT_EQ(f.site.changes, 4);
}

TEST(Spinnel, OneClickRaisesChangeOnceAndTheReleaseNothing)
{
    Fixture f;
    f.create();
    f.ctrl.window()->pressArrow(true);
    EXPECT_EQ(f.site.changes, 1);
    f.ctrl.window()->releaseArrow();
    EXPECT_EQ(f.site.changes, 1);
    // The site receives both codes, so it is the control that keeps the end of scroll from raising
    // Change.
    EXPECT_EQ(f.site.codes, (std::vector<int>{SB_THUMBPOSITION, SB_ENDSCROLL}));
}

TEST(Spinnel, StepsStopAtTheEndsOrWrap)
{
    struct Case {
        std::int32_t min, max, start;
        bool wrap, up;
        std::int32_t after;
        int changes;
    };
    // From 10 in 0..10 the up arrow would reach 11: without wrap the value stays 10 and no Change
    // is raised, with wrap it becomes 0 and counts as one step. In the reversed range 10..0 the up
    // arrow heads for the upper value 0, so 5 becomes 4.
    const Case cases[] = {
        {0, 10, 10, false, true, 10, 0}, {0, 10, 0, false, false, 0, 0}, {0, 10, 10, true, true, 0, 1},
        {0, 10, 0, true, false, 10, 1},  {0, 10, 5, false, true, 6, 1},  {10, 0, 5, false, true, 4, 1}, // reversed range
    };
    for (const Case& c : cases) {
        // Names the failing row, since all rows share the same expectations below.
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " from " + std::to_string(c.start));
        Fixture f;
        f.ctrl.setWrap(c.wrap);
        f.ctrl.setMin(c.min);
        f.ctrl.setMax(c.max);
        f.create();
        // The start value has to follow create(), because a put without a window is lost.
        f.ctrl.setValue(c.start);
        f.ctrl.window()->pressArrow(c.up);
        f.ctrl.window()->releaseArrow();
        EXPECT_EQ(f.ctrl.Value(), c.after);
        EXPECT_EQ(f.site.changes, c.changes);
    }
}

TEST(Spinnel, ValueIsClampedIntoTheRange)
{
    Fixture f;
    f.create();
    f.ctrl.setValue(500);
    EXPECT_EQ(f.ctrl.Value(), 100);
    f.ctrl.setValue(-5);
    EXPECT_EQ(f.ctrl.Value(), 0);
    EXPECT_EQ(f.site.changes, 0); // only the user's steps raise Change
}

TEST(Spinnel, StylePutsAfterCreation)
{
    Fixture f;
    f.create();
    f.ctrl.setAlignment(0);
    // Masking both alignment bits also proves that the old one was cleared, not just that the new
    // one was set.
    EXPECT_EQ(f.ctrl.window()->style() & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT), UDS_ALIGNLEFT);
    f.ctrl.setAlignment(1);
    EXPECT_EQ(f.ctrl.window()->style() & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT), UDS_ALIGNRIGHT);
    f.ctrl.setAlignment(7); // any other value aligns right
    EXPECT_EQ(f.ctrl.window()->style() & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT), UDS_ALIGNRIGHT);
    f.ctrl.setOrientation(1);
    f.ctrl.setWrap(true);
    f.ctrl.setSyncBuddy(true);
    EXPECT_EQ(f.ctrl.window()->style() & (UDS_HORZ | UDS_WRAP | UDS_SETBUDDYINT), UDS_HORZ | UDS_WRAP | UDS_SETBUDDYINT);
    f.ctrl.setOrientation(0);
    f.ctrl.setWrap(false);
    EXPECT_EQ(f.ctrl.window()->style() & (UDS_HORZ | UDS_WRAP), 0u);
    f.ctrl.setAutoBuddy(true);
    EXPECT_EQ(f.ctrl.window()->style() & UDS_AUTOBUDDY, 0u);
}

TEST(Spinnel, BuddyShowsThePositionWithSyncBuddy)
{
    Fixture f;
    f.create();
    f.ctrl.setSyncBuddy(true);
    f.ctrl.setBuddyControlHwnd(12);
    EXPECT_EQ(f.ctrl.BuddyControlHwnd(), 12);
    // The false means not left: the default alignment is right.
    EXPECT_EQ(f.site.placements, (std::vector<std::pair<std::int32_t, bool>>{{12, false}}));
    // The range has to grow first, or 12345 would be clamped to 100.
    f.ctrl.setMax(20000);
    f.ctrl.setValue(12345);
    EXPECT_EQ(f.site.buddyTexts[12], "12345"); // no thousands separator
    // 0x26 is the Up key. It steps by the default increment 1, and the buddy text follows without
    // another put.
    EXPECT_TRUE(f.ctrl.window()->arrowKey(0x26));
    EXPECT_EQ(f.site.buddyTexts[12], "12346");
    EXPECT_FALSE(f.ctrl.window()->arrowKey(0x25)); // Left is not a vertical arrow key
}

TEST(Spinnel, SavedValueAndIncrementComeFromTheWindow)
{
    Fixture f;
    f.create();
    f.ctrl.setAutoBuddy(true);
    // 42 presses at increment 1 bring the position to 42. The increment changes only afterwards,
    // so neither saved number is a default or can be mistaken for the other.
    for (int i = 0; i < 42; ++i)
        f.ctrl.window()->pressArrow(true);
    f.ctrl.setIncrement(4);
    controls::PropertyBag bag;
    f.ctrl.DoPropExchange(bag, false);
    EXPECT_EQ(bag.names(), (std::vector<std::string>{"_Version", "Alignment", "SyncBuddy", "Min", "Max", "AutoBuddy",
                                                     "Orientation", "Wrap", "Value", "Increment"}));
    EXPECT_EQ(bag.readInt("Value", -1), 42);
    EXPECT_EQ(bag.readInt("Increment", -1), 4);
    // The version keeps its major number in the high 16 bits, so 1.0 is 0x10000.
    EXPECT_EQ(bag.readInt("_Version", 0), 0x10000);

    Fixture loaded;
    // Loading comes before create(), so the value and increment have to wait in the control until
    // its window is made from them.
    loaded.ctrl.DoPropExchange(bag, true);
    EXPECT_TRUE(loaded.ctrl.AutoBuddy());
    EXPECT_EQ(loaded.ctrl.Value(), 0); // no window yet
    loaded.create();
    EXPECT_EQ(loaded.ctrl.Value(), 42);
    EXPECT_EQ(loaded.ctrl.Increment(), 4);
    // AutoBuddy was loaded as true, yet even a newly created window does not get the style bit.
    EXPECT_EQ(loaded.ctrl.window()->style() & UDS_AUTOBUDDY, 0u);
}

} // namespace
} // namespace spinnel
