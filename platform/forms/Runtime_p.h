// Private to platform/forms: the runtime's single state, access to the
// model's private members for the dispatch code, and the event boundary.
#pragma once

#include "platform/forms/Backend.h"
#include "platform/forms/Controls.h"
#include "platform/forms/CustomControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <set>
#include <string>
#include <vector>

namespace forms {

struct RuntimeState {
    Backend* backend = nullptr;
    std::vector<Form*> forms;                 // loaded, in load order
    std::map<HWND, Component*> handles;
    // Geometry of maximised MDI children before the runtime fitted them
    // into the client area; restoring gives it back.
    std::map<const Form*, Geometry> normalGeometry;
    HWND nextHandle = 0x10000;
    ErrorHandler errorHandler;
    bool ended = false;
    int depth = 0;                            // running input events and modal loops
    std::vector<std::unique_ptr<Form>> graveyard;
    std::vector<std::string> args;
    std::int16_t globalPointer = vbDefault;
    struct Posted {
        HWND hwnd;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::deque<Posted> posted;
    // Messages posted by other threads, waiting under their lock until the
    // runtime's thread moves them into posted (input::runPosted).
    std::mutex foreignMutex;
    std::vector<Posted> foreignPosted;
    // The thread that runs the runtime: the one that first reached it.
    std::thread::id runtimeThread = std::this_thread::get_id();
    struct TimerInfo {
        HWND hwnd = 0;     // SetTimer timers
        UINT id = 0;
        Timer* control = nullptr;  // Timer controls
    };
    std::map<int, TimerInfo> timers;
    int nextTimerKey = 1;
    CaretState caret;
    std::set<int> keysDown;
    // Lock keys whose toggle is on (Insert, Num Lock, Caps Lock).
    std::set<int> keysToggled;
    std::function<void(int)> toggleListener;
    std::int16_t shift = 0;
    std::map<const Form*, std::vector<std::function<void()>>> unloadCallbacks;
    Control* dragSource = nullptr;
    Component* capture = nullptr;
    Form* activeForm = nullptr;
    std::function<std::vector<std::string>()> printerList;
    // Screen pixels of the last mouse input (GetMessagePos); valid once
    // haveMouse is set.
    // The window whose Paint runs now, with its canvas (paintOnWindow
    // draws there), and a drawing to add to a repaint of extraTarget.
    Component* paintTarget = nullptr;
    gfx::Canvas* paintCanvas = nullptr;
    Component* extraTarget = nullptr;
    std::function<void(gfx::Canvas&)> extraDraw;
    bool haveMouse = false;
    int mouseScreenX = 0;
    int mouseScreenY = 0;
};
RuntimeState& state();

// Friend of the model classes: what the runtime sets without the public
// setters' side effects.
struct RuntimeAccess {
    static void setHandle(Component& c, HWND h) { c.hwnd_ = h; }
    static std::int32_t& hdc(Component& c) { return c.hdc_; }
    // The control paints: later invalidations ask the window system again.
    static void painting(CustomControl& c) { c.wholeRequested_ = 0; }
    static Geometry& geometry(Component& c) { return c.geo_; }
    static bool& visible(Component& c) { return c.visible_; }
    static std::vector<Control*>& controls(Form& f) { return f.controls_; }
    static Control*& active(Form& f) { return f.active_; }
    static bool& loaded(Form& f) { return f.loaded_; }
    static bool& loading(Form& f) { return f.loading_; }
    static int& modalDepth(Form& f) { return f.modalDepth_; }
    static Form*& owner(Form& f) { return f.owner_; }
    static std::int16_t& windowState(Form& f) { return f.windowState_; }
    static std::string& text(TextBox& t) { return t.text_; }
    static std::int32_t& selStart(TextBox& t) { return t.selStart_; }
    static std::int32_t& selLength(TextBox& t) { return t.selLength_; }
    static void changed(Component& c, Prop p) { c.changed(p); }

    static void load(Form& f) { f.Form_Load(); }
    static void activate(Form& f) { f.Form_Activate(); }
    static void deactivate(Form& f) { f.Form_Deactivate(); }
    static void resize(Form& f) { f.Form_Resize(); }
    static void paint(Form& f, gfx::Canvas& c) { f.Form_Paint(c); }
    static void queryUnload(Form& f, std::int16_t& cancel, std::int16_t mode) { f.Form_QueryUnload(cancel, mode); }
    static void unload(Form& f, std::int16_t& cancel) { f.Form_Unload(cancel); }
    static void keyDown(Form& f, std::int16_t& k, std::int16_t s) { f.Form_KeyDown(k, s); }
    static void keyPress(Form& f, std::int16_t& k) { f.Form_KeyPress(k); }
    static void keyUp(Form& f, std::int16_t& k, std::int16_t s) { f.Form_KeyUp(k, s); }
    static void click(Form& f) { f.Form_Click(); }
    static void dblClick(Form& f) { f.Form_DblClick(); }
    static void mouseDown(Form& f, std::int16_t b, std::int16_t s, double x, double y) { f.Form_MouseDown(b, s, x, y); }
    static void mouseMove(Form& f, std::int16_t b, std::int16_t s, double x, double y) { f.Form_MouseMove(b, s, x, y); }
    static void mouseUp(Form& f, std::int16_t b, std::int16_t s, double x, double y) { f.Form_MouseUp(b, s, x, y); }
    static void dragDrop(Form& f, Control& src, double x, double y) { f.Form_DragDrop(src, x, y); }
    static void dragOver(Form& f, Control& src, double x, double y, std::int16_t st) { f.Form_DragOver(src, x, y, st); }
    static void oleDragDrop(Form& f, DataObject& d, std::int32_t& e, std::int16_t b, std::int16_t s, double x,
                            double y) {
        f.Form_OLEDragDrop(d, e, b, s, x, y);
    }
};

// Calls an event slot when a handler is set.
template <class E, class... A>
void raise(E& event, A&&... args) {
    if (event) event(std::forward<A>(args)...);
}

// One outermost event from the backend: errors that escape go to the error
// handler, End() stops it quietly. Returns false when fn did not complete.
bool boundary(const std::string& where, const std::function<void()>& fn);

// Unloads with an unload mode; true when unloaded.
bool unloadForm(Form& form, std::int16_t mode);
// Unloads at once, without events (destructor, resetRuntime).
void unloadSilently(Form& form);
// Makes form the active form (Deactivate / Activate as needed).
void activateForm(Form& form);
// Moves the focus in the model with Validate / LostFocus / GotFocus;
// false when Validate refused. fromUser: the widget already moved.
bool moveFocus(Control& to);
// Places the aligned picture boxes of form after a size change.
void layoutAligned(Form& form);
// A docked control was shown, hidden, resized or docked: lays the docked
// controls out, lets the backend place an MDI form's client area anew and
// fits its maximised children into it.
void dockingChanged(Form& form);
// A maximised MDI child takes the size of its MDI form's client area;
// other forms stay as they are.
void fitMaximised(Form& child);
// Every control of a form in creation order, constituents of user
// controls included.
std::vector<Control*> allControls(Form& form);
// Characters of UTF-8 text (code points).
std::int32_t charCount(const std::string& s);
// Byte offset of the n-th character (clamped to the end).
std::size_t byteOffset(const std::string& s, std::int32_t n);
// Starts or stops the Timer control's runtime timer as its state says.
void syncTimer(Timer& t, UINT& key);
void stopTimerKey(UINT& key);
double tppX();
double tppY();
// Notes the pointer of a mouse input at (x, y) client pixels of target.
void noteMousePosition(Component& target, int x, int y);

} // namespace forms
