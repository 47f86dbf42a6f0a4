// The tree control driven through the test backend: the node collection and
// its errors, tree order, hiding and collapsing, selection by mouse and keys,
// check boxes and the expand box.
#include "platform/comctl/TreeView.h"

#include "platform/comctl/Comctl_p.h"

#include "platform/base/Error.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Input.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using comctl::Node;
using comctl::TreeView;

// Drives a tree control with simulated mouse and key input and checks the rows it shows, the node
// it selects and the events it raises. The fixture fills the tree with two root groups, loads and
// shows the form, and only then attaches handlers that write to one shared event list, so set-up
// leaves no entries there. Where a test clicks a node, it asks the control for the row or box
// rectangle first; an empty rectangle means not on screen, and the click helpers refuse it.
class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(6000, 6000); }
    TreeView TV{this, "TV", {0, 0, 4000, 5000}};
    forms::CommandButton Other{this, "Other", {4500, 0, 1000, 300}};
};

// Runs f and gives the number of the RuntimeError it raises, or 0 when it returns normally; an
// exception of another type passes through and fails the test.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const base::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

std::string texts(const std::vector<Node*>& nodes)
{
    std::string out;
    for (const Node* n : nodes)
        out += (out.empty() ? "" : ",") + n->Text();
    return out;
}

class TreeViewTest : public forms::FormsTest {
protected:
    TreeViewTest()
    {
        // Both box columns are switched on: without root lines a root has no expand box, and
        // without check boxes checkBoxRect is empty.
        tv.setLineStyle(comctl::tvwRootLines);
        tv.setCheckBoxes(true);
        // Numbered in tree order this gives G1 = 1, a = 2, b = 3, G2 = 4 and c = 5, with both
        // groups still collapsed.
        tv.Nodes().Add({}, comctl::tvwLast, "G1", "G1");
        tv.Nodes().Add("G1", comctl::tvwChild, "a", "a");
        tv.Nodes().Add("G1", comctl::tvwChild, "b", "b");
        tv.Nodes().Add({}, comctl::tvwLast, "G2", "G2");
        tv.Nodes().Add("G2", comctl::tvwChild, "c", "c");
        forms::Load(host);
        host.Show();
        tv.NodeClick = [this](Node& n) { events.push_back("click " + n.Key()); };
        tv.NodeCheck = [this](Node& n) { events.push_back("check " + n.Key()); };
        tv.Expand = [this](Node& n) { events.push_back("expand " + n.Key()); };
        tv.Collapse = [this](Node& n) { events.push_back("collapse " + n.Key()); };
    }
    // The body runs before the members are destroyed, so the form is unloaded while host still
    // exists.
    ~TreeViewTest() override { forms::Unload(host); }

