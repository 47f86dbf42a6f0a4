// The runtime's state and global services. The state is one object that is
// never destroyed, so forms held in static references can still unload at
// program exit without touching a destroyed runtime.
#include "platform/forms/Runtime.h"

#include "platform/forms/Input.h"
#include "platform/forms/Runtime_p.h"

#include "platform/base/Error.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace forms {

namespace {

// Without a backend: nothing shows, and whatever needs a user raises 5.
class HeadlessBackend : public Backend {
public:
    // Notifications are dropped, so forms and controls work as a pure model. Calls not overridden
    // here, such as doubleClickTime or cursorPosition, use what Backend itself provides.
    void created(Component&) override {}
    void destroyed(Component&) override {}
    void changed(Component&, Prop) override {}
    void focusChanged(Control&) override {}
    // Raises instead of returning, because a return would look as if the user had closed the form.
    void runModal(Form& form) override { base::raiseError(5, "Show vbModal " + form.Name() + " without a display"); }
    Menu* popupMenu(Form&, Menu&, int, int) override { return nullptr; }
    void arrange(MDIForm&, std::int16_t) override {}
    void invalidate(Component&, const PixelRect&) override {}
    void updateWindow(Component&) override {}
    void repaintNow(Component&) override {}
    gfx::Image grabWindow(Component&) override { return {}; }
    void setCapture(Component*) override {}
    void dragStarted(Control&) override {}
    void dragEnded(Control&, bool) override {}
    void synthesizeKey(std::int16_t, std::int16_t) override {}
    // Any value returned here would be an answer no user gave.
    std::int16_t msgBox(const MsgBoxRequest& r) override { base::raiseError(5, "MsgBox without a display: " + r.prompt); }
    std::optional<std::string> inputBox(const std::string& p, const std::string&, const std::string&) override {
        base::raiseError(5, "InputBox without a display: " + p);
    }
    void commonDialog(DialogRequest&) override { base::raiseError(5, "common dialog without a display"); }
    // The clipboard of a program without a display lives in memory.
    std::string clipboardText() override { return clipboard_.text(); }
    void setClipboardText(const std::string& t) override { clipboard_.setText(t); }
    void clearClipboard() override { clipboard_.clear(); }
    bool clipboardHasFormat(std::int16_t f) override { return clipboard_.has(static_cast<std::uint16_t>(f)); }
    std::optional<std::vector<std::uint8_t>> clipboardData(std::uint16_t f) override { return clipboard_.data(f); }
    void setClipboardData(std::uint16_t f, const std::vector<std::uint8_t>& bytes) override { clipboard_.set(f, bytes); }
    // 15 twips per pixel is 1440 / 15 = 96 dpi; the 1280 pixels below make a Screen.Width of 19200
    // twips.
    double twipsPerPixelX() override { return 15; }
    double twipsPerPixelY() override { return 15; }
    int screenWidthPixels() override { return 1280; }
    int screenHeightPixels() override { return 1024; }
    std::vector<std::string> fonts() override { return {}; }
    void setGlobalPointer(std::int16_t) override {}
    void beep() override {}
    void doEvents() override {}
    // SetTimer and syncTimer still record their timers, but nothing elapses on its own;
    // input::timerElapsed has to be called for that.
    void startTimer(int, std::uint32_t) override {}
    void stopTimer(int) override {}
    void wake() override {}
    void quit() override {}
    void caretChanged(const CaretState&) override {}
    void unhandledError(const std::string& what, const std::string& where) override {
        std::fprintf(stderr, "unhandled error in %s: %s\n", where.c_str(), what.c_str());
    }

private:
    MemoryClipboard clipboard_;
};

HeadlessBackend& headless() {
    static auto* b = new HeadlessBackend;
    return *b;
}

} // namespace

RuntimeState& state() {
    static auto* s = new RuntimeState;
    return *s;
}

// The backend is borrowed, not owned, and must outlive its use here. nullptr switches back to the
// headless one.
void setBackend(Backend* b) { state().backend = b; }
Backend& backend() { return state().backend ? *state().backend : headless(); }

