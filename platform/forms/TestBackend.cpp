// The scripted backend: a queue of expected dialogs with their answers, a
// record of what was shown, and the standard controls' reaction to a
// simulated user. Script entries are used in the order they were set up; a
// dialog that does not match the next entry is a failure and gets a
// harmless answer.
#include "platform/forms/TestBackend.h"

#include "platform/forms/Input.h"
#include "platform/forms/Runtime_p.h"

#include "platform/gfx/Image.h"

#include <algorithm>
#include <cmath>

namespace forms {

namespace {

// The returned text is also the match key: answerDialog stores it as the entry's name and
// commonDialog hands it to take, so both sides must get their names here.
const char* kindName(DialogKind k) {
    switch (k) {
    case DialogKind::Open: return "Open";
    case DialogKind::Save: return "Save";
    case DialogKind::Color: return "Color";
    case DialogKind::Font: return "Font";
    case DialogKind::Printer: return "Printer";
    case DialogKind::Folder: return "Folder";
    }
    return "?";
}

// Code points of UTF-8 text (malformed bytes pass as they are).
std::vector<char32_t> codePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length: 110 means 2, 1110 means 3, 11110
        // means 4. Anything else, a stray continuation byte included, is taken as one byte.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // The mask keeps the payload bits of the lead byte. For C3 A9, n is 2, C3 & 1F gives 3,
        // and the loop makes (3 << 6) | 29 = E9 (hex), the letter é.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        // The size check stops a sequence cut off at the end of the text from reading past it.
        for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

} // namespace

// A scripted user action counts as one input event: windows unloaded during
// it are deleted only when it is over, so its later steps (the key's default
// reaction, the click after the mouse-up) never touch a freed control.
namespace {
class ActionScope {
public:
    // Actions nest (dblClick calls click, pressOn may call click), so the depth is counted and
    // only the outermost scope empties the graveyard.
    ActionScope() { ++state().depth; }
    ~ActionScope() {
        auto& s = state();
        if (--s.depth == 0) s.graveyard.clear();
    }
    // A copy would lower the depth a second time and free windows while an action still runs.
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;
};
} // namespace

// One scripted answer. Only the fields of its kind are filled. name is the form's name, the dialog
// kind's name or, for a pop-up, the menu entry to choose, where empty means no choice.
struct TestBackend::Entry {
    Kind kind = Kind::Form;
    std::string name;
    std::function<void(Form&)> formAction;
    std::int16_t answer = 0;
    std::string promptPart;
    std::optional<std::string> inputText;
    std::function<bool(DialogRequest&)> dialogAnswer;
    std::int16_t menuIndex = -1;

