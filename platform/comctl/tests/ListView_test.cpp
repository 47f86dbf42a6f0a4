// The list view driven through the test backend: collections and their
// errors, the extended-style messages, selection by mouse and keys, check
// boxes, header clicks, sorting and scrolling.
#include "platform/comctl/ListView.h"

#include "platform/base/Error.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Input.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <string>
#include <vector>

namespace {

using comctl::ListItem;
using comctl::ListView;

// Drives a list view on a loaded, shown form with simulated mouse and key input, then compares its
// state, the events it raised and the pixels it painted. The fixture fills two columns and four
// rows and records events in vectors; a test that cares about event order installs its own
// handlers. Sizes and column widths are in twips, mouse and paint coordinates in pixels, 15 twips
// to the pixel. Items and columns count from 1, so 0 can stand for no selection.
class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(7000, 5000); }
    ListView LV{this, "LV", {0, 0, 5355, 1800}};
    forms::CommandButton Other{this, "Other", {5500, 0, 1000, 300}};
};

// Runs f and turns the runtime error it raises into its number, with 0 for no error. Other
// exception types pass through and fail the test.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const base::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// Starts each test from the same list: report view, columns NAME and PATH, and rows K1 to K4 whose
// text and sub-item end in the row number. Nothing is selected, and no extended style is set.
class ListViewTest : public forms::FormsTest {
protected:
    ListViewTest()
    {
        lv.setView(comctl::lvwReport);
        lv.ColumnHeaders().Add(-1, "NAME", "Verzeichnis", 2000);
        lv.ColumnHeaders().Add(-1, "PATH", "Pfad", 3000);
        for (int i = 1; i <= 4; ++i) {
            ListItem& it = lv.ListItems().Add(-1, "K" + std::to_string(i), "Zeile " + std::to_string(i));
            it.setSubItems(1, "/pfad/" + std::to_string(i));
        }
        forms::Load(host);
        host.Show();
        // The recorders are attached after the rows are filled and the form is shown, so the
        // vectors hold only events from then on.
        lv.ItemClick = [this](ListItem& i) { clicked.push_back(i.Index()); };
        lv.ItemCheck = [this](ListItem& i) { checked.push_back(i.Index()); };
        lv.Click = [this] { ++clicks; };
    }
    // The form is unloaded in the destructor body, while host is still alive; members are
    // destroyed only after the body ends.
    ~ListViewTest() override { forms::Unload(host); }

    // The centre of item i's row at pixel column x.
    void clickRow(std::int32_t i, int x, std::int16_t shift = 0)
    {
        forms::PixelRect r = lv.itemRect(lv.ListItems().Item(i));
        // A row scrolled out of view has no height and so no point to click. The fatal assertion
        // leaves only this helper; the calling test runs on without the click.
        ASSERT_GT(r.height(), 0) << "row " << i << " not on screen";
        int y = (r.top + r.bottom) / 2;
        ui.mouseDown(lv, forms::vbLeftButton, x, y, shift);
        ui.mouseUp(lv, forms::vbLeftButton, x, y, shift);
    }
    std::int32_t selectedIndex() const { return lv.SelectedItem() ? lv.SelectedItem()->Index() : 0; }
    forms::LRESULT send(forms::UINT msg, forms::WPARAM w = 0, forms::LPARAM l = 0)
    {
        return forms::SendMessage(lv.hWnd(), msg, w, l);
    }

    Host host;
    // Bound to a member of host, so it must stay declared after host: members are initialised in
    // declaration order.
    ListView& lv = host.LV;
    std::vector<std::int32_t> clicked;
    std::vector<std::int32_t> checked;
    int clicks = 0;
};

