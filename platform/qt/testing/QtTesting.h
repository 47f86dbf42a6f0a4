// Helpers for tests that drive forms on the Qt backend with the keyboard
// and the mouse as a user does: keys go to the widget that has the focus
// (through Qt's own test input, shortcuts included), clicks to a point of a
// control's widget, and a modal window (message box, modal form, dialog)
// is answered by a routine that runs once it is shown.
//
// No Qt in this header; the test program links platform_qt_testing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace forms {
class Component;
} // namespace forms

namespace qtbackend::test {

// Presses and releases a key in the widget with the keyboard focus: the
// runtime's key code (vbKeyTab, vbKeyF2, 'A' ...) with its shift state (1
// Shift, 2 Ctrl, 4 Alt); nothing when no widget has the focus.
void key(std::int16_t keyCode, std::int16_t shift = 0);
// Presses a key (with its shift keys first) in the widget with the focus
// and releases none of them there: as on a window system where the keys
// that open a modal window are released while it comes up, and their
// releases reach the window it blocks, which drops them.
void pressReleasedElsewhere(std::int16_t keyCode, std::int16_t shift = 0);
// Types a text (UTF-8) character by character into the widget with the
// focus, as a German keyboard sends it: each character with its key code,
// capitals with Shift, "€" as the euro key.
void type(const std::string& text);
// Types text as a fast typist does: every key is queued at once and reaches
// the widget that has the focus when the event loop comes to it, so a
// handler that lets events run (or moves the focus) meets the keys still
// waiting. Then key (a virtual key, 0 none) the same way, and the queue runs.
void typeAhead(const std::string& text, std::int16_t thenKey = 0);
// Left click (or double click) at pixel (x, y) of the control's widget.
void clickAt(const forms::Component& c, int x, int y, bool doubleClick = false);
// One turn of the mouse wheel at pixel (x, y) of the control's widget:
// delta in eighths of a degree as the window system reports it (120 one
// notch; above 0 away from the user).
void wheel(const forms::Component& c, int x, int y, int delta);
// Left click on the close button in the title bar of an MDI child form's
// frame; false when the form has no MDI frame. moveFirst moves the mouse
// onto it first, as a hand does; without it the pointer rests where the
// button came up (the close button of a window closed there before).
bool clickMdiCloseButton(const forms::Component& form, bool moveFirst);
// Left-button drag from pixel (x1, y1) to (x2, y2) of the control's
// widget, the shift keys (1 Shift, 2 Ctrl, 4 Alt) held throughout.
void drag(const forms::Component& c, int x1, int y1, int x2, int y2, std::int16_t shift = 0);
// "Form.Control" (with "(index)" for array items) of the control whose
// widget has the keyboard focus; "(QClass)" for a widget of no control of
// ours (a dialog's own button); "" when no widget has the focus.
std::string focusName();
// Runs act once, after the next modal window is shown and has the focus
// (the nested event loop runs it). Replaces a routine still waiting.
void whenModalShown(std::function<void()> act);
// True while a popup (a drop-down list, a completion list, a menu) is shown.
bool popupShown();
// The title of the modal window shown now; "" when none is shown.
std::string modalWindowTitle();
// The title of the active window (the one with the keyboard); "" when none.
std::string activeWindowTitle();
// Pixels a window's title bar needs to show title whole: the text in the
// application's font, and a title bar's height for the icon and each of the
// three buttons (the style's measure).
int titleWidth(const std::string& title);
// The text of the modal message box shown now; "" when none is shown.
std::string messageBoxText();
// Presses the button of the modal message box shown now whose caption is
// caption ("OK", "&Ja" ...); false when there is no such box or button.
bool pressMessageBoxButton(const std::string& caption);
// The file dialog shown now: the name in its name field and its chosen
// type; empty texts when none is shown.
std::string fileDialogName();
std::string fileDialogType();
// The whole screen as the window system shows it now (every window of
// every process), as a PNG; false when it cannot be taken or written.
bool saveScreenImage(const std::string& path);

} // namespace qtbackend::test
