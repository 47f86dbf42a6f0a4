// The tab strip driven through the test backend: the tab collection, the
// selection by mouse, keys and code with BeforeClick and Click, the client
// area, and the access-key captions.
#include "platform/comctl/TabStrip.h"

#include "platform/base/Error.h"
#include "platform/forms/Controls.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using comctl::Tab;
using comctl::TabStrip;

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(8000, 5100); }
    TabStrip Strip{this, "Strip", {0, 0, 6735, 4635}};
    forms::CommandButton Ok{this, "Ok", {6840, 3900, 975, 315}};
};

class TabStripTest : public forms::FormsTest {
protected:
    TabStripTest()
    {
        strip.Tabs().Item(1).setCaption("&1 - Verzeichnisse");
        strip.Tabs().Add(-1, "USER", "&2 - Benutzer");
        strip.Tabs().Add(-1, "VIEW", "&3 - Anzeige");
        strip.Tabs().Add(-1, "PRINT", "&4 - Druck");
        forms::Load(host);
        host.Show();
        strip.BeforeClick = [this](bool& cancel) {
            events.push_back("BeforeClick " + std::to_string(strip.selectedIndex()));
            cancel = cancelNext;
        };
        strip.Click = [this] { events.push_back("Click " + std::to_string(strip.selectedIndex())); };
    }
    ~TabStripTest() override { forms::Unload(host); }

    void clickTab(std::int32_t i)
    {
        // Tabs lie side by side along the top; find the centre of tab i.
        for (int x = 0; x < strip.clientWidth(); ++x) {
            Tab* t = strip.HitTest(x * 15.0, 10 * 15.0);
            if (t && t->Index() == i) {
                int right = x;
                while (strip.HitTest((right + 1) * 15.0, 10 * 15.0) == t)
                    ++right;
                ui.mouseDown(strip, forms::vbLeftButton, (x + right) / 2, 10);
                ui.mouseUp(strip, forms::vbLeftButton, (x + right) / 2, 10);
                return;
            }
        }
        ADD_FAILURE() << "tab " << i << " not found";
    }

    Host host;
    TabStrip& strip = host.Strip;
    std::vector<std::string> events;
    bool cancelNext = false;
};

TEST(TabStripNew, HasOneSelectedTabAsPlacedAtDesignTime)
{
    forms::TestBackend ui;
    Host host;
    ASSERT_EQ(host.Strip.Tabs().Count(), 1);
    EXPECT_EQ(host.Strip.Tabs().Item(1).Caption(), "Tab1");
    EXPECT_EQ(host.Strip.selectedIndex(), 1);
    host.Strip.Tabs().Clear();
    EXPECT_EQ(host.Strip.SelectedItem(), nullptr);
    EXPECT_EQ(host.Strip.selectedIndex(), 0);
    host.Strip.Tabs().Add(-1, "A", "Erster");
    EXPECT_EQ(host.Strip.selectedIndex(), 1);  // the first tab of an empty strip
}