// Asked afresh on each call, so a backend whose scale changes is followed at once; do not keep the
// result across events.
double tppX() { return backend().twipsPerPixelX(); }
double tppY() { return backend().twipsPerPixelY(); }

// ------------------------------------------------------------------ Screen
double ScreenObject::TwipsPerPixelX() const { return tppX(); }
double ScreenObject::TwipsPerPixelY() const { return tppY(); }
gfx::DeviceCaps screenDeviceCaps() {
    gfx::DeviceCaps caps;
    caps.kind = gfx::DeviceKind::Screen;
    // A twip is 1/1440 inch: 15 twips per pixel give 96 dpi, 12 give 120. The test avoids a
    // division by zero when the backend reports no scale.
    caps.dpiX = tppX() > 0 ? static_cast<int>(std::lround(1440.0 / tppX())) : 96;
    caps.dpiY = tppY() > 0 ? static_cast<int>(std::lround(1440.0 / tppY())) : 96;
    caps.width = backend().screenWidthPixels();
    caps.height = backend().screenHeightPixels();
    caps.physicalWidth = caps.width;
    caps.physicalHeight = caps.height;
    return caps;
}

std::uint32_t DoubleClickTime()
{
    // Asked once, of the backend in place at the first call, and kept; a backend set later is not
    // consulted.
    static const std::uint32_t ms = backend().doubleClickTime();
    return ms;
}

double ScreenObject::Width() const { return backend().screenWidthPixels() * tppX(); }
double ScreenObject::Height() const { return backend().screenHeightPixels() * tppY(); }

namespace {
std::vector<std::string> sortedFonts() {
    auto f = backend().fonts();
    // unique drops equal neighbours only, hence the sort first. The sorted order also gives an
    // index the same meaning in FontCount and Fonts, which each build the list anew.
    std::sort(f.begin(), f.end());
    f.erase(std::unique(f.begin(), f.end()), f.end());
    return f;
}
} // namespace

int ScreenObject::FontCount() const { return static_cast<int>(sortedFonts().size()); }
std::string ScreenObject::Fonts(int index) const {
    auto f = sortedFonts();
    // An index out of range gives "" and no error.
    if (index < 0 || index >= static_cast<int>(f.size())) return {};
    return f[static_cast<std::size_t>(index)];
}
// An active MDI form hands over to its active child and stands for itself while it has none.
// ActiveControl and GetFocus build on this answer.
Form* ScreenObject::ActiveForm() const {
    Form* f = state().activeForm;
    if (f && f->isMDIForm()) {
        if (Form* child = static_cast<MDIForm*>(f)->ActiveForm()) return child;
    }
    return f;
}
Control* ScreenObject::ActiveControl() const {
    Form* f = ActiveForm();
    return f ? f->ActiveControl() : nullptr;
}
std::int16_t ScreenObject::MousePointer() const { return state().globalPointer; }
void ScreenObject::setMousePointer(std::int16_t p) {
    state().globalPointer = p;
    backend().setGlobalPointer(p);
}
ScreenObject& Screen() {
    static ScreenObject s;
    return s;
}

std::optional<ScreenPixel> CursorPosition() { return backend().cursorPosition(); }
std::optional<ScreenPixel> ScreenOrigin(const Control& control) { return backend().screenOrigin(control); }

AppObject& App() {
    static auto* a = new AppObject;
    return *a;
}