TEST_F(ListViewTest, ColumnHeadersKeepOrderWidthsAndAlignment)
{
    auto& h = lv.ColumnHeaders();
    ASSERT_EQ(h.Count(), 2);
    // Position 2 inserts before PATH, which moves to 3, while a position of -1 appends. A width of
    // -1 asks for the default width.
    comctl::ColumnHeader& mid = h.Add(2, "MID", "Mitte", -1, comctl::lvwColumnRight);
    EXPECT_EQ(h.Count(), 3);
    EXPECT_EQ(mid.Index(), 2);
    EXPECT_EQ(h.Item(3).Key(), "PATH");
    EXPECT_EQ(h.Item(3).Index(), 3);
    EXPECT_EQ(h.Item("MID").Width(), 1440);  // default width
    EXPECT_EQ(h.Item(2).Alignment(), comctl::lvwColumnRight);
    EXPECT_EQ(h.Item(1).Text(), "Verzeichnis");
    h.Item(1).setWidth(2142);
    EXPECT_EQ(h.Item(1).Width(), 2142);
    h.Remove("MID");
    EXPECT_EQ(h.Count(), 2);
    EXPECT_EQ(h.Item(2).Key(), "PATH");
}

// The width a column needs grows with its longest text (header or item),
// and each column reads its own texts.
TEST_F(ListViewTest, AColumnFitsItsLongestTextAndNoOtherColumnsTexts)
{
    const double name = lv.columnFitWidth(1), path = lv.columnFitWidth(2);
    EXPECT_GT(name, 0);
    // Columns run from 1 to 2 here; a number outside that range yields 0 and raises no error.
    EXPECT_EQ(lv.columnFitWidth(0), 0);
    EXPECT_EQ(lv.columnFitWidth(3), 0);
    ListItem& lang = lv.ListItems().Add(-1, "LANG", "Baustellenordnung Wohnhausanlage Leopoldau Bauteil 3 Stiege 2");
    const double longer = lv.columnFitWidth(1);
    // The margin is wide on purpose, so the check does not hang on the exact metrics of the font
    // in use.
    EXPECT_GT(longer, name + 2000);
    EXPECT_EQ(lv.columnFitWidth(2), path);  // the long name is not in the path column
    // Bold text must be measured in bold. The check allows an equal width, since a font need not
    // draw bold any wider.
    lang.setBold(true);
    EXPECT_GE(lv.columnFitWidth(1), longer);
    lang.setSubItems(1, "/ein/sehr/langer/pfad/zu/den/dokumenten/der/baustelle/leopoldau");
    EXPECT_GT(lv.columnFitWidth(2), path + 2000);
    // A header longer than every item decides.
    lv.ListItems().Clear();
    lv.ColumnHeaders().Item(2).setText("Ein sehr langer Spaltenkopf über den Pfaden");
    EXPECT_GT(lv.columnFitWidth(2), path);
}

TEST_F(ListViewTest, BadIndexesKeysAndValuesRaiseTheControlsErrors)
{
    // Positions outside the collection give 35600, unknown keys 35601, repeated keys 35602 and bad
    // property values 380. The cases share one list, so a failing call must leave it unchanged: if
    // the repeated header key still added a third column, sub-item 2 would become valid and its
    // case would fail.
    struct Case {
        const char* what;
        std::function<void()> act;
        int error;
    } cases[] = {
        {"header 0", [&] { lv.ColumnHeaders().Item(0); }, 35600},
        {"header past the end", [&] { lv.ColumnHeaders().Item(3); }, 35600},
        {"unknown header key", [&] { lv.ColumnHeaders().Item("NONE"); }, 35601},
        {"header key used twice", [&] { lv.ColumnHeaders().Add(-1, "NAME", "x"); }, 35602},
        {"header insert beyond end", [&] { lv.ColumnHeaders().Add(4, "", "x"); }, 35600},
        {"negative width", [&] { lv.ColumnHeaders().Item(1).setWidth(-1); }, 380},
        {"item 0", [&] { lv.ListItems().Item(0); }, 35600},
        {"item past the end", [&] { lv.ListItems().Item(5); }, 35600},
        {"unknown item key", [&] { lv.ListItems().Item("K9"); }, 35601},
        {"item key used twice", [&] { lv.ListItems().Add(-1, "K1", "x"); }, 35602},
        {"sub-item beyond the columns", [&] { lv.ListItems().Item(1).setSubItems(2, "x"); }, 380},
        {"sub-item 0", [&] { lv.ListItems().Item(1).SubItems(0); }, 380},
        {"view 4", [&] { lv.setView(4); }, 380},
    };
    // The lambdas run here, one after the other, and the trace names the case in a failure
    // message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.act), c.error);
    }
    // Empty keys never collide.
    lv.ListItems().Add(-1, "", "a");
    lv.ListItems().Add(-1, "", "b");
    // Four rows from the fixture plus these two make 6, which also shows that the refused second
    // K1 left no item behind.
    EXPECT_EQ(lv.ListItems().Count(), 6);
}

