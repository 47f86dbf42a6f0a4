// The runtime's state and global services. The state is one object that is
// never destroyed, so forms held in static references can still unload at
// program exit without touching a destroyed runtime.
#include "platform/forms/Runtime.h"

#include "platform/forms/Input.h"
#include "platform/forms/Runtime_p.h"

#include "platform/base/Error.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace forms {

namespace {

// Without a backend: nothing shows, and whatever needs a user raises 5.
class HeadlessBackend : public Backend {
public:
    void created(Component&) override {}
    void destroyed(Component&) override {}
    void changed(Component&, Prop) override {}
    void focusChanged(Control&) override {}
    void runModal(Form& form) override { base::raiseError(5, "Show vbModal " + form.Name() + " without a display"); }
    Menu* popupMenu(Form&, Menu&, int, int) override { return nullptr; }
    void arrange(MDIForm&, std::int16_t) override {}
    void invalidate(Component&, const PixelRect&) override {}
    void updateWindow(Component&) override {}
    void setCapture(Component*) override {}
    void dragStarted(Control&) override {}
    void dragEnded(Control&, bool) override {}
    void synthesizeKey(std::int16_t, std::int16_t) override {}
    std::int16_t msgBox(const MsgBoxRequest& r) override { base::raiseError(5, "MsgBox without a display: " + r.prompt); }
    std::optional<std::string> inputBox(const std::string& p, const std::string&, const std::string&) override {
        base::raiseError(5, "InputBox without a display: " + p);
    }
    void commonDialog(DialogRequest&) override { base::raiseError(5, "common dialog without a display"); }
    std::string clipboardText() override { return text_; }
    void setClipboardText(const std::string& t) override { text_ = t; }
    void clearClipboard() override { text_.clear(); }
    bool clipboardHasFormat(std::int16_t f) override { return f == vbCFText && !text_.empty(); }
    double twipsPerPixelX() override { return 15; }
    double twipsPerPixelY() override { return 15; }
    int screenWidthPixels() override { return 1280; }
    int screenHeightPixels() override { return 1024; }
    std::vector<std::string> fonts() override { return {}; }
    void setGlobalPointer(std::int16_t) override {}
    void beep() override {}
    void doEvents() override {}
    void startTimer(int, std::uint32_t) override {}
    void stopTimer(int) override {}
    void wake() override {}
    void quit() override {}
    void caretChanged(const CaretState&) override {}
    void unhandledError(const std::string& what, const std::string& where) override {
        std::fprintf(stderr, "unhandled error in %s: %s\n", where.c_str(), what.c_str());
    }

private:
    std::string text_;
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

void setBackend(Backend* b) { state().backend = b; }
Backend& backend() { return state().backend ? *state().backend : headless(); }

double tppX() { return backend().twipsPerPixelX(); }
double tppY() { return backend().twipsPerPixelY(); }

// ------------------------------------------------------------------ Screen
double ScreenObject::TwipsPerPixelX() const { return tppX(); }
double ScreenObject::TwipsPerPixelY() const { return tppY(); }
double ScreenObject::Width() const { return backend().screenWidthPixels() * tppX(); }
double ScreenObject::Height() const { return backend().screenHeightPixels() * tppY(); }

namespace {
std::vector<std::string> sortedFonts() {
    auto f = backend().fonts();
    std::sort(f.begin(), f.end());
    f.erase(std::unique(f.begin(), f.end()), f.end());
    return f;
}
} // namespace

int ScreenObject::FontCount() const { return static_cast<int>(sortedFonts().size()); }
std::string ScreenObject::Fonts(int index) const {
    auto f = sortedFonts();
    if (index < 0 || index >= static_cast<int>(f.size())) return {};
    return f[static_cast<std::size_t>(index)];
}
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

AppObject& App() {
    static auto* a = new AppObject;
    return *a;
}

// --------------------------------------------------------------- Clipboard
std::string ClipboardObject::GetText(std::int16_t format) const {
    if (format != vbCFText && format != vbCFRTF) return {};
    return backend().clipboardText();
}
void ClipboardObject::SetText(const std::string& text, std::int16_t) { backend().setClipboardText(text); }
void ClipboardObject::Clear() { backend().clearClipboard(); }
bool ClipboardObject::GetFormat(std::int16_t format) const { return backend().clipboardHasFormat(format); }
ClipboardObject& Clipboard() {
    static ClipboardObject c;
    return c;
}

std::vector<Form*> Forms() { return state().forms; }

int DoEvents() {
    backend().doEvents();
    input::runPosted();
    if (state().depth == 0) state().graveyard.clear();
    if (state().ended) throw ProgramEnd{};
    return static_cast<int>(state().forms.size());
}

// ------------------------------------------------------------ command line
void setCommandLine(std::vector<std::string> args) { state().args = std::move(args); }
const std::vector<std::string>& commandArgs() { return state().args; }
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
    r.title = title ? *title : App().Title;
    ++state().depth;
    std::int16_t answer = 0;
    try {
        answer = backend().msgBox(r);
    } catch (...) {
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
    return answer ? *answer : std::string();
}

void Beep() { backend().beep(); }

// ----------------------------------------------------------- end, errors
void End() {
    state().ended = true;
    backend().quit();
    throw ProgramEnd{};
}
bool programEnded() { return state().ended; }

void setErrorHandler(ErrorHandler handler) { state().errorHandler = std::move(handler); }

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

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Component* c = fromHandle(hwnd);
    if (!c) return 0;
    return c->WindowProc(msg, wParam, lParam);
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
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
    auto* c = dynamic_cast<Control*>(fromHandle(hwnd));
    if (!c || !c->isFocusable()) return false;
    c->SetFocus();
    return true;
}

// ------------------------------------------------------------------ timers
UINT SetTimer(HWND hwnd, UINT id, UINT ms) {
    if (!IsWindow(hwnd)) return 0;
    auto& s = state();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
        if (it->second.hwnd == hwnd && it->second.id == id) {
            backend().stopTimer(it->first);
            s.timers.erase(it);
            break;
        }
    }
    int key = s.nextTimerKey++;
    s.timers[key] = RuntimeState::TimerInfo{hwnd, id, nullptr};
    // The system never fires faster than every 10 ms.
    backend().startTimer(key, std::max<UINT>(ms, 10));
    return id;
}