// --------------------------------------------------------------- Clipboard
namespace {

// Registered clipboard formats: names in registration order, number
// 0xC000 + index. Process-wide, like the system's table, and never reset.
std::vector<std::string>& registeredFormats() {
    static auto* names = new std::vector<std::string>;
    return *names;
}

constexpr std::uint16_t firstRegisteredFormat = 0xC000;

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

// The first name gets 0xC000, the second 0xC001; the same name in other case gets its old number
// back. 0 means no format: an empty name or a full table.
std::uint16_t RegisterClipboardFormat(const std::string& name) {
    if (name.empty()) return 0;
    auto& names = registeredFormats();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (equalNoCase(names[i], name)) return static_cast<std::uint16_t>(firstRegisteredFormat + i);
    // Room for 0x10000 - 0xC000 = 16384 names; one more would wrap the 16-bit number to 0. Tested
    // after the search, so known names still resolve when the table is full.
    if (names.size() >= 0x10000u - firstRegisteredFormat) return 0;  // table full
    names.push_back(name);
    return static_cast<std::uint16_t>(firstRegisteredFormat + names.size() - 1);
}

std::string clipboardFormatName(std::uint16_t format) {
    const auto& names = registeredFormats();
    if (format < firstRegisteredFormat) return {};
    const std::size_t index = format - firstRegisteredFormat;
    return index < names.size() ? names[index] : std::string();
}

// Plain text has its own backend call, RTF travels as raw bytes, and any other format gives "".
// SetText is not symmetrical: it stores every format but RTF as plain text.
std::string ClipboardObject::GetText(std::int32_t format) const {
    const std::uint16_t f = clipboardFormatNumber(format);
    if (f == clipboardFormatNumber(vbCFText)) return backend().clipboardText();
    if (f != clipboardFormatNumber(vbCFRTF)) return {};
    auto bytes = backend().clipboardData(f);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}
void ClipboardObject::SetText(const std::string& text, std::int32_t format) {
    const std::uint16_t f = clipboardFormatNumber(format);
    if (f == clipboardFormatNumber(vbCFRTF))
        backend().setClipboardData(f, std::vector<std::uint8_t>(text.begin(), text.end()));
    else
        backend().setClipboardText(text);
}
void ClipboardObject::Clear() { backend().clearClipboard(); }
bool ClipboardObject::GetFormat(std::int32_t format) const {
    // Numbers from 0xC000 up turn negative in the int16_t parameter; a backend must cast back to
    // uint16_t, as the headless one does, to get the same number.
    return backend().clipboardHasFormat(static_cast<std::int16_t>(clipboardFormatNumber(format)));
}
std::optional<std::vector<std::uint8_t>> ClipboardObject::GetData(std::int32_t format) const {
    const std::uint16_t f = clipboardFormatNumber(format);
    // 0 is no format and is not passed to the backend; SetData drops such a call without an error.
    if (f == 0) return std::nullopt;
    return backend().clipboardData(f);
}
void ClipboardObject::SetData(std::int32_t format, const std::vector<std::uint8_t>& bytes) {
    const std::uint16_t f = clipboardFormatNumber(format);
    if (f == 0) return;  // no format
    backend().setClipboardData(f, bytes);
}

std::string fileUriList(const std::vector<std::string>& paths) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const std::string& p : paths) {
        out += "file://";
        // unsigned char, because c >> 4 of a negative char would index before the hex table.
        for (unsigned char c : p) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
                c == '_' || c == '.' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        out += "\r\n";
    }
    return out;
}

// Reverses fileUriList but also takes lines that end in LF alone. Lines of other kinds, such as
// comments, web addresses or files on another host, are left out without an error.
std::vector<std::string> filesOfUriList(const std::string& list) {
    auto hexValue = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string rest;
        if (line.rfind("file:///", 0) == 0) rest = line.substr(7);
        else if (line.rfind("file://localhost/", 0) == 0) rest = line.substr(16);
        else continue;
        std::string path;
        for (std::size_t k = 0; k < rest.size(); ++k) {
            // Decodes % only before two hex digits: %C3 gives 12 * 16 + 3 = 195. Otherwise the
            // sign stays, so a name ending in "100%" survives unescaped.
            if (rest[k] == '%' && k + 2 < rest.size() + 0 && hexValue(rest[k + 1]) >= 0 && hexValue(rest[k + 2]) >= 0) {
                path += static_cast<char>(hexValue(rest[k + 1]) * 16 + hexValue(rest[k + 2]));
                k += 2;
            } else {
                path += rest[k];
            }
        }
        if (!path.empty()) out.push_back(path);
    }
    return out;
}

std::vector<std::string> ClipboardObject::GetFiles() const {
    auto bytes = backend().clipboardData(static_cast<std::uint16_t>(vbCFFiles));
    if (!bytes) return {};
    return filesOfUriList(std::string(bytes->begin(), bytes->end()));
}

