// Forms through the test backend: modal flow, key handling, unload order,
// message boxes, control arrays, custom controls and their messages.
#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <string>
#include <vector>

using namespace forms;

namespace {

// A small input dialog, written the way the program's own windows are.
class AskFrm : public Form {
public:
    // The body runs after all members are constructed, so it can use Im and Cmd although they are
    // declared further down. Element 0 confirms and element 1 cancels; Enter and Esc reach them
    // through Default and Cancel.
    AskFrm() : Form("AskFrm") {
        setBorderStyle(vbFixedDialog);
        setKeyPreview(true);
        setClientSize(5550, 1245);
        Cmd.add(0, {2880, 855, 1155, 285}).setCaption("OK");
        Cmd.add(1, {4200, 855, 1155, 285}).setCaption("Abbrechen");
        Cmd(0).setDefault(true);
        Cmd(1).setCancel(true);
        // One handler serves the whole array, and Index tells which button was pressed. It hides
        // the form instead of unloading it: hiding ends the modal Show, and the caller can read
        // the answer before it unloads.
        Cmd.on(&CommandButton::Click, [this](std::int16_t Index) {
            log.push_back("Cmd_Click(" + std::to_string(Index) + ")");
            ok = Index == 0;
            Hide();
        });
        // The character comes by reference, so the handler decides what the text box receives: 0
        // drops it and another code takes its place.
        Im.KeyPress = [this](std::int16_t& KeyAscii) {
            if (KeyAscii == 'x') KeyAscii = 0;                 // swallowed
            if (KeyAscii == 'a') KeyAscii = 'A';               // replaced
        };
    }
    Label L{this, "L", {180, 225, 2595, 885}};
    TextBox Im{this, "Im", {2880, 225, 2475, 255}};
    ControlArray<CommandButton> Cmd{this, "Cmd"};

    bool ok = false;
    std::vector<std::string> log;
    std::int16_t cancelQuery = 0;
    std::int16_t lastMode = -1;
    // The answer as the caller reads it: the text when confirmed.
    std::string Eingabe() const { return ok ? Im.Text() : std::string(); }

protected:
    void Form_Load() override {
        log.push_back("Load");
        // Cleared on each load, so a form shown again does not carry over an earlier confirmation,
        // and a dialog closed without a button counts as cancelled.
        ok = false;
    }
    void Form_Activate() override { log.push_back("Activate"); }
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override {
        if (KeyCode == vbKeyF1) {
            log.push_back("F1");
            // With KeyPreview on, the form gets the key before the control, and setting it to 0
            // keeps it from the control.
            KeyCode = 0;
        }
    }
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override {
        log.push_back("QueryUnload(" + std::to_string(UnloadMode) + ")");
        lastMode = UnloadMode;
        // A non-zero value stops the unload before Form_Unload is raised; zero lets it go on.
        Cancel = cancelQuery;
    }
    void Form_Unload(std::int16_t& Cancel) override { log.push_back("Unload"); }
};

// Shows the dialog and returns the text, or an empty string when it was cancelled or closed. The
// caller owns the form object, so reading Eingabe works even if the close box has already unloaded
// the form by the time Show returns.
std::string ask(AskFrm& f) {
    f.Show(vbModal);
    std::string answer = f.Eingabe();  // after hide, before unload
    Unload(f);
    return answer;
}

} // namespace

TEST_F(FormsTest, ModalDialogReturnsWhenHiddenAndAnswerIsReadBeforeUnload) {
    AskFrm f;
    // The script has to be registered before ask is called, because the modal Show returns only
    // once the form is hidden or unloaded. The script runs within that Show and plays the user.
    ui.onShow<AskFrm>("AskFrm", [&](AskFrm& d) {
        EXPECT_TRUE(d.isModal());
        EXPECT_TRUE(d.isLoaded());
        ui.type(d.Im, "Bild");
        ui.click(d.Cmd(0));
    });
    EXPECT_EQ(ask(f), "Bild");
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(f.isModal());
    EXPECT_EQ(f.Im.Text(), "Bild");  // values stay readable after unload
    // Load and Activate come from Show, the click from the script, and the last two from the
    // Unload in ask, whose mode 1 means that code asked for it.
    std::vector<std::string> expected{"Load", "Activate", "Cmd_Click(0)", "QueryUnload(1)", "Unload"};
    EXPECT_EQ(f.log, expected);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].name, "AskFrm");
}

