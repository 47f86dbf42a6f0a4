// The Entrel control as hosts see it: property checks, the engine's life
// cycle, events in their order, persistence and the frame.
#include "FakeHost_p.h"

#include "controls/entrel/EntrelCtrl.h"
#include "platform/base/Error.h"
#include "platform/base/testing/ErrorNumber.h"

#include <gtest/gtest.h>

namespace entrel::testing {
namespace {

// Drives one Entrel control by direct calls, with a fake host standing in for the window, caret,
// clipboard, menu and wheel target. The control holds on to that host, so the host is declared
// first and outlives it. Setup resets the control's state, hooks Change and, unless told
// otherwise, gives the host a window handle and calls OnCreate, which makes the engine take over
// the assigned properties. Tests then set properties or call the on... handlers in place of window
// messages, and compare the control, its engine and the host's records.
struct ControlFixture {
    FakeHost window;
    CEntrelCtrl ctrl{window};
    int changes = 0;
    std::vector<std::string> textsInChange;

    explicit ControlFixture(bool create = true)
    {
        ctrl.OnResetState();
        ctrl.Change = [this] {
            ++changes;
            textsInChange.push_back(ctrl.Text());
        };
        // The parameter hides the member function of the same name, so the call has to go through
        // this.
        if (create)
            this->create();
    }
    void create()
    {
        window.hwnd = 4711;
        ctrl.OnCreate();
        // Cleared after OnCreate, so that a Change raised while the engine takes over its first
        // text does not count in the tests.
        changes = 0;
        textsInChange.clear();
    }
};

// Runs the callable and gives the number of the error it raised, or 0 when it ran through.
inline constexpr auto errorNumber = &base::test::errorNumberOf;

TEST(EntrelCtrl, InvalidValuesAreSetBackAndAnsweredWith380)
{
    ControlFixture f;
    // The setter raises the error and the property still reads as before: -1 is refused and
    // MaxLength stays 0. BorderStyle and FillChar likewise keep their defaults, 1 and "_".
    EXPECT_EQ(errorNumber([&] { f.ctrl.setMaxLength(-1); }), 380);
    EXPECT_EQ(f.ctrl.MaxLength(), 0);
    EXPECT_EQ(errorNumber([&] { f.ctrl.setBorderStyle(2); }), 380);
    EXPECT_EQ(f.ctrl.BorderStyle(), 1);
    EXPECT_EQ(errorNumber([&] { f.ctrl.setFillChar(""); }), 380);
    EXPECT_EQ(f.ctrl.FillChar(), "_");
    EXPECT_EQ(errorNumber([&] { f.ctrl.setSelStart(-1); }), 380);
    EXPECT_EQ(errorNumber([&] { f.ctrl.setAppearance(5); }), 380); // refused by the stock appearance
    EXPECT_EQ(f.ctrl.Appearance(), 5);                               // the property keeps it
    // The window handle cannot be assigned at all, which has its own number, 383, whatever the
    // value.
    EXPECT_EQ(errorNumber([&] { f.ctrl.setHWnd(1); }), 383);
    try {
        f.ctrl.setMaxLength(-5);
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.description(), "Ungültiger Eigenschaftswert");
    }
    f.ctrl.setBorderStyle(0);
    EXPECT_EQ(errorNumber([&] { f.ctrl.setAppearance(7); }), 0); // no border: nothing refuses it
}

TEST(EntrelCtrl, NonEmptyMaskEmptiesTheTextAndRaisesChangeOnce)
{
    ControlFixture f;
    f.ctrl.setText("Altbau");
    // Drops whatever setText raised, so that the count below belongs to the mask alone.
    f.changes = 0;
    f.textsInChange.clear();
    f.ctrl.setMask("%%.%%.%%%%");
    // The eight places show the fill character and the two dots stand as literals. RawData leaves
    // out both, so it is empty although Text is ten characters long.
    EXPECT_EQ(f.ctrl.Text(), "__.__.____");
    EXPECT_EQ(f.changes, 1);
    // The handler reads the text during the event, so the masked engine must be in place before
    // Change is raised. Raising it earlier would show "Altbau".
    EXPECT_EQ(f.textsInChange, std::vector<std::string>{"__.__.____"});
    EXPECT_EQ(f.ctrl.RawData(), "");
}

TEST(EntrelCtrl, EmptyMaskOnFreeTextKeepsTheText)
{
    ControlFixture f;
    f.ctrl.setText("Altbau");
    // The address tells whether the engine was replaced: an empty mask on free text must leave the
    // same object, and with it the text.
    const CTextEditEngine* before = f.ctrl.engine();
    f.ctrl.setMask("");
    EXPECT_EQ(f.ctrl.engine(), before);
    EXPECT_EQ(f.ctrl.Text(), "Altbau");
    f.ctrl.setMask("%%%");
    f.ctrl.setMask(""); // from a mask back to free text: a new, empty engine
    EXPECT_FALSE(f.ctrl.engine()->isMask());
    EXPECT_EQ(f.ctrl.Text(), "");
}

TEST(EntrelCtrl, MaskAssignedWhileFocusedKeepsTheCaret)
{
    ControlFixture f;
    // Focus comes before the mask, because the mask swaps the engine. The new engine has to take
    // over focus and caret, or the user could not go on typing.
    f.ctrl.onSetFocus();
    ASSERT_TRUE(f.window.caretExists);
    f.ctrl.setMask("%%.%%.%%%%");
    EXPECT_TRUE(f.ctrl.engine()->HasFocus());
    EXPECT_TRUE(f.window.caretExists);
}

TEST(EntrelCtrl, WithoutAutoUpdateTextChangesButTheWindowIsNotRepainted)
{
    ControlFixture f;
    f.ctrl.setAutoUpdate(false);
    // Read after AutoUpdate is switched off, so a repaint caused by the switch itself is not
    // counted.
    const int before = f.window.invalidations;
    f.ctrl.setText("neu");
    EXPECT_EQ(f.ctrl.Text(), "neu");
    EXPECT_EQ(f.window.invalidations, before);
    // An explicit Refresh repaints even while AutoUpdate is off, and does so exactly once.
    f.ctrl.Refresh();
    EXPECT_EQ(f.window.invalidations, before + 1);
    f.ctrl.setAutoUpdate(true);
    f.ctrl.setText("neuer");
    EXPECT_GT(f.window.invalidations, before + 1);
}

TEST(EntrelCtrl, KeyHandlersCanWithholdOrReplaceKeys)
{
    ControlFixture f;
    f.ctrl.setText("abc");
    f.changes = 0;
    // Handlers get the key by reference, and the control goes on with what they leave in it; 0
    // means that the key is dropped.
    f.ctrl.KeyDown = [](std::int16_t& code, std::int16_t) {
        if (code == 0x2E)
            code = 0; // Delete withheld
    };
    f.ctrl.KeyPress = [](std::int16_t& ascii) {
        if (ascii == 'x')
            ascii = 13; // a control character: nothing is typed
        if (ascii == 'y')
            ascii = 'Y';
    };
    // The caret stands before "a" after setText, so an unhindered Delete would leave "bc".
    f.ctrl.onKeyDown(0x2E, 0);
    EXPECT_EQ(f.ctrl.Text(), "abc");
    f.ctrl.onChar('x');
    EXPECT_EQ(f.ctrl.Text(), "abc");
    f.ctrl.onChar('y');
    // The replacement is typed at the caret, still at position 0, in insert mode. Only this key
    // altered the text, hence the single Change.
    EXPECT_EQ(f.ctrl.Text(), "Yabc");
    EXPECT_EQ(f.changes, 1);
}

TEST(EntrelCtrl, TextIsUtf8OutsideAndAnsiInside)
{
    ControlFixture f;
    f.ctrl.setText("Größe");
    // Five cells for seven UTF-8 bytes: "ö" and "ß" take two bytes outside but one ANSI character
    // inside. Selection positions therefore count characters, and start 2 with length 1 is exactly
    // "ö".
    EXPECT_EQ(f.ctrl.engine()->GetCellCount(), 5);
    EXPECT_EQ(f.ctrl.Text(), "Größe");
    f.ctrl.setSelStart(2);
    f.ctrl.setSelLength(1);
    EXPECT_EQ(f.ctrl.SelText(), "ö");
    f.ctrl.setSelText("ü");
    EXPECT_EQ(f.ctrl.Text(), "Grüße");
    // Replacing the selection left the caret behind "ü", at position 3, so the typed character
    // lands between "ü" and "ß".
    f.ctrl.onChar(static_cast<std::int16_t>(0xE4)); // "ä" typed as its ANSI code
    EXPECT_EQ(f.ctrl.Text(), "Grüäße");
}

TEST(EntrelCtrl, InsertKeyRaisesInsertChangeWithTheNewMode)
{
    ControlFixture f;
    std::vector<bool> seen;
    f.ctrl.InsertChange = [&] { seen.push_back(f.ctrl.Insert()); };
    f.ctrl.onKeyDown(0x2D, 0);
    f.ctrl.onKeyDown(0x2D, 0);
    // Insert starts as true. The handler reads the property during the event, so the mode must be
    // switched before InsertChange is raised.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    f.ctrl.setInsert(false);
    EXPECT_TRUE(f.ctrl.engine()->GetOverwrite());
}

TEST(EntrelCtrl, WheelGoesToTheBuddyOrRaisesMouseWheel)
{
    ControlFixture f;
    std::vector<std::pair<int, int>> wheels;
    f.ctrl.MouseWheel = [&](std::int16_t shift, std::int16_t delta) { wheels.emplace_back(shift, delta); };
    // Without a buddy window the control handles the wheel itself: it raises the event with the
    // key flags and the signed delta, and answers 0.
    EXPECT_EQ(f.ctrl.onMouseWheel(0x0004, -120), 0);
    EXPECT_EQ(wheels, (std::vector<std::pair<int, int>>{{4, -120}}));
    f.ctrl.SetMouseWheelBuddyHWnd(99);
    // 77 is the fake host's answer to a forwarded message, so the control must hand back the
    // buddy's result. The event is not raised in this case.
    EXPECT_EQ(f.ctrl.onMouseWheel(0x0008, 240), 77);
    EXPECT_EQ(wheels.size(), 1u);
    ASSERT_EQ(f.window.forwarded.size(), 1u);
    EXPECT_EQ(std::get<0>(f.window.forwarded[0]), 99);
    EXPECT_EQ(std::get<1>(f.window.forwarded[0]), 0x020Au);
    // The message is rebuilt with the delta in the high word and the key flags in the low word:
    // 240 * 65536 + 8 = 15728648.
    EXPECT_EQ(std::get<2>(f.window.forwarded[0]), (240L << 16) | 8);
    // Handle 0 removes the buddy, and the wheel raises the event again.
    f.ctrl.SetMouseWheelBuddyHWnd(0);
    f.ctrl.onMouseWheel(0, 120);
    EXPECT_EQ(wheels.size(), 2u);
}

TEST(EntrelCtrl, ContextMenuCommandsRaiseBeforeAndAfterEvents)
{
    ControlFixture f;
    f.ctrl.setText("Polier");
    std::vector<std::string> events;
    f.ctrl.BeforeContextMenuCommand = [&](std::int32_t type, std::int16_t& cancel) {
        events.push_back("before " + std::to_string(type));
        if (type == CMC_Paste)
            cancel = 1;
    };
    f.ctrl.AfterContextMenuCommand = [&](std::int32_t type) { events.push_back("after " + std::to_string(type)); };
    // The fake menu returns this choice as soon as it is opened, so it has to be set before
    // onContextMenu.
    f.window.menuChoice = ID_EDIT_SELECT_ALL;
    f.ctrl.onContextMenu(100, 100);
    EXPECT_EQ(f.ctrl.SelText(), "Polier");
    f.window.clipboard = "X";
    f.window.menuChoice = ID_EDIT_PASTE;
    f.ctrl.onContextMenu(100, 100);
    EXPECT_EQ(f.ctrl.Text(), "Polier");
    // A cancelled command raises no after event, so paste, type 32765, appears only once.
    EXPECT_EQ(events, (std::vector<std::string>{"before 32763", "after 32763", "before 32765"}));
    f.ctrl.setContextMenu(false);
    // The earlier menus are still recorded here; without clearing them the last check could not
    // tell that no menu was opened.
    f.window.lastMenu.clear();
    f.ctrl.onContextMenu(100, 100);
    EXPECT_TRUE(f.window.lastMenu.empty());
}

TEST(EntrelCtrl, AssignmentsBeforeTheWindowTakeEffectAtCreation)
{
    // No engine exists yet, so the control itself has to keep the assigned values until OnCreate.
    ControlFixture f(false);
    f.ctrl.setMaxLength(4);
    f.ctrl.setText("Schalung");
    f.ctrl.setPasswordChar("*");
    f.ctrl.setInsert(false);
    EXPECT_EQ(f.ctrl.Text(), "Schalung");
    f.window.hwnd = 12;
    f.ctrl.OnCreate();
    // The limit is applied only when the engine takes over the text: "Schalung" read back whole
    // before and is cut to four characters now.
    EXPECT_EQ(f.ctrl.Text(), "Scha");
    // With true the engine gives the text as displayed, in password characters, while the
    // control's Text stays readable.
    EXPECT_EQ(f.ctrl.engine()->GetText(true), "****");
    EXPECT_TRUE(f.ctrl.engine()->GetOverwrite());
    EXPECT_EQ(f.ctrl.hWnd(), 12);
}

TEST(EntrelCtrl, SavedMaskedControlLoadsBackWithTheSameText)
{
    ControlFixture f;
    f.ctrl.setMask("%%.%%.%%%%");
    f.ctrl.setText("24.12.2026");
    f.ctrl.setForeColor(0x00123456);
    controls::PropertyBag bag;
    // The flag tells the direction: false writes the properties into the bag, true reads them from
    // it.
    f.ctrl.DoPropExchange(bag, false);
    const std::vector<std::string> expected = {
        "_Version",   "_ExtentX",     "_ExtentY",    "_StockProps",   "BackColor",   "Font",
        "Enabled",    "Appearance",   "BorderStyle", "MaxLength",     "ReadOnly",    "UseFillChar",
        "Justification", "VerticalAlign", "Insert", "MyForeColor", "MyBackColor", "FillChar",
        "AutoUpdate", "Mask",         "PasswordChar", "ContextMenu",  "OverwritePasteMode", "Text"};
    // The comparison fixes the order as well as the names, so a new persistent property needs its
    // place in this list.
    EXPECT_EQ(bag.names(), expected);
    EXPECT_EQ(bag.readString("Text", ""), "24.12.2026");
    EXPECT_EQ(bag.readInt("_Version", 0), 0x10000);

    // The second control gets its state from the bag alone, without OnResetState. It is loaded
    // before its window exists, so mask and text must also survive the wait for OnCreate.
    FakeHost window2;
    CEntrelCtrl loaded(window2);
    loaded.DoPropExchange(bag, true);
    window2.hwnd = 3;
    loaded.OnCreate();
    EXPECT_EQ(loaded.Text(), "24.12.2026");
    EXPECT_EQ(loaded.RawData(), "24122026");
    EXPECT_EQ(loaded.ForeColor(), 0x00123456u);
    EXPECT_EQ(loaded.Mask(), "%%.%%.%%%%");
}

TEST(EntrelCtrl, NewControlDefaults)
{
    ControlFixture f;
    EXPECT_EQ(f.ctrl.Appearance(), 1);
    EXPECT_EQ(f.ctrl.BorderStyle(), 1);
    EXPECT_EQ(f.ctrl.VerticalAlign(), 1);
    EXPECT_TRUE(f.ctrl.Insert());
    EXPECT_TRUE(f.ctrl.AutoUpdate());
    EXPECT_TRUE(f.ctrl.ContextMenu());
    EXPECT_EQ(f.ctrl.FillChar(), "_");
    EXPECT_FALSE(f.ctrl.HideSelection());
    EXPECT_FALSE(f.ctrl.FocusSelect());
    EXPECT_EQ(f.ctrl.ForeColor(), 0x000000u);   // the system window-text colour
    EXPECT_EQ(f.ctrl.BackColor(), 0xFFFFFFu);   // the system window colour
    EXPECT_TRUE(f.ctrl.stockAppearance());
    // BorderStyle is 1, yet the stock border is off: with the 3D appearance the frame comes from
    // the stock appearance and is 2 pixels wide.
    EXPECT_FALSE(f.ctrl.stockBorder());
    EXPECT_EQ(f.ctrl.frameWidth(), 2);
}

TEST(EntrelCtrl, BorderStyleAndAppearanceMapOntoTheStockFrame)
{
    struct Case {
        std::int16_t border, appearance;
        bool stockBorder, stockAppearance;
        int frame;
    };
    // Appearance counts only when there is a border: 0/1 and 0/0 both give no frame. With a
    // border, 1 selects the 2-pixel 3D edge and 0 the plain 1-pixel line, never both.
    const Case cases[] = {{0, 1, false, false, 0}, {0, 0, false, false, 0}, {1, 1, false, true, 2}, {1, 0, true, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.border) + "/" + std::to_string(c.appearance));
        ControlFixture f;
        f.ctrl.setBorderStyle(c.border);
        f.ctrl.setAppearance(c.appearance);
        EXPECT_EQ(f.ctrl.stockBorder(), c.stockBorder);
        EXPECT_EQ(f.ctrl.stockAppearance(), c.stockAppearance);
        EXPECT_EQ(f.ctrl.frameWidth(), c.frame);
        // This holds for the 1/1 row too, whose values are the defaults.
        EXPECT_TRUE(f.ctrl.isModified());
    }
}