    void clickAt(int x, int y)
    {
        ui.mouseDown(tv, forms::vbLeftButton, x, y);
        ui.mouseUp(tv, forms::vbLeftButton, x, y);
    }
    void clickText(const std::string& key)
    {
        // The press lands 80 pixels in from the rectangle's left, so that it hits the text and not
        // a box. A failed ASSERT leaves only this helper; the calling test goes on.
        forms::PixelRect r = tv.nodeRect(tv.Nodes().Item(key));
        ASSERT_GT(r.height(), 0) << key << " not on screen";
        clickAt(r.left + 80, (r.top + r.bottom) / 2);
    }
    void clickBox(const forms::PixelRect& r)
    {
        ASSERT_GT(r.width(), 0);
        clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    Host host;
    TreeView& tv = host.TV;
    std::vector<std::string> events;
};

TEST_F(TreeViewTest, NodesAreNumberedInTreeOrderWhereverTheyAreAdded)
{
    // From G1 a b G2 c: a2 goes in right after a, G0 before the first root and c0 before c, and
    // the nodes behind each one move up in number.
    tv.Nodes().Add("a", comctl::tvwNext, "a2", "a2");
    tv.Nodes().Add("G1", comctl::tvwFirst, "G0", "G0");
    tv.Nodes().Add("c", comctl::tvwPrevious, "c0", "c0");
    std::string order;
    // A node whose Index differs from its position gets a question mark in the string, so one
    // comparison checks order and numbering together.
    for (std::int32_t i = 1; i <= tv.Nodes().Count(); ++i)
        order += tv.Nodes().Item(i).Key() + (tv.Nodes().Item(i).Index() == i ? " " : "? ");
    EXPECT_EQ(order, "G0 G1 a a2 b G2 c0 c ");
    EXPECT_EQ(tv.Nodes().Item("a2").Parent(), &tv.Nodes().Item("G1"));
    EXPECT_EQ(tv.Nodes().Item("G1").Children(), 3);
    EXPECT_EQ(tv.Nodes().Item("G1").Child()->Key(), "a");
    EXPECT_EQ(tv.Nodes().Item("a").Next()->Key(), "a2");
    EXPECT_EQ(tv.Nodes().Item("c").Previous()->Key(), "c0");
    // Next stays among siblings: c0 and c follow G2 in the numbering, but G2 is the last root.
    EXPECT_EQ(tv.Nodes().Item("G2").Next(), nullptr);
}

TEST_F(TreeViewTest, CollectionErrorsAsTheClassicControl)
{
    EXPECT_EQ(errorOf([&] { tv.Nodes().Add({}, comctl::tvwLast, "a", "x"); }), 35602);
    EXPECT_EQ(errorOf([&] { tv.Nodes().Add("nope", comctl::tvwChild, "x", "x"); }), 35601);
    EXPECT_EQ(errorOf([&] { tv.Nodes().Item(0); }), 35600);
    // The set-up made five nodes, so 0 and 6 lie just outside the valid range 1 to 5.
    EXPECT_EQ(errorOf([&] { tv.Nodes().Item(6); }), 35600);
    EXPECT_EQ(errorOf([&] { tv.Nodes().Add({}, 7, "x", "x"); }), 380);
    // Nodes without keys never collide.
    tv.Nodes().Add({}, comctl::tvwLast, {}, "ohne");
    tv.Nodes().Add({}, comctl::tvwLast, {}, "ohne");
    // Five from the set-up plus the two without keys; the refused Adds above have left nothing
    // behind.
    EXPECT_EQ(tv.Nodes().Count(), 7);
}

TEST_F(TreeViewTest, NamedValuesAndTag)
{
    Node& a = tv.Nodes().Item("a");
    a.setValue("Art", base::Variant(std::string("C")));
    a.setValue("Lng", base::Variant(std::string("2 ")));
    EXPECT_EQ(a.Value("Art").stringValue(), "C");
    EXPECT_EQ(a.Value("Lng").stringValue(), "2 ");
    EXPECT_TRUE(a.Value("unbekannt").isEmpty());
}

TEST_F(TreeViewTest, ShownRowsFollowExpansionAndHiding)
{
    EXPECT_EQ(texts(tv.shownNodes()), "G1,G2");
    tv.Nodes().Item("G1").setExpanded(true);
    EXPECT_EQ(texts(tv.shownNodes()), "G1,a,b,G2");
    tv.Nodes().Item("a").setHidden(true);
    tv.Nodes().Item("G2").setExpanded(true);
    EXPECT_EQ(texts(tv.shownNodes()), "G1,b,G2,c");
    // A hidden parent hides its children.
    tv.Nodes().Item("G2").setHidden(true);
    EXPECT_EQ(texts(tv.shownNodes()), "G1,b");
    EXPECT_EQ(tv.nodeRect(tv.Nodes().Item("c")).height(), 0);
}

TEST_F(TreeViewTest, ExpandBoxOpensAndClosesAndRaisesItsEvent)
{
    clickBox(tv.expandBoxRect(tv.Nodes().Item("G1")));
    EXPECT_TRUE(tv.Nodes().Item("G1").Expanded());
    EXPECT_EQ(texts(tv.shownNodes()), "G1,a,b,G2");
    // A leaf has no box.
    EXPECT_EQ(tv.expandBoxRect(tv.Nodes().Item("a")).width(), 0);
    clickText("b");
    clickBox(tv.expandBoxRect(tv.Nodes().Item("G1")));
    // Clicking the expand box raises no click event, and neither does the selection's move from b
    // to G1 on collapse.
    EXPECT_EQ(events, (std::vector<std::string>{"expand G1", "click b", "collapse G1"}));
    // The collapsed parent took over the selection of its hidden child.
    EXPECT_EQ(tv.SelectedItem(), &tv.Nodes().Item("G1"));
}

TEST_F(TreeViewTest, CheckBoxToggleRaisesNodeCheckOnlyForTheUser)
{
    tv.Nodes().Item("G2").setChecked(true);  // from code: no event
    EXPECT_TRUE(events.empty());
    clickBox(tv.checkBoxRect(tv.Nodes().Item("G1")));
    EXPECT_TRUE(tv.Nodes().Item("G1").Checked());
    EXPECT_EQ(events, (std::vector<std::string>{"check G1"}));
    // Space toggles the selected node's box.
    clickText("G2");
    ui.press(tv, forms::vbKeySpace);
    EXPECT_FALSE(tv.Nodes().Item("G2").Checked());
    EXPECT_EQ(events.back(), "check G2");
    // Without root lines a root has no box column: its box starts at the
    // left edge, a child's one level further in.
    tv.setLineStyle(comctl::tvwTreeLines);
    tv.Nodes().Item("G1").setExpanded(true);
    const forms::PixelRect root = tv.checkBoxRect(tv.Nodes().Item("G1"));
    const forms::PixelRect kind = tv.checkBoxRect(tv.Nodes().Item("a"));
    EXPECT_GE(root.left, 0);
    EXPECT_LE(root.left, 4);
    EXPECT_GT(kind.left, root.left);
    EXPECT_EQ(tv.expandBoxRect(tv.Nodes().Item("G1")).width(), 0);
    // Without check boxes there is no box to hit.
    tv.setCheckBoxes(false);
    EXPECT_EQ(tv.checkBoxRect(tv.Nodes().Item("G1")).width(), 0);
}

TEST_F(TreeViewTest, KeysMoveOverShownRowsOpenAndClose)
{
    ui.setFocus(tv);
    clickText("G1");
    ui.press(tv, forms::vbKeyRight);  // opens
    ui.press(tv, forms::vbKeyRight);  // to the first child
    ui.press(tv, forms::vbKeyDown);
    ASSERT_NE(tv.SelectedItem(), nullptr);
    EXPECT_EQ(tv.SelectedItem()->Key(), "b");
    ui.press(tv, forms::vbKeyLeft);  // to the parent
    ui.press(tv, forms::vbKeyLeft);  // closes
    // With G1 closed again, a and b are passed over and the next shown row is G2.
    ui.press(tv, forms::vbKeyDown);
    EXPECT_EQ(tv.SelectedItem()->Key(), "G2");
    ui.press(tv, forms::vbKeyDown);  // at the end: nothing new
    ui.press(tv, forms::vbKeyHome);
    // A selection moved by key raises the same click event as the mouse, while opening and closing
    // by key leave the selection alone.
    EXPECT_EQ(events, (std::vector<std::string>{"click G1", "expand G1", "click a", "click b", "click G1",
                                                "collapse G1", "click G2", "click G1"}));
}

TEST_F(TreeViewTest, EnterReachesKeyDownAndFocusReachesGotFocus)
{
    std::vector<std::int16_t> keys;
    int focus = 0;
    tv.KeyDown = [&](std::int16_t& k, std::int16_t) { keys.push_back(k); };
    tv.GotFocus = [&] { ++focus; };
    // Takes the focus away first, so that the next line really moves it and GotFocus is raised
    // exactly once.
    ui.setFocus(host.Other);
    ui.setFocus(tv);
    ui.press(tv, forms::vbKeyReturn);
    EXPECT_EQ(keys, (std::vector<std::int16_t>{forms::vbKeyReturn}));
    EXPECT_EQ(focus, 1);
    EXPECT_TRUE(tv.wantsReturn());
}

TEST_F(TreeViewTest, RemovingAParentTakesChildrenAndSelection)
{
    tv.Nodes().Item("b").setSelected(true);
    EXPECT_TRUE(tv.Nodes().Item("G1").Expanded());  // EnsureVisible opened it
    tv.Nodes().Remove("G1");
    // G1 went with a and b, 5 - 3 = 2; G2 moves up from number 4 to number 1.
    EXPECT_EQ(tv.Nodes().Count(), 2);
    EXPECT_EQ(tv.SelectedItem(), nullptr);
    EXPECT_EQ(tv.Nodes().Item(1).Key(), "G2");
    EXPECT_FALSE(tv.Nodes().exists("a"));
    // Hiding the selected node drops the selection.
    tv.Nodes().Item("G2").setSelected(true);
    tv.Nodes().Item("G2").setHidden(true);
    EXPECT_EQ(tv.SelectedItem(), nullptr);
    tv.Nodes().Clear();
    EXPECT_TRUE(tv.shownNodes().empty());
}

TEST_F(TreeViewTest, ManyRowsScrollAndSelectionStaysOnScreen)
{
    tv.Nodes().Clear();
    for (int i = 1; i <= 80; ++i)
        tv.Nodes().Add({}, comctl::tvwLast, "k" + std::to_string(i), "Knoten " + std::to_string(i));
    // The tree is 5000 twips high, 333 pixels at 15 twips a pixel. That leaves about 4 pixels for
    // each of 80 rows, too little for a line of text, so the bar must show.
    ASSERT_TRUE(tv.hasScrollBar());
    tv.Nodes().Item("k70").setSelected(true);
    EXPECT_GT(tv.nodeRect(tv.Nodes().Item("k70")).height(), 0);
    EXPECT_GT(tv.TopRow(), 0);
    // The delta is far more than the way back to the top needs, so this also checks that TopRow
    // stops at 0.
    forms::input::mouseWheel(tv, 120 * 100, 0, 10, 10);
    EXPECT_EQ(tv.TopRow(), 0);
    tv.setCaption("Suchtabellen");
    EXPECT_GT(tv.captionHeightPixels(), 0);
    EXPECT_EQ(tv.HitTest(30, 30), nullptr);  // the caption bar is no node
}

// A press in the track pages towards it from the thumb, not from the
// track's middle: just below the thumb at the top pages down.
TEST_F(TreeViewTest, TrackPressBesideTheThumbPagesTowardsThePress)
{
    tv.Nodes().Clear();
    for (int i = 1; i <= 200; ++i)
        tv.Nodes().Add({}, comctl::tvwLast, "k" + std::to_string(i), "Knoten " + std::to_string(i));
    ASSERT_TRUE(tv.hasScrollBar());
    // The track runs between oben and unten, the edges left by border and caption; x lies 3 pixels
    // inside the right border, on the scroll bar.
    const int rand = tv.BorderStyle() ? 2 : 0;
    const int oben = rand + tv.captionHeightPixels();
    const int unten = tv.clientHeight() - rand;
    const int x = tv.clientWidth() - rand - 3;
    const int seite = tv.visibleRows();
    auto drueckeBei = [&](int y) {
        ui.mouseDown(tv, forms::vbLeftButton, x, y);
        ui.mouseUp(tv, forms::vbLeftButton, x, y);
    };
    // Computed afresh at each call, because the thumb moves with TopRow.
    auto daumen = [&] {
        return comctl::detail::barThumb(oben, unten, static_cast<int>(tv.shownNodes().size()), seite, tv.TopRow());
    };
    ASSERT_EQ(tv.TopRow(), 0);
    const int unterDaumen = daumen().thumbTop + daumen().thumbHeight + 2;
    // In the lower half, a control that compared the press with the track's middle would page down
    // as well, and the test could not tell the two apart.
    ASSERT_LT(unterDaumen, (oben + unten) / 2) << "the press lies in the track's upper half";
    drueckeBei(unterDaumen);
    EXPECT_EQ(tv.TopRow(), seite);
    // On the thumb nothing moves; above it the rows page back.
    drueckeBei(daumen().thumbTop + 1);
    EXPECT_EQ(tv.TopRow(), seite);
    drueckeBei(daumen().thumbTop - 2);
    EXPECT_EQ(tv.TopRow(), 0);
}

} // namespace