TEST_F(ListViewTest, ItemsHoldTextSubItemsTagAndColour)
{
    ListItem& it = lv.ListItems().Item("K2");
    EXPECT_EQ(it.Text(), "Zeile 2");
    EXPECT_EQ(it.SubItems(1), "/pfad/2");
    // Sub-item 2 can be read only once a third column exists, as sub-items go up to the column
    // count less one.
    lv.ColumnHeaders().Add(-1, "X", "Dritte");
    EXPECT_EQ(it.SubItems(2), "");  // never set
    it.Tag = "/home/a/Plan";
    it.setForeColor(forms::vbGrayText);
    EXPECT_EQ(lv.ListItems().Item(2).Tag, "/home/a/Plan");
    EXPECT_EQ(lv.ListItems().Item(2).ForeColor(), forms::vbGrayText);
    // The reference it is used again after this insertion, so adding an item must not move
    // existing items in memory.
    ListItem& first = lv.ListItems().Add(1, "K0", "Zeile 0");
    EXPECT_EQ(first.Index(), 1);
    EXPECT_EQ(it.Index(), 3);  // moved down, same object
}

TEST_F(ListViewTest, ExtendedStyleMessagesRoundTripWithTheProperties)
{
    EXPECT_EQ(send(comctl::LVM_GETEXTENDEDLISTVIEWSTYLE), 0);
    // Read, OR in full-row selection, write back: the old style comes back.
    forms::LRESULT style = send(comctl::LVM_GETEXTENDEDLISTVIEWSTYLE);
    // The set message answers with the style before the change, here 0. A mask of 0 in the first
    // parameter means that the whole style is replaced.
    EXPECT_EQ(send(comctl::LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style | 0x20), 0);
    EXPECT_TRUE(lv.FullRowSelect());
    EXPECT_FALSE(lv.GridLines());
    lv.setCheckBoxes(true);
    lv.setGridLines(true);
    // 0x20 for full-row selection, 0x04 for check boxes and 0x01 for grid lines add up to 0x25.
    EXPECT_EQ(send(comctl::LVM_GETEXTENDEDLISTVIEWSTYLE), 0x25);
    // With a mask only the masked bits change.
    EXPECT_EQ(send(comctl::LVM_SETEXTENDEDLISTVIEWSTYLE, comctl::LVS_EX_GRIDLINES, 0), 0x25);
    // The mask named only the grid line bit and the value was 0, so 0x25 loses 0x01 and the other
    // two bits stay.
    EXPECT_EQ(send(comctl::LVM_GETEXTENDEDLISTVIEWSTYLE), 0x24);
    EXPECT_FALSE(lv.GridLines());
    EXPECT_TRUE(lv.CheckBoxes());
    EXPECT_EQ(send(comctl::LVM_GETITEMCOUNT), 4);
}

