// The property list driven as the user drives it: groups that expand and
// collapse, the current row under the keyboard, toggles, choice lists, the
// in-place editor, the "..." button, the events, and what it paints.
#include "platform/comctl/PropertyList.h"

#include "platform/base/testing/ErrorNumber.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using comctl::PropertyList;
using comctl::PropertyRow;
using comctl::ValueKind;

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(6000, 4500); }
    PropertyList PL{this, "PL", {60, 60, 5000, 3000}};
};

int centreX(const forms::PixelRect& r) { return (r.left + r.right) / 2; }
int centreY(const forms::PixelRect& r) { return (r.top + r.bottom) / 2; }

// Rows: 1 "Gruppe A" (category), 2 flag (Boolean), 3 name (Text),
// 4 choice (Choice Ja/Nein), 5 "Gruppe B" (category), 6 bild (File),
// 7 farbe (Color).
class PropertyListTest : public forms::FormsTest {
protected:
    PropertyListTest()
    {
        pl.addRow("A", "Gruppe A", ValueKind::Category);
        pl.addRow("flag", "Schalter", ValueKind::Boolean);
        pl.addRow("name", "Name", ValueKind::Text).setValue("alt");
        auto& c = pl.addRow("wahl", "Wahl", ValueKind::Choice);
        c.addChoice("Ja");
        c.addChoice("Nein");
        c.setValue("Ja");
        pl.addRow("B", "Gruppe B", ValueKind::Category);
        pl.addRow("bild", "Bild", ValueKind::File);
        pl.addRow("farbe", "Farbe", ValueKind::Color).setValue("255");
        pl.ValueChanged = [this](PropertyRow& r) { changes.push_back(r.Key() + "=" + r.Value()); };
        pl.ButtonClick = [this](PropertyRow& r) { buttons.push_back(r.Key()); };
        host.Show();
    }
    void clickAt(const forms::PixelRect& r)
    {
        ASSERT_GT(r.width(), 0) << "nothing to click";
        ui.mouseDown(pl, forms::vbLeftButton, centreX(r), centreY(r));
        ui.mouseUp(pl, forms::vbLeftButton, centreX(r), centreY(r));
    }
    int current() { return pl.currentRow() ? pl.currentRow()->Index() : 0; }
    Host host;
    PropertyList& pl = host.PL;
    std::vector<std::string> changes;
    std::vector<std::string> buttons;
};

TEST_F(PropertyListTest, RowsBelongToTheCategoryBeforeThemAndAreFoundByPositionOrKey)
{
    ASSERT_EQ(pl.rowCount(), 7);
    EXPECT_EQ(pl.row(1).category(), nullptr);
    EXPECT_EQ(pl.row(4).category(), &pl.row(1));
    EXPECT_EQ(pl.row(6).category(), &pl.row(5));
    EXPECT_EQ(pl.findRow("bild"), &pl.row(6));
    EXPECT_EQ(pl.findRow("fehlt"), nullptr);
    EXPECT_EQ(pl.row(2).Value(), "0");  // a new Boolean row is not checked
    for (int bad : {0, 8, -1}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(base::test::errorNumberOf([&] { pl.row(bad); }), 9);
    }
    // Values set from code fire nothing; categories hold none.
    pl.row(3).setValue("neu");
    pl.row(1).setValue("x");
    EXPECT_EQ(pl.row(1).Value(), "");
    EXPECT_TRUE(changes.empty());
}