TEST(EntrelCtrl, PredefinedValuesAndDisplayStrings)
{
    ControlFixture f;
    EXPECT_EQ(CEntrelCtrl::predefinedValues(DISPID_BorderStyle),
              (std::vector<std::pair<std::string, std::int32_t>>{{"0 - Kein", 0}, {"1 - Fest Einfach", 1}}));
    EXPECT_EQ(f.ctrl.displayString(DISPID_VerticalAlign), "1 - Mitte");
    f.ctrl.setJustification(2);
    EXPECT_EQ(f.ctrl.displayString(DISPID_Justification), "2 - Rechts");
    // The value 3 is accepted without an error but has no entry in the list, so its display string
    // is empty.
    f.ctrl.setJustification(3);
    EXPECT_EQ(f.ctrl.displayString(DISPID_Justification), "");
    EXPECT_EQ(f.ctrl.displayString(DISPID_Appearance), "1 - 3D");
    EXPECT_TRUE(CEntrelCtrl::predefinedValues(3).empty());
}

TEST(EntrelCtrl, EnabledReachesTheEngineAndRepaintsTheFrame)
{
    ControlFixture f;
    const int frames = f.window.frameRepaints;
    f.ctrl.setEnabled(false);
    EXPECT_FALSE(f.ctrl.engine()->enabled());
    // The frame's colour depends on the enabled state, so the frame needs a repaint of its own,
    // and exactly one.
    EXPECT_EQ(f.window.frameRepaints, frames + 1);
}

