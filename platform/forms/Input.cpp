// The user's input turned into the classic event sequences. Every function
// here is one outermost event (boundary): errors that escape go to the
// error handler, End() stops the sequence.
#include "platform/forms/Input.h"

#include "platform/gfx/Handles.h"

#include "platform/forms/Runtime_p.h"

#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace forms::input {

namespace {

// Builds the label that boundary gets for an event: Click on Cmd(1) of form F gives
// "F.Cmd(1)_Click", a control with a negative index gives "F.Cmd_Click", and the form itself gives
// "F.Form_Click".
std::string where(const Component& c, const char* event) {
    if (auto* ctl = dynamic_cast<const Control*>(&c)) {
        std::string n = ctl->form().Name() + "." + ctl->Name();
        if (ctl->Index() >= 0) n += "(" + std::to_string(ctl->Index()) + ")";
        return n + "_" + event;
    }
    return c.Name() + ".Form_" + event;
}

// Custom controls get their input as window messages, the other kinds through their event members;
// the functions below branch on this.
bool isCustom(const Component& c) { return dynamic_cast<const CustomControl*>(&c) != nullptr; }

// The MK_ bits for wParam of the mouse messages. Alt has no such bit and is dropped: the left
// button with Ctrl gives MK_LBUTTON | MK_CONTROL.
WPARAM mkFlags(std::int16_t button, std::int16_t shift) {
    WPARAM w = 0;
    if (button & vbLeftButton) w |= MK_LBUTTON;
    if (button & vbRightButton) w |= MK_RBUTTON;
    if (button & vbMiddleButton) w |= MK_MBUTTON;
    if (shift & vbShiftMask) w |= MK_SHIFT;
    if (shift & vbCtrlMask) w |= MK_CONTROL;
    return w;
}

// The menu item of form (or of its MDI parent) with this shortcut.
Menu* shortcutMenu(Form& form, std::int16_t keyCode, std::int16_t shift) {
    auto search = [&](Form& f) -> Menu* {
        // A disabled item does not stop the search, so a later enabled item with the same shortcut
        // still gets the key.
        for (Menu* m : f.menus())
            if (m->ShortcutKey() == keyCode && m->ShortcutShift() == shift && m->isEffectivelyEnabled()) return m;
        return nullptr;
    };
    // The form's own menus win over those of the MDI parent.
    if (Menu* m = search(form)) return m;
    if (MDIForm* p = form.mdiParent()) return search(*p);
    return nullptr;
}

void noteShift(std::int16_t shift) { state().shift = shift; }

} // namespace

// Offers the key to a menu shortcut, then to the form, then to the control, and returns the code
// they leave. 0 means that the key is used up or that End() ran. The held-key state works with
// keyCode, as handlers may change kc.
std::int16_t keyDown(Component& target, std::int16_t keyCode, std::int16_t shift) {
    std::int16_t kc = keyCode;
    noteShift(shift);
    // Shift, Ctrl and Alt are held as this key's shift state says: one whose
    // release went unseen (Alt+Insert opening a dialog, released while the
    // dialog came up) would otherwise stay held for every later key.
    for (auto [vk, mask] : {std::pair{vbKeyShift, vbShiftMask}, std::pair{vbKeyControl, vbCtrlMask},
                            std::pair{vbKeyMenu, vbAltMask}})
        if (keyCode != vk && (shift & mask) == 0) state().keysDown.erase(vk);
    // A lock key flips its toggle on the press, not on auto-repeat. Insert
    // flips it alone only: with Shift, Ctrl or Alt it pastes, copies or is
    // a command (Alt+Insert), and the editors keep their mode, so the
    // insert indicator that shows the toggle keeps telling their mode.
    const bool insertToggles = keyCode != vbKeyInsert || (shift & (vbShiftMask | vbCtrlMask | vbAltMask)) == 0;
    // The insert succeeds only on the first press, because the key stays in keysDown until its
    // release. It stands first in the condition so that the key is recorded even when no toggle
    // follows. A toggle that is off (low bit 0) is set to true, one that is on to false.
    if (state().keysDown.insert(keyCode).second && insertToggles &&
        (keyCode == vbKeyInsert || keyCode == vbKeyNumlock || keyCode == vbKeyCapital || keyCode == vbKeyScrollLock))
        setKeyToggled(keyCode, (GetKeyState(keyCode) & 1) == 0);
    boundary(where(target, "KeyDown"), [&] {
        Form& f = target.form();
        if (Menu* m = shortcutMenu(f, kc, shift)) {
            // Cleared before Click is raised, so the key counts as used even if the handler ends
            // in an error.
            kc = 0;
            raise(m->Click);
            return;
        }
        auto* ctl = dynamic_cast<Control*>(&target);
        // A form that is the target itself gets the event without KeyPreview, and then there is no
        // control to go on to. With KeyPreview the form comes first: setting the code to 0 keeps
        // the key from the control, and any other change is what the control receives.
        if (f.KeyPreview() || !ctl) {
            RuntimeAccess::keyDown(f, kc, shift);
            if (kc == 0 || !ctl) return;
        }
        if (isCustom(*ctl)) {
            // A custom control cannot change the code; it can only report through the message
            // result that it swallowed the key.
            if (SendMessage(ctl->hWnd(), WM_KEYDOWN, kc, 0) == kKeySwallowed) kc = 0;
        } else {
            raise(ctl->KeyDown, kc, shift);
        }
    });
    if (state().ended) return 0;
    return kc;
}