void ClipboardObject::SetFiles(const std::vector<std::string>& paths) {
    const std::string list = fileUriList(paths);
    backend().setClipboardData(static_cast<std::uint16_t>(vbCFFiles), std::vector<std::uint8_t>(list.begin(), list.end()));
}
ClipboardObject& Clipboard() {
    static ClipboardObject c;
    return c;
}

// Returns a copy, so a caller can load and unload forms while it walks the list; the pointers
// themselves are not kept alive by it.
std::vector<Form*> Forms() { return state().forms; }

int DoEvents() {
    // Window events come before posted messages, so a message posted by one of those handlers can
    // still run in this call.
    backend().doEvents();
    input::runPosted();
    // At a greater depth a handler further up the call stack may still use what the graveyard
    // holds.
    if (state().depth == 0) state().graveyard.clear();
    // boundary swallows the ProgramEnd of the handlers it ran, so the flag is how this caller
    // learns of it; the throw then unwinds the caller as well.
    if (state().ended) throw ProgramEnd{};
    return static_cast<int>(state().forms.size());
}

// ------------------------------------------------------------ command line
void setCommandLine(std::vector<std::string> args) { state().args = std::move(args); }
const std::vector<std::string>& commandArgs() { return state().args; }
// Joins with blanks and without quotes: the arguments "a b" and "c" give "a b c". Use commandArgs
// where the borders between arguments count.
std::string Command() {
    std::string out;
    for (const auto& a : state().args) {
        if (!out.empty()) out += ' ';
        out += a;
    }
    return out;
}

// ----------------------------------------------------------- message boxes
std::int16_t MsgBox(const std::string& prompt, std::int32_t buttons, std::optional<std::string> title) {
    MsgBoxRequest r;
    r.prompt = prompt;
    r.style = buttons;
    // An explicitly empty title stays empty here, whereas InputBox replaces an empty one with the
    // application's title.
    r.title = title ? *title : App().Title;
    // Events can run while the box is open. The raised depth keeps their boundary from reaching 0
    // and clearing the graveyard under the code that opened the box.
    ++state().depth;
    std::int16_t answer = 0;
    try {
        answer = backend().msgBox(r);
    } catch (...) {
        // A depth left too high would keep the graveyard from ever being cleared, so it is
        // restored on the error path too.
        --state().depth;
        throw;
    }
    --state().depth;
    if (state().ended) throw ProgramEnd{};
    return answer;
}

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    auto answer = backend().inputBox(prompt, title.empty() ? App().Title : title, defaultText);
    if (state().ended) throw ProgramEnd{};
    // A cancelled box and an empty entry both give "".
    return answer ? *answer : std::string();
}

void Beep() { backend().beep(); }

// ----------------------------------------------------------- end, errors
void End() {
    // Set before quit and the throw, so that from here on boundary refuses to start another
    // handler. The exception unwinds the running code up to the nearest boundary; End does not
    // return.
    state().ended = true;
    backend().quit();
    throw ProgramEnd{};
}
bool programEnded() { return state().ended; }

void setErrorHandler(ErrorHandler handler) { state().errorHandler = std::move(handler); }

// Runs fn as one event: neither ProgramEnd nor a std::exception gets out. True means that fn ran
// to its end; an error gives false even when the error handler dealt with it. Calls nest, with
// depth counting the levels.
bool boundary(const std::string& where, const std::function<void()>& fn) {
    auto& s = state();
    if (s.ended) return false;
    ++s.depth;
    bool ok = true;
    try {
        fn();
    } catch (const ProgramEnd&) {
        ok = false;
    } catch (const std::exception& e) {
        ok = false;
        if (s.errorHandler) {
            // The error handler gets its own try, because an exception from it would otherwise
            // escape into the backend's loop.
            try {
                s.errorHandler(e, where);
            } catch (const ProgramEnd&) {
                // the handler ended the program: nothing more to do here
            } catch (const std::exception& again) {
                backend().unhandledError(again.what(), where + " (error handler)");
            }
        } else {
            backend().unhandledError(e.what(), where);
        }
    }
    --s.depth;
    // Only the outermost event clears, when no handler is left on the stack.
    if (s.depth == 0) s.graveyard.clear();
    return ok;
}