TEST_F(TabStripTest, TabsKeepOrderKeysAndTags)
{
    auto& tabs = strip.Tabs();
    ASSERT_EQ(tabs.Count(), 4);
    Tab& ins = tabs.Add(2, "INS", "Eingefügt");
    EXPECT_EQ(ins.Index(), 2);
    EXPECT_EQ(tabs.Item(3).Key(), "USER");
    EXPECT_EQ(tabs.Item("PRINT").Index(), 5);
    tabs.Item(1).Tag = "Seite 1";
    EXPECT_EQ(tabs.Item(1).Tag, "Seite 1");
    struct Case {
        const char* what;
        std::function<void()> act;
        int error;
    } cases[] = {
        {"index 0", [&] { tabs.Item(0); }, 35600},
        {"past the end", [&] { tabs.Item(6); }, 35600},
        {"unknown key", [&] { tabs.Item("NONE"); }, 35601},
        {"key used twice", [&] { tabs.Add(-1, "USER", "x"); }, 35602},
        {"insert beyond the end", [&] { tabs.Add(8, "", "x"); }, 35600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.act();
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(TabStripTest, ClickingATabRaisesBeforeClickOnTheOldAndClickOnTheNew)
{
    clickTab(3);
    EXPECT_EQ(strip.selectedIndex(), 3);
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeClick 1", "Click 3"}));
    events.clear();
    clickTab(3);  // the selected tab again: nothing changes
    EXPECT_TRUE(events.empty());
    clickTab(1);
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeClick 3", "Click 1"}));
}

TEST_F(TabStripTest, CancelInBeforeClickKeepsTheSelectedTab)
{
    cancelNext = true;
    clickTab(2);
    EXPECT_EQ(strip.selectedIndex(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeClick 1"}));
}

TEST_F(TabStripTest, KeysSwitchTabsWhileTheStripHasTheFocus)
{
    ui.setFocus(strip);
    struct Step {
        std::int16_t key;
        std::int16_t shift;
        std::int32_t selected;
    } steps[] = {
        {forms::vbKeyTab, forms::vbCtrlMask, 2},
        {forms::vbKeyTab, forms::vbCtrlMask, 3},
        {forms::vbKeyPageDown, forms::vbCtrlMask, 4},
        {forms::vbKeyTab, forms::vbCtrlMask, 1},  // wraps round
        {forms::vbKeyTab, forms::vbCtrlMask | forms::vbShiftMask, 4},
        {forms::vbKeyPageUp, forms::vbCtrlMask, 3},
        {forms::vbKeyLeft, 0, 2},
        {forms::vbKeyHome, 0, 1},
        {forms::vbKeyLeft, 0, 1},  // no wrap with arrows
        {forms::vbKeyEnd, 0, 4},
        {forms::vbKeyRight, 0, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.key) + "/" + std::to_string(s.shift));
        const std::int32_t before = strip.selectedIndex();
        events.clear();
        ui.press(strip, s.key, s.shift);
        EXPECT_EQ(strip.selectedIndex(), s.selected);
        EXPECT_EQ(events.size(), before == s.selected ? 0u : 2u);
        // Ctrl+Tab switches the page; the focus stays on the strip.
        EXPECT_EQ(host.ActiveControl(), &strip);
    }
}

TEST_F(TabStripTest, SelectingFromCodeRaisesTheEventsAndRemovalSelectsANeighbour)
{
    strip.Tabs().Item("VIEW").setSelected(true);
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeClick 1", "Click 3"}));
    events.clear();
    strip.Tabs().Item(1).setSelected(false);  // ignored
    EXPECT_EQ(strip.selectedIndex(), 3);
    strip.Tabs().Remove(3);
    EXPECT_EQ(strip.SelectedItem()->Key(), "PRINT");  // now at the removed tab's place
    strip.Tabs().Remove("PRINT");
    EXPECT_EQ(strip.SelectedItem()->Key(), "USER");  // the last one
    EXPECT_TRUE(events.empty());
}

TEST_F(TabStripTest, ClientAreaLiesBelowTheTabsInsideTheFrame)
{
    strip.Move(120, 60, 6735, 4635);
    const double tabsBottom = strip.Top() + strip.tabRowHeightPixels() * 15.0;
    EXPECT_EQ(strip.ClientLeft(), 120 + 4 * 15.0);
    EXPECT_GT(strip.ClientTop(), tabsBottom);
    EXPECT_LT(strip.ClientTop(), tabsBottom + 100);
    EXPECT_EQ(strip.ClientWidth(), 6735 - 8 * 15.0);
    EXPECT_EQ(strip.ClientTop() + strip.ClientHeight(), 60 + 4635 - 4 * 15.0);
    // A larger font makes the tabs taller and the client area smaller.
    const double before = strip.ClientHeight();
    forms::Font f = strip.font();
    f.Name = "Arial";  // an outline font: every size exists
    f.Size = 12;
    strip.setFont(f);
    EXPECT_LT(strip.ClientHeight(), before);
    // A strip too small for its frame has an empty client area.
    strip.Move(0, 0, 60, 60);
    EXPECT_EQ(strip.ClientWidth(), 0);
    EXPECT_EQ(strip.ClientHeight(), 0);
}

TEST_F(TabStripTest, AccessKeyMarkIsNotDrawnButUnderlinesItsCharacter)
{
    // "&V" takes the room of "V": the mark itself is not drawn.
    strip.Tabs().Clear();
    strip.Tabs().Add(-1, {}, "&Verzeichnisse");
    strip.Tabs().Add(-1, {}, "Verzeichnisse");
    auto widthOf = [&](std::int32_t i) {
        int w = 0;
        for (int x = 0; x < strip.clientWidth(); ++x)
            if (strip.HitTest(x * 15.0, 12 * 15.0) == &strip.Tabs().Item(i))
                ++w;
        return w;
    };
    // The selected tab stands 2 pixels wider on each side and covers 2
    // pixels of its neighbour.
    EXPECT_EQ(widthOf(1) - 4, widthOf(2) + 2);
    // The marked tab shows an underline: a row of dark pixels below the text
    // that the unmarked caption does not have.
    auto dark = [&](const std::string& caption) {
        strip.Tabs().Item(1).setCaption(caption);
        gfx::Image img(strip.clientWidth(), strip.clientHeight());
        auto canvas = gfx::createImageCanvas(img, 96);
        strip.paint(*canvas);
        int count = 0;
        for (int y = 2; y < strip.tabRowHeightPixels(); ++y)
            for (int x = 4; x < 90; ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) < 0x404040)
                    ++count;
        return count;
    };
    const int plain = dark("Verzeichnisse");
    const int marked = dark("&Verzeichnisse");
    EXPECT_GT(marked, plain);
}

TEST_F(TabStripTest, TabsWiderThanTheStripScrollWithArrowsAndTheSelectedTabComesIntoView)
{
    // The position window's eight pages in a strip narrower than their row.
    const char* const texts[] = {"Allgemein", "Vorgänger", "Beschriftung", "Text",
                                 "LV Positionen", "Regelwerk", "Pläne", "Notizen"};
    strip.Tabs().Clear();
    for (int i = 0; i < 8; ++i)
        strip.Tabs().Add(-1, {}, "&" + std::to_string(i + 1) + " - " + texts[i]);
    strip.Move(0, 0, 6000, 4635);
    ASSERT_TRUE(strip.scrollArrowsShown());
    const forms::PixelRect left = strip.scrollArrowRect(false), right = strip.scrollArrowRect(true);
    EXPECT_LE(right.right, strip.clientWidth());
    EXPECT_EQ(left.right, right.left);
    // The arrows are no tab.
    EXPECT_EQ(strip.HitTest((left.left + 2) * 15.0, (left.top + 4) * 15.0), nullptr);
    auto lastTabReachable = [&] {
        for (int x = 0; x < left.left; ++x)
            if (strip.HitTest(x * 15.0, 12 * 15.0) == &strip.Tabs().Item(8))
                return true;
        return false;
    };
    EXPECT_FALSE(lastTabReachable());

    // The right arrow scrolls one tab at a time until the last tab fits, the
    // left one back to the first; neither changes the selection.
    events.clear();
    auto clickRight = [&] {
        ui.mouseDown(strip, forms::vbLeftButton, right.left + 3, right.top + 4);
        ui.mouseUp(strip, forms::vbLeftButton, right.left + 3, right.top + 4);
    };
    for (std::int32_t expected = 2; expected <= 8; ++expected) {
        clickRight();
        if (strip.firstVisibleTab() != expected)
            break;
    }
    const std::int32_t end = strip.firstVisibleTab();
    EXPECT_GT(end, 1);
    EXPECT_LT(end, 8);
    EXPECT_TRUE(lastTabReachable());
    clickRight();
    EXPECT_EQ(strip.firstVisibleTab(), end);  // nothing more to scroll
    for (int i = 0; i < 10; ++i)
        ui.mouseDown(strip, forms::vbLeftButton, left.left + 3, left.top + 4);
    EXPECT_EQ(strip.firstVisibleTab(), 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(strip.selectedIndex(), 1);

    // Selecting the last tab by key or code scrolls it into view, the first
    // one scrolls back.
    ui.setFocus(strip);
    ui.press(strip, forms::vbKeyEnd, 0);
    EXPECT_EQ(strip.selectedIndex(), 8);
    EXPECT_TRUE(lastTabReachable());
    strip.setSelectedItem(strip.Tabs().Item(1));
    EXPECT_EQ(strip.firstVisibleTab(), 1);
    EXPECT_EQ(strip.HitTest(10 * 15.0, 12 * 15.0), &strip.Tabs().Item(1));

    // Nothing of the tabs is painted over the arrows.
    gfx::Image img(strip.clientWidth(), strip.clientHeight());
    auto canvas = gfx::createImageCanvas(img, 96);
    strip.paint(*canvas);
    const std::uint32_t face = img.pixel(left.left + 3, left.top + 3) & 0xFFFFFF;
    EXPECT_EQ(img.pixel(right.right - 4, right.top + 3) & 0xFFFFFF, face);

    // A strip wide enough shows all tabs without arrows, from the first.
    strip.Tabs().Item(8).setSelected(true);
    strip.Move(0, 0, 20000, 4635);
    EXPECT_FALSE(strip.scrollArrowsShown());
    EXPECT_EQ(strip.firstVisibleTab(), 1);
    EXPECT_EQ(strip.HitTest(10 * 15.0, 12 * 15.0), &strip.Tabs().Item(1));
    bool lastFound = false;
    for (int x = 0; x < strip.clientWidth(); ++x)
        lastFound = lastFound || strip.HitTest(x * 15.0, 12 * 15.0) == &strip.Tabs().Item(8);
    EXPECT_TRUE(lastFound);
}

} // namespace
