// The user controls on a form: the frame's enabled state and layout, the
// spin box's validation, steps and persistence, the link label's hover and
// the label's caption, clamps and text rectangle.
#include "Controls_p.h"

#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

namespace widgora::testing {
namespace {

// Fixes the scale at 15 twips per pixel, the factor px() uses, so that pixel positions given to
// the simulated mouse and twip sizes given to the controls agree.
class WidgoraTest : public forms::FormsTest {
protected:
    WidgoraTest() { ui.setTwipsPerPixel(15); }
    void TearDown() override
    {
        // The screen queries are static and outlive a test, while LinkFixture's first query
        // captures the fixture itself. Emptying them here keeps the next test from calling into a
        // destroyed fixture.
        LinkLabelCtl::setScreenQueries({}, {});
        forms::FormsTest::TearDown();
    }
};

// ---- YQFrame ---------------------------------------------------------------

TEST_F(WidgoraTest, FrameEnabledPassesToEveryContainedControl)
{
    HostForm f;
    forms::Load(f);
    f.FraTxt.setEnabled(false); // disabled on its own before
    f.Fra.setEnabled(false);
    EXPECT_FALSE(f.Fra.Enabled());
    EXPECT_FALSE(f.Fra.innerFrame().Enabled());
    EXPECT_FALSE(f.FraTxt.Enabled());
    EXPECT_FALSE(f.FraChk.Enabled());
    EXPECT_TRUE(f.FraOdd.Enabled()); // skipped without stopping the loop
    // Enabling the frame sets the contained controls to enabled; it does not bring back their
    // earlier states. FraTxt was disabled on its own before, and still comes out enabled.
    f.Fra.setEnabled(true);
    EXPECT_TRUE(f.FraTxt.Enabled());
    EXPECT_TRUE(f.FraChk.Enabled());
    EXPECT_TRUE(f.Other.Enabled()); // outside the frame: untouched
    // Each assignment to the frame is recorded once, however many contained controls it reaches:
    // one entry for false, one for true.
    EXPECT_EQ(f.Fra.changedProperties(), (std::vector<std::string>{"Enabled", "Enabled"}));
}

TEST_F(WidgoraTest, FrameInnerFrameIsSetInByOnePixel)
{
    HostForm f;
    // Held by reference across the Move below, so the second pair of sizes shows the same inner
    // frame being laid out again. A frame of 100 x 50 leaves 98 x 48, one pixel off each side.
    const forms::Frame& inner = f.Fra.innerFrame();
    EXPECT_EQ(inner.Left(), px(1));
    EXPECT_EQ(inner.Top(), px(1));
    EXPECT_EQ(inner.Width(), px(98));
    EXPECT_EQ(inner.Height(), px(48));
    f.Fra.Move(0, 0, px(200), px(80));
    EXPECT_EQ(inner.Width(), px(198));
    EXPECT_EQ(inner.Height(), px(78));
}

TEST_F(WidgoraTest, FrameCaptionOfANewAndOfALoadedFrame)
{
    HostForm f;
    // A newly placed frame takes its own name as caption, while loading from a bag without a
    // caption falls back to the fixed default "Frame1".
    f.Fra.InitProperties();
    EXPECT_EQ(f.Fra.Caption(), "Fra");
    controls::PropertyBag empty;
    f.Fra.ReadProperties(empty);
    EXPECT_EQ(f.Fra.Caption(), "Frame1");
    EXPECT_TRUE(f.Fra.Enabled());
    EXPECT_EQ(f.Fra.BorderStyle(), 1);
}

TEST_F(WidgoraTest, FrameStoredDisabledReachesOnlyTheInnerFrame)
{
    HostForm f;
    controls::PropertyBag bag;
    bag.write("Enabled", 0);
    bag.write("Caption", "Schutzausrüstung");
    // Loading sets the state without the pass over the contained controls that setEnabled makes,
    // so FraTxt stays enabled inside a disabled frame.
    f.Fra.ReadProperties(bag);
    EXPECT_FALSE(f.Fra.Enabled());
    EXPECT_TRUE(f.FraTxt.Enabled());
    controls::PropertyBag out;
    f.Fra.WriteProperties(out);
    EXPECT_EQ(out.names(), (std::vector<std::string>{"Enabled", "Caption"})); // defaults are not written
    EXPECT_EQ(out.readString("Caption", ""), "Schutzausrüstung");
}

// ---- SpinCtl ------------------------------------------------------------------

struct SpinFixture {
    HostForm f;
    int changes = 0;
    explicit SpinFixture(std::int32_t min = 0, std::int32_t max = 10)
    {
        // The handler is attached before the limits and the value are set. The tests that then
        // expect zero changes therefore also show that these setters raise no Change.
        f.Spin.Change = [this] { ++changes; };
        f.Show();
        f.Spin.setMin(min);
        f.Spin.setMax(max);
        // Set after both limits, so that the starting value 5 is taken against the final range, 0
        // to 10 by default.
        f.Spin.setValue(5);
    }
};

TEST_F(WidgoraTest, SpinTypedTextIsClampedWhenTheFieldIsLeft)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{"25", "10"}, {"-3", "0"}, {"Baustelle", "0"}, {"7 Tage", "7"},
                          {"2.5", "2"}, {"3.5", "4"}, {"99999999999", "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Every row needs a fresh control holding 5, because "99999999999" does not fit 32 bits
        // and falls back to the value from before the typing.
        SpinFixture s;
        ui.setFocus(s.f.Spin.textBox());
        s.f.Spin.textBox().setText(c.typed);
        // Moving the focus to another control is what triggers the validation; until then the
        // typed text stands in the box as it is.
        ui.setFocus(s.f.Other);
        EXPECT_EQ(s.f.Spin.textBox().Text(), c.shown);
        EXPECT_EQ(s.changes, 0); // typing and validating raise no Change
    }
}

TEST_F(WidgoraTest, SpinReadingValueValidatesWithoutChange)
{
    SpinFixture s;
    s.f.Spin.textBox().setText("12");
    // The getter does more than read: it validates the typed 12 against Max 10 and writes the
    // result back, so the text box shows "10" afterwards.
    EXPECT_EQ(s.f.Spin.Value(), 10);
    EXPECT_EQ(s.f.Spin.textBox().Text(), "10");
    EXPECT_EQ(s.changes, 0);
}

TEST_F(WidgoraTest, SpinArrowClicksRaiseChangePerStep)
{
    SpinFixture s;
    spinnel::Spinnel& ud = s.f.Spin.upDown();
    const int x = ud.clientWidth() / 2;
    // The y position picks the arrow: 1 falls in the upper one, which steps up from 5 to 6, and
    // clientHeight() - 1 in the lower one.
    ui.mouseDown(ud, forms::vbLeftButton, x, 1);
    ui.mouseUp(ud, forms::vbLeftButton, x, 1);
    EXPECT_EQ(s.changes, 1);
    EXPECT_EQ(s.f.Spin.textBox().Text(), "6");
    ui.mouseDown(ud, forms::vbLeftButton, x, ud.clientHeight() - 1);
    // Holding the lower arrow steps from 6 to 5 at the press, to 4 after 500 ms and to 3 after
    // another 100 ms. With the one step up before, that makes four changes.
    ui.advance(500); // the first repeat
    ui.advance(100);
    ui.mouseUp(ud, forms::vbLeftButton, x, ud.clientHeight() - 1);
    EXPECT_EQ(s.changes, 4);
    EXPECT_EQ(s.f.Spin.Value(), 3);
    ui.advance(1000); // released: no more steps
    EXPECT_EQ(s.f.Spin.Value(), 3);
}

TEST_F(WidgoraTest, SpinArrowKeysInTheTextBoxStep)
{
    SpinFixture s;
    // The text box passes its arrow keys on as steps: 5 to 6, then 5, then 4, each raising Change
    // as a click on an arrow does.
    ui.press(s.f.Spin.textBox(), forms::vbKeyUp);
    EXPECT_EQ(s.f.Spin.textBox().Text(), "6");
    ui.press(s.f.Spin.textBox(), forms::vbKeyDown);
    ui.press(s.f.Spin.textBox(), forms::vbKeyDown);
    EXPECT_EQ(s.f.Spin.Value(), 4);
    EXPECT_EQ(s.changes, 3);
}

TEST_F(WidgoraTest, SpinAlignmentAlwaysReadsZeroAndLockedSetsTheTabStop)
{
    SpinFixture s;
    s.f.Spin.setAlignment(1);
    EXPECT_EQ(s.f.Spin.Alignment(), 0);
    s.f.Spin.setLocked(true);
    EXPECT_TRUE(s.f.Spin.textBox().Locked());
    // TabStop follows Locked in both directions: locking the box turns it on and unlocking turns
    // it off.
    EXPECT_TRUE(s.f.Spin.textBox().TabStop());
    s.f.Spin.setLocked(false);
    EXPECT_FALSE(s.f.Spin.textBox().TabStop());
}

TEST_F(WidgoraTest, SpinLayoutPutsTheArrowsInsideTheRightBorder)
{
    SpinFixture s;
    const spinnel::Spinnel& ud = s.f.Spin.upDown();
    EXPECT_EQ(s.f.Spin.textBox().Width(), px(80));
    EXPECT_EQ(ud.Width(), px(17));
    // The text box keeps the full 80 pixels and the arrows lie over its right end: 80 - 17 - 1
    // puts them at pixel 62, leaving one pixel of border free on the right, top and bottom.
    EXPECT_EQ(ud.Left(), px(80) - px(17) - px(1));
    EXPECT_EQ(ud.Top(), px(1));
    EXPECT_EQ(ud.Height(), px(21) - px(2));
}

TEST_F(WidgoraTest, SpinStoredDisabledLoadsDisabledWithItsValue)
{
    HostForm f;
    controls::PropertyBag bag;
    bag.write("Enabled", 0);
    // The stored Max has to take effect for the value as well: 42 lies within 50, so the
    // validation done by reading Value leaves it alone.
    bag.write("Max", 50);
    bag.write("Value", 42);
    bag.write("Increment", 2);
    f.Spin.ReadProperties(bag);
    forms::Load(f);
    EXPECT_FALSE(f.Spin.Enabled());
    EXPECT_FALSE(f.Spin.textBox().Enabled());
    EXPECT_FALSE(f.Spin.upDown().Enabled());
    EXPECT_EQ(f.Spin.Value(), 42);
    EXPECT_EQ(f.Spin.Increment(), 2);
    EXPECT_EQ(f.Spin.textBox().Text(), "42");
    controls::PropertyBag out;
    f.Spin.WriteProperties(out);
    // Min was not in the bag and still has its default, so it is left out when writing; the other
    // four come back in the control's own order, not in that of the bag read.
    EXPECT_EQ(out.names(), (std::vector<std::string>{"Enabled", "Increment", "Max", "Value"}));
    EXPECT_EQ(out.readInt("Value", 0), 42);
}

// ---- LinkLabelCtl ----------------------------------------------------------------

struct LinkFixture {
    HostForm f;
    int clicks = 0;
    // The query reads this member at each call, so a test moves the pointer just by assigning it.
    // The starting point lies outside the label, which covers 100 to 200 by 200 to 220 on the
    // screen.
    ScreenPoint cursor{500, 500};
    LinkFixture()
    {
        f.Link.Click = [this] { ++clicks; };
        // The control's client origin at screen (100, 200); the label is 100 x 20.
        LinkLabelCtl::setScreenQueries([this] { return std::optional<ScreenPoint>(cursor); },
                                       [](const forms::Control&) { return ScreenPoint{100, 200}; });
        forms::Load(f);
    }
};

TEST_F(WidgoraTest, LinkWithoutShowLinkIgnoresHoverAndClick)
{
    LinkFixture l;
    // Taken before the move, so the check does not depend on which colour the label starts with.
    const forms::OLE_COLOR before = l.f.Link.label().ForeColor();
    ui.mouseMove(l.f.Link.label(), 0, 10, 10);
    EXPECT_FALSE(l.f.Link.isHovered());
    EXPECT_EQ(l.f.Link.label().ForeColor(), before);
    // With ShowLink off the mouse move does not start the polling timer either, so there is no
    // later tick that could change the look.
    EXPECT_FALSE(l.f.Link.timer().Enabled());
    ui.click(l.f.Link.label());
    EXPECT_EQ(l.clicks, 0);
}

TEST_F(WidgoraTest, LinkHoverTurnsBlueUntilATickFindsThePointerOutside)
{
    LinkFixture l;
    l.f.Link.setShowLink(true);
    // The position given to mouseMove starts the hover, but the ticks go by this screen position.
    // It has to lie over the label before the first tick, or that tick would end the hover.
    l.cursor = {150, 210};
    ui.mouseMove(l.f.Link.label(), 0, 50, 10);
    EXPECT_TRUE(l.f.Link.isHovered());
    // Colour values hold blue in the high byte and red in the low one, so 0x00FF0000 is pure blue.
    EXPECT_EQ(l.f.Link.label().ForeColor(), 0x00FF0000u);
    EXPECT_TRUE(l.f.Link.label().font().Underline);
    EXPECT_EQ(l.f.Link.timer().Interval(), 300);
    ui.advance(300); // still over it
    EXPECT_TRUE(l.f.Link.isHovered());
    l.f.Link.setCaption("Adresse bearbeiten"); // keeps the look
    l.cursor = {400, 210};
    // The previous tick came at 300 ms, the next is due at 600. The pointer has left already, but
    // nothing notices before that tick, so at 599 the link is still blue.
    ui.advance(299);
    EXPECT_TRUE(l.f.Link.isHovered()); // blue for at most one interval
    ui.advance(1);
    EXPECT_FALSE(l.f.Link.isHovered());
    EXPECT_EQ(l.f.Link.label().ForeColor(), 0x000000u);
    EXPECT_FALSE(l.f.Link.label().font().Underline);
    EXPECT_FALSE(l.f.Link.timer().Enabled());
    EXPECT_EQ(l.f.Link.timer().Interval(), 0);
    // Click depends on ShowLink and not on the hover: it is raised here although the last tick has
    // ended the hover.
    ui.click(l.f.Link.label());
    EXPECT_EQ(l.clicks, 1);
}

TEST_F(WidgoraTest, LinkPointerOnTheEdgesCountsAsOutside)
{
    struct Case {
        ScreenPoint cursor;
        bool over;
    };
    // Both comparisons are strict on both sides: x counts as over from 101 to 199 and y from 201
    // to 219, so the first column and row are outside just like the ones past the end.
    const Case cases[] = {{{100, 210}, false}, {{101, 210}, true}, {{150, 200}, false}, {{150, 201}, true},
                          {{199, 219}, true},  {{200, 210}, false}, {{150, 220}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor.x) + "," + std::to_string(c.cursor.y));
        LinkFixture l;
        l.f.Link.setShowLink(true);
        // The move starts the hover whatever the cursor says; the tick 300 ms later then keeps or
        // ends it according to the row's screen position.
        ui.mouseMove(l.f.Link.label(), 0, 5, 5);
        l.cursor = c.cursor;
        ui.advance(300);
        EXPECT_EQ(l.f.Link.isHovered(), c.over);
        // Rows that count as over leave the hover running, so the form is unloaded while the
        // cursor and the queries that read it still exist.
        forms::Unload(l.f);
    }
}