    // The wording goes into the failure messages of take and into pendingScript.
    std::string describe() const {
        switch (kind) {
        case Kind::Form: return "modal form " + name;
        case Kind::MsgBox:
            return "message box" + (promptPart.empty() ? std::string() : " containing \"" + promptPart + "\"");
        case Kind::InputBox: return "input box";
        case Kind::Dialog: return "common dialog " + name;
        case Kind::Popup: return "pop-up menu choosing " + (name.empty() ? std::string("nothing") : name);
        }
        return "?";
    }
};

TestBackend::TestBackend() {
    fonts_ = {"Arial", "Courier New", "MS Sans Serif", "Tahoma", "Times New Roman", "Wingdings"};
    resetRuntime();
    setBackend(this);
    // A fixed printer list: tests never depend on the machine's printers.
    setPrinterListProvider([] { return std::vector<std::string>{"Custra PDF"}; });
}

// The runtime is reset while this object is still the installed backend and its members are alive.
// The backend pointer is cleared last, so it does not outlive the object.
TestBackend::~TestBackend() {
    resetRuntime();
    setPrinterListProvider(nullptr);
    setBackend(nullptr);
}

void TestBackend::setFailureSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

// The message is stored before the sink runs, so failures() already holds it when the sink is
// called.
void TestBackend::fail(const std::string& message) {
    failures_.push_back(message);
    if (sink_) sink_(message);
}

std::vector<std::string> TestBackend::pendingScript() const {
    std::vector<std::string> out;
    for (const auto& e : script_) out.push_back(e->describe());
    return out;
}

// On a mismatch the entry stays at the front. With a message box scripted and an input box
// appearing first, the input box fails and the message box still finds its answer afterwards.
// Callers must handle a null result.
std::unique_ptr<TestBackend::Entry> TestBackend::take(Kind kind, const std::string& name, const std::string& describe) {
    if (script_.empty()) {
        fail("unexpected " + describe);
        return nullptr;
    }
    Entry& next = *script_.front();
    // A pop-up entry's name is the item to choose, not the menu shown, so it cannot be compared
    // here. Message boxes are told apart by their prompt, in msgBox.
    bool nameMatters = kind == Kind::Form || kind == Kind::Dialog;
    if (next.kind != kind || (nameMatters && next.name != name)) {
        fail("expected " + next.describe() + ", but " + describe + " appeared");
        return nullptr;
    }
    // The entry leaves the queue before the caller runs its action, so a dialog opened from inside
    // that action is matched against the following entry.
    auto e = std::move(script_.front());
    script_.pop_front();
    return e;
}

// ------------------------------------------------------------------ script
void TestBackend::onShow(std::string formName, std::function<void(Form&)> action) {
    auto e = std::make_unique<Entry>();
    e->kind = Kind::Form;
    e->name = std::move(formName);
    e->formAction = std::move(action);
    script_.push_back(std::move(e));
}

// Nothing is checked at this point. The prompt part and the answer are compared with the real box
// only when msgBox shows it.
void TestBackend::answerMsgBox(std::int16_t answer, std::string promptPart) {
    auto e = std::make_unique<Entry>();
    e->kind = Kind::MsgBox;
    e->answer = answer;
    e->promptPart = std::move(promptPart);
    script_.push_back(std::move(e));
}

void TestBackend::answerInputBox(std::optional<std::string> text) {
    auto e = std::make_unique<Entry>();
    e->kind = Kind::InputBox;
    e->inputText = std::move(text);
    script_.push_back(std::move(e));
}

void TestBackend::answerDialog(DialogKind kind, std::function<bool(DialogRequest&)> answer) {
    auto e = std::make_unique<Entry>();
    e->kind = Kind::Dialog;
    e->name = kindName(kind);
    e->dialogAnswer = std::move(answer);
    script_.push_back(std::move(e));
}

void TestBackend::answerFile(DialogKind kind, std::string path) {
    // The path is captured by value because the answer runs later, when the dialog appears.
    answerDialog(kind, [path](DialogRequest& r) {
        r.fileName = path;
        return true;
    });
}

void TestBackend::cancelDialog(DialogKind kind) {
    answerDialog(kind, [](DialogRequest&) { return false; });
}

void TestBackend::choosePopup(std::string menuName, std::int16_t index) {
    auto e = std::make_unique<Entry>();
    e->kind = Kind::Popup;
    e->name = std::move(menuName);
    e->menuIndex = index;
    script_.push_back(std::move(e));
}

std::vector<TestBackend::Shown> TestBackend::messageBoxes() const {
    std::vector<Shown> out;
    for (const auto& s : shown_)
        if (s.kind == Kind::MsgBox) out.push_back(s);
    return out;
}

// ----------------------------------------------------------------- Backend
void TestBackend::created(Component& c) { realised_.push_back(&c); }
// Everything stored under the component's address is dropped. A later component could get the same
// address and would otherwise count as realised or inherit an old picture or tip.
void TestBackend::destroyed(Component& c) {
    realised_.erase(std::remove(realised_.begin(), realised_.end(), &c), realised_.end());
    painted_.erase(&c);
    tips_.erase(&c);
}
// The pointer leads into the map, so it is good only until the tip is hidden or the component
// destroyed.
const TipWindow* TestBackend::tipShown(const Component& c) const {
    auto it = tips_.find(&c);
    return it == tips_.end() ? nullptr : &it->second;
}
bool TestBackend::isRealised(const Component& c) const {
    return std::find(realised_.begin(), realised_.end(), &c) != realised_.end();
}
// With no display there is nothing to refresh on these notifications. Pixels are made on request
// by grabWindow.
void TestBackend::changed(Component&, Prop) {}
void TestBackend::focusChanged(Control&) {}
void TestBackend::arrange(MDIForm&, std::int16_t) {}
// Requests are only counted, and nothing is painted in response.
void TestBackend::invalidate(Component&, const PixelRect&) { ++invalidations_; }
void TestBackend::updateWindow(Component&) {}

namespace {
// The client size of a window in pixels at tpp twips per pixel.
std::pair<int, int> clientPixels(const Component& c, double tpp) {
    // Forms and picture boxes are measured by their Scale size, which leaves out the frame, other
    // components by their Width and Height.
    double w = c.Width(), h = c.Height();
    if (auto* f = dynamic_cast<const Form*>(&c)) {
        w = f->ScaleWidth();
        h = f->ScaleHeight();
    } else if (auto* p = dynamic_cast<const PictureBox*>(&c)) {
        w = p->ScaleWidth();
        h = p->ScaleHeight();
    }
    // Sizes are rounded to the nearest pixel: 4810 at 15 twips per pixel is 320.67 and gives 321.
    return {static_cast<int>(std::lround(w / tpp)), static_cast<int>(std::lround(h / tpp))};
}
} // namespace

// Gives a null image for a component that is not realised. Otherwise the back colour is filled in
// first and the component's paint draws over it.
gfx::Image TestBackend::grabWindow(Component& c) {
    if (!isRealised(c)) return {};
    const auto [w, h] = clientPixels(c, tpp_);
    gfx::Image image(w, h, gfx::resolveColor(c.BackColor()));
    if (image.isNull()) return image;
    auto canvas = gfx::createImageCanvas(image);
    input::paint(c, *canvas, PixelRect{0, 0, w, h});
    return image;
}

void TestBackend::repaintNow(Component& c) {
    gfx::Image image = grabWindow(c);
    // A null rendering does not replace the picture kept from an earlier repaint.
    if (!image.isNull()) painted_[&c] = std::move(image);
}

const gfx::Image* TestBackend::painted(const Component& c) const {
    auto it = painted_.find(&c);
    return it == painted_.end() ? nullptr : &it->second;
}
void TestBackend::setCapture(Component*) {}

// The scripted action stands in for the modal loop: it runs to its end inside this call, and the
// code that showed the form goes on when it returns.
void TestBackend::runModal(Form& form) {
    shown_.push_back(Shown{Kind::Form, form.Name(), form.Caption(), {}, 0, 0, {}});
    auto e = take(Kind::Form, form.Name(), "modal form " + form.Name());
    if (e && e->formAction) e->formAction(form);
    // Once the program has ended, the form is not touched again.
    if (programEnded()) return;
    if (form.isLoaded() && form.Visible()) {
        // Without an entry, take has already reported the form, so a second failure is avoided.
        // The form is hidden in both cases.
        if (e) fail("modal form " + form.Name() + " is still shown after its script");
        form.Hide();
    }
}

Menu* TestBackend::popupMenu(Form& form, Menu& menu, int, int) {
    shown_.push_back(Shown{Kind::Popup, menu.Name(), {}, {}, 0, 0, {}});
    auto e = take(Kind::Popup, "", "pop-up menu " + menu.Name());
    if (!e || e->name.empty()) return nullptr;
    // Searches depth first, each item before its own submenu. The index is compared too, because
    // the elements of a menu array share one name.
    std::function<Menu*(Menu&)> find = [&](Menu& m) -> Menu* {
        for (Menu* item : m.items()) {
            if (item->Name() == e->name && item->Index() == e->menuIndex) return item;
            if (Menu* deeper = find(*item)) return deeper;
        }
        return nullptr;
    };
    Menu* chosen = find(menu);
    if (!chosen) {
        fail("pop-up menu " + menu.Name() + " has no entry " + e->name + "(" + std::to_string(e->menuIndex) + ")");
        return nullptr;
    }
    // An entry the user could not have chosen is a failure in the script and counts as no choice.
    if (!chosen->isEnabledWithin(menu)) {
        fail("pop-up entry " + e->name + " is disabled or hidden");
        return nullptr;
    }
    return chosen;
}

std::int16_t TestBackend::msgBox(const MsgBoxRequest& r) {
    auto answers = msgBoxAnswers(r.style);
    auto e = take(Kind::MsgBox, "", "message box \"" + r.prompt + "\"");
    // 0 stands for "no usable answer yet" and leads to the fallback below.
    std::int16_t answer = 0;
    if (e) {
        // A wrong prompt is reported, but the scripted answer is still used if the box can give
        // it, so the code under test goes on as planned.
        if (!e->promptPart.empty() && r.prompt.find(e->promptPart) == std::string::npos)
            fail("message box \"" + r.prompt + "\" does not contain \"" + e->promptPart + "\"");
        if (std::find(answers.begin(), answers.end(), e->answer) == answers.end()) {
            fail("message box \"" + r.prompt + "\" (style " + std::to_string(r.style) + ") cannot answer " +
                 std::to_string(e->answer));
        } else {
            answer = e->answer;
        }
    }
    if (answer == 0) {
        // The fallback is what Escape would give. For a box without an Escape answer it is the
        // last of its possible answers, so that list must not be empty.
        answer = msgBoxEscapeAnswer(r.style);
        if (answer == 0) answer = answers.back();
    }
    // Recorded only now, since the record includes the answer finally given.
    shown_.push_back(Shown{Kind::MsgBox, {}, r.title, r.prompt, r.style, answer, {}});
    return answer;
}

std::optional<std::string> TestBackend::inputBox(const std::string& prompt, const std::string& title,
                                                 const std::string& defaultText) {
    // Recorded before the script is consulted, so an unexpected input box shows up in the record
    // as well.
    shown_.push_back(Shown{Kind::InputBox, {}, title, prompt, 0, 0, defaultText});
    auto e = take(Kind::InputBox, "", "input box \"" + prompt + "\"");
    // An unexpected input box ends like a scripted Cancel.
    if (!e) return std::nullopt;
    return e->inputText;
}

void TestBackend::commonDialog(DialogRequest& r) {
    // The record keeps the file name the program proposed, because the answer may overwrite
    // r.fileName afterwards.
    shown_.push_back(Shown{Kind::Dialog, kindName(r.kind), r.title, r.fileName, r.flags, 0, {}});
    auto e = take(Kind::Dialog, kindName(r.kind), std::string("common dialog ") + kindName(r.kind));
    // With no matching entry, or an entry with an empty function, the dialog counts as cancelled.
    r.ok = e && e->dialogAnswer ? e->dialogAnswer(r) : false;
    shown_.back().answer = r.ok ? vbOK : vbCancel;
}

// An error no handler caught becomes a failure, so the test does not pass over it.
void TestBackend::unhandledError(const std::string& what, const std::string& where) {
    fail("error escaped " + where + ": " + what);
}

void TestBackend::startTimer(int key, std::uint32_t ms) {
    // Starting a running key again replaces its slot, and the new period counts from the present
    // clock.
    stopTimer(key);
    // A period of 0 is raised to 1. Otherwise the due time would not move forward and advance
    // would run the same timer without end.
    timers_.push_back(TimerSlot{key, std::max<std::uint32_t>(ms, 1), now_ + std::max<std::uint32_t>(ms, 1)});
}

void TestBackend::stopTimer(int key) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [key](const TimerSlot& t) { return t.key == key; }),
                  timers_.end());
}