// -------------------------------------------------------- handles, messages
Component* fromHandle(HWND hwnd) {
    if (hwnd == 0) return nullptr;
    auto it = state().handles.find(hwnd);
    return it == state().handles.end() ? nullptr : it->second;
}
bool IsWindow(HWND hwnd) { return fromHandle(hwnd) != nullptr; }

// Calls the window procedure directly, before any posted message. It adds no boundary, so errors
// reach the caller. 0 for an unknown handle cannot be told from a procedure's own 0.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Component* c = fromHandle(hwnd);
    if (!c) return 0;
    return c->WindowProc(msg, wParam, lParam);
}

// True means queued, not delivered. From a worker thread it says nothing about whether the window
// exists.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& s = state();
    if (std::this_thread::get_id() != s.runtimeThread) {
        // From a worker: the window table belongs to the runtime's thread,
        // so the window is checked when the message runs there.
        {
            std::lock_guard<std::mutex> lock(s.foreignMutex);
            s.foreignPosted.push_back({hwnd, msg, wParam, lParam});
        }
        // Called after the lock is released, so the woken thread does not have to wait for the
        // mutex.
        backend().wakeFromAnyThread();
        return true;
    }
    if (!IsWindow(hwnd)) return false;
    state().posted.push_back({hwnd, msg, wParam, lParam});
    backend().wake();
    return true;
}

HWND GetFocus() {
    Control* c = Screen().ActiveControl();
    return c ? c->hWnd() : 0;
}

bool SetFocusTo(HWND hwnd) {
    // dynamic_cast of a null pointer gives null, so an unknown handle and a form both end in
    // false.
    auto* c = dynamic_cast<Control*>(fromHandle(hwnd));
    if (!c || !c->isFocusable()) return false;
    c->SetFocus();
    return true;
}

namespace {
// Screen pixels of the client origin of c: its form's Left and Top plus the
// control's position in the form (the frame around the client area is not
// part of the model).
void clientOrigin(Component& c, int& x, int& y) {
    const Form& f = c.form();
    double left = f.Left();
    double top = f.Top();
    if (auto* ctl = dynamic_cast<Control*>(&c)) {
        left += ctl->formLeft();
        top += ctl->formTop();
    }
    // Twips are added first and rounded once. With a form at 1507 and a control at 67, 1574 / 15
    // rounds to 105; rounding each part would give 100 + 4 = 104.
    x = static_cast<int>(std::lround(left / tppX()));
    y = static_cast<int>(std::lround(top / tppY()));
}
} // namespace

// Stored in screen pixels so that GetMessagePos can answer for any window: x 5 in a window whose
// origin is 100 is kept as 105, and a window at 80 reads it as 25.
void noteMousePosition(Component& target, int x, int y) {
    int ox = 0;
    int oy = 0;
    clientOrigin(target, ox, oy);
    state().haveMouse = true;
    state().mouseScreenX = ox + x;
    state().mouseScreenY = oy + y;
}

gfx::Image grabWindow(HWND hwnd) {
    Component* c = fromHandle(hwnd);
    return c ? backend().grabWindow(*c) : gfx::Image();
}

std::uint32_t nativeWindowId(HWND hwnd) {
    Component* c = fromHandle(hwnd);
    return c ? backend().nativeWindowId(*c) : 0;
}

bool paintOnWindow(HWND hwnd, const std::function<void(gfx::Canvas&)>& draw) {
    Component* c = fromHandle(hwnd);
    if (!c) return false;
    RuntimeState& st = state();
    // During the window's own Paint the canvas is at hand, and draw runs on it at once.
    if (st.paintTarget == c && st.paintCanvas) {
        draw(*st.paintCanvas);
        return true;
    }
    // Not in its Paint: the window repaints now with draw added at the end.
    Component* const outerTarget = st.extraTarget;
    // An outer call may be under way, because a repaint can lead back here; its request is set
    // aside and put back below.
    auto outerDraw = std::move(st.extraDraw);
    st.extraTarget = c;
    st.extraDraw = draw;
    // The backend must paint before it returns, since draw is taken away right after. The headless
    // one paints nothing: draw is not called, yet the result is true.
    backend().repaintNow(*c);
    st.extraTarget = outerTarget;
    st.extraDraw = std::move(outerDraw);
    return true;
}