std::int16_t keyPress(Component& target, std::int16_t keyAscii) {
    // DEL types nothing: a handler or an editor would store it unseen.
    if (keyAscii == 127) return 0;
    // One variable passes through both handlers: if the form turns 120 into 88, the control sees
    // 88, and if the form sets 0, the control sees nothing. The result of WM_CHAR is not read, so
    // a custom control leaves the value as it is.
    std::int16_t ka = keyAscii;
    boundary(where(target, "KeyPress"), [&] {
        Form& f = target.form();
        auto* ctl = dynamic_cast<Control*>(&target);
        if (f.KeyPreview() || !ctl) {
            RuntimeAccess::keyPress(f, ka);
            if (ka == 0 || !ctl) return;
        }
        if (isCustom(*ctl))
            SendMessage(ctl->hWnd(), WM_CHAR, ka, 0);
        else
            raise(ctl->KeyPress, ka);
    });
    if (state().ended) return 0;
    return ka;
}

namespace {
// The character behind the key press being handled, since KeyAscii cannot hold one that the code
// page lacks. The two-argument keyPress does not touch it.
char32_t g_typed = 0;
}

std::int16_t keyPress(Component& target, std::int16_t keyAscii, char32_t typed) {
    // Nested key presses (a handler sending keys) see their own character.
    struct Scope {
        // Initialised before the constructor body runs, so it holds the outer character and not
        // the new one; the destructor puts that back on every way out.
        char32_t saved = g_typed;
        explicit Scope(char32_t c) { g_typed = c; }
        ~Scope() { g_typed = saved; }
    } scope(typed);
    return keyPress(target, keyAscii);
}

char32_t typedCharacter() { return g_typed; }

// Forgets the held key without raising KeyUp. The next keyDown of this key then counts as a fresh
// press and not as auto-repeat.
void keyReleasedUnseen(std::int16_t keyCode) { state().keysDown.erase(keyCode); }

void keyUp(Component& target, std::int16_t keyCode, std::int16_t shift) {
    std::int16_t kc = keyCode;
    // Done before the handlers and with the original code, so the key is released even if a
    // handler changes kc or fails.
    state().keysDown.erase(keyCode);
    boundary(where(target, "KeyUp"), [&] {
        Form& f = target.form();
        auto* ctl = dynamic_cast<Control*>(&target);
        if (f.KeyPreview() || !ctl) {
            RuntimeAccess::keyUp(f, kc, shift);
            if (kc == 0 || !ctl) return;
        }
        if (isCustom(*ctl))
            SendMessage(ctl->hWnd(), WM_KEYUP, kc, 0);
        else
            raise(ctl->KeyUp, kc, shift);
    });
    noteShift(0);
}