// Runs each timer as often as its period fits. With a 100 ms timer started at 0, advance(250) runs
// it at 100 and 200, and leaves the clock at 250 with the next run due at 300.
void TestBackend::advance(std::uint32_t ms) {
    ActionScope action;
    std::uint64_t end = now_ + ms;
    // The earliest timer is looked up afresh in each round, because a handler may start or stop
    // timers and so change the vector.
    for (;;) {
        if (programEnded()) break;
        // The earliest due timer; ties by start order.
        auto it = std::min_element(timers_.begin(), timers_.end(), [](const TimerSlot& a, const TimerSlot& b) {
            return a.due < b.due || (a.due == b.due && a.key < b.key);
        });
        if (it == timers_.end() || it->due > end) break;
        // The clock stands at the timer's due time while its handler runs, so a timer started
        // there counts from that moment.
        now_ = it->due;
        // The next due time is set and the key copied before the handler runs. The handler may
        // stop this very timer, which erases the slot that it points to.
        it->due += it->ms;
        int key = it->key;
        input::timerElapsed(key);
        // Work posted by one timer is done before the next timer runs.
        input::runPosted();
    }
    now_ = end;
    input::runPosted();
}

// ---------------------------------------------------------------- the user
Component& TestBackend::keyTarget(Component& c) {
    // Keys sent to a form go to its active control, or to the form itself when it has none.
    if (auto* f = dynamic_cast<Form*>(&c)) {
        if (Control* a = f->ActiveControl()) return *a;
        return *f;
    }
    return c;
}

