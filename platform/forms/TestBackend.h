// The test backend: no display. Modal forms, message boxes, input boxes,
// common dialogs and pop-up menus are answered from a script that the test
// sets up beforehand, in the order they will appear; everything shown is
// recorded. A dialog that the script does not expect (or expects in another
// order) is a failure: it is reported to the failure sink (the gtest
// fixture in TestSupport.h makes it a test failure) and gets a harmless
// answer (Cancel, or the form is hidden) so that the code under test ends.
//
// It also plays the user: click, type, press keys, close a form, choose
// list items, drag, and advance a fake clock for timers. These go through
// Input.h exactly as the Qt backend's widgets do, plus the standard
// controls' own behaviour (typing edits a text box, Enter presses the
// Default button, Tab walks the TabIndex order, Space toggles a check box).
#pragma once

#include "platform/forms/Backend.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

class Form;
class ListControl;
class ComboBox;

class TestBackend : public Backend {
public:
    // Installs itself as the backend on a fresh runtime (resetRuntime);
    // the destructor resets the runtime and uninstalls.
    TestBackend();
    ~TestBackend() override;

    // ------------------------------------------------------------ failures
    // Where failures go; without a sink they are only collected.
    void setFailureSink(std::function<void(const std::string&)> sink);
    const std::vector<std::string>& failures() const { return failures_; }
    // Script entries nobody used yet (a test that ends with some has
    // expected a dialog that never came).
    std::vector<std::string> pendingScript() const;

    // -------------------------------------------------------------- script
    // The next modal Show must be of the form named formName; action plays
    // the user on it (and usually ends by hiding it through a button). A
    // form still shown after action is hidden and reported.
    void onShow(std::string formName, std::function<void(Form&)> action);
    template <class T>
    void onShow(std::string formName, std::function<void(T&)> action) {
        onShow(std::move(formName), [action](Form& f) { action(dynamic_cast<T&>(f)); });
    }
    // The next message box is answered with answer; with promptPart given
    // its prompt must contain that text. An answer that the box's buttons
    // cannot give is a failure.
    void answerMsgBox(std::int16_t answer, std::string promptPart = {});
    // The next InputBox: the text, or nullopt for Cancel.
    void answerInputBox(std::optional<std::string> text);
    // Runs action at every DoEvents (a user acting while a long handler
    // lets window events through); an empty action ends that.
    void onDoEvents(std::function<void()> action) { doEvents_ = std::move(action); }
    // The next common dialog of kind: answer fills the request (fileName,
    // color ...) and returns true for OK, false for Cancel.
    void answerDialog(DialogKind kind, std::function<bool(DialogRequest&)> answer);
    // Shorthands: OK with this file / folder; Cancel.
    void answerFile(DialogKind kind, std::string path);
    void cancelDialog(DialogKind kind);
    // The next pop-up menu: choose the entry with this name and index
    // (index -1: not an array element); "" closes it without a choice.
    void choosePopup(std::string menuName, std::int16_t index = -1);

    // -------------------------------------------------------------- record
    enum class Kind { Form, MsgBox, InputBox, Dialog, Popup };
    struct Shown {
        Kind kind;
        std::string name;     // form name, dialog kind ("Open" ...), popup menu name
        std::string caption;  // form caption, message box title, dialog title
        std::string text;     // message box prompt, input box prompt
        std::int32_t style = 0;
        std::int16_t answer = 0;
        std::string defaultText;  // input box: the text it proposed
    };
    const std::vector<Shown>& shown() const { return shown_; }
    // Message boxes only, in order.
    std::vector<Shown> messageBoxes() const;
    int beeps() const { return beeps_; }

