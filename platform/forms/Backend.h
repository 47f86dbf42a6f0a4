// The one interface between the forms runtime and what shows it: the Qt
// backend (real widgets) or the test backend (scripts, no display). The
// runtime calls it; it reports the user's input back through Input.h.
//
// Realisation: a form's widgets exist from created(form) to destroyed(form);
// changed() keeps them in step with the model. Control handles come and go
// with their form (created/destroyed are called per control too).
#pragma once

#include "platform/forms/CommonDialog.h"
#include "platform/forms/Component.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace forms {

class Form;
class MDIForm;
class Menu;

// A message box as asked: everything the test backend records.
struct MsgBoxRequest {
    std::string prompt;
    std::int32_t style = vbOKOnly;
    std::string title;
    // The parts of the style word.
    std::int32_t buttons() const { return style & 0x7; }
    std::int32_t icon() const { return style & 0x70; }
    // 1-based default button.
    int defaultButton() const { return ((style >> 8) & 0x3) + 1; }
};
// The answers a style's buttons can give, left to right.
std::vector<std::int16_t> msgBoxAnswers(std::int32_t style);
// The German button captions of a style, left to right ("OK", "Abbrechen" ...).
std::vector<std::string> msgBoxCaptions(std::int32_t style);
// The answer of the close box / Esc: Cancel when the style has one, OK for
// vbOKOnly, else none (0: the box cannot be closed that way).
std::int16_t msgBoxEscapeAnswer(std::int32_t style);

// A floating tip window beside a control (a grid cell's text tip): the
// text, at (x, y) pixels of the control's client area, in font and colours.
struct TipWindow {
    std::string text;
    Font font;
    OLE_COLOR back = vbInfoBackground;
    OLE_COLOR fore = vbInfoText;
    int x = 0;
    int y = 0;
};

