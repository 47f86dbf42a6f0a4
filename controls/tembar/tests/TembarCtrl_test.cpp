// The control as its hosts see it: members and their repaints, the size
// event, the read-only members, the chart's messages, scrolling and the
// saved properties.
#include "FakeWindow_p.h"

#include "controls/tembar/TembarCtrl.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"

#include <gtest/gtest.h>

namespace tembar::testing {
namespace {

// Fixture of every test: a control on a fake window, brought through reset and creation. The
// window is declared before the control because members are built in that order and the control is
// constructed on it. The size callback captures this, so a Bar has to stay where it was built.
struct Bar {
    FakeWindow window;
    CTembarCtrl ctrl{window};
    std::vector<std::int32_t> sizes; // OnSizeChange arguments
    Bar()
    {
        base::setLocale("de_AT");
        // Attached before OnCreate, so the size event of creation is recorded too; sizes therefore
        // starts with a 0 in every test.
        ctrl.OnSizeChange = [this](std::int32_t h) { sizes.push_back(h); };
        ctrl.OnResetState();
        ctrl.OnCreate();
        // Cleared last, so that a test counts only the repaints it causes itself.
        window.invalidations = 0;
    }
};

TEST(TembarCtrl, FreshControlReportsHeightZeroAtCreation)
{
    Bar b;
    EXPECT_EQ(b.sizes, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(b.ctrl.GetTimeScalesHeight(), 0);
    EXPECT_EQ(b.ctrl.TimeScalesCount(), 0);
    EXPECT_TRUE(b.ctrl.AutoRedraw());
    EXPECT_EQ(b.ctrl.SingleDayWidth(), 15);
    EXPECT_EQ(b.ctrl.SingleTimeScaleHeight(), 15);
    EXPECT_EQ(b.ctrl.rows().RowHeight(), 15); // creation replaced the list's 16
}

TEST(TembarCtrl, EveryHeightAssignmentRaisesTheSizeEventWithTheTotal)
{
    Bar b;
    // Three rows of 15 pixels give the 45 expected below; the day range has no effect on the
    // height.
    for (std::int16_t type : {1, 2, 8})
        b.ctrl.AddTimeScale(type, 100, 130);
    EXPECT_EQ(b.sizes.size(), 1u); // adding rows raises nothing
    EXPECT_EQ(b.ctrl.GetTimeScalesHeight(), 45);
    b.ctrl.setSingleTimeScaleHeight(15);
    b.ctrl.setSingleTimeScaleHeight(20);
    b.ctrl.setSingleTimeScaleHeight(0); // kept by the property, not by the rows
    // 0 comes from creation, 45 from assigning the unchanged 15 (3 * 15), 60 from 20 (3 * 20), and
    // 60 again because the rows keep 20 when 0 is assigned.
    EXPECT_EQ(b.sizes, (std::vector<std::int32_t>{0, 45, 60, 60}));
    EXPECT_EQ(b.ctrl.SingleTimeScaleHeight(), 0);
}

TEST(TembarCtrl, AutoRedrawDecidesWhichChangesRepaint)
{
    struct Case {
        const char* change;
        void (*run)(CTembarCtrl&);
    };
    // Row 0 is the only row, so RemoveTimeScale(7) removes nothing and is still expected to
    // repaint while AutoRedraw is on.
    const Case cases[] = {
        {"SingleDayWidth", [](CTembarCtrl& c) { c.setSingleDayWidth(20); }},
        {"SingleTimeScaleHeight", [](CTembarCtrl& c) { c.setSingleTimeScaleHeight(18); }},
        {"TimeScaleTextFormat", [](CTembarCtrl& c) { c.setTimeScaleTextFormat(0, 2); }},
        {"TimeScaleTextAlign", [](CTembarCtrl& c) { c.setTimeScaleTextAlign(0, 0); }},
        {"TimeScaleType", [](CTembarCtrl& c) { c.setTimeScaleType(0, 4); }},
        {"SetStartAndFinish", [](CTembarCtrl& c) { c.SetStartAndFinish(1, 20); }},
        {"RemoveTimeScale", [](CTembarCtrl& c) { c.RemoveTimeScale(7); }},
        {"RemoveAllTimeScales", [](CTembarCtrl& c) { c.RemoveAllTimeScales(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Bar on;
        on.ctrl.AddTimeScale(8, 1, 10);
        c.run(on.ctrl);
        EXPECT_GT(on.window.invalidations, 0);
        Bar off;
        // This row is added while AutoRedraw is still on, so the 0 below also shows that adding a
        // row requests no repaint; in the first bar the count therefore comes from the change
        // alone.
        off.ctrl.AddTimeScale(8, 1, 10);
        off.ctrl.setAutoRedraw(false);
        c.run(off.ctrl);
        EXPECT_EQ(off.window.invalidations, 0);
    }
    Bar b;
    b.ctrl.setAutoRedraw(false);
    b.ctrl.setAutoRedraw(true); // stored only
    EXPECT_EQ(b.window.invalidations, 0);
    b.ctrl.setAutoRedraw(false);
    // An explicit refresh ignores AutoRedraw: it invalidates once and also updates the window at
    // once.
    b.ctrl.Refresh();
    EXPECT_EQ(b.window.invalidations, 1);
    EXPECT_EQ(b.window.updates, 1);
}

TEST(TembarCtrl, IndexesOutsideTheRowsDoNothing)
{
    Bar b;
    b.ctrl.AddTimeScale(4, 1, 10);
    b.ctrl.AddTimeScale(8, 1, 10);
    EXPECT_FALSE(b.ctrl.RemoveTimeScale(-1));
    EXPECT_FALSE(b.ctrl.RemoveTimeScale(2));
    // With two rows, 2 is the first index past the end. The getters answer -1, which is no row
    // type, format or alignment.
    for (std::int16_t i : {-1, 2, 5}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.ctrl.TimeScaleType(i), -1);
        EXPECT_EQ(b.ctrl.TimeScaleTextFormat(i), -1);
        EXPECT_EQ(b.ctrl.TimeScaleTextAlign(i), -1);
        b.ctrl.setTimeScaleTextFormat(i, 1);
        b.ctrl.setTimeScaleType(i, 1);
    }
    EXPECT_EQ(b.ctrl.TimeScalesCount(), 2);
    // Row types are single bits; 3 combines year and month and is refused, with -1 instead of an
    // index.
    EXPECT_EQ(b.ctrl.AddTimeScale(3, 1, 10), -1);
    b.ctrl.setTimeScaleType(1, 16); // not a type: the row stays
    EXPECT_EQ(b.ctrl.TimeScaleType(1), 8);
    // The day row moves up from index 1 to 0, which the next line checks.
    EXPECT_TRUE(b.ctrl.RemoveTimeScale(0));
    EXPECT_EQ(b.ctrl.TimeScaleType(0), 8);
}

TEST(TembarCtrl, ReadOnlyMembersRaiseError383)
{
    Bar b;
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and the list could not be deduced.
    for (auto assign : {+[](CTembarCtrl& c) { c.setHWnd(5); }, +[](CTembarCtrl& c) { c.setTimeScalesCount(5); }}) {
        try {
            assign(b.ctrl);
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 383);
        }
    }
    EXPECT_EQ(b.ctrl.hWnd(), b.window.hwnd);
}

TEST(TembarCtrl, ChartMessages)
{
    struct Case {
        unsigned message;
        bool handled;
    };
    // 0x400 and 0x40D lie just outside the handled codes; 0x404, 0x407 and 0x408 are gaps between
    // them.
    const Case cases[] = {
        {0x401, true}, {0x402, true}, {0x403, true}, {0x404, false}, {0x405, true}, {0x406, true},
        {0x407, false}, {0x408, false}, {0x409, true}, {0x40A, true}, {0x40B, true}, {0x40C, true},
        {0x400, false}, {0x40D, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Bar b;
        // Starts at 0, so the 1 expected for a handled message must come from the handler.
        long result = 0;
        EXPECT_EQ(b.ctrl.OnMessage(c.message, 0, 0, result), c.handled);
        if (c.handled) {
            EXPECT_EQ(result, 1);
        }
    }
}

TEST(TembarCtrl, DayWidthMessageChangesTheDrawingButNotTheProperty)
{
    Bar b;
    b.ctrl.AddTimeScale(8, 1, 10);
    long r = 0;
    b.ctrl.OnMessage(TBM_DAYWIDTH, 0, 25, r);
    EXPECT_EQ(b.ctrl.SingleDayWidth(), 15);
    // Days 1 to 10 count inclusively: 10 * 25 = 250 pixels, while the property keeps its 15.
    EXPECT_EQ(b.ctrl.rows().TotalSize().cx, 250);
    b.ctrl.OnMessage(TBM_DAYWIDTH, 0, 0, r); // 0 is not taken over
    EXPECT_EQ(b.ctrl.rows().TotalSize().cx, 250);
    EXPECT_EQ(b.window.invalidations, 0);
}

TEST(TembarCtrl, RangeMessageWaitsForTheRepaintMessage)
{
    Bar b;
    b.ctrl.AddTimeScale(8, 1, 10);
    long r = 0;
    b.ctrl.OnMessage(TBM_RANGE, 20, 40, r);
    // One unit per day with both ends included: 40 - 20 + 1 = 21. The units are rebuilt at once;
    // only the painting waits.
    EXPECT_EQ(b.ctrl.rows().Row(0)->Units().size(), 21u);
    EXPECT_EQ(b.window.invalidations, 0);
    b.ctrl.OnMessage(TBM_REPAINT, 0, 0, r);
    EXPECT_EQ(b.window.invalidations, 1);
}

TEST(TembarCtrl, RangeMessageFromADamagedPlanIsClamped)
{
    Bar b;
    b.ctrl.AddTimeScale(1, 1, 10);
    long r = 0;
    b.ctrl.OnMessage(TBM_RANGE, static_cast<long>(INT32_MIN), static_cast<long>(INT32_MAX), r);
    EXPECT_EQ(b.ctrl.rows().Row(0)->GetStart(), MinDayNumber());
    EXPECT_EQ(b.ctrl.rows().Row(0)->GetFinish(), MaxDayNumber());
    EXPECT_EQ(b.ctrl.rows().Row(0)->Units().size(), 9900u); // years 100 to 9999
}

TEST(TembarCtrl, ScrollingStaysWithinTheTotalWidth)
{
    Bar b;
    b.ctrl.AddTimeScale(8, 1, 10); // 150 pixels wide
    struct Case {
        std::int32_t to, pos, scrolled;
    };
    // The cases run in order on one control, each starting where the last ended. The window moves
    // by old minus new position: 0 to 40 scrolls -40, 150 to 149 scrolls 1. The upper limit is the
    // full row width of 150, although the client is 300 wide.
    const Case cases[] = {{40, 40, -40}, {-5, 0, 40}, {1000, 150, -150}, {150, 150, 0}, {149, 149, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        b.window.scrolls.clear();
        b.ctrl.ScrollToPos(c.to);
        EXPECT_EQ(b.ctrl.scrollPosition(), c.pos);
        // A 0 in the table means that scrollClient is not called at all, not that it is called
        // with 0.
        EXPECT_EQ(b.window.scrolls, c.scrolled ? std::vector<int>{c.scrolled} : std::vector<int>{});
    }
    long r = 0;
    b.ctrl.OnMessage(TBM_SCROLLPOS, 0, 30, r);
    EXPECT_EQ(b.ctrl.scrollPosition(), 30);
}

TEST(TembarCtrl, SavedPropertiesFollowTheStandardEntries)
{
    Bar b;
    b.ctrl.setAutoRedraw(false);
    b.ctrl.setSingleDayWidth(22);
    b.ctrl.setSingleTimeScaleHeight(-4);
    controls::PropertyBag bag;
    // False writes the properties into the bag, true reads them back. The names are compared in
    // the order of writing.
    b.ctrl.DoPropExchange(bag, false);
    EXPECT_EQ(bag.names(), (std::vector<std::string>{"_Version", "_ExtentX", "_ExtentY", "AutoRedraw",
                                                      "SingleDayWidth", "SingleTimeScaleHeight"}));
    EXPECT_EQ(bag.readInt("_Version", 0), 0x10000);
    // The extent is in hundredths of a millimetre, 2540 to the inch at 96 pixels per inch: 300
    // pixels give 7937 after integer division.
    EXPECT_EQ(bag.readInt("_ExtentX", 0), 300 * 2540 / 96);
    Bar loaded;
    loaded.ctrl.DoPropExchange(bag, true);
    EXPECT_FALSE(loaded.ctrl.AutoRedraw());
    EXPECT_EQ(loaded.ctrl.SingleDayWidth(), 22);
    EXPECT_EQ(loaded.ctrl.SingleTimeScaleHeight(), -4);
    // Reset replaces the loaded values with the defaults.
    loaded.ctrl.OnResetState();
    EXPECT_TRUE(loaded.ctrl.AutoRedraw());
    EXPECT_EQ(loaded.ctrl.SingleDayWidth(), 15);
    EXPECT_EQ(loaded.ctrl.SingleTimeScaleHeight(), 15);
    EXPECT_GT(loaded.window.invalidations, 0);
}

} // namespace
} // namespace tembar::testing