namespace {

enum class Mouse { Down, Move, Up };

// Common path of the three mouse events. x and y are pixels: forms and ordinary controls get them
// converted to twips, custom controls get the pixels in the message.
void mouse(Mouse kind, Component& target, std::int16_t button, std::int16_t shift, int x, int y) {
    noteShift(shift);
    noteMousePosition(target, x, y);
    const char* name = kind == Mouse::Down ? "MouseDown" : kind == Mouse::Move ? "MouseMove" : "MouseUp";
    boundary(where(target, name), [&] {
        // With 15 twips per pixel, x = 10 becomes 150.
        double tx = x * tppX(), ty = y * tppY();
        auto* ctl = dynamic_cast<Control*>(&target);
        if (!ctl) {
            Form& f = target.form();
            if (kind == Mouse::Down) RuntimeAccess::mouseDown(f, button, shift, tx, ty);
            if (kind == Mouse::Move) RuntimeAccess::mouseMove(f, button, shift, tx, ty);
            if (kind == Mouse::Up) RuntimeAccess::mouseUp(f, button, shift, tx, ty);
            return;
        }
        // Automatic drag mode: a left press starts dragging instead of MouseDown.
        if (kind == Mouse::Down && button == vbLeftButton && ctl->DragMode() == 1) {
            // Only the left button starts the drag; a right or middle press on the same control
            // goes on to MouseDown.
            ctl->Drag(vbBeginDrag);
            return;
        }
        if (isCustom(*ctl)) {
            // Stays WM_MOUSEMOVE unless the kind is Down or Up; for those, any button that is
            // neither right nor middle counts as the left one.
            UINT msg = WM_MOUSEMOVE;
            if (kind == Mouse::Down)
                msg = button == vbRightButton ? WM_RBUTTONDOWN : button == vbMiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
            if (kind == Mouse::Up)
                msg = button == vbRightButton ? WM_RBUTTONUP : button == vbMiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
            SendMessage(ctl->hWnd(), msg, mkFlags(button, shift), MAKELPARAM(x, y));
            // The context menu message follows the right button's release, so the control has
            // handled WM_RBUTTONUP first. It carries the same x and y as the release.
            if (kind == Mouse::Up && button == vbRightButton)
                SendMessage(ctl->hWnd(), WM_CONTEXTMENU, ctl->hWnd(), MAKELPARAM(x, y));
            return;
        }
        if (kind == Mouse::Down) raise(ctl->MouseDown, button, shift, tx, ty);
        if (kind == Mouse::Move) raise(ctl->MouseMove, button, shift, tx, ty);
        if (kind == Mouse::Up) raise(ctl->MouseUp, button, shift, tx, ty);
    });
}

} // namespace

void mouseDown(Component& t, std::int16_t b, std::int16_t s, int x, int y) { mouse(Mouse::Down, t, b, s, x, y); }
void mouseMove(Component& t, std::int16_t b, std::int16_t s, int x, int y) { mouse(Mouse::Move, t, b, s, x, y); }
void mouseUp(Component& t, std::int16_t b, std::int16_t s, int x, int y) { mouse(Mouse::Up, t, b, s, x, y); }

void mouseWheel(Component& target, int delta, std::int16_t shift, int x, int y) {
    // Noted before the check below, so the mouse position is kept up to date over controls that
    // ignore the wheel too.
    noteMousePosition(target, x, y);
    if (!isCustom(target)) return;
    boundary(where(target, "MouseWheel"), [&] {
        // The delta travels as 16 bits in the high word: -120 becomes 0xFF88 there. Without the
        // step through uint16_t the sign would fill the bits above that word as well.
        WPARAM w = mkFlags(0, shift) | (static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16);
        SendMessage(target.hWnd(), WM_MOUSEWHEEL, w, MAKELPARAM(x, y));
    });
}

void mouseLeave(Component& target) {
    if (!isCustom(target)) return;
    boundary(where(target, "MouseLeave"), [&] { SendMessage(target.hWnd(), WM_MOUSELEAVE, 0, 0); });
}

void click(Component& target) {
    if (isCustom(target)) return;  // custom controls raise Click from WM_LBUTTONUP
    boundary(where(target, "Click"), [&] {
        if (auto* ctl = dynamic_cast<Control*>(&target))
            raise(ctl->Click);
        else
            RuntimeAccess::click(target.form());
    });
}