// A clipboard kept in memory, one block of bytes per format: the test and
// the headless backends' clipboard.
class MemoryClipboard {
public:
    std::optional<std::vector<std::uint8_t>> data(std::uint16_t format) const;
    void set(std::uint16_t format, std::vector<std::uint8_t> bytes);
    bool has(std::uint16_t format) const { return formats_.count(format) != 0; }
    void clear() { formats_.clear(); }
    // The text format's bytes as text; "" when there is none.
    std::string text() const;
    void setText(const std::string& text);

private:
    std::map<std::uint16_t, std::vector<std::uint8_t>> formats_;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Windows. created() runs when a form loads (for the form, then for
    // each of its controls), destroyed() before they go.
    virtual void created(Component& c) = 0;
    virtual void destroyed(Component& c) = 0;
    virtual void changed(Component& c, Prop p) = 0;
    // The keyboard focus moved to c in the model; move the widget focus.
    virtual void focusChanged(Control& c) = 0;
    // Runs a modal display of form: returns when it is hidden or unloaded
    // (or the program ended). The form is loaded and visible on entry.
    virtual void runModal(Form& form) = 0;
    // Pops the menu up at (x, y) pixels of the form's client area and
    // returns the chosen item (nullptr: none). The runtime runs its Click.
    virtual Menu* popupMenu(Form& form, Menu& menu, int x, int y) = 0;
    virtual void arrange(MDIForm& form, std::int16_t arrangement) = 0;
    // Repaint of a custom-painted area (whole client when r is empty).
    virtual void invalidate(Component& c, const PixelRect& r) = 0;
    virtual void updateWindow(Component& c) = 0;
    // Repaints the whole client area of c now, through the runtime's paint
    // (input::paint), whether or not anything was invalid.
    virtual void repaintNow(Component& c) = 0;
    // What c's window shows now, taken from the window's own rendering
    // (never from screen pixels); a null image when it has none.
    virtual gfx::Image grabWindow(Component& c) = 0;
    // The window system's id of the window that holds c, as other processes
    // know it; 0 for a backend without such ids.
    virtual std::uint32_t nativeWindowId(Component& c) { (void)c; return 0; }
    virtual void setCapture(Component* c) = 0;
    // Classic drag started (Drag vbBeginDrag or DragMode automatic): the
    // backend follows the pointer, reporting input::dragOver and, at the
    // release, input::dragDrop. dragEnded: Drag vbEndDrag (drop = true,
    // where the pointer is) or vbCancelDrag from code.
    virtual void dragStarted(Control& source) = 0;
    // An OLE drag of data from source (see forms::oleDrag); without a
    // display nobody takes it.
    virtual std::int32_t oleDrag(Control& source, DataObject& data, std::int32_t allowedEffects) {
        (void)source, (void)data, (void)allowedEffects;
        return 0;
    }
    virtual void dragEnded(Control& source, bool drop) = 0;
    // A synthetic key stroke (keybd_event): delivered to the focused
    // control as if typed, and processed before this returns.
    virtual void synthesizeKey(std::int16_t keyCode, std::int16_t shift) = 0;

    // Shows owner's tip window (replacing the one it showed before) and
    // hides it again. Without a display nothing shows.
    virtual void showTip(Control& owner, const TipWindow& tip) { (void)owner, (void)tip; }
    virtual void hideTip(Control& owner) { (void)owner; }

    // Dialogs.
    virtual std::int16_t msgBox(const MsgBoxRequest& request) = 0;
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
    // Fills the answer fields and ok of request.
    virtual void commonDialog(DialogRequest& request) = 0;

    // Clipboard. Formats are the runtime's 16-bit numbers (Runtime.h; of
    // clipboardHasFormat's argument the low 16 bits count), text is UTF-8.
    // Setting one format keeps the others; clearClipboard removes all.
    virtual std::string clipboardText() = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    virtual void clearClipboard() = 0;
    virtual bool clipboardHasFormat(std::int16_t format) = 0;
    // The bytes of a format (vbCFText: the UTF-8 text); nullopt when the
    // clipboard does not offer it or holds no bytes for it.
    virtual std::optional<std::vector<std::uint8_t>> clipboardData(std::uint16_t format) = 0;
    virtual void setClipboardData(std::uint16_t format, const std::vector<std::uint8_t>& bytes) = 0;

    // Screen.
    virtual double twipsPerPixelX() = 0;
    virtual double twipsPerPixelY() = 0;
    virtual int screenWidthPixels() = 0;
    virtual int screenHeightPixels() = 0;
    // Bits per pixel of the screen.
    virtual int screenColorDepth() { return 24; }
    // The desktop's double-click time, milliseconds.
    virtual std::uint32_t doubleClickTime() { return 500; }
    virtual std::vector<std::string> fonts() = 0;
    virtual void setGlobalPointer(std::int16_t pointer) = 0;
    virtual void beep() = 0;
    // Where the pointer is, in screen pixels; nullopt where no screen knows.
    virtual std::optional<ScreenPixel> cursorPosition() { return std::nullopt; }
    // Screen pixels of a realised control's client origin; nullopt when it
    // has no window.
    virtual std::optional<ScreenPixel> screenOrigin(const Control&) { return std::nullopt; }

    // Event loop. doEvents runs what is pending; the runtime itself runs
    // posted messages and due timers afterwards.
    virtual void doEvents() = 0;
    // A timer of the runtime: call input::timerElapsed(key) every ms.
    virtual void startTimer(int key, std::uint32_t ms) = 0;
    virtual void stopTimer(int key) = 0;
    // A message was posted: make sure the loop runs input::runPosted() soon.
    virtual void wake() = 0;
    // The same from another thread: must be safe to call from any thread.
    // The default does nothing (the next DoEvents drains the queue).
    virtual void wakeFromAnyThread() {}
    // End(): leave every loop.
    virtual void quit() = 0;
    // Caret moved, shown, hidden (owner's widget repaints it).
    virtual void caretChanged(const CaretState& caret) = 0;

    // An error escaped a handler and no error handler is installed.
    virtual void unhandledError(const std::string& what, const std::string& where) = 0;
};

} // namespace forms