TEST_F(FormsTest, EnterPressesDefaultButtonAndEscTheCancelButton) {
    struct Case {
        std::int16_t key;
        std::string expected;
    };
    for (const Case& c : {Case{vbKeyReturn, "abc"}, Case{vbKeyEscape, ""}}) {
        SCOPED_TRACE(c.key);
        AskFrm f;
        ui.onShow<AskFrm>("AskFrm", [&](AskFrm& d) {
            ui.type(d.Im, "abc");
            ui.press(d.Im, c.key);
        });
        // The expected text in the case only tells empty from not empty. The form's KeyPress
        // handler turns the typed a into A, so confirming with Enter yields "Abc", and Esc yields
        // nothing because ok stays false.
        EXPECT_EQ(ask(f), c.expected == "" ? "" : "Abc");
    }
}

TEST_F(FormsTest, KeyPressSwallowsAndReplacesCharacters) {
    AskFrm f;
    f.Show();
    ui.type(f.Im, "xaxb");
    EXPECT_EQ(f.Im.Text(), "Ab");  // x swallowed, a replaced by A
    // The caret counts the two characters that were kept, not the four keys typed.
    EXPECT_EQ(f.Im.SelStart(), 2);
}

TEST_F(FormsTest, KeyPreviewSeesKeysFirstAndCanSwallowThem) {
    AskFrm f;
    std::vector<std::int16_t> controlKeys;
    // This records what gets past the form's preview: F1 is set to 0 there and never arrives, F2
    // passes unchanged.
    f.Im.KeyDown = [&](std::int16_t& KeyCode, std::int16_t) { controlKeys.push_back(KeyCode); };
    f.Show();
    ui.press(f.Im, vbKeyF1);
    ui.press(f.Im, vbKeyF2);
    EXPECT_EQ(controlKeys, std::vector<std::int16_t>{vbKeyF2});
    EXPECT_EQ(f.log.back(), "F1");
}

TEST_F(FormsTest, QueryUnloadCancelKeepsTheFormLoaded) {
    AskFrm f;
    f.Show();
    f.cancelQuery = -1;
    // Both ways of closing ask QueryUnload first and report the refusal by returning false. They
    // differ in the mode passed: vbFormControlMenu for the close box, vbFormCode for Unload.
    EXPECT_FALSE(ui.closeBox(f));
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.lastMode, vbFormControlMenu);
    EXPECT_FALSE(Unload(f));
    EXPECT_EQ(f.lastMode, vbFormCode);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.log.back(), "QueryUnload(1)");  // no Unload event after a cancel
    f.cancelQuery = 0;
    EXPECT_TRUE(ui.closeBox(f));
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(f.log.back(), "Unload");
}

TEST_F(FormsTest, CloseBoxEndsAModalDisplay) {
    AskFrm f;
    // Closing unloads the form inside the modal Show, which then returns with ok still false, so
    // the answer is empty.
    ui.onShow<AskFrm>("AskFrm", [&](AskFrm& d) { ui.closeBox(d); });
    EXPECT_EQ(ask(f), "");
    EXPECT_FALSE(f.isLoaded());
}