TEST(EntrelCtrl, ClickNeedsAPressAndAReleaseOverTheControl)
{
    ControlFixture f;
    int clicks = 0;
    std::vector<std::string> order;
    f.ctrl.Click = [&] {
        ++clicks;
        order.push_back("Click");
    };
    f.ctrl.MouseUp = [&](std::int16_t, std::int16_t, int, int) { order.push_back("MouseUp"); };
    f.ctrl.onMouseDown(1, 0, 10, 5);
    f.ctrl.onMouseUp(1, 0, 10, 5);
    EXPECT_EQ(clicks, 1);
    // MouseUp is raised first; a Click handler can rely on the release having been reported.
    EXPECT_EQ(order, (std::vector<std::string>{"MouseUp", "Click"}));
    f.ctrl.onMouseDown(1, 0, 10, 5);
    // The client area is 100 pixels wide, so 500 lies outside. This release still uses up the
    // press, which is why the next one, back over the control, is no click either.
    f.ctrl.onMouseUp(1, 0, 500, 5); // released outside
    f.ctrl.onMouseUp(1, 0, 10, 5);  // a release without a press
    EXPECT_EQ(clicks, 1);
}

TEST(EntrelCtrl, AboutBoxAndSetText)
{
    ControlFixture f;
    f.ctrl.AboutBox();
    EXPECT_EQ(f.window.aboutBoxes, std::vector<std::string>{"Info über Entrel Control|Entrel Control, Version 1.0"});
    // 0x000C is WM_SETTEXT, whose lParam carries the address of the text; the answer 1 reports
    // success.
    EXPECT_EQ(f.ctrl.WindowProc(0x000C, 0, reinterpret_cast<long>("Kran")), 1);
    EXPECT_EQ(f.ctrl.Text(), "Kran");
}

TEST(EntrelCtrl, LiveControlsAreCounted)
{
    // Compared with the count at the start, not with 0, so controls alive elsewhere do not disturb
    // the test. The inner block ends the fixture's life before the second check.
    const int before = CEntrelCtrl::liveControls();
    {
        ControlFixture f;
        EXPECT_EQ(CEntrelCtrl::liveControls(), before + 1);
    }
    EXPECT_EQ(CEntrelCtrl::liveControls(), before);
}

} // namespace
} // namespace entrel::testing