TEST_F(ListViewTest, ClickingARowSelectsItAndRaisesItemClickThenClick)
{
    lv.setFullRowSelect(true);
    std::vector<std::string> order;
    // Both handlers write to one list, because the separate recorders of the fixture could not
    // show which event came first.
    lv.ItemClick = [&](ListItem& i) { order.push_back("ItemClick " + std::to_string(i.Index())); };
    lv.Click = [&] { order.push_back("Click"); };
    clickRow(2, 200);  // in the second column: full-row selection takes it
    EXPECT_EQ(selectedIndex(), 2);
    EXPECT_TRUE(lv.ListItems().Item(2).Selected());
    EXPECT_EQ(order, (std::vector<std::string>{"ItemClick 2", "Click"}));
    EXPECT_EQ(host.ActiveControl(), &lv);
    clickRow(3, 20);
    EXPECT_EQ(selectedIndex(), 3);
    EXPECT_FALSE(lv.ListItems().Item(2).Selected());  // single selection
}

TEST_F(ListViewTest, WithoutFullRowSelectOnlyTheFirstColumnSelects)
{
    clickRow(2, 200);  // second column starts at 2000 twips = pixel 133
    EXPECT_EQ(selectedIndex(), 0);
    EXPECT_TRUE(clicked.empty());
    clickRow(2, 20);
    EXPECT_EQ(selectedIndex(), 2);
    EXPECT_EQ(clicked, (std::vector<std::int32_t>{2}));
}

TEST_F(ListViewTest, ClickBelowTheLastRowSelectsNothing)
{
    lv.setFullRowSelect(true);
    forms::PixelRect r = lv.itemRect(lv.ListItems().Item(4));
    // Two pixels under row 4 is still inside the list but on no row. Full-row selection is on, so
    // the column cannot be the reason for the miss.
    ui.mouseDown(lv, forms::vbLeftButton, 20, r.bottom + 2);
    EXPECT_EQ(selectedIndex(), 0);
    EXPECT_TRUE(clicked.empty());
    // HitTest takes twips, so the pixel positions are multiplied by 15. It returns the item
    // itself, or null where there is no row.
    EXPECT_EQ(lv.HitTest(20 * 15.0, (r.bottom + 2) * 15.0), nullptr);
    EXPECT_EQ(lv.HitTest(20 * 15.0, (r.top + 1) * 15.0), &lv.ListItems().Item(4));
}

TEST_F(ListViewTest, SelectingFromCodeRaisesNoEventAndKeepsOneSelected)
{
    lv.ListItems().Item(1).setSelected(true);
    // With single selection, selecting item 3 must also clear item 1; no call here deselects it.
    lv.ListItems().Item(3).setSelected(true);
    EXPECT_EQ(selectedIndex(), 3);
    EXPECT_FALSE(lv.ListItems().Item(1).Selected());
    lv.ListItems().Item(3).setSelected(false);
    EXPECT_EQ(lv.SelectedItem(), nullptr);
    lv.setSelectedItem(&lv.ListItems().Item(2));
    EXPECT_EQ(selectedIndex(), 2);
    // Item 2 is the selected one at this point. The list has to drop its pointer to it, or
    // SelectedItem would refer to a removed item.
    lv.ListItems().Remove(2);
    EXPECT_EQ(lv.SelectedItem(), nullptr);  // the removed item is no longer selected
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(clicks, 0);
}

TEST_F(ListViewTest, MultiSelectTogglesWithCtrlAndExtendsWithShift)
{
    lv.setMultiSelect(true);
    clickRow(1, 20);
    clickRow(3, 20, forms::vbCtrlMask);
    EXPECT_TRUE(lv.ListItems().Item(1).Selected());
    EXPECT_TRUE(lv.ListItems().Item(3).Selected());
    // The second Ctrl click takes row 1 out of the selection but leaves the focus on it, and that
    // focus is the anchor for the Shift click below.
    clickRow(1, 20, forms::vbCtrlMask);
    EXPECT_FALSE(lv.ListItems().Item(1).Selected());
    clickRow(4, 20, forms::vbShiftMask);  // from the focused item 1 to 4
    // Row 2 was never clicked and row 1 had just been deselected, so both can be selected only
    // through the range 1 to 4.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(lv.ListItems().Item(i).Selected(), i >= 1) << i;
    EXPECT_EQ(selectedIndex(), 4);
}