TEST_F(WidgoraTest, LinkShowLinkOffDuringHoverEndsAtTheNextOutsideTick)
{
    LinkFixture l;
    l.f.Link.setShowLink(true);
    l.cursor = {150, 210};
    ui.mouseMove(l.f.Link.label(), 0, 5, 5);
    // Turning ShowLink off does not end a hover under way. The timer goes on polling, and the
    // first tick that finds the pointer outside restores the look.
    l.f.Link.setShowLink(false);
    ui.advance(300);
    EXPECT_TRUE(l.f.Link.isHovered());
    l.cursor = {0, 0};
    ui.advance(300);
    EXPECT_FALSE(l.f.Link.isHovered());
}

TEST_F(WidgoraTest, LinkWithoutScreenQueriesEndsTheHoverWhenThePointerStopsMoving)
{
    // A bare HostForm instead of LinkFixture, so no screen queries are installed and the control
    // has to judge by the mouse moves it has received.
    HostForm f;
    forms::Load(f);
    f.Link.setShowLink(true);
    ui.mouseMove(f.Link.label(), 0, 50, 10);
    ui.advance(300); // a move over the label since the last tick: still over it
    EXPECT_TRUE(f.Link.isHovered());
    ui.advance(300); // no move since: taken as gone
    EXPECT_FALSE(f.Link.isHovered());
    ui.mouseMove(f.Link.label(), 0, 0, 10); // the first column counts as outside
    ui.advance(300);
    EXPECT_FALSE(f.Link.isHovered());
}

