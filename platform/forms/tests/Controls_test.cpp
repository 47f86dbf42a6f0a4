// The standard controls' values, the events their changes raise and the
// errors of values out of range.
#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include "platform/base/Error.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace forms;

namespace {

// The form most tests here build on. Members are constructed in declaration order, so FraA has to
// stand before OptA1 and OptA2, which take its address as their container. OptB1 and OptB2 sit
// directly on the form, which makes the form the container of a second option group.
class KindsFrm : public Form {
public:
    KindsFrm() : Form("KindsFrm") { setClientSize(6000, 4000); }
    Frame FraA{this, "FraA", {0, 0, 3000, 1500}};
    OptionButton OptA1{&FraA, "OptA1", {100, 200, 1000, 255}};
    OptionButton OptA2{&FraA, "OptA2", {100, 500, 1000, 255}};
    OptionButton OptB1{this, "OptB1", {3100, 200, 1000, 255}};
    OptionButton OptB2{this, "OptB2", {3100, 500, 1000, 255}};
    CheckBox Chk{this, "Chk", {100, 1600, 1000, 255}};
    ListBox Lst{this, "Lst", {100, 2000, 2000, 1000}};
    ComboBox Cmb{this, "Cmb", {2200, 2000, 2000, 315}};
    TextBox Txt{this, "Txt", {2200, 2500, 2000, 285}};
    HScrollBar Hsb{this, "Hsb", {100, 3100, 3000, 255}};
    ProgressBar Prg{this, "Prg", {100, 3500, 3000, 255}};
};

// Runs a callable and yields the number of the runtime error it raises, so a test can compare it
// with the expected number in one line.
inline constexpr auto errorOf = &base::test::errorNumberOf;

} // namespace

TEST_F(FormsTest, OptionButtonsAreExclusivePerContainer) {
    KindsFrm f;
    int clicks = 0;
    f.OptA2.Click = [&] { ++clicks; };
    f.Show();
    f.OptA1.setValue(true);
    // Choosing in the second group first gives the later click in the frame something it could
    // wrongly clear.
    f.OptB1.setValue(true);
    ui.click(f.OptA2);
    EXPECT_FALSE(f.OptA1.Value());
    EXPECT_TRUE(f.OptA2.Value());
    EXPECT_TRUE(f.OptB1.Value());  // another group
    EXPECT_EQ(clicks, 1);
    ui.click(f.OptA2);  // clicking the chosen one clicks again, keeps it on
    EXPECT_TRUE(f.OptA2.Value());
    EXPECT_EQ(clicks, 2);
}

TEST_F(FormsTest, CheckBoxValueChangesRaiseClick) {
    KindsFrm f;
    std::vector<std::int16_t> seen;
    // Reading Value inside the handler records what the control already holds when Click is
    // raised, so a Click raised before the change would show the old number.
    f.Chk.Click = [&] { seen.push_back(f.Chk.Value()); };
    f.Show();
    f.Chk.setValue(vbChecked);
    f.Chk.setValue(vbChecked);  // no change, no Click
    // The record grows step by step: setValue gives 1, the mouse click toggles to 0, the space key
    // back to 1, and vbGrayed adds 2.
    ui.click(f.Chk);
    ui.press(f.Chk, vbKeySpace);
    f.Chk.setValue(vbGrayed);
    EXPECT_EQ(seen, (std::vector<std::int16_t>{1, 0, 1, 2}));
    EXPECT_EQ(errorOf([&] { f.Chk.setValue(3); }), 380);
}