TEST_F(ListViewTest, KeysMoveTheSelectionAndRaiseItemClick)
{
    ui.setFocus(lv);
    // The steps form a chain: each starts from the row the step before it left selected, so their
    // order matters.
    struct Step {
        std::int16_t key;
        std::int32_t selected;
        bool event;
    } steps[] = {
        {forms::vbKeyDown, 1, true},   // nothing selected: the first item
        {forms::vbKeyDown, 2, true},
        {forms::vbKeyEnd, 4, true},
        {forms::vbKeyDown, 4, false},  // at the end: no new event
        {forms::vbKeyUp, 3, true},
        {forms::vbKeyHome, 1, true},
        {forms::vbKeyUp, 1, false},
        {forms::vbKeyPageDown, 4, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        // Cleared for each step, so the size below counts the events of this key press alone. A
        // key that cannot move the selection must raise none.
        clicked.clear();
        ui.press(lv, s.key);
        EXPECT_EQ(selectedIndex(), s.selected);
        EXPECT_EQ(clicked.size(), s.event ? 1u : 0u);
    }
}

TEST_F(ListViewTest, CheckBoxesToggleByClickAndSpaceAndReportItemCheck)
{
    lv.setCheckBoxes(true);
    forms::PixelRect r = lv.itemRect(lv.ListItems().Item(2));
    // Eight pixels from the row's left edge lies on the check box. The press alone toggles it; no
    // release is sent.
    ui.mouseDown(lv, forms::vbLeftButton, r.left + 8, (r.top + r.bottom) / 2);
    EXPECT_TRUE(lv.ListItems().Item(2).Checked());
    EXPECT_EQ(checked, (std::vector<std::int32_t>{2}));
    clickRow(3, 60);  // on the text: selects, no check
    EXPECT_FALSE(lv.ListItems().Item(3).Checked());
    EXPECT_EQ(selectedIndex(), 3);
    ui.press(lv, forms::vbKeySpace);
    EXPECT_TRUE(lv.ListItems().Item(3).Checked());
    ui.press(lv, forms::vbKeySpace);
    EXPECT_FALSE(lv.ListItems().Item(3).Checked());
    // Item 3 appears twice because switching a box off is reported just like switching it on.
    EXPECT_EQ(checked, (std::vector<std::int32_t>{2, 3, 3}));
    // Setting from code raises nothing.
    lv.ListItems().Item(1).setChecked(true);
    EXPECT_EQ(checked.size(), 3u);
}

TEST_F(ListViewTest, SpaceWithoutCheckBoxesChangesNothing)
{
    clickRow(1, 20);
    ui.press(lv, forms::vbKeySpace);
    EXPECT_FALSE(lv.ListItems().Item(1).Checked());
    EXPECT_TRUE(checked.empty());
}

TEST_F(ListViewTest, HeaderClickReportsTheColumn)
{
    std::vector<std::string> keys;
    lv.ColumnClick = [&](comctl::ColumnHeader& h) { keys.push_back(h.Key()); };
    // Column 2 is clicked first, so the expected keys differ from column order and must come from
    // the column that was hit.
    for (std::int32_t c : {2, 1}) {
        forms::PixelRect r = lv.headerRect(c);
        ASSERT_GT(r.width(), 0);
        ui.mouseDown(lv, forms::vbLeftButton, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"PATH", "NAME"}));
    // A header click must not fall through to the rows and select one.
    EXPECT_EQ(selectedIndex(), 0);
}