TEST_F(WidgoraTest, LinkKeepsTheHoverWhileTheScreenSaysThePointerRestsOverIt)
{
    HostForm f;
    f.Move(px(40), px(30), px(600), px(400));
    forms::Load(f);
    f.Link.setShowLink(true);
    // The label spans screen pixels 50..150 x 190..210 (form at 40, 30).
    ui.setCursorPosition(forms::ScreenPixel{100, 200});
    ui.mouseMove(f.Link.label(), 0, 50, 10);
    // Five intervals without a move. In the test above the second such tick ended the hover; here
    // the screen position is known and takes precedence over the missing moves.
    for (int i = 0; i < 5; ++i)
        ui.advance(300); // no further move: the resting pointer keeps it
    EXPECT_TRUE(f.Link.isHovered());
    ui.setCursorPosition(forms::ScreenPixel{160, 200});
    ui.advance(300);
    EXPECT_FALSE(f.Link.isHovered());
    ui.setCursorPosition(std::nullopt);
}

TEST_F(WidgoraTest, LinkPersistsUnderFont)
{
    HostForm f;
    f.Link.InitProperties();
    f.Link.setShowLink(true);
    f.Link.setCaption("Mehr");
    // A changed font reaches the control only through setFont, as this is a copy.
    forms::Font big = f.Link.Font();
    big.Size = 12;
    f.Link.setFont(big);
    controls::PropertyBag bag;
    f.Link.WriteProperties(bag);
    EXPECT_EQ(bag.names(), (std::vector<std::string>{"Caption", "Font", "ShowLink"}));
    // A second form, so that what is checked can have come only from the bag. BorderStyle is not
    // in it, and its 1 is the default used when reading.
    HostForm g;
    g.Link.ReadProperties(bag);
    EXPECT_TRUE(g.Link.ShowLink());
    EXPECT_EQ(g.Link.Caption(), "Mehr");
    EXPECT_EQ(g.Link.Font().Size, 12);
    EXPECT_EQ(g.Link.BorderStyle(), 1);
}