TEST_F(FormsTest, ListBoxItemsSelectionAndItemData) {
    KindsFrm f;
    int clicks = 0;
    f.Lst.Click = [&] { ++clicks; };
    // Sorted is set before the items come, so each AddItem picks its own place: Elektriker, maler,
    // Maurer, Zimmerer. A comparison by case would put maler last. Zimmerer was added last and
    // lands at the end, hence NewIndex 3.
    f.Lst.setSorted(true);
    for (const char* s : {"Maurer", "Elektriker", "maler", "Zimmerer"}) f.Lst.AddItem(s);
    EXPECT_EQ(f.Lst.List(0), "Elektriker");
    EXPECT_EQ(f.Lst.List(1), "maler");  // sorted without regard to case
    EXPECT_EQ(f.Lst.NewIndex(), 3);
    // Reading a text past the end gives an empty string, whereas ItemData and Selected raise 381
    // for an index outside.
    EXPECT_EQ(f.Lst.List(9), "");
    f.Lst.setItemData(2, 4711);
    // Selecting from code raises Click just as a user's choice does, even before the form is
    // shown.
    f.Lst.setListIndex(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.Lst.Text(), "Maurer");
    f.Lst.AddItem("Dachdecker", 0);  // before the selection: it moves along
    EXPECT_EQ(f.Lst.ListIndex(), 3);
    EXPECT_EQ(f.Lst.ItemData(3), 4711);
    // Removing the selected item leaves nothing selected and raises no Click: the count stays at 1
    // until the user's selection below makes it 2.
    f.Lst.RemoveItem(3);
    EXPECT_EQ(f.Lst.ListIndex(), -1);
    f.Show();
    ui.select(f.Lst, 1);
    EXPECT_EQ(f.Lst.ListIndex(), 1);
    EXPECT_EQ(clicks, 2);

    struct Case {
        const char* what;
        std::function<void()> call;
        int number;
    };
    // Four items are left here (four added, one inserted, one removed), so 4 is the first index
    // outside. Each call fails without changing the list, which lets the cases run in sequence on
    // the same control.
    const Case cases[] = {
        {"ListIndex beyond the list", [&] { f.Lst.setListIndex(4); }, 380},
        {"ListIndex below -1", [&] { f.Lst.setListIndex(-2); }, 380},
        {"ItemData outside", [&] { f.Lst.ItemData(-1); }, 381},
        {"RemoveItem outside", [&] { f.Lst.RemoveItem(4); }, 5},
        {"AddItem beyond the end", [&] { f.Lst.AddItem("x", 9); }, 5},
        {"Selected outside", [&] { f.Lst.Selected(4); }, 381},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.call), c.number);
    }
    f.Lst.Clear();
    EXPECT_EQ(f.Lst.ListCount(), 0);
    EXPECT_EQ(f.Lst.ListIndex(), -1);
}

