// The runtime's global objects and statements: Screen, App, Clipboard, the
// loaded forms, DoEvents, the command line, MsgBox and InputBox, End, the
// error handler for errors that escape an event handler, window handles
// with SendMessage / PostMessage, timers, the caret and key state.
//
// Everything runs on the one user-interface thread.
#pragma once

#include "platform/forms/Component.h"
#include "platform/gfx/Canvas.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Image;
}

namespace forms {

class Backend;

// ---------------------------------------------------------- installation
// The backend that shows windows (Qt) or answers them from a script
// (tests). Not owned; nullptr restores the headless default, which raises
// error 5 for anything that needs a user.
void setBackend(Backend* backend);
Backend& backend();

// --------------------------------------------------------------- objects
class ScreenObject {
public:
    // 1440 / logical dpi (15 at 96 dpi).
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;
    // Size of the primary screen in twips.
    double Width() const;
    double Height() const;
    // The screen fonts (family names, sorted, no duplicates).
    int FontCount() const;
    std::string Fonts(int index) const;  // outside: ""
    // The form that has the focus (an MDI child rather than its parent),
    // and its active control; nullptr when none.
    Form* ActiveForm() const;
    Control* ActiveControl() const;
    // The pointer over every window of the program; vbDefault lets each
    // control show its own.
    std::int16_t MousePointer() const;
    void setMousePointer(std::int16_t pointer);
};
ScreenObject& Screen();

// The screen as a device: its resolution (1440 / twips per pixel) and size
// in pixels, kind Screen. The reference device of metafile recordings.
gfx::DeviceCaps screenDeviceCaps();
// A point on the screen in pixels.
struct ScreenPixel {
    int x = 0;
    int y = 0;
};
// Where the pointer is now (GetCursorPos); nullopt where the backend has no
// screen to ask.
std::optional<ScreenPixel> CursorPosition();
// The screen pixels of a control's client origin (ClientToScreen of 0, 0);
// nullopt when the control has no window.
std::optional<ScreenPixel> ScreenOrigin(const Control& control);
// The desktop's double-click time in milliseconds (GetDoubleClickTime),
// asked of the backend once per process.
std::uint32_t DoubleClickTime();

class AppObject {
public:
    // Folder of the program, without a trailing "/".
    std::string Path;
    // Program name without folder and extension.
    std::string EXEName;
    std::string Title;
    std::int16_t Major = 0;
    std::int16_t Minor = 0;
    std::int16_t Revision = 0;
    std::string CompanyName;
    std::string ProductName;
    std::string FileDescription;
    bool PrevInstance = false;
};
AppObject& App();

// Clipboard formats are 16-bit numbers; of a wider argument only the low
// 16 bits count. The standard ones are vbCFText (text, held as UTF-8),
// vbCFBitmap, vbCFFiles and vbCFRTF (RTF text); others are registered by
// name.
//
// The number of a registered format: the same name, compared without
// regard to case, gets the same number on every call of the process, the
// first 0xC000, the next 0xC001 ...; "" (or a full table) gives 0.
std::uint16_t RegisterClipboardFormat(const std::string& name);
// The name a format was registered with; "" for any other number.
std::string clipboardFormatName(std::uint16_t format);
inline std::uint16_t clipboardFormatNumber(std::int32_t format) {
    return static_cast<std::uint16_t>(format & 0xFFFF);
}

// Each format holds one block of bytes; setting a format keeps the others,
// Clear removes every format.
class ClipboardObject {
public:
    // vbCFText: the clipboard's text; vbCFRTF: its RTF text; "" when the
    // format is not on the clipboard (and for formats that are not text).
    std::string GetText(std::int32_t format = vbCFText) const;
    // Puts text under vbCFText (or vbCFRTF); other formats stay.
    void SetText(const std::string& text, std::int32_t format = vbCFText);
    void Clear();
    bool GetFormat(std::int32_t format) const;
    // The bytes the clipboard holds in format (vbCFText: the UTF-8 text
    // without terminator); nullopt when it does not offer the format or
    // the format holds no bytes here (bitmaps); vbCFFiles: the uri-list.
    std::optional<std::vector<std::uint8_t>> GetData(std::int32_t format) const;
    // Puts bytes under format beside the formats already there (Clear
    // first to replace the contents). Format 0 is no format: nothing is set.
    void SetData(std::int32_t format, const std::vector<std::uint8_t>& bytes);
    // The file list (vbCFFiles, held as a text/uri-list of file: URIs): the
    // local paths in order; empty when the clipboard holds none.
    std::vector<std::string> GetFiles() const;
    // Puts the paths as the file list beside the formats already there.
    void SetFiles(const std::vector<std::string>& paths);
};

// A text/uri-list of file: URIs and back (other URIs and comments are
// left out when reading).
std::string fileUriList(const std::vector<std::string>& paths);
std::vector<std::string> filesOfUriList(const std::string& list);
ClipboardObject& Clipboard();

// The loaded forms in load order (the runtime's Forms collection).
std::vector<Form*> Forms();
// Lets pending window events and posted messages run (with Qt also due
// timers; the test backend runs timers only in advance()); returns the
// number of loaded forms. After End() it throws ProgramEnd.
int DoEvents();

// ---------------------------------------------------------- command line
// The arguments after the program name, as the program got them, and the
// classic Command text (arguments joined with blanks).
void setCommandLine(std::vector<std::string> args);
const std::vector<std::string>& commandArgs();
std::string Command();

// ------------------------------------------------------ message boxes
// Shows prompt with the style word (buttons + icon + default button +
// modality); returns vbOK ... vbNo. Without a title App().Title is the
// title; an explicit "" gives an empty title bar.
std::int16_t MsgBox(const std::string& prompt, std::int32_t buttons = vbOKOnly,
                    std::optional<std::string> title = std::nullopt);
// The runtime's InputBox: the text typed, "" on cancel.
std::string InputBox(const std::string& prompt, const std::string& title = "", const std::string& defaultText = "");
void Beep();

// -------------------------------------------------------- ending, errors
// Thrown by End(): unwinds the running handlers to the runtime's event
// loop, which then stops. Not a std::exception, so handlers' error traps
// (catch std::exception) do not catch it.
struct ProgramEnd {};
// Ends the program: records it, asks the backend to leave its loops and
// throws ProgramEnd. Modal Show calls that are still running throw it
// again when they return, so every handler unwinds in order.
[[noreturn]] void End();
// True after End() (tests read it; reset by resetRuntime()).
bool programEnded();

// An error that escapes an event handler goes here; the system installs
// the handler that calls its GlobalErrorMessage. where: "Form.Control_Event".
// Without a handler the backend reports it (the test backend fails the test).
using ErrorHandler = std::function<void(const std::exception& error, const std::string& where)>;
void setErrorHandler(ErrorHandler handler);

// ------------------------------------------------------ windows, messages
// The form or control of a handle; nullptr for 0 or a window that is gone.
Component* fromHandle(HWND hwnd);
bool IsWindow(HWND hwnd);
// Calls the window procedure now; 0 for a window that does not exist.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message; it runs at the next DoEvents or when the event loop
// is idle. False for a window that does not exist. Posted messages of a
// window that goes before they run are dropped. Safe to call from any
// thread: from a thread other than the runtime's it always returns true,
// wakes the event loop, and the window is checked when the message runs on
// the runtime's thread (messages of one thread keep their order).
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Window with the keyboard focus, 0 when none.
HWND GetFocus();
// Sets the focus to the window's control (as SetFocus); false if there is none.
bool SetFocusTo(HWND hwnd);
// The pointer position of the last mouse input the runtime received (down,
// move, up, wheel) in client pixels of window: negative left of or above
// its client area. Screen positions come from the model (a form's Left and
// Top, its controls' positions); false when no mouse input came yet or the
// window does not exist (x and y unchanged).
bool GetMessagePos(HWND window, int& x, int& y);

// ------------------------------------------------------- window pictures
// A picture of the window as it shows (a form: its client area with the
// menu bar; a control: its area), from the windowing backend's own
// rendering; a null image for 0, a window that is gone or a backend
// without pixels.
gfx::Image grabWindow(HWND hwnd);
// The window system's id of the window that holds hwnd, for other processes
// (a dialog of theirs shown for it, Form::setForeignOwner); 0 for none.
std::uint32_t nativeWindowId(HWND hwnd);
// Draws into the window's client area (pixels, origin at its top left)
// through the window's paint: inside the window's own Paint on its canvas,
// otherwise the window repaints now and draw runs after its own painting.
// What is drawn lasts until the next repaint, as drawing on a window's
// device context does. False for a window that does not exist.
bool paintOnWindow(HWND hwnd, const std::function<void(gfx::Canvas&)>& draw);

// --------------------------------------------------------------- timers
// WM_TIMER (wParam id) to hwnd every ms milliseconds until KillTimer. The
// same id on the same window replaces the old timer. Returns id, 0 for a
// window that does not exist.
UINT SetTimer(HWND hwnd, UINT id, UINT ms);
bool KillTimer(HWND hwnd, UINT id);

// ---------------------------------------------------------------- caret
// One caret per program, in client pixels of its window; hidden until
// ShowCaret (ShowCaret and HideCaret nest, as the system counts them).
struct CaretState {
    HWND owner = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int hideCount = 1;
    bool visible() const { return owner != 0 && hideCount <= 0; }
};
bool CreateCaret(HWND hwnd, int width, int height);
bool DestroyCaret();
bool SetCaretPos(int x, int y);
bool ShowCaret(HWND hwnd);
bool HideCaret(HWND hwnd);
const CaretState& caret();

// ----------------------------------------------------------- keys, metrics
// Sends one synthetic key stroke (down and up) of keyCode with the shift
// mask (vbShiftMask ...) held to the focused control, as the keyboard
// would, and returns when it has been processed.
void SendKeyStroke(std::int16_t keyCode, std::int16_t shift = 0);
// High bit set (negative) while the key is down, as the system answers;
// for Shift, Ctrl and Alt from the last input event.
// The low bit is set while a lock key's toggle is on (Insert, Num Lock,
// Caps Lock).
std::int16_t GetKeyState(int virtualKey);
// Sets a lock key's toggle, as the keyboard's state is (the backend at start
// and on focus; a press of the key flips it); other keys are ignored. The
// listener hears every change (the status bar's key-state panels).
void setKeyToggled(int virtualKey, bool on);
void setKeyToggleListener(std::function<void(int virtualKey)> listener);
// System metrics in pixels (SM_CXVSCROLL ...); unknown indexes give 0.
int GetSystemMetrics(int index);

// ---------------------------------------------------------------- tests
// Unloads every form without events, drops timers, posted messages, the
// caret, the command line and the End flag; for a fresh start per test.
void resetRuntime();

} // namespace forms