TEST_F(FormsTest, MessageBoxIsAnsweredByScriptAndRecorded) {
    App().Title = "Zelm Custra";
    // Answers are used in the order they are scripted. The second argument is a text the prompt
    // has to contain; without it, the prompt is not checked.
    ui.answerMsgBox(vbNo, "beenden");
    ui.answerMsgBox(vbRetry);
    EXPECT_EQ(MsgBox("Zelm Custra beenden ?", vbYesNo + vbQuestion + vbSystemModal, ""), vbNo);
    EXPECT_EQ(MsgBox("Datei gesperrt", vbRetryCancel + vbExclamation + vbDefaultButton2), vbRetry);
    auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The style is the sum of its flags: 4 for yes and no, 32 for the question icon and 4096 for
    // system modal.
    EXPECT_EQ(boxes[0].style, 4132);
    EXPECT_EQ(boxes[0].caption, "");  // explicit empty title
    EXPECT_EQ(boxes[1].caption, "Zelm Custra");  // App.Title by default
    EXPECT_EQ(boxes[1].answer, vbRetry);
    // The sum 5 + 48 + 256 = 309 is taken apart again into the button set, the icon and the number
    // of the default button.
    MsgBoxRequest r{"", vbRetryCancel + vbExclamation + vbDefaultButton2, ""};
    EXPECT_EQ(r.buttons(), vbRetryCancel);
    EXPECT_EQ(r.icon(), vbExclamation);
    EXPECT_EQ(r.defaultButton(), 2);
}

TEST(TestBackendFailures, UnexpectedAndMismatchedDialogsAreReported) {
    // The backend is made by hand, as the failures it reports are the expected result here and
    // must not fail the test.
    TestBackend ui;  // no sink: failures are collected
    AskFrm f;
    // Nothing scripted: the box gets the harmless answer, the form is hidden.
    EXPECT_EQ(MsgBox("?", vbYesNoCancel), vbCancel);
    // Without a Cancel button the fallback answer is No; the box with three buttons gave Cancel.
    EXPECT_EQ(MsgBox("?", vbYesNo), vbNo);
    f.Show(vbModal);
    EXPECT_FALSE(f.Visible());
    ASSERT_EQ(ui.failures().size(), 3u);
    EXPECT_NE(ui.failures()[2].find("unexpected modal form AskFrm"), std::string::npos);
    // An answer the buttons cannot give, a prompt that does not match.
    ui.answerMsgBox(vbYes, "Datei");
    // Two failures come from this one box: the prompt lacks "Datei", and an OK-only box cannot
    // answer Yes. Together with the earlier three that makes five, and the caller still gets an
    // answer the box can give.
    EXPECT_EQ(MsgBox("Projekt", vbOKOnly), vbOK);
    EXPECT_EQ(ui.failures().size(), 5u);
    // Order matters: a message box scripted before a form.
    ui.answerMsgBox(vbOK);
    // The next script entry is for a message box, so the form may not use it: the mismatch is
    // reported and the entry stays pending.
    f.Show(vbModal);
    EXPECT_NE(ui.failures().back().find("expected message box"), std::string::npos);
    EXPECT_EQ(ui.pendingScript().size(), 1u);
}

TEST(TestBackendFailures, ScriptThatLeavesTheFormShownIsReported) {
    TestBackend ui;
    AskFrm f;
    // A script that does nothing would keep the modal Show from returning, so the backend hides
    // the form itself and reports it.
    ui.onShow("AskFrm", [](Form&) {});
    f.Show(vbModal);
    EXPECT_FALSE(f.Visible());
    ASSERT_EQ(ui.failures().size(), 1u);
    EXPECT_NE(ui.failures()[0].find("still shown"), std::string::npos);
}