bool KillTimer(HWND hwnd, UINT id) {
    auto& s = state();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
        if (it->second.hwnd == hwnd && it->second.id == id && !it->second.control) {
            backend().stopTimer(it->first);
            s.timers.erase(it);
            return true;
        }
    }
    return false;
}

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
    if (key == 0) return;
    backend().stopTimer(static_cast<int>(key));
    state().timers.erase(static_cast<int>(key));
    key = 0;
}

// ------------------------------------------------------------------- caret
bool CreateCaret(HWND hwnd, int width, int height) {
    if (!IsWindow(hwnd)) return false;
    auto& c = state().caret;
    c = CaretState{};
    c.owner = hwnd;
    c.width = width;
    c.height = height;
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
    if (c.owner == 0 || (hwnd != 0 && hwnd != c.owner)) return false;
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
    if (vk == vbKeyShift) down = down || (s.shift & vbShiftMask);
    if (vk == vbKeyControl) down = down || (s.shift & vbCtrlMask);
    if (vk == vbKeyMenu) down = down || (s.shift & vbAltMask);
    return down ? static_cast<std::int16_t>(0x8000 | 1) : 0;
}

void SendKeyStroke(std::int16_t keyCode, std::int16_t shift) {
    backend().synthesizeKey(keyCode, shift);
    if (state().ended) throw ProgramEnd{};
}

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
    auto forms = s.forms;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) unloadSilently(**it);
    s.graveyard.clear();
    for (auto& [key, info] : s.timers) backend().stopTimer(key);
    s.timers.clear();
    s.posted.clear();
    s.caret = CaretState{};
    s.args.clear();
    s.ended = false;
    s.depth = 0;
    s.keysDown.clear();
    s.shift = 0;
    s.dragSource = nullptr;
    s.capture = nullptr;
    s.activeForm = nullptr;
    s.globalPointer = vbDefault;
    s.errorHandler = nullptr;
}

} // namespace forms
