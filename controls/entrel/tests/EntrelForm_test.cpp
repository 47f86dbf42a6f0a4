// Entrel on a form of the forms runtime, driven through the test backend:
// typing and keys as the runtime delivers them, the caret of the runtime,
// the runtime's clipboard, the context menu and the stock events.
#include "controls/entrel/Entrel.h"

#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

namespace entrel::testing {
namespace {

// Places two Entrel controls and an ordinary text box on a form and works them through the
// runtime's test backend. Txt holds free text, Dat gets a date mask, and Other is there to take
// the focus away. The fixture sets the scale and the mask before showing the form, so the tests
// start with a visible, laid-out form. Input then goes in through ui, and the results are read
// from the controls, the runtime's caret and its clipboard.
class EntrelForm : public forms::Form {
public:
    EntrelForm() : Form("EntrelFrm") { setClientSize(6000, 2000); }
    Entrel Txt{this, "Txt", {120, 120, 2400, 315}};
    Entrel Dat{this, "Dat", {120, 600, 2400, 315}};
    forms::TextBox Other{this, "Other", {120, 1080, 2400, 315}};
};

class EntrelFormTest : public forms::FormsTest {
protected:
    EntrelFormTest()
    {
        // At 15 twips per pixel the 2400 by 315 twips of a control make 160 by 21 pixels.
        ui.setTwipsPerPixel(15);
        f.Dat.ctrl().setMask("%%.%%.%%%%");
        f.Show();
    }
    EntrelForm f;
};

TEST_F(EntrelFormTest, TypingThroughTheRuntimeEditsAndRaisesChange)
{
    std::vector<std::string> seen;
    f.Txt.Change = [&] { seen.push_back(f.Txt.Text()); };
    ui.type(f.Txt, "Kran");
    EXPECT_EQ(f.Txt.Text(), "Kran");
    // One Change for each character, raised after the text has taken it in.
    EXPECT_EQ(seen, (std::vector<std::string>{"K", "Kr", "Kra", "Kran"}));
    ui.press(f.Txt, forms::vbKeyHome);
    ui.press(f.Txt, forms::vbKeyDelete);
    EXPECT_EQ(f.Txt.Text(), "ran");
    ui.press(f.Txt, forms::vbKeyEnd);
    ui.press(f.Txt, forms::vbKeyBack);
    EXPECT_EQ(f.Txt.Text(), "ra");
}

TEST_F(EntrelFormTest, DateFieldThroughTheRuntime)
{
    // Only the digits are typed; the engine steps over the dots itself.
    ui.type(f.Dat, "24122026");
    EXPECT_EQ(f.Dat.Text(), "24.12.2026");
    EXPECT_EQ(f.Dat.ctrl().RawData(), "24122026");
    ui.press(f.Dat, forms::vbKeyHome);
    ui.press(f.Dat, forms::vbKeyRight, forms::vbCtrlMask);
    // Ctrl+Right moves from the start to the next group, behind "24.", which is position 3.
    EXPECT_EQ(f.Dat.ctrl().SelStart(), 3);
}

TEST_F(EntrelFormTest, FocusMakesTheRuntimeCaretAndLosingItRemovesIt)
{
    ui.setFocus(f.Txt);
    EXPECT_EQ(forms::caret().owner, f.Txt.hWnd());
    EXPECT_TRUE(forms::caret().visible());
    EXPECT_EQ(forms::caret().width, 2);
    ui.setFocus(f.Other);
    // Other may own a caret by now, so the check is only that Txt no longer does.
    EXPECT_NE(forms::caret().owner, f.Txt.hWnd());
}

TEST_F(EntrelFormTest, KeyDownHandlerWithholdsDelete)
{
    f.Txt.setText("abc");
    f.Txt.KeyDown = [](std::int16_t& code, std::int16_t) {
        if (code == forms::vbKeyDelete)
            code = 0;
    };
    // Home puts the caret before "a", where Delete would have something to remove.
    ui.press(f.Txt, forms::vbKeyHome);
    ui.press(f.Txt, forms::vbKeyDelete);
    EXPECT_EQ(f.Txt.Text(), "abc");
}

TEST_F(EntrelFormTest, ClipboardKeysUseTheRuntimeClipboard)
{
    f.Txt.setText("Gerüst");
    ui.setFocus(f.Txt);
    // A length of -1 selects through to the end, here the whole text since the caret is at the
    // start.
    f.Txt.ctrl().setSelLength(-1);
    ui.press(f.Txt, forms::vbKeyC, forms::vbCtrlMask);
    EXPECT_EQ(forms::Clipboard().GetText(), "Gerüst");
    // End gives up the selection. Without it the paste would replace the text with itself and the
    // result would still be "Gerüst".
    ui.press(f.Txt, forms::vbKeyEnd);
    ui.press(f.Txt, forms::vbKeyV, forms::vbCtrlMask);
    EXPECT_EQ(f.Txt.Text(), "GerüstGerüst");
}

TEST_F(EntrelFormTest, ContextMenuCommandWithItsEventsAndCancel)
{
    f.Txt.setText("Polier");
    std::vector<std::string> events;
    f.Txt.ctrl().BeforeContextMenuCommand = [&](std::int32_t type, std::int16_t& cancel) {
        events.push_back("before " + std::to_string(type));
        if (type == CMC_Delete)
            cancel = 1;
    };
    f.Txt.ctrl().AfterContextMenuCommand = [&](std::int32_t type) { events.push_back("after " + std::to_string(type)); };
    // The choice is laid down before the click, because the popup is answered while the mouse call
    // is still running. Its name is made of the control's name and the command.
    ui.choosePopup("Txt_SelectAll");
    ui.mouseDown(f.Txt, forms::vbRightButton, 10, 5);
    ui.mouseUp(f.Txt, forms::vbRightButton, 10, 5);
    EXPECT_EQ(f.Txt.ctrl().SelText(), "Polier");
    ui.choosePopup("Txt_Delete");
    ui.mouseDown(f.Txt, forms::vbRightButton, 10, 5);
    ui.mouseUp(f.Txt, forms::vbRightButton, 10, 5);
    // The whole text was still selected from the first command, so an uncancelled Delete would
    // have emptied the field.
    EXPECT_EQ(f.Txt.Text(), "Polier");
    EXPECT_EQ(events, (std::vector<std::string>{"before 32763", "after 32763", "before 32764"}));
}

TEST_F(EntrelFormTest, MouseDragSelectsAndClickRaisesClick)
{
    f.Txt.setText("Sicherheit");
    int clicks = 0;
    f.Txt.Click = [&] { ++clicks; };
    ui.mouseDown(f.Txt, forms::vbLeftButton, 2, 5);
    ui.mouseMove(f.Txt, forms::vbLeftButton, 60, 5);
    ui.mouseUp(f.Txt, forms::vbLeftButton, 60, 5);
    EXPECT_GT(f.Txt.ctrl().SelLength(), 0);
    // The press at the left edge anchors the selection before the first character. The length
    // depends on the font, so it is only checked to be above 0.
    EXPECT_EQ(f.Txt.ctrl().SelStart(), 0);
    // A drag that ends over the control still counts as a click.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(forms::GetFocus(), f.Txt.hWnd());
}

} // namespace
} // namespace entrel::testing