bool GetMessagePos(HWND window, int& x, int& y) {
    Component* c = fromHandle(window);
    // On false, x and y are left untouched.
    if (!c || !state().haveMouse) return false;
    int ox = 0;
    int oy = 0;
    clientOrigin(*c, ox, oy);
    x = state().mouseScreenX - ox;
    y = state().mouseScreenY - oy;
    return true;
}

// ------------------------------------------------------------------ timers
UINT SetTimer(HWND hwnd, UINT id, UINT ms) {
    if (!IsWindow(hwnd)) return 0;
    auto& s = state();
    // A second call for the same window and id restarts the timer instead of adding one. The loop
    // must stop after erase, which invalidates the iterator.
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
        if (it->second.hwnd == hwnd && it->second.id == id) {
            backend().stopTimer(it->first);
            s.timers.erase(it);
            break;
        }
    }
    // The backend knows a timer by this key, not by its id, which several windows may share. Keys
    // are not reused, not even after resetRuntime, so a late tick of a stopped timer cannot hit a
    // newer one.
    int key = s.nextTimerKey++;
    s.timers[key] = RuntimeState::TimerInfo{hwnd, id, nullptr};
    // The system never fires faster than every 10 ms.
    backend().startTimer(key, std::max<UINT>(ms, 10));
    return id;
}

bool KillTimer(HWND hwnd, UINT id) {
    auto& s = state();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
        // Timer controls are stored with window 0 and id 0; without the last test KillTimer(0, 0)
        // would stop one of them.
        if (it->second.hwnd == hwnd && it->second.id == id && !it->second.control) {
            backend().stopTimer(it->first);
            s.timers.erase(it);
            return true;
        }
    }
    return false;
}

// Brings the backend in line with the control's form, Enabled and Interval. It stops first and
// then perhaps starts, so each call begins the interval anew; key is 0 while nothing runs. The map
// keeps a bare pointer to t, so stopTimerKey must be called before t goes away.
void syncTimer(Timer& t, UINT& key) {
    stopTimerKey(key);
    if (!t.form().isLoaded() || !t.Enabled() || t.Interval() <= 0) return;
    auto& s = state();
    int k = s.nextTimerKey++;
    s.timers[k] = RuntimeState::TimerInfo{0, 0, &t};
    key = static_cast<UINT>(k);
    backend().startTimer(k, static_cast<std::uint32_t>(t.Interval()));
}

void stopTimerKey(UINT& key) {
    // 0 means not running, so stopping twice does nothing.
    if (key == 0) return;
    backend().stopTimer(static_cast<int>(key));
    state().timers.erase(static_cast<int>(key));
    key = 0;
}

// ------------------------------------------------------------------- caret
bool CreateCaret(HWND hwnd, int width, int height) {
    if (!IsWindow(hwnd)) return false;
    // There is one caret for the whole program: creating it for one window takes it from another
    // without notice.
    auto& c = state().caret;
    c = CaretState{};
    c.owner = hwnd;
    c.width = width;
    c.height = height;
    // Starts hidden: one ShowCaret brings the count to 0.
    c.hideCount = 1;
    backend().caretChanged(c);
    return true;
}
bool DestroyCaret() {
    auto& c = state().caret;
    if (c.owner == 0) return false;
    c = CaretState{};
    backend().caretChanged(c);
    return true;
}
bool SetCaretPos(int x, int y) {
    auto& c = state().caret;
    if (c.owner == 0) return false;
    c.x = x;
    c.y = y;
    backend().caretChanged(c);
    return true;
}
bool ShowCaret(HWND hwnd) {
    auto& c = state().caret;
    // A window handle of 0 stands for whichever window owns the caret; the handle of another
    // window is refused.
    if (c.owner == 0 || (hwnd != 0 && hwnd != c.owner)) return false;
    // Hiding adds up but showing does not: two HideCaret calls need two ShowCaret calls, while
    // extra ShowCaret calls stay at 0 and are not saved up.
    if (c.hideCount > 0) --c.hideCount;
    backend().caretChanged(c);
    return true;
}
bool HideCaret(HWND hwnd) {
    auto& c = state().caret;
    if (c.owner == 0 || (hwnd != 0 && hwnd != c.owner)) return false;
    ++c.hideCount;
    backend().caretChanged(c);
    return true;
}
const CaretState& caret() { return state().caret; }