TEST_F(ListViewTest, DoubleClickRaisesDblClickOnTheClickedItem)
{
    lv.setFullRowSelect(true);
    int dbl = 0;
    // The selection is checked inside the handler, so it must be in place before the event is
    // raised. The counter proves that the handler ran exactly once.
    lv.DblClick = [&] {
        ++dbl;
        EXPECT_NE(lv.SelectedItem(), nullptr);
    };
    ui.dblClick(lv);
    EXPECT_EQ(dbl, 1);
}

// One sorting setup and the order it must produce, for the four rows that the parameterised test
// fills in.
struct SortCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // 0 sorts by the item text, n by sub-item n.
    std::int32_t key;
    std::int16_t order;
    std::vector<std::string> expected;  // item texts in list order
};

// Only the parameter interface is added, as ListViewTest already brings the test base class along.
class ListViewSortTest : public ListViewTest, public testing::WithParamInterface<SortCase> {};

TEST_P(ListViewSortTest, SortedListsFollowTheirKeyColumn)
{
    const SortCase& c = GetParam();
    // Clearing the items leaves the columns in place, so sub-item 1 can still be set on the new
    // rows.
    lv.ListItems().Clear();
    const char* rows[][2] = {{"beta", "2"}, {"Alpha", "3"}, {"gamma", "1"}, {"alpha", "3"}};
    for (auto& r : rows)
        lv.ListItems().Add(-1, {}, r[0]).setSubItems(1, r[1]);
    // Key and order are chosen first; switching sorting on then has to rearrange rows that are
    // already in the list.
    lv.setSortKey(c.key);
    lv.setSortOrder(c.order);
    lv.setSorted(true);
    std::vector<std::string> got;
    for (int i = 1; i <= lv.ListItems().Count(); ++i)
        got.push_back(lv.ListItems().Item(i).Text());
    EXPECT_EQ(got, c.expected);
}

// Text compares without regard to case, so Alpha and alpha are equal and keep the order they were
// added in. Descending keeps it as well: it reverses the comparison, not the finished list. By
// sub-item, gamma with 1 and beta with 2 come before the two rows with 3.
INSTANTIATE_TEST_SUITE_P(
    Keys, ListViewSortTest,
    testing::Values(SortCase{"TextAscending", 0, comctl::lvwAscending, {"Alpha", "alpha", "beta", "gamma"}},
                    SortCase{"TextDescending", 0, comctl::lvwDescending, {"gamma", "beta", "Alpha", "alpha"}},
                    SortCase{"SubItemAscending", 1, comctl::lvwAscending, {"gamma", "beta", "Alpha", "alpha"}}),
    [](const testing::TestParamInfo<SortCase>& i) { return std::string(i.param.name); });

TEST_F(ListViewTest, AnItemAddedToASortedListGoesToItsPlace)
{
    lv.setSorted(true);
    // Keys compare as text, so "Zeile 25" falls between "Zeile 2" and "Zeile 3" although it was to
    // be appended. It takes position 3 and pushes "Zeile 3" to 4.
    ListItem& it = lv.ListItems().Add(-1, "N", "Zeile 25");
    EXPECT_EQ(it.Index(), 3);
    EXPECT_EQ(lv.ListItems().Item(4).Text(), "Zeile 3");
}