void dblClick(Component& target) {
    boundary(where(target, "DblClick"), [&] {
        if (isCustom(target)) {
            // Unlike click, this one does reach custom controls. The message carries position 0,
            // so the control cannot read from it where the double click fell.
            SendMessage(target.hWnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
        } else if (auto* ctl = dynamic_cast<Control*>(&target)) {
            raise(ctl->DblClick);
        } else {
            RuntimeAccess::dblClick(target.form());
        }
    });
}

bool focusTo(Control& c) {
    // Keeps the value true if an error leaves moveFocus before it answers; only an answer of false
    // reports a refused move.
    bool moved = true;
    boundary(where(c, "GotFocus"), [&] { moved = moveFocus(c); });
    return moved;
}

void tabNext(Form& form, bool backwards) {
    // Moves the focus through the tab stops in TabIndex order and wraps at both ends: with A, B, C
    // and C active, forwards gives A and backwards gives B.
    std::vector<Control*> order;
    for (Control* c : allControls(form))
        if (c->TabStop() && c->isFocusable()) order.push_back(c);
    if (order.empty()) return;
    // The sort is stable, so controls with equal TabIndex keep their order from allControls.
    std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
    Control* current = form.ActiveControl();
    auto it = std::find(order.begin(), order.end(), current);
    Control* next;
    // The active control may be none at all or no tab stop; the walk then starts at the first
    // entry, or at the last one when going backwards.
    if (it == order.end()) {
        next = backwards ? order.back() : order.front();
    } else if (backwards) {
        next = it == order.begin() ? order.back() : *(it - 1);
    } else {
        next = (it + 1) == order.end() ? order.front() : *(it + 1);
    }
    // The backend hears of the move only when it took place, so its focus does not run ahead of
    // the form's.
    if (focusTo(*next)) backend().focusChanged(*next);
}

void activated(Form& form) {
    boundary(where(form, "Activate"), [&] { activateForm(form); });
}

void deactivated(Form& form) {
    boundary(where(form, "Deactivate"), [&] {
        auto& s = state();
        // A form that is no longer the recorded active one gets no Deactivate, so a report
        // arriving after another form took over does not clear that one. The record is cleared
        // first, and the handler already finds no active form.
        if (s.activeForm == &form) {
            s.activeForm = nullptr;
            RuntimeAccess::deactivate(form);
        }
    });
}

bool closeRequested(Form& form, std::int16_t unloadMode) {
    bool unloaded = false;
    boundary(where(form, "QueryUnload"), [&] { unloaded = unloadForm(form, unloadMode); });
    // Also true when the form is no longer loaded although unloadForm did not report it, for
    // instance because an error cut the call short after the unload.
    return unloaded || !form.isLoaded();
}

void resized(Form& form, int clientWidth, int clientHeight) {
    boundary(where(form, "Resize"), [&] {
        // Turns the client size in pixels into the outer size in twips, which Move takes. With 15
        // twips per pixel, a frame of 60 and a caption of 400, a client area of 400 by 300 gives
        // 6000 + 120 = 6120 by 4500 + 400 + 60 = 4960.
        double w = clientWidth * tppX() + 2 * form.frameWidth();
        double h = clientHeight * tppY() + form.captionHeight() + form.frameWidth();
        form.Move(form.Left(), form.Top(), w, h);
    });
}

void moved(Form& form, int left, int top) {
    boundary(where(form, "Move"), [&] { form.Move(left * tppX(), top * tppY(), form.Width(), form.Height()); });
}

void resized(Control& c, int width, int height) {
    // A control's size is converted as it stands, with no frame or caption added as for a form.
    boundary(where(c, "Resize"), [&] { c.Move(c.Left(), c.Top(), width * tppX(), height * tppY()); });
}

namespace {

// The key-press check of a typed character the code page lacks (KeyAscii
// 63 with the character itself), for the same character arriving by paste
// or drop: true when the form's or the field's handler refuses it.
bool refusedAsTyped(TextBox& t, char32_t character) {
    // Runs the same handlers in the same order as keyPress, but without a boundary of its own: an
    // error here leaves textEdited before the field is changed.
    std::int16_t ka = keyAsciiOf(character);
    struct Scope {
        char32_t saved = g_typed;
        explicit Scope(char32_t c) { g_typed = c; }
        ~Scope() { g_typed = saved; }
    } scope(character);
    Form& f = t.form();
    if (f.KeyPreview()) RuntimeAccess::keyPress(f, ka);
    if (ka != 0) raise(t.KeyPress, ka);
    // Only 0 is a refusal. A handler that puts another code in place of 63 does not replace the
    // character; it is kept as it came.
    return ka == 0;
}

// text with the characters that were not in old (the run between their
// common start and end) and that the code page lacks checked as typed
// ones are: those refused are left out, selStart moving with them.
std::string withoutRefused(TextBox& t, const std::string& old, const std::string& text, int& selStart) {
    // Compared by code points, so that one step is one character and selStart can be counted in
    // the same unit.
    const std::u32string a = base::toCodePoints(old), b = base::toCodePoints(text);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    // The end may not reach back into the common start. From "aa" to "aaa" the start takes 2
    // characters, which leaves none of old for the end, so exactly the third "a" counts as new.
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    std::u32string kept = b.substr(0, head);
    bool refused = false;
    for (std::size_t i = head; i < b.size() - tail; ++i) {
        const char32_t ch = b[i];
        // Characters that the code page has are kept without asking; the handlers run only for the
        // others.
        if (base::unicodeToAnsi(ch, base::ansiCodePage()) < 0 && refusedAsTyped(t, ch)) {
            refused = true;
            // kept.size() is the place the refused character would have had. From "ab" to "aXYb"
            // with selStart 3 and X refused, 1 < 3 moves it to 2, which is right behind Y in
            // "aYb".
            if (static_cast<int>(kept.size()) < selStart) --selStart;
            continue;
        }
        kept.push_back(ch);
    }
    if (!refused) return text;
    // The common end was left out of the loop and is added back unchecked.
    kept += b.substr(b.size() - tail);
    return base::fromCodePoints(kept);
}

} // namespace

void textEdited(Control& c, const std::string& edited, int selStart) {
    boundary(where(c, "Change"), [&] {
        std::string text = edited;
        if (auto* t = dynamic_cast<TextBox*>(&c)) {
            // Pasted or dropped text passes the check typed text passes.
            text = withoutRefused(*t, RuntimeAccess::text(*t), edited, selStart);
            // Nothing is left of the edit, for instance because each new character was refused:
            // only the cursor is taken over, and Change is not raised.
            if (RuntimeAccess::text(*t) == text) {
                RuntimeAccess::selStart(*t) = std::clamp(selStart, 0, t->length());
                // The widget shows what the field keeps.
                if (text != edited) RuntimeAccess::changed(*t, Prop::Text);
                return;
            }
            // Text and selection are stored before Change is raised, so the handler reads the new
            // state.
            RuntimeAccess::text(*t) = text;
            RuntimeAccess::selStart(*t) = std::clamp(selStart, 0, charCount(text));
            RuntimeAccess::selLength(*t) = 0;
            RuntimeAccess::changed(*t, Prop::Text);
            raise(t->Change);
        } else if (auto* cb = dynamic_cast<ComboBox*>(&c)) {
            cb->setText(text);
            // Set after the text, because the position counts in the new text.
            cb->setSelStart(selStart);
        } else {
            c.setWindowText(text);
        }
    });
}

void selectionMoved(Control& c, int selStart, int selLength) {
    if (auto* t = dynamic_cast<TextBox*>(&c)) {
        // The start is clamped first, as the length may only reach from there to the end: in a
        // text of 5 characters, start 3 and length 9 become 3 and 2. No event is raised, so no
        // boundary is needed.
        RuntimeAccess::selStart(*t) = std::clamp(selStart, 0, t->length());
        RuntimeAccess::selLength(*t) = std::clamp(selLength, 0, t->length() - t->SelStart());
    }
}

void checkToggled(CheckBox& c, std::int16_t value) {
    boundary(where(c, "Click"), [&] { c.setValue(value); });
}

void optionChosen(OptionButton& c) {
    boundary(where(c, "Click"), [&] { c.setValue(true); });
}

void listIndexChosen(ListControl& c, int index) {
    boundary(where(c, "Click"), [&] { c.setListIndex(index); });
}

void listItemSelected(ListControl& c, int index, bool selected) {
    boundary(where(c, "Click"), [&] {
        if (auto* l = dynamic_cast<ListBox*>(&c)) {
            l->setSelected(index, selected);
            // For a list with multiple selection Click is raised here; for a single selection this
            // function raises none itself.
            if (l->MultiSelect() != 0) raise(l->Click);
        }
    });
}

void scrolled(ScrollBar& c, int value, bool tracking) {
    boundary(where(c, tracking ? "Scroll" : "Change"), [&] {
        if (!tracking) {
            c.setValue(value);
            return;
        }
        c.setValue(value);  // follows the thumb; Change comes with the release
        // Raised after the value is set, so a Scroll handler reads the thumb's new position.
        raise(c.Scroll);
    });
}

void dropDown(ComboBox& c, bool open) {
    boundary(where(c, "DropDown"), [&] { c.setDroppedDown(open); });
}

void menuChosen(Menu& m) {
    boundary(where(m, "Click"), [&] {
        // Checked when the choice arrives, so an item disabled since the menu was opened raises
        // nothing.
        if (m.isEffectivelyEnabled()) raise(m.Click);
    });
}

void paint(Component& c, gfx::Canvas& canvas, const PixelRect& dirty) {
    RuntimeState& st = state();
    // While the handler runs, paintOnWindow on this window draws here.
    Component* const outerTarget = st.paintTarget;
    gfx::Canvas* const outerCanvas = st.paintCanvas;
    // The enclosing paint's target and canvas are kept above and put back at the end, so a paint
    // that runs inside another's handler does not leave the outer one drawing on the wrong canvas.
    st.paintTarget = &c;
    st.paintCanvas = &canvas;
    // The canvas has a handle while the handler paints (an hDC for the
    // routines that take one), released on every way out.
    const gfx::CanvasHandle handle(canvas);
    // Lends the canvas handle to the component for the length of the paint. The exchange stores
    // the new handle and hands the old one to before. Being declared after handle, this object is
    // destroyed first, so the component has its old value back before the handle is released.
    struct Painting {
        std::int32_t& slot;
        std::int32_t before;
        ~Painting() { slot = before; }
    } painting{RuntimeAccess::hdc(c), std::exchange(RuntimeAccess::hdc(c), handle.hDC())};
    boundary(where(c, "Paint"), [&] {
        if (auto* cc = dynamic_cast<CustomControl*>(&c)) {
            RuntimeAccess::painting(*cc);
            cc->OnPaint(canvas, dirty);
        }
        else if (auto* p = dynamic_cast<PictureBox*>(&c))
            raise(p->Paint, canvas);
        else if (auto* f = dynamic_cast<Form*>(&c))
            RuntimeAccess::paint(*f, canvas);
        // Runs after the component's own painting and therefore draws on top of it; an error in
        // the paint handler skips it.
        if (st.extraTarget == &c && st.extraDraw) st.extraDraw(canvas);
    });
    st.paintTarget = outerTarget;
    st.paintCanvas = outerCanvas;
}

void dragOver(Component& target, Control& source, int x, int y, std::int16_t st) {
    boundary(where(target, "DragOver"), [&] {
        double tx = x * tppX(), ty = y * tppY();
        if (auto* ctl = dynamic_cast<Control*>(&target))
            raise(ctl->DragOver, source, tx, ty, st);
        else
            RuntimeAccess::dragOver(target.form(), source, tx, ty, st);
    });
}

void dragDrop(Component& target, Control& source, int x, int y) {
    // Cleared before the event, so the handler finds no drag in progress and a drag it starts
    // itself is not wiped out afterwards.
    state().dragSource = nullptr;
    boundary(where(target, "DragDrop"), [&] {
        double tx = x * tppX(), ty = y * tppY();
        if (auto* ctl = dynamic_cast<Control*>(&target))
            raise(ctl->DragDrop, source, tx, ty);
        else
            RuntimeAccess::dragDrop(target.form(), source, tx, ty);
    });
}

void oleDragDrop(Component& target, DataObject& data, std::int32_t& effect, std::int16_t button, std::int16_t shift,
                 int x, int y) {
    // data and effect are the caller's own objects, so what a handler sets in effect is there for
    // the caller after the return.
    boundary(where(target, "OLEDragDrop"), [&] {
        double tx = x * tppX(), ty = y * tppY();
        if (auto* ctl = dynamic_cast<Control*>(&target))
            raise(ctl->OLEDragDrop, data, effect, button, shift, tx, ty);
        else
            RuntimeAccess::oleDragDrop(target.form(), data, effect, button, shift, tx, ty);
    });
}

// The KeyAscii of a character: below 128 its own value, above that its code page byte, so é is 233
// under code page 1252. A character the code page lacks gives 63, the same as a real question
// mark; during a key press typedCharacter() tells the two apart.
std::int16_t keyAsciiOf(char32_t ch) {
    if (ch < 128) return static_cast<std::int16_t>(ch);
    int b = base::unicodeToAnsi(ch, base::ansiCodePage());
    return static_cast<std::int16_t>(b < 0 ? '?' : b);
}

// Covers DEL and 0x80 to 0x9F only. Tab, Return and the other controls below 0x20 give false.
bool isInvisibleControl(char32_t ch) { return ch == 0x7F || (ch >= 0x80 && ch < 0xA0); }

// The way back from keyAsciiOf, with bytes from 128 on read in the code page. 0, negative values
// and values above 255 give an empty text.
std::string textOfKeyAscii(std::int16_t keyAscii) {
    if (keyAscii <= 0 || keyAscii > 255) return {};
    if (keyAscii < 128) return std::string(1, static_cast<char>(keyAscii));
    return base::fromAnsi(std::string(1, static_cast<char>(keyAscii)));
}

std::int16_t virtualKeyOf(char32_t ch) {
    // Both cases of a letter share one key: 'a' and 'A' both give 65. Characters not listed here,
    // such as umlauts, give 0, meaning no key.
    if (ch >= 'a' && ch <= 'z') return static_cast<std::int16_t>(ch - 'a' + 'A');
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ') return static_cast<std::int16_t>(ch);
    switch (ch) {
    case ',': return 188;
    case '.': return 190;
    case '-': return 189;
    case '+': return 187;
    case '#': return 191;
    case 8: return vbKeyBack;
    case 9: return vbKeyTab;
    case 13: return vbKeyReturn;
    case 27: return vbKeyEscape;
    default: return 0;
    }
}

void timerElapsed(int key) {
    auto& s = state();
    auto it = s.timers.find(key);
    // The timer may have been stopped before this tick arrived; the tick is then dropped.
    if (it == s.timers.end()) return;
    // A copy, because the handler may stop its timer, and erasing the entry would leave a
    // reference into the map dangling.
    RuntimeState::TimerInfo info = it->second;
    if (info.control) {
        Timer* t = info.control;
        boundary(where(*t, "Timer"), [&] { t->fire(); });
    } else if (Component* c = fromHandle(info.hwnd)) {
        // The window gets the id from the entry, not the key it is stored under. If the handle no
        // longer belongs to a component, nothing is sent.
        boundary(where(*c, "WM_TIMER"), [&] { SendMessage(info.hwnd, WM_TIMER, info.id, 0); });
    }
}

void runPosted() {
    auto& s = state();
    // Only what was queued so far: messages posted while these run wait for
    // the next round, so a window that re-posts cannot starve the loop.
    {
        // The lock covers only the transfer and is released before any message is sent, so posting
        // to the shared list is not held up by a running handler. These messages line up behind
        // those already in posted.
        std::lock_guard<std::mutex> lock(s.foreignMutex);
        s.posted.insert(s.posted.end(), s.foreignPosted.begin(), s.foreignPosted.end());
        s.foreignPosted.clear();
    }
    auto batch = std::move(s.posted);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before handlers
    // post into it again.
    s.posted.clear();
    for (const auto& p : batch) {
        // Once a handler has called End(), the rest of the batch is dropped.
        if (s.ended) return;
        // Looked up for each message just before it is sent, as an earlier one in the batch may
        // have destroyed the window.
        if (Component* c = fromHandle(p.hwnd))
            boundary(where(*c, "WindowProc"), [&] { SendMessage(p.hwnd, p.msg, p.wParam, p.lParam); });
    }
}

} // namespace forms::input