TEST_F(FormsTest, ComboBoxTextListAndDroppedState) {
    KindsFrm f;
    std::vector<std::string> seen;
    f.Cmb.Click = [&] { seen.push_back("Click " + f.Cmb.Text()); };
    f.Cmb.Change = [&] { seen.push_back("Change " + f.Cmb.Text()); };
    f.Cmb.AddItem("Wien");
    f.Cmb.AddItem("Graz");
    f.Show();
    ui.select(f.Cmb, 1);
    // The typed character goes in at the start of the chosen text, and editing raises Change, not
    // Click.
    ui.type(f.Cmb, "x");
    std::vector<std::string> expected{"Click Graz", "Change xGraz"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(f.Cmb.ListIndex(), -1);  // the edited text matches no item
    f.Cmb.setText("Wien");
    EXPECT_EQ(f.Cmb.ListIndex(), 0);
    EXPECT_EQ(SendMessage(f.Cmb.hWnd(), CB_GETDROPPEDSTATE), 0);
    f.Cmb.setDroppedDown(true);
    EXPECT_EQ(SendMessage(f.Cmb.hWnd(), CB_GETDROPPEDSTATE), 1);
    // Style 2 turns setText into a choice: a text outside the list raises 383, while one in the
    // list selects its item.
    f.Cmb.setStyle(2);  // a drop-down list takes only its items
    EXPECT_EQ(errorOf([&] { f.Cmb.setText("Linz"); }), 383);
    f.Cmb.setText("Graz");
    EXPECT_EQ(f.Cmb.ListIndex(), 1);
}

TEST_F(FormsTest, TypingIntoATextBoxKeepsMaxLengthBackspaceAndSelection) {
    KindsFrm f;
    int changes = 0;
    f.Txt.Change = [&] { ++changes; };
    f.Txt.setMaxLength(5);
    f.Show();
    // Ten characters are typed against a limit of five: the first five each raise Change, the last
    // five are refused and each beeps.
    ui.type(f.Txt, "Grazer Str");
    EXPECT_EQ(f.Txt.Text(), "Graze");
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(ui.beeps(), 5);  // every refused key beeps
    ui.press(f.Txt, vbKeyBack);
    EXPECT_EQ(f.Txt.Text(), "Graz");
    f.Txt.setSelStart(1);
    f.Txt.setSelLength(2);
    EXPECT_EQ(f.Txt.SelText(), "ra");
    // The selection "ra" is replaced, leaving G, ü, z with the caret after the ü. Since ü takes
    // two bytes in UTF-8, a caret counted in bytes would be 3.
    ui.type(f.Txt, "ü");
    EXPECT_EQ(f.Txt.Text(), "Güz");
    EXPECT_EQ(f.Txt.SelStart(), 2);  // counted in characters
    ui.press(f.Txt, vbKeyHome);
    ui.press(f.Txt, vbKeyDelete);
    EXPECT_EQ(f.Txt.Text(), "üz");
    f.Txt.setLocked(true);
    ui.type(f.Txt, "a");
    EXPECT_EQ(f.Txt.Text(), "üz");
    EXPECT_EQ(errorOf([&] { f.Txt.setSelStart(-1); }), 380);
    // A start beyond the text is pulled back to its length, here 2, while a negative one raises an
    // error.
    f.Txt.setSelStart(99);
    EXPECT_EQ(f.Txt.SelStart(), 2);
}

TEST_F(FormsTest, KeyAsciiIsTheAnsiCodeOfTheTypedCharacter) {
    KindsFrm f;
    std::vector<std::int16_t> codes;
    f.Txt.KeyPress = [&](std::int16_t& k) { codes.push_back(k); };
    f.Show();
    ui.type(f.Txt, "aÄ€€");
    // The euro sign is 128 in Windows-1252 but 8364 in Unicode, so it tells the two codings apart.
    EXPECT_EQ(codes, (std::vector<std::int16_t>{97, 196, 128, 128}));
    EXPECT_EQ(f.Txt.Text(), "aÄ€€");
}

TEST_F(FormsTest, ScrollBarAndProgressBarRanges) {
    KindsFrm f;
    int changes = 0;
    f.Hsb.Change = [&] { ++changes; };
    f.Hsb.setMin(10);
    EXPECT_EQ(f.Hsb.Value(), 10);  // pulled into the new range
    f.Hsb.setMax(20);
    f.Hsb.setValue(15);
    EXPECT_EQ(errorOf([&] { f.Hsb.setValue(21); }), 380);
    // The value 15 is outside 20 to 30 and goes to the new Min, 30, not to the nearer end. This is
    // the third Change, after the pull to 10 and the set to 15; setMax and the refused 21 raise
    // none.
    f.Hsb.setMin(30);  // reversed range: values between 20 and 30
    EXPECT_EQ(f.Hsb.Value(), 30);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(errorOf([&] { f.Hsb.setSmallChange(0); }), 380);

    f.Prg.setMax(10);
    f.Prg.setValue(10);
    EXPECT_EQ(errorOf([&] { f.Prg.setValue(11); }), 380);
    // Min has to stay below Max, so equal limits are refused. Lowering Max beneath the value is
    // allowed and pulls the value down with it.
    EXPECT_EQ(errorOf([&] { f.Prg.setMin(10); }), 380);
    f.Prg.setMax(5);
    EXPECT_EQ(f.Prg.Value(), 5);
}

TEST_F(FormsTest, LineBoxFollowsItsEndPoints) {
    Form f("F");
    Line l{&f, "Lin", 500, 900, 100, 300};
    // The box is made from the smaller coordinates and the distances: left is 100 of 500 and 100,
    // top is 300 of 900 and 300, the size 400 by 600. Moving X2 to 1000 makes the other end point
    // the left edge.
    EXPECT_EQ(l.geometry(), (Geometry{100, 300, 400, 600}));
    l.setX2(1000);
    EXPECT_EQ(l.geometry(), (Geometry{500, 300, 500, 600}));
}

TEST_F(FormsTest, PicturesMustExist) {
    Form f("F");
    Image img{&f, "Img"};
    EXPECT_EQ(errorOf([&] { img.setPicture("/no/such/picture.bmp"); }), 53);
    EXPECT_EQ(img.Picture(), "");
    img.setPicture("");  // no picture
}

TEST_F(FormsTest, MoveRaisesResizeOnceAndRejectsNegativeSizes) {
    class R : public Form {
    public:
        R() : Form("R") {}
        int resizes = 0;

    protected:
        void Form_Resize() override { ++resizes; }
    } f;
    f.Show();
    // Taken after Show, because showing can raise Resize itself; only the difference counts.
    int before = f.resizes;
    f.Move(100, 100, 5000, 4000);
    EXPECT_EQ(f.resizes, before + 1);
    f.Move(200, 200);  // position only
    EXPECT_EQ(f.resizes, before + 1);
    EXPECT_EQ(errorOf([&] { f.setWidth(-1); }), 380);
}

TEST_F(FormsTest, OwnerDrawnItemsKeepTheirPictures) {
    KindsFrm f;
    f.Cmb.AddItem("Voll");
    f.Cmb.AddItem("Kreuz");
    EXPECT_EQ(f.Cmb.ItemPicture(0), nullptr);
    auto pic = std::make_shared<const gfx::Image>(80, 30, 0x000000);
    f.Cmb.setItemPicture(1, pic);
    // Comparing addresses shows that the combo box keeps the shared image itself, not a copy.
    EXPECT_EQ(f.Cmb.ItemPicture(1), pic.get());
    EXPECT_EQ(f.Cmb.ItemPicture(5), nullptr);
    // Setting a picture needs an existing item, here 0 or 1, whereas reading outside the list just
    // gives nullptr.
    EXPECT_EQ(errorOf([&] { f.Cmb.setItemPicture(2, pic); }), 381);
    // Removing an item takes its picture along.
    f.Cmb.RemoveItem(0);
    EXPECT_EQ(f.Cmb.ItemPicture(0), pic.get());
}