void TestBackend::setFocus(Control& c) {
    ActionScope action;
    if (!c.isFocusable()) {
        fail("control " + c.Name() + " cannot take the focus");
        return;
    }
    input::focusTo(c);
}

// Plays the whole click: focus, mouse down, mouse up, then the control's own reaction. A handler
// may end the program or unload the form at each step, so this is checked again before going on.
void TestBackend::click(Control& c) {
    ActionScope action;
    // Menu items are handled first, since they take neither focus nor mouse events here.
    if (auto* m = dynamic_cast<Menu*>(&c)) {
        if (!m->isEffectivelyEnabled()) return;  // a disabled item does nothing
        input::menuChosen(*m);
        return;
    }
    if (!c.Visible() || !c.Enabled() || !c.form().isLoaded()) return;  // the user cannot reach it
    // A control that cannot take the focus is still clicked, and the focus stays where it is.
    if (c.canFocus() && c.isFocusable() && c.form().ActiveControl() != &c) {
        if (!input::focusTo(c)) return;  // Validate kept the focus elsewhere
    }
    // The click lands in the middle: a width of 1500 twips at 15 per pixel is 100 pixels, so cx is
    // 50.
    int cx = static_cast<int>(c.Width() / tpp_ / 2), cy = static_cast<int>(c.Height() / tpp_ / 2);
    // A custom control gets just the mouse events, with no separate click sent after them.
    if (dynamic_cast<CustomControl*>(&c)) {
        input::mouseDown(c, vbLeftButton, 0, cx, cy);
        if (!programEnded() && c.form().isLoaded()) input::mouseUp(c, vbLeftButton, 0, cx, cy);
        return;
    }
    input::mouseDown(c, vbLeftButton, 0, cx, cy);
    if (programEnded() || !c.form().isLoaded()) return;
    input::mouseUp(c, vbLeftButton, 0, cx, cy);
    if (programEnded() || !c.form().isLoaded()) return;
    if (auto* cb = dynamic_cast<CheckBox*>(&c)) {
        // Any value other than unchecked, the grayed one included, turns to unchecked.
        input::checkToggled(*cb, cb->Value() == vbUnchecked ? vbChecked : vbUnchecked);
    } else if (auto* ob = dynamic_cast<OptionButton*>(&c)) {
        // An option that is already set gets the click alone, as there is no choice to change.
        if (ob->Value())
            input::click(*ob);
        else
            input::optionChosen(*ob);
    } else {
        input::click(c);
    }
}