TEST_F(PropertyListTest, CollapsingAGroupHidesItsRowsAndMovesTheCurrentRowOut)
{
    pl.setCurrentRow(3);
    ui.press(pl, forms::vbKeyLeft);  // to the category
    EXPECT_EQ(current(), 1);
    ui.press(pl, forms::vbKeyLeft);  // collapses it
    EXPECT_FALSE(pl.row(1).isExpanded());
    for (int i : {2, 3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pl.rowRect(i).width(), 0);
    }
    // Group B moves up to the second line.
    EXPECT_EQ(pl.rowRect(5).top, pl.rowRect(1).bottom);
    ui.press(pl, forms::vbKeyDown);  // skips the hidden rows
    EXPECT_EQ(current(), 5);

    // Enter and Space on a category, a click on its box: each toggles.
    ui.press(pl, forms::vbKeyReturn);
    EXPECT_FALSE(pl.row(5).isExpanded());
    ui.press(pl, forms::vbKeySpace);
    EXPECT_TRUE(pl.row(5).isExpanded());
    clickAt(pl.boxRect(1));
    EXPECT_TRUE(pl.row(1).isExpanded());
    EXPECT_GT(pl.rowRect(3).width(), 0);
    ui.press(pl, forms::vbKeyRight);  // on an expanded group: stays
    EXPECT_TRUE(pl.row(1).isExpanded());

    // Collapsing the group of the current row from code moves it as well.
    pl.setCurrentRow(6);
    pl.row(5).setExpanded(false);
    EXPECT_EQ(current(), 5);
    // Choosing a hidden row from code opens its group.
    pl.setCurrentRow(7);
    EXPECT_TRUE(pl.row(5).isExpanded());
    EXPECT_TRUE(changes.empty());
}

TEST_F(PropertyListTest, KeysMoveTheCurrentRowOverTheRowsShown)
{
    struct Case {
        std::int16_t key;
        int from, to;
    } cases[] = {
        {forms::vbKeyDown, 1, 2},      {forms::vbKeyUp, 2, 1},      {forms::vbKeyUp, 1, 1},
        {forms::vbKeyDown, 7, 7},      {forms::vbKeyEnd, 2, 7},     {forms::vbKeyHome, 6, 1},
        {forms::vbKeyPageDown, 1, 7},  {forms::vbKeyPageUp, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.from);
        pl.setCurrentRow(c.from);
        ui.press(pl, c.key);
        EXPECT_EQ(current(), c.to);
    }
    // A KeyDown handler that swallows the key keeps the list still.
    pl.KeyDown = [](std::int16_t& key, std::int16_t) {
        if (key == forms::vbKeyDown) key = 0;
    };
    pl.setCurrentRow(2);
    ui.press(pl, forms::vbKeyDown);
    EXPECT_EQ(current(), 2);
}

TEST_F(PropertyListTest, ScrollingKeepsTheCurrentRowInView)
{
    host.PL.setHeight(pl.rowHeight() * 3 * 15 + 30);  // three rows fit
    ui.press(pl, forms::vbKeyEnd);
    EXPECT_EQ(current(), 7);
    EXPECT_GT(pl.rowRect(7).width(), 0);
    EXPECT_EQ(pl.rowRect(1).width(), 0);  // scrolled away
    EXPECT_EQ(pl.rowAt(centreX(pl.rowRect(7)), centreY(pl.rowRect(7))), 7);
    ui.press(pl, forms::vbKeyHome);
    EXPECT_GT(pl.rowRect(1).width(), 0);
    EXPECT_EQ(pl.rowRect(7).width(), 0);
}

TEST_F(PropertyListTest, TheScrollBarArrowsAndTheWheelScrollTheRows)
{
    host.PL.setHeight(pl.rowHeight() * 3 * 15 + 30);  // three rows fit
    const forms::PixelRect erste = pl.rowRect(1);
    ASSERT_GT(erste.width(), 0);
    const int x = pl.clientWidth() - 5;  // on the scroll bar
    ui.mouseDown(pl, forms::vbLeftButton, x, pl.clientHeight() - 5);  // down arrow
    EXPECT_EQ(pl.rowAt(centreX(erste), centreY(erste)), 2);
    EXPECT_EQ(current(), 1);  // scrolling does not move the current row
    ui.mouseDown(pl, forms::vbLeftButton, x, 5);  // up arrow
    EXPECT_EQ(pl.rowAt(centreX(erste), centreY(erste)), 1);
    forms::SendMessage(pl.hWnd(), forms::WM_MOUSEWHEEL, static_cast<forms::WPARAM>(forms::MAKELPARAM(0, -120)), 0);
    EXPECT_EQ(pl.rowAt(centreX(erste), centreY(erste)), 4);
    forms::SendMessage(pl.hWnd(), forms::WM_MOUSEWHEEL, static_cast<forms::WPARAM>(forms::MAKELPARAM(0, -120)), 0);
    EXPECT_EQ(pl.rowAt(centreX(erste), centreY(erste)), 5);  // no further than the last page
}

