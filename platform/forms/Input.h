// How a backend reports the user's input to the runtime. Each call is one
// outermost event: it runs the classic event sequence (form KeyPreview
// first, then the control; Validate before a focus change; QueryUnload
// before Unload ...), routes errors that escape a handler to the error
// handler, and stops quietly after End() (programEnded() tells).
//
// Mouse positions are pixels of the target's client area; the runtime hands
// twips to classic events and pixels to custom controls' messages.
#pragma once

#include "platform/forms/Component.h"

#include <string>

namespace forms {

class Form;
class Menu;
class ListControl;
class ScrollBar;
class TextBox;
class ComboBox;
class CheckBox;
class OptionButton;

namespace input {

// Keys. target is the focused control, or the form when none has focus.
// keyDown returns the key code after the handlers (0: swallowed; a menu
// shortcut also swallows it); keyPress the character (0: swallowed, or the
// replacement a handler set). For custom controls the surviving key goes on
// as WM_KEYDOWN / WM_CHAR to the window procedure.
std::int16_t keyDown(Component& target, std::int16_t keyCode, std::int16_t shift);
std::int16_t keyPress(Component& target, std::int16_t keyAscii);
// The same for a character the keyboard typed: its handlers can ask for
// the character itself through typedCharacter(), which tells a "?" typed as
// such from a character the ANSI code page lacks (both KeyAscii 63).
std::int16_t keyPress(Component& target, std::int16_t keyAscii, char32_t typed);
// The character of the key press being dispatched; 0 outside one or when
// the key press came without it (Enter, Backspace, Ctrl keys, replays).
char32_t typedCharacter();
void keyUp(Component& target, std::int16_t keyCode, std::int16_t shift);
// A key the runtime holds down whose release no control saw (it reached a
// window that a modal one blocked, or another program): it counts as
// released, without events, so that its next press is a press again.
void keyReleasedUnseen(std::int16_t keyCode);

// Mouse. button: vbLeftButton ...; shift: vbShiftMask ...
void mouseDown(Component& target, std::int16_t button, std::int16_t shift, int x, int y);
void mouseMove(Component& target, std::int16_t button, std::int16_t shift, int x, int y);
void mouseUp(Component& target, std::int16_t button, std::int16_t shift, int x, int y);
void mouseWheel(Component& target, int delta, std::int16_t shift, int x, int y);
// The pointer left the control: custom controls get WM_MOUSELEAVE (to end
// hot tracking).
void mouseLeave(Component& target);
void click(Component& target);
void dblClick(Component& target);

// The user moved the focus to c (click, Tab). Validate of the old control
// may refuse: then false, and the backend puts the focus back.
bool focusTo(Control& c);
// Tab / Shift+Tab from the focused control of form: next control by TabIndex.
void tabNext(Form& form, bool backwards);
void activated(Form& form);
void deactivated(Form& form);
// Close box, system menu, Alt+F4 (mode vbFormControlMenu) or session end.
// True when the form unloaded.
bool closeRequested(Form& form, std::int16_t unloadMode = vbFormControlMenu);
// The form's client area now has this size in pixels (fires Resize).
void resized(Form& form, int clientWidth, int clientHeight);
// The window system moved a top-level form (the user, the window manager,
// maximising): its Left and Top follow, in pixels of its outer frame.
void moved(Form& form, int left, int top);
void resized(Control& c, int width, int height);

// Values changed by the user in a widget (the model follows, events fire).
void textEdited(Control& c, const std::string& text, int selStart);
void selectionMoved(Control& c, int selStart, int selLength);
void checkToggled(CheckBox& c, std::int16_t value);
void optionChosen(OptionButton& c);
void listIndexChosen(ListControl& c, int index);
void listItemSelected(ListControl& c, int index, bool selected);
void scrolled(ScrollBar& c, int value, bool tracking);
void dropDown(ComboBox& c, bool open);
void menuChosen(Menu& m);

// Painting: Form_Paint, PictureBox.Paint or CustomControl::OnPaint.
void paint(Component& c, gfx::Canvas& canvas, const PixelRect& dirty);

// Classic drag and drop (Drag method / DragMode): source over / onto target,
// at pixels of target.
void dragOver(Component& target, Control& source, int x, int y, std::int16_t state);
void dragDrop(Component& target, Control& source, int x, int y);
// OLE drop of files or text onto target.
void oleDragDrop(Component& target, DataObject& data, std::int32_t& effect, std::int16_t button,
                 std::int16_t shift, int x, int y);

// KeyAscii of a typed character: its byte in the ANSI code page, or 63
// ("?") for a character the code page lacks; and the character of a
// KeyAscii (UTF-8).
std::int16_t keyAsciiOf(char32_t character);
// DEL (0x7F) and the C1 controls (0x80-0x9F): characters a keyboard may
// send with a key (Delete) that no field shows. They never become a key
// press; keyPress drops KeyAscii 127 too.
bool isInvisibleControl(char32_t character);
std::string textOfKeyAscii(std::int16_t keyAscii);
// The virtual key that types a character (letters upper case, digits,
// blank, the punctuation keys of a German keyboard); 0 when none.
std::int16_t virtualKeyOf(char32_t character);

// Timers and posted messages (the backend's loop calls these).
void timerElapsed(int key);
void runPosted();

} // namespace input
} // namespace forms