void TestBackend::dblClick(Control& c) {
    ActionScope action;
    if (!c.Visible() || !c.Enabled()) return;
    click(c);
    if (programEnded() || !c.form().isLoaded()) return;
    input::dblClick(c);
}

// Types one key into the text of an edit control: Backspace takes the
// selection or the character before the caret, other keys replace the
// selection. Return types a line break only where returnBreaks is set. A key
// that would make the text longer than maxLength (0: no limit) changes
// nothing and gives false, for the caller to beep.
static bool typeIntoText(Control& c, const std::string& text, std::int32_t start, std::int32_t len,
                         std::int16_t ch, bool returnBreaks, std::int32_t maxLength) {
    // start and len count characters while substr needs bytes. In "aéb" a caret at 2 is byte 3,
    // because é takes two bytes.
    std::size_t a = byteOffset(text, start), b = byteOffset(text, start + len);
    if (ch == vbKeyBack) {
        if (len == 0) {
            if (start == 0) return true;
            // Without a selection, the character before the caret goes. In "abc" with the caret at
            // 2, the text becomes "ac" and the caret moves to 1.
            a = byteOffset(text, start - 1);
            --start;
        }
        input::textEdited(c, text.substr(0, a) + text.substr(b), start);
        return true;
    }
    // Other control characters change nothing, yet count as handled, so the caller does not beep.
    if (ch < 32 && !(ch == vbKeyReturn && returnBreaks)) return true;
    std::string piece = ch == vbKeyReturn ? std::string("\r\n") : input::textOfKeyAscii(ch);
    // The selection is taken off first, since the new text replaces it. With a limit of 5, a key
    // typed into "hello" with 2 characters selected gives 4 and fits. With none selected it gives
    // 6 and is refused.
    if (maxLength > 0 && charCount(text) - len + charCount(piece) > maxLength) return false;
    input::textEdited(c, text.substr(0, a) + piece + text.substr(b), start + charCount(piece));
    return true;
}