TEST_F(PropertyListTest, ADoubleClickActsOnTheRowItHits)
{
    auto dbl = [&](const forms::PixelRect& r) {
        forms::SendMessage(pl.hWnd(), forms::WM_LBUTTONDBLCLK, forms::MK_LBUTTON,
                           forms::MAKELPARAM(centreX(r), centreY(r)));
    };
    dbl(pl.rowRect(5));  // a category caption: collapses
    EXPECT_FALSE(pl.row(5).isExpanded());
    dbl(pl.valueRect(4));  // a choice: the next entry
    EXPECT_EQ(pl.row(4).Value(), "Nein");
    dbl(pl.valueRect(2));  // a Boolean value: toggles
    EXPECT_TRUE(pl.row(2).isChecked());
    dbl(pl.valueRect(3));  // a text: opens the editor
    EXPECT_TRUE(pl.isEditing());
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(changes, (std::vector<std::string>{"wahl=Nein", "flag=-1"}));
}

TEST_F(PropertyListTest, TheFontSetsTheRowHeight)
{
    const int klein = pl.rowHeight();
    pl.setFontSize(14);
    EXPECT_GT(pl.rowHeight(), klein);
    EXPECT_EQ(pl.rowRect(2).height(), pl.rowHeight());
}

TEST_F(PropertyListTest, SpaceAndTheBoxToggleABooleanAndReportEachChange)
{
    pl.setCurrentRow(2);
    ui.press(pl, forms::vbKeySpace);
    EXPECT_TRUE(pl.row(2).isChecked());
    clickAt(pl.boxRect(2));
    EXPECT_FALSE(pl.row(2).isChecked());
    // A click on the name only makes the row current.
    pl.setCurrentRow(1);
    const forms::PixelRect r = pl.rowRect(2);
    ui.mouseDown(pl, forms::vbLeftButton, r.left + 20, centreY(r));
    EXPECT_EQ(current(), 2);
    EXPECT_FALSE(pl.row(2).isChecked());
    EXPECT_EQ(changes, (std::vector<std::string>{"flag=-1", "flag=0"}));
}

TEST_F(PropertyListTest, ChoiceRowsStepWithSpaceAndChooseFromTheirList)
{
    pl.setCurrentRow(4);
    ui.press(pl, forms::vbKeySpace);
    EXPECT_EQ(pl.row(4).Value(), "Nein");
    ui.press(pl, forms::vbKeySpace);  // wraps round
    EXPECT_EQ(pl.row(4).Value(), "Ja");

    // Enter opens the list on the current entry, Down and Enter take the next.
    ui.press(pl, forms::vbKeyReturn);
    ASSERT_TRUE(pl.isDroppedDown());
    ui.press(pl, forms::vbKeyDown);
    ui.press(pl, forms::vbKeyDown);  // stops at the last entry
    ui.press(pl, forms::vbKeyReturn);
    EXPECT_FALSE(pl.isDroppedDown());
    EXPECT_EQ(pl.row(4).Value(), "Nein");

    // Escape closes the list without a change.
    ui.press(pl, forms::vbKeyReturn);
    ui.press(pl, forms::vbKeyUp);
    ui.press(pl, forms::vbKeyEscape);
    EXPECT_FALSE(pl.isDroppedDown());
    EXPECT_EQ(pl.row(4).Value(), "Nein");

    // By mouse: the drop button opens it, a click on an entry takes it.
    clickAt(pl.buttonRect(4));
    ASSERT_TRUE(pl.isDroppedDown());
    clickAt(pl.choiceRect(0));
    EXPECT_FALSE(pl.isDroppedDown());
    EXPECT_EQ(pl.row(4).Value(), "Ja");
    EXPECT_EQ(pl.choiceRect(0).width(), 0);
    // Taking the entry that is already the value reports nothing.
    clickAt(pl.buttonRect(4));
    clickAt(pl.choiceRect(0));
    EXPECT_EQ(changes, (std::vector<std::string>{"wahl=Nein", "wahl=Ja", "wahl=Nein", "wahl=Ja"}));
}