    // ------------------------------------------------------------ the user
    // Focus moves to c when it can take it, then the control's own reaction:
    // button Click; check box toggles; option button chosen; menu Click;
    // other kinds Click.
    void click(Control& c);
    void dblClick(Control& c);
    // Focuses c, then each character: KeyDown, KeyPress, (text box / combo:
    // the surviving or replaced character goes in at the caret, replacing
    // the selection, stopping at MaxLength; Change), KeyUp.
    void type(Control& c, std::string_view text);
    // One key on the focused control of c's form after focusing c (or on
    // the form when c is a form): KeyDown, KeyPress for keys that give a
    // character (Enter 13, Esc 27, Backspace 8, Tab 9, letters with Ctrl ...),
    // KeyUp; then the standard reaction of what survived: Tab moves the focus,
    // Enter presses the Default button (not in multi-line text boxes),
    // Esc the Cancel button, Backspace/Delete edit a text box, Space toggles
    // a check box or presses a focused button.
    void press(Component& c, std::int16_t keyCode, std::int16_t shift = 0);
    void setFocus(Control& c);
    // The close box (QueryUnload with vbFormControlMenu).
    bool closeBox(Form& f);
    // Chooses a list entry as by mouse (ListIndex, Click; combo: Text).
    void select(ListControl& c, int index);
    void mouseDown(Component& c, std::int16_t button, int x, int y, std::int16_t shift = 0);
    void mouseMove(Component& c, std::int16_t button, int x, int y, std::int16_t shift = 0);
    void mouseLeave(Component& c);
    void mouseUp(Component& c, std::int16_t button, int x, int y, std::int16_t shift = 0);
    // Classic drag: source is dragged over and dropped on target at (x, y)
    // pixels of target.
    void dragDrop(Control& source, Component& target, int x, int y);
    // Files or text dropped from outside onto c at (x, y) pixels (OLE drop);
    // only controls with OLEDropMode 1 take it. Returns the effect the
    // handler set (vbDropEffectNone when nothing took it).
    std::int32_t oleDrop(Control& c, DataObject& data, int x, int y, std::int16_t shift = 0);
    // The next OLE drag started from code (forms::oleDrag): action sees the
    // source, the data and the allowed effects and returns the effect of
    // the drop it plays; without one the drag ends with no drop.
    void onOleDrag(std::function<std::int32_t(Control&, DataObject&, std::int32_t)> action) {
        oleDrags_.push_back(std::move(action));
    }
    std::int32_t oleDrag(Control& source, DataObject& data, std::int32_t allowedEffects) override {
        if (oleDrags_.empty()) return 0;
        auto action = std::move(oleDrags_.front());
        oleDrags_.pop_front();
        return action(source, data, allowedEffects);
    }
    // Advances the fake clock: timers that fall due run in time order.
    void advance(std::uint32_t ms);
    std::uint64_t now() const { return now_; }

    // -------------------------------------------------------- environment
    void setFonts(std::vector<std::string> fonts) { fonts_ = std::move(fonts); }
    void setTwipsPerPixel(double tpp) { tpp_ = tpp; }
    // Where the pointer rests (screen pixels); nullopt: no pointer known.
    // A control's screen origin is its form's Left/Top plus its place in the
    // form, in pixels.
    void setCursorPosition(std::optional<ScreenPixel> at) { cursor_ = at; }
    // Forms that are realised (created and not destroyed), for checks.
    bool isRealised(const Component& c) const;
    // Window pixels: this backend renders a window through its paint
    // (Form_Paint, Paint, OnPaint) on its back colour, at its client size.
    // grabWindow returns such a rendering; repaintNow keeps the last one of
    // each window, which painted() hands out (nullptr before any).
    const gfx::Image* painted(const Component& c) const;
    // The tip window that c shows now (a grid's text tip); nullptr when none.
    const TipWindow* tipShown(const Component& c) const;