void TestBackend::typeChar(Control& c, std::int16_t ch) {
    ActionScope action;
    if (auto* t = dynamic_cast<TextBox*>(&c)) {
        if (t->Locked()) return;
        if (!typeIntoText(*t, t->Text(), t->SelStart(), t->SelLength(), ch, t->MultiLine(), t->MaxLength()))
            beep();
    } else if (auto* cb = dynamic_cast<ComboBox*>(&c)) {
        // A combo box of style 2 is a pure drop-down list without editable text.
        if (cb->Style() == 2 || cb->Locked()) return;
        typeIntoText(*cb, cb->Text(), cb->SelStart(), cb->SelLength(), ch, false, 0);
    }
}

void TestBackend::type(Control& c, std::string_view text) {
    ActionScope action;
    if (!c.isFocusable()) {
        fail("cannot type into " + c.Name() + ": it cannot take the focus");
        return;
    }
    if (c.form().ActiveControl() != &c && !input::focusTo(c)) return;
    for (char32_t cp : codePoints(text)) {
        // A handler may move the focus or end the program. The rest of the text is then dropped
        // and does not go to another control.
        if (programEnded() || c.form().ActiveControl() != &c) return;
        std::int16_t vk = input::virtualKeyOf(cp);
        std::int16_t shift = (cp >= 'A' && cp <= 'Z') ? vbShiftMask : 0;
        std::int16_t ascii = input::keyAsciiOf(cp);
        // A character without a virtual key skips KeyDown and KeyUp but still goes through
        // KeyPress.
        std::int16_t kc = vk != 0 ? input::keyDown(c, vk, shift) : vk;
        if (vk != 0 && kc == 0) {
            input::keyUp(c, vk, shift);
            continue;  // swallowed at KeyDown: no character
        }
        // The result is the character the handler left: possibly a different one, or 0 when it was
        // swallowed.
        std::int16_t out = input::keyPress(c, ascii, cp);
        if (out != 0 && !dynamic_cast<CustomControl*>(&c)) typeChar(c, out);
        if (vk != 0) input::keyUp(c, vk, shift);
    }
}

void TestBackend::press(Component& c, std::int16_t keyCode, std::int16_t shift) {
    ActionScope action;
    if (auto* ctl = dynamic_cast<Control*>(&c)) {
        if (ctl->form().ActiveControl() != ctl) {
            if (!ctl->isFocusable()) {
                fail("cannot press a key on " + ctl->Name() + ": it cannot take the focus");
                return;
            }
            // When the focus cannot be moved, the key is not sent at all.
            if (!input::focusTo(*ctl)) return;
        }
    }
    pressOn(keyTarget(c), keyCode, shift);
}