TEST_F(PropertyListTest, EnterEditsATextRowInPlace)
{
    pl.setCurrentRow(3);
    ui.press(pl, forms::vbKeyReturn);
    ASSERT_TRUE(pl.isEditing());
    EXPECT_EQ(pl.editText(), "alt");
    ui.press(pl, forms::vbKeyBack);
    ui.type(pl, "ü1");
    ui.press(pl, forms::vbKeyHome);
    ui.press(pl, forms::vbKeyDelete);
    EXPECT_EQ(pl.editText(), "lü1");
    EXPECT_EQ(pl.row(3).Value(), "alt");  // not yet taken
    ui.press(pl, forms::vbKeyReturn);
    EXPECT_FALSE(pl.isEditing());
    EXPECT_EQ(pl.row(3).Value(), "lü1");

    // Escape drops the edit.
    ui.press(pl, forms::vbKeyReturn);
    ui.type(pl, "xyz");
    ui.press(pl, forms::vbKeyEscape);
    EXPECT_FALSE(pl.isEditing());
    EXPECT_EQ(pl.row(3).Value(), "lü1");

    // Moving to another row takes the edit.
    ui.press(pl, forms::vbKeyReturn);
    ui.type(pl, "!");
    ui.press(pl, forms::vbKeyDown);
    EXPECT_FALSE(pl.isEditing());
    EXPECT_EQ(current(), 4);
    EXPECT_EQ(changes, (std::vector<std::string>{"name=lü1", "name=lü1!"}));
}

TEST_F(PropertyListTest, TheDotsButtonOfFileAndColourRowsIsReported)
{
    clickAt(pl.buttonRect(6));
    EXPECT_EQ(current(), 6);
    clickAt(pl.buttonRect(7));
    // Enter on a file row is the button too; a click on the value text is not.
    pl.setCurrentRow(6);
    ui.press(pl, forms::vbKeyReturn);
    const forms::PixelRect v = pl.valueRect(6);
    ui.mouseDown(pl, forms::vbLeftButton, v.left + 3, centreY(v));
    EXPECT_EQ(buttons, (std::vector<std::string>{"bild", "farbe", "bild"}));
    // Text and Boolean rows have no button.
    EXPECT_EQ(pl.buttonRect(2).width(), 0);
    EXPECT_EQ(pl.buttonRect(3).width(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(PropertyListTest, PaintsTheCurrentRowTheCheckMarkAndThePictures)
{
    pl.setPictures([](const std::string& key) {
        return key == "rot" ? gfx::Image(32, 32, gfx::rgb(255, 0, 0)) : gfx::Image();
    });
    pl.addRow("p", "Mit Bild", ValueKind::Boolean, "rot");
    pl.row(2).setChecked(true);
    pl.setCurrentRow(3);
    gfx::Image img(pl.clientWidth(), pl.clientHeight());
    {
        auto canvas = gfx::createImageCanvas(img);
        pl.paint(*canvas);
    }
    auto count = [&](const forms::PixelRect& r, gfx::Color c) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += img.pixel(x, y) == c;
        return n;
    };
    const gfx::Color highlight = gfx::resolveColor(forms::vbHighlight);
    EXPECT_GT(count(pl.rowRect(3), highlight), 0);
    EXPECT_EQ(count(pl.rowRect(2), highlight), 0);
    // The checked box has dark pixels inside, the unchecked one none.
    auto inner = [](forms::PixelRect r) { return forms::PixelRect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}; };
    EXPECT_GT(count(inner(pl.boxRect(2)), 0x000000), 0);
    EXPECT_EQ(count(inner(pl.boxRect(8)), 0x000000), 0);
    EXPECT_GT(count(pl.rowRect(8), gfx::rgb(255, 0, 0)), 20);
    EXPECT_EQ(count(pl.rowRect(2), gfx::rgb(255, 0, 0)), 0);
}

} // namespace