TEST_F(ListViewTest, SubItemsBeyondTheColumnsAreHiddenSortKeys)
{
    // The keys go to rows 1 to 4 in turn: "Zeile 2" has 1, "Zeile 4" has 2, "Zeile 1" has 3 and
    // "Zeile 3" has 4, which gives the order expected below.
    const char* keys[] = {"3", "1", "4", "2"};
    for (int i = 1; i <= 4; ++i)
        lv.ListItems().Item(i).addSubItem(3, keys[i - 1]);
    // Only the sub-item collection reaches past the columns.
    EXPECT_THROW(lv.ListItems().Item(1).setSubItems(3, "x"), base::RuntimeError);
    EXPECT_THROW(lv.ListItems().Item(1).addSubItem(0, "x"), base::RuntimeError);
    lv.setSortKey(3);
    lv.setSorted(true);
    const char* order[] = {"Zeile 2", "Zeile 4", "Zeile 1", "Zeile 3"};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(lv.ListItems().Item(i).Text(), order[i - 1]) << i;
    // A key set later moves its item at once.
    lv.ListItems().Item(1).addSubItem(3, "9");
    // "Zeile 2" stood first with key 1. With 9 it passes the other three and ends up last, with no
    // new call to sort.
    EXPECT_EQ(lv.ListItems().Item(4).Text(), "Zeile 2");
}

TEST_F(ListViewTest, ScrollBarShowsWhenRowsExceedTheHeightAndKeepsTheSelectionInView)
{
    EXPECT_FALSE(lv.hasScrollBar());
    for (int i = 5; i <= 40; ++i)
        lv.ListItems().Add(-1, {}, "Zeile " + std::to_string(i));
    ASSERT_TRUE(lv.hasScrollBar());
    // The number of rows that fit depends on the font, so positions are worked out from it. The
    // bounds make sure that the list really scrolls.
    const std::int32_t rows = lv.visibleRows();
    ASSERT_GT(rows, 2);
    ASSERT_LT(rows, 40);
    ui.setFocus(lv);
    ui.press(lv, forms::vbKeyEnd);
    EXPECT_EQ(selectedIndex(), 40);
    // The last row sits at the bottom of the view: with 6 rows visible, the top row would be 40 -
    // 6 + 1 = 35.
    EXPECT_EQ(lv.TopIndex(), 40 - rows + 1);
    EXPECT_GT(lv.itemRect(lv.ListItems().Item(40)).height(), 0);
    ui.press(lv, forms::vbKeyHome);
    EXPECT_EQ(lv.TopIndex(), 1);
    // The scroll bar's lower arrow steps one row, the wheel three.
    const int barX = lv.clientWidth() - 5;
    ui.mouseDown(lv, forms::vbLeftButton, barX, lv.clientHeight() - 5);
    EXPECT_EQ(lv.TopIndex(), 2);
    EXPECT_EQ(selectedIndex(), 1);  // scrolling selects nothing
    // A delta of -120 is one wheel notch towards the user, which takes the top row from 2 to 5.
    forms::input::mouseWheel(lv, -120, 0, 20, 20);
    EXPECT_EQ(lv.TopIndex(), 5);
    // Too large a position is cut back to the last full page. This also puts the thumb at the
    // bottom, where the drag below picks it up.
    lv.setTopIndex(1000);
    EXPECT_EQ(lv.TopIndex(), 40 - rows + 1);
    // Dragging the thumb (at the bottom of the track now) to the top and
    // beyond scrolls back to the first row.
    const int thumbY = lv.clientHeight() - 17 - 2 - 4;
    ui.mouseDown(lv, forms::vbLeftButton, barX, thumbY);
    // Half the height up must stop somewhere between first and last page, so the position follows
    // the pointer in proportion and does not jump.
    ui.mouseMove(lv, forms::vbLeftButton, barX, thumbY - lv.clientHeight() / 2);
    EXPECT_GT(lv.TopIndex(), 1);
    EXPECT_LT(lv.TopIndex(), 40 - rows + 1);
    // The pointer is above the control now, yet the drag goes on and stops at row 1.
    ui.mouseMove(lv, forms::vbLeftButton, barX, -200);
    EXPECT_EQ(lv.TopIndex(), 1);
    ui.mouseUp(lv, forms::vbLeftButton, barX, -200);
    ui.mouseMove(lv, 0, barX, thumbY);  // released: moving scrolls no more
    EXPECT_EQ(lv.TopIndex(), 1);
    // An empty list still reports 1 as its top row, not 0.
    lv.ListItems().Clear();
    EXPECT_EQ(lv.TopIndex(), 1);
    EXPECT_FALSE(lv.hasScrollBar());
}

