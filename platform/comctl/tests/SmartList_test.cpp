// The side-panel picture list: its entry collection and errors, clicks
// through the test backend, the groups that host item lists, and what the
// rows paint (pictures, hover, selection, back style), and the scrolling of
// a group list whose groups do not fit.
#include "platform/forms/Hosting.h"
#include "platform/comctl/SmartList.h"

#include "platform/base/testing/ErrorNumber.h"
#include "platform/comctl/ImageList.h"
#include "platform/forms/Input.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <string>
#include <vector>

namespace {

using comctl::SmartList;
using comctl::SmartListEntry;

class Host : public forms::Form {
public:
    Host() : Form("Host") {
        setClientSize(6000, 9000);
        Panel.setBackColor(0x00FFEEDD);
        Kids.add(0, {0, 0, 2400, 1000});
        Kids.add(1, {0, 0, 2400, 1000});
    }
    forms::PictureBox Panel{this, "Panel", {0, 0, 3000, 9000}};
    SmartList Groups{&Panel, "Groups", {0, 0, 3000, 9000}};
    forms::ControlArray<SmartList> Kids{&Panel, "Kids"};
};

class SmartListTest : public forms::FormsTest {
protected:
    // Three items in one list, two groups hosting Kids(0) and Kids(1).
    void fill() {
        for (int k = 0; k < 2; ++k) {
            auto& g = host.Groups.Add(0, "G" + std::to_string(k), "Gruppe " + std::to_string(k), SmartList::kKindGroup);
            g.setValue(base::Variant("Kids(" + std::to_string(k) + ")"));
            for (int i = 1; i <= 3; ++i) {
                std::string key = "G" + std::to_string(k) + "_0" + std::to_string(i);
                host.Kids(static_cast<std::int16_t>(k)).Add(0, key, "Eintrag " + key, SmartList::kKindItem, "P" + key);
            }
        }
        host.Groups.Arrange();
    }
    // Press and release the left button at the middle of the entry's row.
    void klick(SmartList& list, SmartListEntry& e) {
        gfx::Rect r = list.EntryRect(e);
        ASSERT_FALSE(r.isEmpty()) << e.Key();
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        ui.mouseDown(list, forms::vbLeftButton, x, y);
        ui.mouseUp(list, forms::vbLeftButton, x, y);
    }
    // The control's picture as it paints now.
    gfx::Image bild(SmartList& list) {
        gfx::Image image(list.clientWidth(), list.clientHeight(), 0x000000);
        auto cv = gfx::createImageCanvas(image);
        list.OnPaint(*cv, {0, 0, list.clientWidth(), list.clientHeight()});
        return image;
    }
    Host host;
};

TEST_F(SmartListTest, EntriesByKeyAndPositionAndTheCollectionErrors) {
    auto& l = host.Kids(0);
    auto& a = l.Add(0, "A", "Erster", SmartList::kKindItem, "pa");
    auto& b = l.Add(0, "B", "Zweiter", SmartList::kKindItem);
    l.Add(0, "", "ohne Schlüssel", SmartList::kKindItem);
    l.Add(0, "", "noch einer", SmartList::kKindItem);  // empty keys may repeat
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(&l.Entry("B"), &b);
    EXPECT_EQ(&l.Entry(1), &a);
    EXPECT_EQ(b.Index(), 2);
    EXPECT_EQ(a.PictureKey(), "pa");
    EXPECT_TRUE(a.Visible());
    EXPECT_TRUE(a.Enabled());
    struct Fall {
        const char* name;
        std::function<void()> call;
        int error;
    };
    const Fall faelle[] = {
        {"key used twice", [&] { l.Add(0, "A", "x", SmartList::kKindItem); }, 35602},
        {"unknown key", [&] { l.Entry("Z"); }, 35601},
        {"empty key", [&] { l.Entry(std::string()); }, 35601},
        {"position 0", [&] { l.Entry(0); }, 35600},
        {"position past the end", [&] { l.Entry(5); }, 35600},
        {"placement other than the end", [&] { l.Add(1, "C", "x", SmartList::kKindItem); }, 35600},
        {"back style 2", [&] { l.setBackStyle(2); }, 380},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(base::test::errorNumberOf(f.call), f.error);
    }
    EXPECT_EQ(l.Count(), 4);
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
    EXPECT_FALSE(l.exists("A"));
    EXPECT_EQ(l.SelectedEntry(), nullptr);
}

TEST_F(SmartListTest, LeftClickOnAnEnabledRowSelectsItAndRaisesEntryClick) {
    fill();
    forms::Load(host);
    auto& l = host.Kids(0);
    std::vector<std::string> geklickt;
    l.EntryClick = [&](SmartListEntry& e) { geklickt.push_back(e.Key()); };
    int stockClicks = 0;
    l.Click = [&] { ++stockClicks; };

    klick(l, l.Entry(2));
    EXPECT_EQ(geklickt, (std::vector<std::string>{"G0_02"}));
    EXPECT_EQ(l.SelectedEntry(), &l.Entry(2));
    EXPECT_EQ(stockClicks, 1);

    // Pressed on one row, released on another: no entry click.
    gfx::Rect r1 = l.EntryRect(l.Entry(1)), r3 = l.EntryRect(l.Entry(3));
    ui.mouseDown(l, forms::vbLeftButton, 10, r1.top + 5);
    ui.mouseUp(l, forms::vbLeftButton, 10, r3.top + 5);
    // A disabled entry, the right button and a disabled list give none either.
    l.Entry(1).setEnabled(false);
    klick(l, l.Entry(1));
    ui.mouseDown(l, forms::vbRightButton, 10, r3.top + 5);
    ui.mouseUp(l, forms::vbRightButton, 10, r3.top + 5);
    l.setEnabled(false);
    klick(l, l.Entry(3));
    EXPECT_EQ(geklickt, (std::vector<std::string>{"G0_02"}));
    l.setEnabled(true);
    klick(l, l.Entry(3));
    EXPECT_EQ(geklickt, (std::vector<std::string>{"G0_02", "G0_03"}));

    // A stock Click that rebuilds the list takes the entry click with it,
    // even where a new entry takes the old one's place.
    l.Click = [&] {
        l.Clear();
        for (int i = 1; i <= 3; ++i) l.Add(0, "neu" + std::to_string(i), "Neu", SmartList::kKindItem);
    };
    klick(l, l.Entry(2));
    EXPECT_EQ(geklickt, (std::vector<std::string>{"G0_02", "G0_03"}));
    EXPECT_EQ(l.SelectedEntry(), nullptr);
}

TEST_F(SmartListTest, AHiddenEntryGivesItsRowToTheNextAndKeepsThePositions) {
    fill();
    forms::Load(host);
    auto& l = host.Kids(0);
    gfx::Rect zweite = l.EntryRect(l.Entry(2));
    double hoch = l.PreferredHeight();
    l.Entry(2).setVisible(false);
    EXPECT_TRUE(l.EntryRect(l.Entry(2)).isEmpty());
    EXPECT_EQ(l.EntryRect(l.Entry(3)), zweite);
    EXPECT_EQ(l.Entry(3).Index(), 3);
    EXPECT_LT(l.PreferredHeight(), hoch);
    std::string geklickt;
    l.EntryClick = [&](SmartListEntry& e) { geklickt = e.Key(); };
    klick(l, l.Entry(3));
    EXPECT_EQ(geklickt, "G0_03");
}

TEST_F(SmartListTest, GroupsHostTheirListsUnderTheHeaderAndCollapseOnClick) {
    fill();
    forms::Load(host);
    auto& g = host.Groups;
    auto& k0 = host.Kids(0);
    auto& k1 = host.Kids(1);
    const double tpp = forms::Screen().TwipsPerPixelY();
    gfx::Rect h0 = g.EntryRect(g.Entry(1));
    EXPECT_TRUE(k0.Visible());
    EXPECT_DOUBLE_EQ(k0.Top(), g.Top() + h0.bottom * tpp);
    EXPECT_DOUBLE_EQ(k0.Height(), k0.PreferredHeight());
    EXPECT_LT(k0.Width(), g.Width());
    // The second group's header follows the first group's list.
    gfx::Rect h1 = g.EntryRect(g.Entry(2));
    EXPECT_GE(h1.top * tpp, k0.Top() + k0.Height() - g.Top());
    EXPECT_GT(k1.Top(), k0.Top() + k0.Height());

    std::vector<std::string> geklickt;
    g.EntryClick = [&](SmartListEntry& e) { geklickt.push_back(e.Key()); };
    klick(g, g.Entry(1));
    EXPECT_FALSE(g.Entry(1).Expanded());
    EXPECT_FALSE(k0.Visible());
    EXPECT_LT(k1.Top(), g.Top() + h1.top * tpp);  // moved up into the free room
    klick(g, g.Entry(1));
    EXPECT_TRUE(k0.Visible());
    EXPECT_EQ(geklickt, (std::vector<std::string>{"G0", "G0"}));

    // A disabled group neither toggles nor reports; a hidden one hides its list.
    g.Entry(2).setEnabled(false);
    klick(g, g.Entry(2));
    EXPECT_TRUE(g.Entry(2).Expanded());
    EXPECT_EQ(geklickt.size(), 2u);
    g.Entry(2).setVisible(false);
    EXPECT_FALSE(k1.Visible());
    g.Entry(2).setVisible(true);
    EXPECT_TRUE(k1.Visible());
    // A narrower group list: the lists follow in width and in height.
    EXPECT_EQ(k0.CaptionLines(k0.Entry(1)), (std::vector<std::string>{"Eintrag G0_01"}));
    g.setWidth(1200);
    EXPECT_DOUBLE_EQ(k0.Width(), 1200 - 2 * 3 * forms::Screen().TwipsPerPixelX());
    EXPECT_DOUBLE_EQ(k0.Height(), k0.PreferredHeight());
    EXPECT_EQ(k0.CaptionLines(k0.Entry(1)), (std::vector<std::string>{"Eintrag", "G0_01"}));  // wrapped now
    EXPECT_GT(k1.Top(), k0.Top() + k0.Height());
    // A value that names no control hosts nothing.
    auto& frei = g.Add(0, "G9", "Ohne Liste", SmartList::kKindGroup);
    frei.setValue(base::Variant("Fehlt(3)"));
    klick(g, frei);
    EXPECT_TRUE(frei.Expanded());
}

// The lists that visible group entries host are the list's to place: it
// says so of them (also through the forms runtime's question), of nothing
// else, and no longer of a hidden group's.
TEST_F(SmartListTest, SaysWhichControlsItsGroupsHost) {
    fill();
    forms::Load(host);
    auto& g = host.Groups;
    EXPECT_TRUE(forms::hostsControl(g, host.Kids(0)));
    EXPECT_TRUE(forms::hostsControl(g, host.Kids(1)));
    EXPECT_FALSE(forms::hostsControl(g, host.Panel));
    EXPECT_FALSE(forms::hostsControl(g, g));
    EXPECT_FALSE(forms::hostsControl(host.Kids(0), host.Kids(1)));
    EXPECT_FALSE(forms::hostsControl(host.Panel, host.Kids(0)));
    g.Entry(2).setVisible(false);
    EXPECT_FALSE(forms::hostsControl(g, host.Kids(1)));
    EXPECT_TRUE(forms::hostsControl(g, host.Kids(0)));
}

TEST_F(SmartListTest, RowsPaintPicturesHoverAndSelection) {
    comctl::ImageList bilder;
    gfx::Image rot(32, 32, gfx::rgb(255, 0, 0));
    bilder.listImages().Add(base::Variant(), base::Variant("PG0_01"), rot);
    auto& l = host.Kids(0);
    l.setImageList(&bilder);
    fill();
    forms::Load(host);
    gfx::Rect r1 = l.EntryRect(l.Entry(1));
    gfx::Rect r2 = l.EntryRect(l.Entry(2));
    // The picture of entry 1 sits at the row's left; entry 2 has none.
    int py = (r1.top + r1.bottom) / 2;
    gfx::Image vorher = bild(l);
    EXPECT_EQ(vorher.pixel(20, py), gfx::rgb(255, 0, 0));
    EXPECT_NE(vorher.pixel(20, (r2.top + r2.bottom) / 2), gfx::rgb(255, 0, 0));
    // Hover and selection paint the row's free right part.
    const int fx = l.clientWidth() - 8, fy = r2.top + 3;
    gfx::Color ruhig = vorher.pixel(fx, fy);
    ui.mouseMove(l, 0, 10, (r2.top + r2.bottom) / 2);
    EXPECT_EQ(l.HotEntry(), &l.Entry(2));
    gfx::Color hover = bild(l).pixel(fx, fy);
    EXPECT_NE(hover, ruhig);
    klick(l, l.Entry(2));
    gfx::Color gewaehlt = bild(l).pixel(fx, fy);
    EXPECT_NE(gewaehlt, ruhig);
    EXPECT_NE(gewaehlt, hover);
    ui.mouseMove(l, 0, 10, l.clientHeight() - 1);  // below the rows
    EXPECT_EQ(l.HotEntry(), nullptr);
}

TEST_F(SmartListTest, LongCaptionsWrapAndTheRowGrowsUpToThreeLines) {
    auto& l = host.Kids(0);
    l.setWidth(1500);  // 100 pixels: about 50 beside the picture
    auto& kurz = l.Add(0, "k", "Kurz", SmartList::kKindItem);
    auto& wort = l.Add(0, "w", "SiGe-Dokumenteverwaltung", SmartList::kKindItem);
    auto& lang = l.Add(0, "l", "Allgemeine Änderungsprotokolle", SmartList::kKindItem);
    std::string viele, mehr;
    for (int i = 0; i < 10; ++i) viele += "Wort ";
    for (int i = 0; i < 30; ++i) mehr += "Wort ";
    auto& zehn = l.Add(0, "z", viele, SmartList::kKindItem);
    auto& dreissig = l.Add(0, "d", mehr, SmartList::kKindItem);
    forms::Load(host);
    const int hKurz = l.EntryRect(kurz).height();
    // Lines break between words and after a hyphen; a word wider than the
    // line stays whole (the drawing cuts it at the edge).
    EXPECT_EQ(l.CaptionLines(wort), (std::vector<std::string>{"SiGe-", "Dokumenteverwaltung"}));
    EXPECT_EQ(l.CaptionLines(lang), (std::vector<std::string>{"Allgemeine", "Änderungsprotokolle"}));
    EXPECT_GT(l.EntryRect(zehn).height(), hKurz);
    EXPECT_EQ(l.EntryRect(dreissig).height(), l.EntryRect(zehn).height());  // both at the limit
    // A wide list shows the short caption in one row of the same height.
    l.setWidth(6000);
    EXPECT_EQ(l.EntryRect(kurz).height(), hKurz);
    EXPECT_EQ(l.EntryRect(wort).height(), hKurz);
}

TEST_F(SmartListTest, ToolTipFollowsTheHoveredEntry) {
    fill();
    forms::Load(host);
    auto& l = host.Kids(0);
    l.Entry(1).setToolTipText("erster");
    l.Entry(2).setToolTipText(" ");
    gfx::Rect r1 = l.EntryRect(l.Entry(1)), r2 = l.EntryRect(l.Entry(2));
    ui.mouseMove(l, 0, 10, r1.top + 5);
    EXPECT_EQ(l.ToolTipText(), "erster");
    ui.mouseMove(l, 0, 10, r2.top + 5);
    EXPECT_EQ(l.ToolTipText(), " ");
    ui.mouseMove(l, 0, 10, l.clientHeight() - 1);
    EXPECT_EQ(l.ToolTipText(), "");
    // Leaving the list puts the hover light out.
    ui.mouseMove(l, 0, 10, r1.top + 5);
    ui.mouseLeave(l);
    EXPECT_EQ(l.ToolTipText(), "");
}

TEST_F(SmartListTest, BackStyleZeroPaintsTheContainersColour) {
    auto& l = host.Kids(0);
    forms::Load(host);
    l.setBackColor(0x0000FF00);
    EXPECT_EQ(bild(l).pixel(2, 2), gfx::rgb(0, 255, 0));
    l.setBackStyle(0);
    EXPECT_EQ(bild(l).pixel(2, 2), gfx::Color(0x00FFEEDD));
}

// ---------------------------------------------------------------- scrolling

// The two groups of fill() in a group list too short for them.
class SmartListScrollTest : public SmartListTest {
protected:
    void SetUp() override {
        fill();
        forms::Load(host);
        voll = static_cast<int>(std::lround(host.Groups.PreferredHeight() / tpp));
        host.Groups.setHeight(160 * tpp);
        ASSERT_GT(voll, 200);  // the content is well taller than the list
    }
    SmartList& g() { return host.Groups; }
    int barW() const { return forms::GetSystemMetrics(forms::SM_CXVSCROLL); }
    // The largest offset: the content's bottom at the client's bottom.
    int most() { return static_cast<int>(std::lround(g().PreferredHeight() / tpp)) - g().clientHeight(); }
    void wheel(forms::Component& c, int delta) { forms::input::mouseWheel(c, delta, 0, 10, 10); }
    void press(int x, int y) {
        ui.mouseDown(g(), forms::vbLeftButton, x, y);
        ui.mouseUp(g(), forms::vbLeftButton, x, y);
    }
    const double tpp = forms::Screen().TwipsPerPixelY();
    int voll = 0;
};

TEST_F(SmartListScrollTest, OverflowShowsTheBarAndTheHostedListsKeepOutOfIt) {
    auto& k0 = host.Kids(0);
    EXPECT_TRUE(g().hasScrollBar());
    EXPECT_EQ(g().scrollOffset(), 0);
    const double tppX = forms::Screen().TwipsPerPixelX();
    EXPECT_DOUBLE_EQ(k0.Width(), g().Width() - (2 * 3 + barW()) * tppX);
    EXPECT_DOUBLE_EQ(k0.Height(), k0.PreferredHeight());
    EXPECT_FALSE(k0.hasScrollBar());  // a hosted list is as tall as its content
    EXPECT_EQ(g().EntryRect(g().Entry(1)).right, g().clientWidth() - barW());
    // The bar takes no entry clicks; its column paints the bar.
    const int barX = g().clientWidth() - barW() / 2;
    const int headerY = (g().EntryRect(g().Entry(1)).top + g().EntryRect(g().Entry(1)).bottom) / 2;
    EXPECT_EQ(g().EntryAt(barX, headerY), nullptr);
    EXPECT_EQ(g().EntryAt(10, headerY), &g().Entry(1));
    gfx::Image mitBalken = bild(g());

    // Tall enough again: no bar, the full width, the same rows.
    g().setHeight((voll + 10) * tpp);
    EXPECT_FALSE(g().hasScrollBar());
    EXPECT_DOUBLE_EQ(k0.Width(), g().Width() - 2 * 3 * tppX);
    EXPECT_EQ(g().EntryRect(g().Entry(1)).right, g().clientWidth());
    EXPECT_EQ(g().EntryAt(barX, headerY), &g().Entry(1));
    gfx::Image ohne = bild(g());
    EXPECT_NE(mitBalken.pixel(barX, headerY), ohne.pixel(barX, headerY));
    EXPECT_NE(mitBalken.pixel(barX, 100), ohne.pixel(barX, 100));
    EXPECT_EQ(mitBalken.pixel(20, headerY), ohne.pixel(20, headerY));
    // Exactly as tall as the content still fits.
    g().setHeight(voll * tpp);
    EXPECT_FALSE(g().hasScrollBar());
    g().setHeight((voll - 1) * tpp);
    EXPECT_TRUE(g().hasScrollBar());
}

TEST_F(SmartListScrollTest, WheelAndBarClicksScrollAndClampAtBothEnds) {
    const int step = g().EntryRect(g().Entry(1)).height();  // one line: a header's height
    const int h = g().clientHeight(), x = g().clientWidth() - barW() / 2;
    const int page = h - step;
    ASSERT_GT(most(), 3 * step);
    struct Fall {
        const char* name;
        std::function<void()> action;
        int offset;
    };
    const Fall faelle[] = {
        {"down arrow", [&] { press(x, h - 2); }, step},
        {"again", [&] { press(x, h - 2); }, 2 * step},
        {"up arrow", [&] { press(x, 2); }, step},
        {"up arrow at the top", [&] { press(x, 2); press(x, 2); }, 0},
        {"wheel down one notch", [&] { wheel(g(), -120); }, 3 * step},
        {"wheel up two notches", [&] { wheel(g(), 240); }, 0},
        {"track below the thumb", [&] { press(x, h - barW() - 2); }, std::min(page, most())},
        {"track below, many times", [&] { for (int i = 0; i < 10; ++i) press(x, h - barW() - 2); }, most()},
        {"down arrow at the bottom", [&] { press(x, h - 2); }, most()},
        {"wheel down at the bottom", [&] { wheel(g(), -360); }, most()},
        {"track above the thumb", [&] { press(x, barW() + 1); }, std::max(0, most() - page)},
        {"wheel up far", [&] { wheel(g(), 1200); }, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        f.action();
        EXPECT_EQ(g().scrollOffset(), f.offset);
    }
    // At the bottom the content's last pixel row is the client's last one.
    wheel(g(), -1200);
    EXPECT_EQ(static_cast<int>(std::lround(g().PreferredHeight() / tpp)) - g().scrollOffset(), h);

    // Dragging the thumb: to the bottom of the track, then back to the top.
    wheel(g(), 1200);
    ui.mouseDown(g(), forms::vbLeftButton, x, barW() + 2);
    ui.mouseMove(g(), forms::vbLeftButton, x, h + 50);
    EXPECT_EQ(g().scrollOffset(), most());
    ui.mouseMove(g(), forms::vbLeftButton, x, -50);
    EXPECT_EQ(g().scrollOffset(), 0);
    ui.mouseMove(g(), forms::vbLeftButton, x, barW() + 12);  // ten pixels down the track
    const int mitte = g().scrollOffset();
    EXPECT_GT(mitte, 0);
    EXPECT_LT(mitte, most());
    ui.mouseUp(g(), forms::vbLeftButton, x, barW() + 12);
    ui.mouseMove(g(), 0, x, h - barW() - 1);  // released: the thumb stays
    EXPECT_EQ(g().scrollOffset(), mitte);
}

TEST_F(SmartListScrollTest, HostedListsMoveWithTheOffsetAndHitTestsFindTheScrolledEntries) {
    auto& k0 = host.Kids(0);
    auto& k1 = host.Kids(1);
    const double top0 = k0.Top(), top1 = k1.Top();
    const gfx::Rect h1 = g().EntryRect(g().Entry(2));
    wheel(g(), -120);
    const int d = g().scrollOffset();
    ASSERT_GT(d, 0);
    EXPECT_DOUBLE_EQ(k0.Top(), top0 - d * tpp);
    EXPECT_DOUBLE_EQ(k1.Top(), top1 - d * tpp);
    EXPECT_TRUE(k0.Visible());
    const gfx::Rect jetzt = g().EntryRect(g().Entry(2));
    EXPECT_EQ(jetzt.top, h1.top - d);
    EXPECT_EQ(jetzt.height(), h1.height());
    const int mitte = (jetzt.top + jetzt.bottom) / 2;
    EXPECT_EQ(g().EntryAt(10, mitte), &g().Entry(2));
    EXPECT_NE(g().EntryAt(10, h1.top + 2), &g().Entry(2));  // the unscrolled place shows something else
    // Scrolled past the first header: its list stands partly above the top.
    wheel(g(), -1200);
    EXPECT_LT(k0.Top(), 0);
    EXPECT_DOUBLE_EQ(k1.Top(), top1 - g().scrollOffset() * tpp);
    EXPECT_EQ(g().EntryAt(10, g().EntryRect(g().Entry(1)).top + 2), nullptr);  // above the client: nothing shows there
    EXPECT_EQ(g().EntryAt(10, g().clientHeight()), nullptr);
    // A click on the scrolled header collapses that group.
    std::string geklickt;
    g().EntryClick = [&](SmartListEntry& e) { geklickt = e.Key(); };
    if (g().EntryRect(g().Entry(2)).top >= 0) {
        klick(g(), g().Entry(2));
        EXPECT_EQ(geklickt, "G1");
        EXPECT_FALSE(g().Entry(2).Expanded());
    } else {
        ADD_FAILURE() << "the second header is off screen at the bottom";
    }
}

TEST_F(SmartListScrollTest, CollapsingResizingAndChangingEntriesClampTheOffset) {
    wheel(g(), -1200);
    const int unten = g().scrollOffset();
    ASSERT_EQ(unten, most());
    // The second group collapses: less content, the offset follows its end.
    g().Entry(2).setExpanded(false);
    EXPECT_LT(g().scrollOffset(), unten);
    EXPECT_EQ(g().scrollOffset(), std::max(0, most()));
    EXPECT_FALSE(host.Kids(1).Visible());
    // Taller: less to scroll.
    g().Entry(2).setExpanded(true);
    wheel(g(), -1200);
    const int vorher = g().scrollOffset();
    g().setHeight(220 * tpp);
    EXPECT_EQ(g().scrollOffset(), vorher - 60);
    EXPECT_DOUBLE_EQ(host.Kids(1).Top(), g().Top() + (g().EntryRect(g().Entry(2)).bottom) * tpp);
    // Both collapsed: everything fits, no bar, nothing scrolled, the lists at the full width.
    g().Entry(1).setExpanded(false);
    g().Entry(2).setExpanded(false);
    EXPECT_FALSE(g().hasScrollBar());
    EXPECT_EQ(g().scrollOffset(), 0);
    EXPECT_EQ(g().EntryRect(g().Entry(1)).top, 0);
    g().Entry(1).setExpanded(true);
    EXPECT_DOUBLE_EQ(host.Kids(0).Top(), g().Top() + g().EntryRect(g().Entry(1)).bottom * tpp);
    // Entries removed: nothing to scroll.
    g().Entry(2).setExpanded(true);
    wheel(g(), -1200);
    EXPECT_GT(g().scrollOffset(), 0);
    g().Clear();
    EXPECT_FALSE(g().hasScrollBar());
    EXPECT_EQ(g().scrollOffset(), 0);
}

TEST_F(SmartListTest, AnOverflowingListLosesItsBarOnceAGroupHostsIt) {
    auto& k = host.Kids(0);
    const double tppX = forms::Screen().TwipsPerPixelX();
    k.Move(3 * tppX, 0, host.Groups.Width() - 6 * tppX, 600);  // where a group would put it
    for (int i = 1; i <= 4; ++i)
        k.Add(0, "E" + std::to_string(i), "Eintrag mit einem längeren Namen " + std::to_string(i), SmartList::kKindItem);
    forms::Load(host);
    EXPECT_TRUE(k.hasScrollBar());
    forms::input::mouseWheel(k, -120, 0, 10, 10);  // alone, it scrolls itself
    EXPECT_GT(k.scrollOffset(), 0);
    host.Groups.Add(0, "G", "Gruppe", SmartList::kKindGroup).setValue(base::Variant("Kids(0)"));
    EXPECT_FALSE(k.hasScrollBar());
    EXPECT_EQ(k.scrollOffset(), 0);
    EXPECT_DOUBLE_EQ(k.Height(), k.PreferredHeight());
    EXPECT_EQ(k.EntryRect(k.Entry(1)).right, k.clientWidth());
}

TEST_F(SmartListScrollTest, TheWheelOverAHostedListScrollsItsHost) {
    auto& k1 = host.Kids(1);
    const double top1 = k1.Top();
    wheel(k1, -120);
    EXPECT_EQ(g().scrollOffset(), 3 * g().EntryRect(g().Entry(1)).height());
    EXPECT_EQ(k1.scrollOffset(), 0);
    EXPECT_DOUBLE_EQ(k1.Top(), top1 - g().scrollOffset() * tpp);
    wheel(host.Kids(0), 120);
    EXPECT_EQ(g().scrollOffset(), 0);
    // A list without overflow ignores the wheel.
    g().setHeight((voll + 10) * tpp);
    wheel(g(), -120);
    wheel(k1, -120);
    EXPECT_EQ(g().scrollOffset(), 0);
    EXPECT_DOUBLE_EQ(k1.Top(), top1);
}

} // namespace