    // ---------------------------------------------------------- Backend
    void created(Component& c) override;
    void destroyed(Component& c) override;
    void changed(Component& c, Prop p) override;
    void focusChanged(Control& c) override;
    void runModal(Form& form) override;
    Menu* popupMenu(Form& form, Menu& menu, int x, int y) override;
    void arrange(MDIForm& form, std::int16_t arrangement) override;
    void invalidate(Component& c, const PixelRect& r) override;
    // Repaint requests made so far (for tests of deferred painting).
    int invalidations() const noexcept { return invalidations_; }
    void updateWindow(Component& c) override;
    void repaintNow(Component& c) override;
    gfx::Image grabWindow(Component& c) override;
    void setCapture(Component* c) override;
    void dragStarted(Control& source) override { dragging_ = &source; }
    void dragEnded(Control& source, bool) override {
        if (dragging_ == &source) dragging_ = nullptr;
    }
    // The control being dragged (Drag vbBeginDrag), nullptr when none.
    Control* dragging() const { return dragging_; }
    // The pointer picture of the drag under way: the dragged control's
    // DragIcon, nullptr when no drag runs or the control has none.
    const gfx::Image* dragPointer() const { return dragging_ ? dragging_->DragIcon() : nullptr; }
    void synthesizeKey(std::int16_t keyCode, std::int16_t shift) override;
    void showTip(Control& owner, const TipWindow& tip) override { tips_[&owner] = tip; }
    void hideTip(Control& owner) override { tips_.erase(&owner); }
    std::int16_t msgBox(const MsgBoxRequest& request) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    void commonDialog(DialogRequest& request) override;
    // The clipboard lives in memory, one block of bytes per format.
    std::string clipboardText() override { return clipboard_.text(); }
    void setClipboardText(const std::string& text) override { clipboard_.setText(text); }
    void clearClipboard() override { clipboard_.clear(); }
    bool clipboardHasFormat(std::int16_t format) override {
        return clipboard_.has(static_cast<std::uint16_t>(format));
    }
    std::optional<std::vector<std::uint8_t>> clipboardData(std::uint16_t format) override {
        return clipboard_.data(format);
    }
    void setClipboardData(std::uint16_t format, const std::vector<std::uint8_t>& bytes) override {
        clipboard_.set(format, bytes);
    }
    double twipsPerPixelX() override { return tpp_; }
    double twipsPerPixelY() override { return tpp_; }
    int screenWidthPixels() override { return 1280; }
    int screenHeightPixels() override { return 1024; }
    std::vector<std::string> fonts() override { return fonts_; }
    void setGlobalPointer(std::int16_t) override {}
    void beep() override { ++beeps_; }
    std::optional<ScreenPixel> cursorPosition() override { return cursor_; }
    std::optional<ScreenPixel> screenOrigin(const Control& c) override;
    // Runs the action set by onDoEvents, if any.
    void doEvents() override {
        if (doEvents_) doEvents_();
    }
    void startTimer(int key, std::uint32_t ms) override;
    void stopTimer(int key) override;
    void wake() override {}
    void quit() override {}
    void caretChanged(const CaretState&) override {}
    void unhandledError(const std::string& what, const std::string& where) override;

private:
    std::function<void()> doEvents_;
    struct Entry;
    void fail(const std::string& message);
    // The next entry when it is of kind (and name); else a failure and null.
    std::unique_ptr<Entry> take(Kind kind, const std::string& name, const std::string& describe);
    void typeChar(Control& c, std::int16_t ch);
    void pressOn(Component& target, std::int16_t keyCode, std::int16_t shift);
    Component& keyTarget(Component& c);

    std::function<void(const std::string&)> sink_;
    std::vector<std::string> failures_;
    std::deque<std::unique_ptr<Entry>> script_;
    std::vector<Shown> shown_;
    std::deque<std::function<std::int32_t(Control&, DataObject&, std::int32_t)>> oleDrags_;
    std::vector<const Component*> realised_;
    std::map<const Component*, gfx::Image> painted_;
    std::map<const Component*, TipWindow> tips_;
    struct TimerSlot {
        int key;
        std::uint32_t ms;
        std::uint64_t due;
    };
    std::vector<TimerSlot> timers_;
    std::uint64_t now_ = 0;
    MemoryClipboard clipboard_;
    std::vector<std::string> fonts_;
    double tpp_ = 15.0;
    int beeps_ = 0;
    std::optional<ScreenPixel> cursor_;
    Control* dragging_ = nullptr;
    int invalidations_ = 0;
};

} // namespace forms