TEST_F(ListViewTest, PaintsSelectionGreyTextAndGridLines)
{
    lv.setFullRowSelect(true);
    lv.setGridLines(true);
    lv.ListItems().Item(2).setForeColor(forms::vbGrayText);
    // Selects row 1 and gives the list the focus. Row 2 stays unselected, so its own grey colour
    // can be checked.
    clickRow(1, 20);
    // The image has the size of the client area, so the rectangles from itemRect can be used
    // directly as pixel positions.
    gfx::Image img(lv.clientWidth(), lv.clientHeight());
    auto canvas = gfx::createImageCanvas(img, 96);
    lv.paint(*canvas);
    forms::PixelRect sel = lv.itemRect(lv.ListItems().Item(1));
    // The focused list shows the selected row in the highlight colour, also
    // in the second column.
    EXPECT_EQ(img.pixel(300, sel.top + 1), forms::resolveColor(forms::vbHighlight));
    // The unselected row has the window colour beside its texts.
    forms::PixelRect row3 = lv.itemRect(lv.ListItems().Item(3));
    EXPECT_EQ(img.pixel(300, row3.top + 2), forms::resolveColor(forms::vbWindowBackground));
    // Grey text: some pixel of row 2 is grey, none is black.
    forms::PixelRect row2 = lv.itemRect(lv.ListItems().Item(2));
    bool grey = false, black = false;
    // The scan ends at pixel 120, inside the first column, which is 133 pixels wide. It therefore
    // sees the item's text and not the sub-item's.
    for (int y = row2.top; y < row2.bottom - 1; ++y)
        for (int x = row2.left; x < 120; ++x) {
            gfx::Color p = img.pixel(x, y);
            grey = grey || p == forms::resolveColor(forms::vbGrayText);
            black = black || p == 0;
        }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(black);
}

} // namespace

namespace {

TEST_F(ListViewTest, TheLastColumnFillsTheRoomLeftSoItsTextsAreNotCut)
{
    lv.ListItems().Item(1).setSubItems(1, "/tmp/ein/sehr/langer/Pfad/zum/Projektverzeichnis/Korvane/Projekte");
    gfx::Image img(lv.clientWidth(), lv.clientHeight());
    auto canvas = gfx::createImageCanvas(img, 96);
    lv.paint(*canvas);
    const forms::PixelRect row = lv.itemRect(lv.ListItems().Item(1));
    // Where the columns would end by their set widths: 5000 / 15 = 333.3, rounded to 333 pixels
    // from the left edge of the header.
    const int spaltenEnde = lv.headerRect(1).left + static_cast<int>(std::lround(5000 / 15.0));
    // Without free room to the right of that point, the search for ink below would have nothing to
    // look at.
    ASSERT_LT(spaltenEnde + 4, row.right);
    // Text ink beyond the set widths, up to the list's edge.
    bool tinte = false;
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = spaltenEnde + 2; x < row.right - 2; ++x) {
            gfx::Color p = img.pixel(x, y);
            // Ink means that red, green and blue are all below half, which leaves out the light
            // background.
            tinte = tinte || ((p & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && ((p >> 16) & 0xFF) < 0x80);
        }
    EXPECT_TRUE(tinte);
    // The header reaches the edge too (and takes clicks there); the
    // column's width stays as set.
    EXPECT_EQ(lv.headerRect(2).right, row.right);
    EXPECT_DOUBLE_EQ(lv.ColumnHeaders().Item(2).Width(), 3000);
    // Only the last column is stretched. The first keeps 2000 / 15 = 133.3, rounded to 133 pixels.
    EXPECT_EQ(lv.headerRect(1).right - lv.headerRect(1).left, static_cast<int>(std::lround(2000 / 15.0)));
}

} // namespace