TEST_F(FormsTest, ControlArrayEventsCarryTheIndexAlsoForLoadedElements) {
    AskFrm f;
    f.Show();
    // The new element takes its properties from element 0, except that it starts hidden. It has a
    // window at once because the form is already loaded.
    CommandButton& extra = f.Cmd.Load(5);
    EXPECT_FALSE(extra.Visible());
    EXPECT_EQ(extra.Caption(), "OK");  // copied from the lowest element
    EXPECT_NE(extra.hWnd(), 0);
    extra.setVisible(true);
    // The handler was attached to the array in the constructor, before element 5 existed, yet it
    // runs for it and receives its index.
    ui.click(f.Cmd(5));
    EXPECT_EQ(f.log.back(), "Cmd_Click(5)");
    // The button's handler has hidden the form, so it is shown again before the next click.
    f.Show();
    ui.click(f.Cmd(1));
    EXPECT_EQ(f.log.back(), "Cmd_Click(1)");
    EXPECT_EQ(f.Cmd.LBound(), 0);
    // The indexes in use are 0, 1 and 5, so UBound and Count do not go together. A loop from
    // LBound to UBound would raise 340 at 2, 3 and 4 unless it asks exists first.
    EXPECT_EQ(f.Cmd.UBound(), 5);
    EXPECT_EQ(f.Cmd.Count(), 3);
    EXPECT_EQ(f.control("Cmd", 5), &extra);

    struct Case {
        const char* what;
        std::function<void()> call;
        int number;
    };
    // Elements added with add in the constructor belong to the design and cannot be unloaded; only
    // those made by Load can, as element 5 is below.
    for (const Case& c : {Case{"missing element", [&] { f.Cmd(3); }, 340},
                          Case{"index in use", [&] { f.Cmd.Load(1); }, 360},
                          Case{"design element", [&] { f.Cmd.Unload(0); }, 362}}) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number);
        }
    }
    f.Cmd.Unload(5);
    EXPECT_FALSE(f.Cmd.exists(5));
    EXPECT_EQ(f.control("Cmd", 5), nullptr);
}

namespace {

// A custom control with its own window procedure, as the drawing and
// time-bar controls are.
constexpr UINT DBM_STATUSTEXT = 0x46a;

// Answers the three messages it knows and passes the others to the base class, which keeps the
// standard handling for them.
class StatusPane : public CustomControl {
public:
    using CustomControl::CustomControl;
    std::string_view TypeName() const override { return "CStavelCtrl"; }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case DBM_STATUSTEXT:
            // The text is copied, so the sender's buffer has to last only until the message is
            // handled. For a posted message that means until the loop has run, which is why the
            // tests post string literals. A null lParam is not allowed here.
            text = reinterpret_cast<const char*>(lParam);
            return 1;
        case WM_TIMER: ++ticks; return 0;
        case WM_CREATE: created = true; return 0;
        default: return CustomControl::WindowProc(msg, wParam, lParam);
        }
    }
    std::string text;
    int ticks = 0;
    bool created = false;
};

class HostFrm : public Form {
public:
    HostFrm() : Form("HostFrm") { setClientSize(6000, 3000); }
    StatusPane Stavel{this, "Stavel", {0, 2700, 6000, 300}};
    TextBox Txt{this, "Txt", {120, 120, 2000, 285}};
};

} // namespace