// ---- YQLabel ---------------------------------------------------------------------

TEST_F(WidgoraTest, LabelCaptionIsTrimmedWhenSetButNotWhenLoaded)
{
    HostForm f;
    int changes = 0;
    f.Lbl.Change = [&] { ++changes; };
    // The setter trims both ends and raises Change once. ReadProperties further down does neither,
    // so stored blanks survive loading.
    f.Lbl.setCaption("  Bauleiter  ");
    EXPECT_EQ(f.Lbl.Caption(), "Bauleiter");
    EXPECT_EQ(changes, 1);
    controls::PropertyBag bag;
    bag.write("Caption", "  Polier ");
    f.Lbl.ReadProperties(bag);
    EXPECT_EQ(f.Lbl.Caption(), "  Polier ");
    EXPECT_EQ(changes, 1);
}

TEST_F(WidgoraTest, LabelClampsVertAlignAndMarginLeft)
{
    HostForm f;
    // Pairs of the value set and the value read back: anything below 0 becomes 0, anything above 2
    // becomes 2.
    const std::pair<std::int16_t, std::int16_t> vert[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}};
    for (const auto& [in, out] : vert) {
        f.Lbl.setVertAlign(in);
        EXPECT_EQ(f.Lbl.VertAlign(), out) << in;
    }
    f.Lbl.setMarginLeft(-4);
    EXPECT_EQ(f.Lbl.MarginLeft(), 0);
    f.Lbl.setMarginLeft(6);
    EXPECT_EQ(f.Lbl.MarginLeft(), 6);
    controls::PropertyBag bag;
    bag.write("VertAlign", 9);
    // Loading bypasses the setter and its clamping, so code working with VertAlign can meet values
    // outside 0 to 2.
    f.Lbl.ReadProperties(bag);
    EXPECT_EQ(f.Lbl.VertAlign(), 9); // read without clamping
}