// Everything after KeyDown goes by kc, the code its handler left, so a handler can change the key
// or cancel it with 0. From the KeyPress step on, a non-zero ascii means that the default reaction
// is still due.
void TestBackend::pressOn(Component& target, std::int16_t keyCode, std::int16_t shift) {
    Form& form = target.form();
    auto* ctl = dynamic_cast<Control*>(&target);
    std::int16_t kc = input::keyDown(target, keyCode, shift);
    if (programEnded() || !form.isLoaded()) return;
    // The character the key gives, as the keyboard makes it.
    std::int16_t ascii = 0;
    if (kc == vbKeyReturn || kc == vbKeyEscape || kc == vbKeyBack || kc == vbKeyTab) ascii = kc;
    // Ctrl with a letter gives its control character: Ctrl+C is 'C' - 'A' + 1 = 3.
    if ((shift & vbCtrlMask) && kc >= 'A' && kc <= 'Z') ascii = static_cast<std::int16_t>(kc - 'A' + 1);
    if (!(shift & vbCtrlMask) && kc == vbKeySpace) ascii = 32;
    // Plain letters have no ascii here and so get no KeyPress. Typing text is the job of type.
    if (kc != 0 && ascii != 0 && !(kc == vbKeyTab && ctl && !dynamic_cast<CustomControl*>(ctl)))
        ascii = input::keyPress(target, ascii);
    else if (kc == vbKeyTab)
        ascii = vbKeyTab;  // Tab never reaches KeyPress of standard controls
    else
        ascii = 0;
    if (programEnded() || !form.isLoaded()) return;
    // The standard reactions to what survived.
    auto* custom = dynamic_cast<CustomControl*>(ctl);
    // A custom control that wants Tab keeps it. Otherwise the focus moves on, backwards with
    // Shift.
    if (kc == vbKeyTab && ascii != 0 && !(custom && custom->wantsTab())) {
        input::tabNext(form, (shift & vbShiftMask) != 0);
    } else if (kc == vbKeyReturn && ascii != 0) {
        auto* tb = dynamic_cast<TextBox*>(ctl);
        // The order decides who gets Enter: a multi-line text box takes a line break, a focused
        // button is clicked, a custom control may keep the key, and only then does the Default
        // button get it.
        if (tb && tb->MultiLine()) {
            typeChar(*tb, vbKeyReturn);
        } else if (auto* b = dynamic_cast<CommandButton*>(ctl)) {
            input::click(*b);
        } else if (!(custom && custom->wantsReturn())) {
            for (Control* x : form.Controls())
                if (auto* b2 = dynamic_cast<CommandButton*>(x); b2 && b2->Default() && b2->isFocusable()) {
                    // The full click moves the focus to the button first, so the control being
                    // left can refuse through Validate and the button is then not clicked.
                    click(*b2);
                    break;
                }
        }
    } else if (kc == vbKeyEscape && ascii != 0) {
        for (Control* x : form.Controls())
            if (auto* b = dynamic_cast<CommandButton*>(x); b && b->Cancel() && b->Visible() && b->Enabled()) {
                // The Cancel button is clicked without a focus change being asked for here.
                input::click(*b);
                break;
            }
    } else if (kc == vbKeyBack && ascii != 0 && ctl) {
        typeChar(*ctl, vbKeyBack);
    } else if (kc == vbKeySpace && ascii != 0 && ctl) {
        if (auto* cb = dynamic_cast<CheckBox*>(ctl))
            input::checkToggled(*cb, cb->Value() == vbUnchecked ? vbChecked : vbUnchecked);
        else if (dynamic_cast<CommandButton*>(ctl))
            input::click(*ctl);
        else
            typeChar(*ctl, vbKeySpace);
    } else if (kc == vbKeyDelete && ctl) {
        if (auto* t = dynamic_cast<TextBox*>(ctl); t && !t->Locked()) {
            std::string text = t->Text();
            // Without a selection, one character after the caret is removed: "abc" with the caret
            // at 1 becomes "ac", and the caret stays.
            std::int32_t start = t->SelStart(), len = std::max<std::int32_t>(t->SelLength(), 1);
            if (start < t->length())
                input::textEdited(*t, text.substr(0, byteOffset(text, start)) + text.substr(byteOffset(text, start + len)),
                                  start);
        }
    } else if ((kc == vbKeyLeft || kc == vbKeyRight || kc == vbKeyHome || kc == vbKeyEnd) && ctl) {
        if (auto* t = dynamic_cast<TextBox*>(ctl)) {
            std::int32_t p = t->SelStart();
            // Positions are kept between 0 and the text length. Each of these keys leaves an empty
            // selection.
            if (kc == vbKeyLeft) p = std::max(0, p - 1);
            if (kc == vbKeyRight) p = std::min(t->length(), p + 1);
            if (kc == vbKeyHome) p = 0;
            if (kc == vbKeyEnd) p = t->length();
            input::selectionMoved(*t, p, 0);
        }
    }
    if (programEnded()) return;
    // A key cancelled at KeyDown gets no KeyUp here.
    if (kc != 0) input::keyUp(target, kc, shift);
}