TEST_F(FormsTest, SendMessageReachesTheCustomControlsWindowProcedure) {
    HostFrm f;
    EXPECT_EQ(f.Stavel.hWnd(), 0);
    // The handle is 0 until the form is loaded, and a message sent to it returns 0 without
    // reaching WindowProc, so the null text is never read.
    EXPECT_EQ(SendMessage(f.Stavel.hWnd(), DBM_STATUSTEXT, 0, 0), 0);  // no window yet
    // Load creates the windows and delivers WM_CREATE without showing the form.
    Load(f);
    EXPECT_TRUE(f.Stavel.created);
    HWND h = f.Stavel.hWnd();
    ASSERT_NE(h, 0);
    EXPECT_EQ(fromHandle(h), &f.Stavel);
    std::string text = " Auswahl wurde kopiert";
    EXPECT_EQ(SendMessage(h, DBM_STATUSTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())), 1);
    EXPECT_EQ(f.Stavel.text, text);

    // Standard controls answer the text messages.
    std::string set = "neu";
    SendMessage(f.Txt.hWnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(set.c_str()));
    EXPECT_EQ(f.Txt.Text(), "neu");
    EXPECT_EQ(SendMessage(f.Txt.hWnd(), WM_GETTEXTLENGTH), 3);

    // Posted messages wait for the loop; timers tick on the fake clock.
    EXPECT_TRUE(PostMessage(h, DBM_STATUSTEXT, 0, reinterpret_cast<LPARAM>("später")));
    // Only DoEvents takes the posted message from the queue, so the pane still holds the text that
    // was sent directly.
    EXPECT_EQ(f.Stavel.text, text);
    DoEvents();
    EXPECT_EQ(f.Stavel.text, "später");
    EXPECT_EQ(SetTimer(h, 1, 20), 1u);
    // With an interval of 20 ms, 59 ms cover the ticks at 20 and 40; the third would be due at 60.
    ui.advance(59);
    EXPECT_EQ(f.Stavel.ticks, 2);
    KillTimer(h, 1);
    ui.advance(100);
    EXPECT_EQ(f.Stavel.ticks, 2);

    // After the unload the handle is dead and messages do nothing.
    SetTimer(h, 2, 10);
    PostMessage(h, DBM_STATUSTEXT, 0, reinterpret_cast<LPARAM>("weg"));
    // A running timer and a waiting message are left behind on purpose. The unload has to discard
    // both, or the checks below would find "weg" or further ticks.
    Unload(f);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(SendMessage(h, DBM_STATUSTEXT, 0, reinterpret_cast<LPARAM>("x")), 0);
    ui.advance(100);
    DoEvents();
    EXPECT_EQ(f.Stavel.text, "später");
    EXPECT_EQ(f.Stavel.ticks, 2);
}

namespace {
// Counts the messages it gets, remembering their order.
class Counter : public CustomControl {
public:
    using CustomControl::CustomControl;
    std::string_view TypeName() const override { return "Counter"; }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_USER + 1) {
            seen.push_back(static_cast<int>(lParam));
            return 0;
        }
        return CustomControl::WindowProc(msg, wParam, lParam);
    }
    std::vector<int> seen;
};
class CounterFrm : public Form {
public:
    CounterFrm() : Form("CounterFrm") {}
    Counter C{this, "C", {0, 0, 100, 100}};
};
} // namespace

TEST_F(FormsTest, PostMessageFromOtherThreadsRunsOnTheRuntimesThreadInOrder) {
    CounterFrm f;
    Load(f);
    const HWND h = f.C.hWnd();
    // Each worker posts 500 consecutive numbers, 0 to 499 or 1000 to 1499, so a number also tells
    // which thread it came from. The handle is captured by value and the workers never touch the
    // form.
    auto post = [h](int from) {
        for (int i = 0; i < 500; ++i) PostMessage(h, WM_USER + 1, 0, from + i);
    };
    std::thread a(post, 0);
    std::thread b(post, 1000);
    a.join();
    b.join();
    // Reading the list needs no lock: both workers are joined, and the handler runs on this thread
    // within DoEvents.
    EXPECT_TRUE(f.C.seen.empty());  // nothing runs on the workers
    DoEvents();
    ASSERT_EQ(f.C.seen.size(), 1000u);
    // Each starts one below its thread's first number, so the check for last + 1 also holds for
    // the first message. How the two threads' messages mix is left open.
    int lastA = -1, lastB = 999;
    for (int v : f.C.seen) {
        int& last = v < 1000 ? lastA : lastB;
        EXPECT_EQ(v, last + 1);  // each thread's messages in the order posted
        last = v;
    }
    // A worker's post to a window that went before it runs is dropped.
    std::thread c([h] { EXPECT_TRUE(PostMessage(h, WM_USER + 1, 0, 5000)); });
    // Joining first makes sure the post happens while the window exists, so it is accepted and
    // still waits in the queue when the form is unloaded.
    c.join();
    Unload(f);
    DoEvents();
    EXPECT_EQ(f.C.seen.size(), 1000u);
}