TEST_F(WidgoraTest, LabelTextRectangleFollowsBorderAppearanceAndSize)
{
    HostForm f;
    f.Lbl.InitProperties();
    EXPECT_EQ(f.Lbl.Caption(), "Lbl");
    EXPECT_EQ(f.Lbl.textRect(), (PixelBox{0, 0, 100, 20}));
    f.Lbl.setBorderStyle(1); // three-dimensional: the edge metrics
    EXPECT_EQ(f.Lbl.textRect(), (PixelBox{3, 2, 97, 18}));
    f.Lbl.setAppearance(0); // flat: the border metrics
    EXPECT_EQ(f.Lbl.textRect(), (PixelBox{2, 1, 98, 19}));
    // The rectangle follows a resize at once, with the flat insets unchanged: 50 - 2 gives 48 and
    // 30 - 1 gives 29.
    f.Lbl.Move(f.Lbl.Left(), f.Lbl.Top(), px(50), px(30));
    EXPECT_EQ(f.Lbl.textRect(), (PixelBox{2, 1, 48, 29}));
}

TEST_F(WidgoraTest, LabelWritesOnlyValuesOffTheirDefaults)
{
    HostForm f;
    f.Lbl.InitProperties();
    controls::PropertyBag bag;
    f.Lbl.WriteProperties(bag);
    EXPECT_EQ(bag.names(), (std::vector<std::string>{"Caption", "FontSize"})); // "Lbl", and 8.25 against 8
    // Drops what the calls above recorded, so the list checked below holds just the two setters,
    // in the order they were called.
    f.Lbl.clearChanged();
    f.Lbl.setAlignment(2);
    f.Lbl.setForeColor(0x0000FF);
    EXPECT_EQ(f.Lbl.changedProperties(), (std::vector<std::string>{"Alignment", "ForeColor"}));
}

TEST_F(WidgoraTest, LabelInTheDesignerDrawsTheClassicBorder)
{
    HostForm f;
    EXPECT_TRUE(f.Lbl.usesStyle());
    // The ambient mode has to be set before ReadProperties, so that the load already runs as it
    // does in the designer.
    f.Lbl.setAmbientUserMode(false);
    f.Lbl.ReadProperties(controls::PropertyBag{});
    EXPECT_FALSE(f.Lbl.usesStyle());
}

} // namespace
} // namespace widgora::testing