// ------------------------------------------------------------ keys, metrics
std::int16_t GetKeyState(int vk) {
    auto& s = state();
    bool down = s.keysDown.count(vk) != 0;
    // A modifier counts as down when either the key set or the shift mask of the input says so.
    if (vk == vbKeyShift) down = down || (s.shift & vbShiftMask);
    if (vk == vbKeyControl) down = down || (s.shift & vbCtrlMask);
    if (vk == vbKeyMenu) down = down || (s.shift & vbAltMask);
    const bool toggled = s.keysToggled.count(vk) != 0;
    // 0x8000 is the sign bit of the result, so a held key reads as negative; bit 0 is the toggle
    // state. Held and toggled together give 0x8001, which is -32767.
    return static_cast<std::int16_t>((down ? 0x8000 : 0) | (toggled ? 1 : 0));
}

bool isToggleKey(int vk) {
    return vk == vbKeyInsert || vk == vbKeyNumlock || vk == vbKeyCapital || vk == vbKeyScrollLock;
}

void setKeyToggled(int vk, bool on) {
    // Other keys are ignored, so keysToggled gains no key here that cannot toggle.
    if (!isToggleKey(vk)) return;
    auto& s = state();
    const bool was = s.keysToggled.count(vk) != 0;
    if (on) s.keysToggled.insert(vk);
    else s.keysToggled.erase(vk);
    // Called on a real change only, so a listener that sets the same state again does not start a
    // loop.
    if (was != on && s.toggleListener) s.toggleListener(vk);
}

void setKeyToggleListener(std::function<void(int)> listener) { state().toggleListener = std::move(listener); }

void SendKeyStroke(std::int16_t keyCode, std::int16_t shift) {
    backend().synthesizeKey(keyCode, shift);
    // The stroke can run a handler that calls End; the flag passes that on to the caller, as in
    // DoEvents.
    if (state().ended) throw ProgramEnd{};
}

// Only the screen size comes from the backend. The other sizes are fixed pixel counts that do not
// follow its scale, and an index not listed gives 0.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return backend().screenWidthPixels();
    case SM_CYSCREEN: return backend().screenHeightPixels();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CYMENU: return 19;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    default: return 0;
    }
}

// ------------------------------------------------------------------- reset
void resetRuntime() {
    auto& s = state();
    // A copy, because unloading may change s.forms during the loop. It runs backwards, so the last
    // form in the list goes first.
    auto forms = s.forms;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) unloadSilently(**it);
    // After the unloads, which may still add to the graveyard.
    s.graveyard.clear();
    // The backend is told before the map is cleared, since the keys are lost afterwards.
    for (auto& [key, info] : s.timers) backend().stopTimer(key);
    s.timers.clear();
    s.posted.clear();
    {
        // Worker threads may be posting at this moment; the lock covers their queue alone, as the
        // rest belongs to the runtime's thread.
        std::lock_guard<std::mutex> lock(s.foreignMutex);
        s.foreignPosted.clear();
    }
    s.caret = CaretState{};
    s.args.clear();
    s.ended = false;
    s.depth = 0;
    s.keysDown.clear();
    s.keysToggled.clear();
    s.toggleListener = nullptr;
    s.shift = 0;
    s.dragSource = nullptr;
    s.capture = nullptr;
    s.activeForm = nullptr;
    s.globalPointer = vbDefault;
    s.errorHandler = nullptr;
    // The old coordinates stay, but GetMessagePos reports false until the next noteMousePosition.
    // The backend and the registered clipboard formats also outlive a reset.
    s.haveMouse = false;
}

} // namespace forms