TEST_F(FormsTest, CustomControlGetsKeysAsMessagesAfterKeyPreview) {
    HostFrm f;
    std::vector<std::string> seen;
    f.setKeyPreview(true);
    f.Stavel.KeyDown = [&](std::int16_t& k, std::int16_t) { seen.push_back("KeyDown " + std::to_string(k)); };
    f.Stavel.KeyPress = [&](std::int16_t& k) { seen.push_back("KeyPress " + std::to_string(k)); };
    f.Stavel.MouseDown = [&](std::int16_t b, std::int16_t, double x, double y) {
        seen.push_back("MouseDown " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    };
    f.Stavel.Click = [&] { seen.push_back("Click"); };
    f.Show();
    ui.type(f.Stavel, "q");
    ui.mouseDown(f.Stavel, vbLeftButton, 10, 4);
    ui.mouseUp(f.Stavel, vbLeftButton, 10, 4);
    // Typing q gives the key code 81 for KeyDown and the character code 113 for KeyPress. The
    // mouse position is given in pixels and arrives in twips: at 15 per pixel, 10 and 4 become 150
    // and 60. Click follows when the button is released.
    std::vector<std::string> expected{"KeyDown 81", "KeyPress 113", "MouseDown 1 150,60", "Click"};
    EXPECT_EQ(seen, expected);
}

namespace {
// A window that unloads itself from its own key and click handlers.
class SelfClosingFrm : public Form {
public:
    SelfClosingFrm() : Form("SelfClosingFrm") {
        setKeyPreview(true);
        Close.setDefault(true);
        Close.Click = [this] { Unload(*this); };
        Edit.KeyDown = [this](std::int16_t& KeyCode, std::int16_t) {
            // The form is unloaded while one of its own controls is still calling this handler, so
            // the object has to live on until the call has returned.
            if (KeyCode == vbKeyEscape) Unload(*this);
        };
        Edit.KeyPress = [this](std::int16_t& KeyAscii) {
            if (KeyAscii == 'q') Unload(*this);
        };
    }
    TextBox Edit{this, "Edit", {120, 120, 2400, 285}};
    CommandButton Close{this, "Close", {120, 600, 1200, 360}};
};
// Creates the form on first use and lets go of it when it is unloaded, so an unload here also
// leads to the form's deletion, unlike with the forms the other tests own.
FormRef<SelfClosingFrm> gSelfClosing;
} // namespace

// The window is deleted only when the whole scripted action is over, so
// the rest of the key's or click's handling never reaches a freed control.
TEST_F(FormsTest, AWindowUnloadedByItsOwnHandlerOutlivesTheUserAction) {
    struct Case {
        const char* what;
        std::function<void(SelfClosingFrm&)> act;
    };
    // Each action goes on after the unload: "qrs" still has two characters to deliver, Enter
    // reaches the window through the default button, and a double click has a second half.
    const Case cases[] = {
        {"Escape in KeyDown", [&](SelfClosingFrm& f) { ui.press(f.Edit, vbKeyEscape); }},
        {"character in KeyPress", [&](SelfClosingFrm& f) { ui.type(f.Edit, "qrs"); }},
        {"Enter on the default button", [&](SelfClosingFrm& f) { ui.press(f.Edit, vbKeyReturn); }},
        {"click", [&](SelfClosingFrm& f) { ui.click(f.Close); }},
        {"double click", [&](SelfClosingFrm& f) { ui.dblClick(f.Close); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous pass ended with the form released, so this use creates a new one.
        gSelfClosing->Show();
        ASSERT_TRUE(gSelfClosing.exists());
        c.act(*gSelfClosing);
        EXPECT_FALSE(gSelfClosing.exists());
        EXPECT_TRUE(Forms().empty());
    }
}