void TestBackend::synthesizeKey(std::int16_t keyCode, std::int16_t shift) {
    ActionScope action;
    // The key goes wherever the active form has its focus. Without an active form it is dropped.
    Form* f = Screen().ActiveForm();
    if (!f) return;
    pressOn(keyTarget(*f), keyCode, shift);
}

bool TestBackend::closeBox(Form& f) {
    ActionScope action;
    return input::closeRequested(f, vbFormControlMenu);
}

void TestBackend::select(ListControl& c, int index) {
    ActionScope action;
    if (!c.Visible() || !c.Enabled()) {
        fail("cannot choose in " + c.Name() + ": hidden or disabled");
        return;
    }
    // -1 is accepted and means no entry. A list of 3 takes -1 to 2.
    if (index < -1 || index >= c.ListCount()) {
        fail("list " + c.Name() + " has no entry " + std::to_string(index));
        return;
    }
    if (c.canFocus() && c.isFocusable() && c.form().ActiveControl() != &c && !input::focusTo(c)) return;
    input::listIndexChosen(c, index);
}

// The raw mouse calls pass pixel positions straight on. Unlike click, they neither check that the
// control can be reached nor move the focus.
void TestBackend::mouseDown(Component& c, std::int16_t button, int x, int y, std::int16_t shift) {
    input::mouseDown(c, button, shift, x, y);
}
void TestBackend::mouseMove(Component& c, std::int16_t button, int x, int y, std::int16_t shift) {
    input::mouseMove(c, button, shift, x, y);
}
void TestBackend::mouseLeave(Component& c) { input::mouseLeave(c); }
void TestBackend::mouseUp(Component& c, std::int16_t button, int x, int y, std::int16_t shift) {
    input::mouseUp(c, button, shift, x, y);
}

std::int32_t TestBackend::oleDrop(Control& c, DataObject& data, int x, int y, std::int16_t shift) {
    if (c.OLEDropMode() != 1 || !c.Visible() || !c.Enabled()) return vbDropEffectNone;
    // The effect starts as copy and is handed to the drop handling, which may change it. The
    // caller gets what is left in it.
    std::int32_t effect = vbDropEffectCopy;
    input::oleDragDrop(c, data, effect, vbLeftButton, shift, x, y);
    return effect;
}

void TestBackend::dragDrop(Control& source, Component& target, int x, int y) {
    // Cleared before the events, so dragging() reports none while the target's handlers run.
    dragging_ = nullptr;
    input::dragOver(target, source, x, y, vbEnter);
    input::dragOver(target, source, x, y, vbOver);
    input::dragDrop(target, source, x, y);
}

} // namespace forms

namespace forms {

std::optional<ScreenPixel> TestBackend::screenOrigin(const Control& c) {
    const Form& f = c.form();
    // Adds the form's position and the control's place in it, then drops the fraction: (1500 +
    // 300) / 15 gives 120. Nothing is added for the form's frame or title bar.
    return ScreenPixel{static_cast<int>((f.Left() + c.formLeft()) / tpp_),
                       static_cast<int>((f.Top() + c.formTop()) / tpp_)};
}

} // namespace forms
