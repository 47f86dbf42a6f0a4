// The Qt 6 widgets backend of the forms runtime: every loaded form and
// control becomes a widget at its twips position (twips / Screen's twips
// per pixel, 15 at 96 dpi), Qt's input reaches the model through
// forms/Input.h with the classic argument semantics (a swallowed key never
// reaches the widget, a replaced one arrives replaced), modal forms run a
// nested event loop, MDI children live in the MDI form's MDI area, and
// custom controls paint on a gfx::Canvas over QPainter.
//
// No Qt in this header: a deliverable's main() calls run(); tests make a
// Session (offscreen under ctest) and use the check helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {
class Component;
class Form;
} // namespace forms

namespace qtbackend {

// Makes the QApplication, installs the backend, sets the command line
// (arguments after the program name), calls start (which loads and shows
// the first forms) as one event, then runs the event loop until every form
// is unloaded or the program called End(). Returns the process exit code:
// 0, or 1 when start let an error escape.
int run(int argc, char** argv, const std::function<void()>& start);

// The backend for a test program: a QApplication (the platform comes from
// QT_QPA_PLATFORM, offscreen under ctest) and the backend installed on a
// fresh runtime; the destructor unloads every form and uninstalls it.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

// Lets Qt process pending events (layout, painting, posted messages).
void processEvents();

// Renders a loaded form's client area (with its menu bar) into a PNG file;
// false when the form has no widget or the file cannot be written.
bool saveFormImage(forms::Form& form, const std::string& path);
// The next popup menu is not tracked: it and its submenus are saved as
// PNG files (prefix.png, prefix_1.png ...) and it closes without a choice.
void capturePopups(const std::string& pathPrefix);

// The tip window a control shows now (a grid's text tip), for checks.
struct TipInfo {
    bool shown = false;
    std::string text;
    std::string fontFamily;
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    std::uint32_t backPixel = 0;  // 0x00BBGGRR of the window's rendering inside its frame
    std::uint32_t fore = 0;       // 0x00BBGGRR of its text colour
    int screenX = 0;
    int screenY = 0;
};
TipInfo tipInfo(const forms::Component& owner);

// What the widget of a form or control looks like now, for checks.
struct WidgetInfo {
    bool exists = false;
    // Geometry in pixels: for controls relative to the form's client area,
    // for forms the client area's size (x, y the form's screen position).
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // For forms: how much of the client area its window shows (a client
    // larger than its window is cut at the right and bottom).
    int shownWidth = 0;
    int shownHeight = 0;
    bool visible = false;  // shown on its own (ignoring hidden parents)
    bool maximized = false;  // a form's window is maximised (an MDI child in its MDI area)
    bool enabled = false;
    bool focused = false;
    std::string className;  // the Qt class ("QLineEdit" ...)
    std::string text;       // the text the widget shows (caption, edit text)
};
WidgetInfo widgetInfo(const forms::Component& c);

// Captions of a loaded form's labels, buttons, check and option boxes and
// frames that do not fit their control as the widget draws them (its own
// font): one line per control, "Form.Control: "caption" needs W x H px, has
// w x h (font)". A label may break its caption into the lines its height holds.
std::vector<std::string> captionsWiderThanControls(const forms::Form& form);

// Visible controls of a loaded form whose widget reaches beyond the form's
// client area as it is on the screen (or beyond their visible container):
// one line per control, "Form.Control: x, y, w x h outside W x H".
std::vector<std::string> controlsOutsideClientArea(const forms::Form& form);

// Pairs of visible controls of a loaded form whose widgets overlap, other
// than a container and what it holds (a frame or picture box and its
// children or the controls lying wholly on it, a tab strip and the controls
// laid over its pages): one line per
// pair, "Form.A overlaps Form.B: x, y, w x h". Shapes and lines, drawn
// beneath the controls as decoration, are left out.
std::vector<std::string> overlappingControls(const forms::Form& form);

// Visible labels of a loaded form with an access key ("&" before a letter)
// whose key does not lead to the field beside them: the next control in
// the tab order that takes the focus must stand right of the label (its
// rows shared) or below it (its columns shared), close by, and no other
// field beside the label may be closer. One line per label, "Form.Label
// "caption": ...".
std::vector<std::string> accessKeysAwayFromTheirFields(const forms::Form& form);

// The layout check of a loaded form as drawn: controlsOutsideClientArea,
// captionsWiderThanControls, overlappingControls and
// accessKeysAwayFromTheirFields together, in that order; empty when the
// form's layout holds.
std::vector<std::string> layoutFaults(const forms::Form& form);

// Sends a key press and release to the control's widget as the keyboard
// would (key: Qt key code, text: the character it types, "" for none).
void sendKey(const forms::Component& c, int qtKey, const std::string& text, int qtModifiers = 0);
// Clicks the control's widget with the left button at its centre.
void sendClick(const forms::Component& c);

} // namespace qtbackend
