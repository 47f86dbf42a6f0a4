// The Entrel control's window on the forms runtime.
#include "controls/entrel/Entrel.h"

#include "controls/entrel/CanvasFont_p.h"

#include "platform/base/CodePage.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <algorithm>

namespace entrel {

namespace {
// Turns the runtime's window messages into input calls on ctrl_, and serves ctrl_ with measuring,
// caret, timers, clipboard and menu. Private engine messages go round in a circle: sendMessage
// delivers them to this window, WindowProc hands them to ctrl_.WindowProc, and the events raised
// there reach this control's slots through the lambdas set in the constructor. ctrl_ works in a
// client area that starts inside the painted frame, so frame() is subtracted from mouse and paint
// positions and added to caret positions. Colours, font and the enabled state are kept both in the
// base class and in ctrl_, and the setters here update both.
EntrelFont toEntrelFont(const forms::Font& f)
{
    return {f.Name, f.Size, f.Bold, f.Italic, f.Underline, f.Strikethrough};
}

// GetKeyState is negative while a key is down, so each test looks at the sign. Key messages carry
// no Shift or Ctrl flags in wParam, hence the queries; Shift with Ctrl gives 1 + 2 = 3.
std::int16_t currentShift()
{
    std::int16_t s = 0;
    if (forms::GetKeyState(forms::vbKeyShift) < 0)
        s |= forms::vbShiftMask;
    if (forms::GetKeyState(forms::vbKeyControl) < 0)
        s |= forms::vbCtrlMask;
    if (forms::GetKeyState(forms::vbKeyMenu) < 0)
        s |= forms::vbAltMask;
    return s;
}

// Mouse messages carry Shift and Ctrl in wParam; Alt has no flag there and has to be asked from
// the keyboard state.
std::int16_t shiftOf(forms::WPARAM w)
{
    std::int16_t s = 0;
    if (w & forms::MK_SHIFT)
        s |= forms::vbShiftMask;
    if (w & forms::MK_CONTROL)
        s |= forms::vbCtrlMask;
    if (forms::GetKeyState(forms::vbKeyMenu) < 0)
        s |= forms::vbAltMask;
    return s;
}

// Gathers the buttons held during a move. Left and right together give 1 + 2 = 3, so the result is
// a mask, unlike the single button passed to onMouseDown and onMouseUp.
std::int16_t buttonsOf(forms::WPARAM w)
{
    std::int16_t b = 0;
    if (w & forms::MK_LBUTTON)
        b |= forms::vbLeftButton;
    if (w & forms::MK_RBUTTON)
        b |= forms::vbRightButton;
    if (w & forms::MK_MBUTTON)
        b |= forms::vbMiddleButton;
    return b;
}

// The two tables run in parallel, and id 0 marks the separator. trackPopupMenu matches the
// engine's entries to these by position, so a change of order here has to be made in the engine's
// list too; otherwise a caption would return another command's id.
constexpr int kMenuIds[6] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_DELETE_TEXT, 0, ID_EDIT_SELECT_ALL};
constexpr const char* kMenuNames[6] = {"Cut", "Copy", "Paste", "Delete", "Separator", "SelectAll"};
} // namespace

// Text measurement in the control's font, on a small image canvas.
struct Entrel::Measure {
    gfx::Image image{1, 1};
    // Declared after image because it draws on it: made later, destroyed first.
    std::unique_ptr<gfx::Canvas> canvas = gfx::createImageCanvas(image);
    void select(const EntrelFont& f)
    {
        canvas->selectFont(detail::canvasFontOf(f, *canvas));
    }
};

// measure_ is made before ctrl_ because ctrl_.setFont below comes back through fontChanged and
// uses it. ctrl_ receives this object as its window while it is still being built.
Entrel::Entrel(forms::Parent parent, std::string name, forms::Geometry geometry)
    : forms::CustomControl(parent, name, geometry)
    , measure_(std::make_unique<Measure>())
    , ctrl_(static_cast<EntrelWindow&>(*this))
    , menu_(forms::Parent(parent.form), name + "_ContextMenu", "ContextMenu")
{
    menu_.setVisible(false); // a popup only, never in the menu bar
    setMousePointer(forms::vbIbeam); // the I-beam over the text at run time
    for (int i = 0; i < 6; ++i) {
        items_[i] = std::make_unique<forms::Menu>(forms::Parent(parent.form), name + "_" + kMenuNames[i],
                                                  kMenuIds[i] == 0 ? "-" : kMenuNames[i], &menu_);
        const int id = kMenuIds[i];
        // Click only notes the id; trackPopupMenu returns it when the popup has closed.
        items_[i]->Click = [this, id] { chosen_ = id; };
    }
    // The reset comes first because it loads default values, the font among them. Calling setFont
    // afterwards puts the runtime's font in place and selects it into the measuring canvas; the
    // other way round the defaults would win.
    ctrl_.OnResetState();
    ctrl_.setFont(toEntrelFont(font()));
    // The base setters are named explicitly, so that the colours go from ctrl_ to the base class
    // and are not written back to ctrl_.
    forms::CustomControl::setBackColor(ctrl_.BackColor());
    forms::CustomControl::setForeColor(ctrl_.ForeColor());
    // The control's stock events are this control's slots.
    ctrl_.Change = [this] {
        // The slot is tested when the event occurs, so a host may assign it at any time after
        // construction.
        if (Change)
            Change();
    };
    ctrl_.Click = [this] {
        if (Click)
            Click();
    };
    ctrl_.DblClick = [this] {
        if (DblClick)
            DblClick();
    };
    // The code is passed on by reference: a handler that changes it, or sets it to 0, changes what
    // ctrl_ does next.
    ctrl_.KeyDown = [this](std::int16_t& code, std::int16_t shift) {
        if (KeyDown)
            KeyDown(code, shift);
    };
    ctrl_.KeyPress = [this](std::int16_t& ascii) {
        if (KeyPress)
            KeyPress(ascii);
    };
    ctrl_.KeyUp = [this](std::int16_t& code, std::int16_t shift) {
        if (KeyUp)
            KeyUp(code, shift);
    };
    ctrl_.MouseDown = [this](std::int16_t b, std::int16_t s, int x, int y) {
        if (MouseDown)
            MouseDown(b, s, x, y);
    };
    ctrl_.MouseMove = [this](std::int16_t b, std::int16_t s, int x, int y) {
        if (MouseMove)
            MouseMove(b, s, x, y);
    };
    ctrl_.MouseUp = [this](std::int16_t b, std::int16_t s, int x, int y) {
        if (MouseUp)
            MouseUp(b, s, x, y);
    };
}

Entrel::~Entrel() = default;

void Entrel::setEnabled(bool on)
{
    forms::CustomControl::setEnabled(on);
    ctrl_.setEnabled(on);
}

void Entrel::setBackColor(forms::OLE_COLOR c)
{
    forms::CustomControl::setBackColor(c);
    ctrl_.setBackColor(c);
}

void Entrel::setForeColor(forms::OLE_COLOR c)
{
    forms::CustomControl::setForeColor(c);
    ctrl_.setForeColor(c);
}

void Entrel::setFont(const forms::Font& f)
{
    forms::CustomControl::setFont(f);
    ctrl_.setFont(toEntrelFont(f));
}

long Entrel::sendMessage(unsigned message, long wParam, long lParam)
{
    return static_cast<long>(forms::SendMessage(hWnd(), message, wParam, lParam));
}

// The client area without the frame on both sides: a 100 by 20 window with a frame of 2 gives 96
// by 16. A window smaller than its frame gives 0, not a negative size.
EngineRect Entrel::clientRect() const
{
    const int f = frame();
    return {0, 0, std::max(0, clientWidth() - 2 * f), std::max(0, clientHeight() - 2 * f)};
}

TextSize Entrel::measureText(const std::string& ansi) const
{
    if (ansi.empty())
        return {0, measure_->canvas->textMetrics().height};
    const gfx::Size s = measure_->canvas->textExtent(base::fromAnsi(ansi));
    return {s.cx, s.cy};
}

TextSize Entrel::fontMetrics() const
{
    const gfx::TextMetrics m = measure_->canvas->textMetrics();
    return {m.aveCharWidth, m.height};
}

int Entrel::borderWidth() const
{
    const int w = forms::GetSystemMetrics(forms::SM_CXBORDER);
    // At least 1, even when the system reports no border width.
    return w > 0 ? w : 1;
}

void Entrel::createCaret(int w, int h)
{
    forms::CreateCaret(hWnd(), w, h);
}

// The caret is shared between windows. When the focus has already moved on, it may belong to
// another control, and destroying it then would take that control's caret away.
void Entrel::destroyCaret()
{
    if (forms::caret().owner == hWnd())
        forms::DestroyCaret();
}

void Entrel::showCaret()
{
    forms::ShowCaret(hWnd());
}

void Entrel::hideCaret()
{
    forms::HideCaret(hWnd());
}

// The engine counts from the client area's corner, the window from its outer corner, so the frame
// is added.
void Entrel::setCaretPos(int x, int y)
{
    forms::SetCaretPos(x + frame(), y + frame());
}

void Entrel::setTimer(int id, int ms)
{
    forms::SetTimer(hWnd(), static_cast<forms::UINT>(id), static_cast<forms::UINT>(ms));
}

void Entrel::killTimer(int id)
{
    forms::KillTimer(hWnd(), static_cast<forms::UINT>(id));
}

void Entrel::setFocus()
{
    forms::SetFocusTo(hWnd());
}

void Entrel::setCursor(bool iBeam)
{
    const std::int16_t pointer = iBeam ? forms::vbIbeam : forms::vbArrow;
    // Set only when it differs, since this can be asked for again and again while the mouse moves.
    if (MousePointer() != pointer)
        setMousePointer(pointer);
}

bool Entrel::clipboardHasText()
{
    return forms::Clipboard().GetFormat(forms::vbCFText);
}

std::optional<std::string> Entrel::clipboardText()
{
    if (!forms::Clipboard().GetFormat(forms::vbCFText))
        return std::nullopt;
    return base::toAnsi(forms::Clipboard().GetText(forms::vbCFText));
}

// Success is judged by asking the clipboard afterwards whether it holds text, as the calls before
// give no answer that is used here.
bool Entrel::setClipboardText(const std::string& ansi)
{
    forms::Clipboard().Clear();
    forms::Clipboard().SetText(base::fromAnsi(ansi), forms::vbCFText);
    return forms::Clipboard().GetFormat(forms::vbCFText);
}

// Fills the prepared entries by position and ignores the screen point. The separator keeps its
// caption and is always enabled; entries beyond the shorter of the two lists are left alone.
int Entrel::trackPopupMenu(const std::vector<MenuItem>& items, int, int)
{
    for (std::size_t i = 0; i < items.size() && i < items_.size(); ++i) {
        if (items[i].id != 0)
            items_[i]->setCaption(items[i].text);
        items_[i]->setEnabled(items[i].id == 0 || items[i].enabled);
    }
    // Cleared first, so that closing the popup without a choice returns 0 and not the previous
    // command.
    chosen_ = 0;
    // The runtime takes entries of a hidden popup for unavailable, so the
    // popup is visible while it is tracked.
    menu_.setVisible(true);
    try {
        form().PopupMenu(menu_); // at the mouse; a chosen entry's Click sets chosen_
    } catch (...) {
        menu_.setVisible(false);
        throw;
    }
    menu_.setVisible(false);
    return chosen_;
}

std::optional<Colour> Entrel::themeBorderColour(bool enabled) const
{
    return enabled ? 0x007A7A7Au : 0x00BFBFBFu; // the platform style's line-edit frame
}

long Entrel::forwardMessage(int hwnd, unsigned message, long wParam, long lParam)
{
    return static_cast<long>(forms::SendMessage(hwnd, message, wParam, lParam));
}

void Entrel::showAboutBox(const std::string& caption, const std::string& line)
{
    forms::MsgBox(line, forms::vbOKOnly | forms::vbInformation, caption);
}

// Reads the font back from ctrl_, which therefore has to store the new one before it calls this.
// Until the canvas is updated, measureText and fontMetrics answer for the old font.
void Entrel::fontChanged()
{
    measure_->select(ctrl_.Font());
}

Colour Entrel::highlightColour() const
{
    return gfx::resolveColor(forms::vbHighlight);
}

Colour Entrel::greyTextColour() const
{
    return gfx::resolveColor(forms::vbGrayText);
}

// x and y are worked out for every message but mean something only in the mouse cases, where they
// are relative to the client area inside the frame. Messages not listed go to the base class.
forms::LRESULT Entrel::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    const int f = frame();
    const int x = forms::GET_X_LPARAM(lParam) - f;
    const int y = forms::GET_Y_LPARAM(lParam) - f;
    switch (msg) {
    case forms::WM_CREATE:
        ctrl_.OnCreate();
        return 0;
    case forms::WM_DESTROY:
        ctrl_.OnDestroy();
        return 0;
    case forms::WM_SIZE:
        ctrl_.onSize();
        return 0;
    case forms::WM_SETFOCUS:
        forms::CustomControl::WindowProc(msg, wParam, lParam); // GotFocus first
        ctrl_.onSetFocus();
        return 0;
    case forms::WM_KILLFOCUS:
        forms::CustomControl::WindowProc(msg, wParam, lParam);
        ctrl_.onKillFocus();
        return 0;
    case forms::WM_KEYDOWN:
        // A KeyDown handler that sets the code to 0 has consumed the key, and the runtime is told
        // so.
        return ctrl_.onKeyDown(static_cast<std::int16_t>(wParam), currentShift()) == 0 ? forms::kKeySwallowed : 0;
    case forms::WM_CHAR: {
        int c = static_cast<int>(wParam);
        // The engine stores single bytes, so larger characters are converted to the ANSI code
        // page; with code page 1252, U+20AC becomes 0x80. A character without a counterpart
        // becomes "?".
        if (c > 0xFF) {
            const int ansi = base::unicodeToAnsi(static_cast<char32_t>(c), base::ansiCodePage());
            c = ansi < 0 ? '?' : ansi;
        }
        ctrl_.onChar(static_cast<std::int16_t>(c));
        return 0;
    }
    case forms::WM_KEYUP:
        ctrl_.onKeyUp(static_cast<std::int16_t>(wParam), currentShift());
        return 0;
    case forms::WM_LBUTTONDOWN:
        if (forms::GetFocus() != hWnd())
            forms::SetFocusTo(hWnd()); // a click gives the focus, as the platform's default does
        ctrl_.onMouseDown(forms::vbLeftButton, shiftOf(wParam), x, y);
        return 0;
    case forms::WM_RBUTTONDOWN:
        ctrl_.onMouseDown(forms::vbRightButton, shiftOf(wParam), x, y);
        return 0;
    case forms::WM_MOUSEMOVE:
        ctrl_.onMouseMove(buttonsOf(wParam), shiftOf(wParam), x, y);
        return 0;
    case forms::WM_LBUTTONUP:
        ctrl_.onMouseUp(forms::vbLeftButton, shiftOf(wParam), x, y);
        return 0;
    case forms::WM_RBUTTONUP:
        ctrl_.onMouseUp(forms::vbRightButton, shiftOf(wParam), x, y);
        return 0;
    case forms::WM_LBUTTONDBLCLK:
        ctrl_.onDblClick();
        return 0;
    case forms::WM_MOUSEWHEEL:
        return ctrl_.onMouseWheel(static_cast<int>(wParam & 0xFFFF),
                                  static_cast<std::int16_t>(forms::HIWORD(wParam)));
    case forms::WM_TIMER:
        forms::CustomControl::WindowProc(msg, wParam, lParam);
        ctrl_.onTimer(static_cast<int>(wParam));
        return 0;
    case forms::WM_CONTEXTMENU:
        // These are screen coordinates, so the frame is not subtracted.
        ctrl_.onContextMenu(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam));
        return 0;
    case forms::WM_COMMAND:
        ctrl_.onCommand(forms::LOWORD(wParam));
        return 0;
    case forms::WM_SETCURSOR:
        if (ctrl_.onSetCursor(forms::LOWORD(lParam)))
            return 1;
        return forms::CustomControl::WindowProc(msg, wParam, lParam);
    // The private messages arrive here from sendMessage while the engine is still inside the call
    // that sent them; the return value is its answer, such as the Cancel of a context menu
    // command.
    case forms::WM_SETTEXT:
    case WM_TEXTBOX_CHANGED:
    case WM_TEXTBOX_INSERTCHANGED:
    case WM_TEXTBOX_BEFORECOMMAND:
    case WM_TEXTBOX_AFTERCOMMAND:
        return ctrl_.WindowProc(msg, static_cast<long>(wParam), static_cast<long>(lParam));
    default:
        return forms::CustomControl::WindowProc(msg, wParam, lParam);
    }
}

// Moves the dirty rectangle into client coordinates and cuts it to the client area: with a 100 by
// 20 window and a frame of 2, a full repaint becomes -2..98 by -2..18 and then 0..96 by 0..16.
void Entrel::OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty)
{
    const int f = frame();
    const EngineRect client = clientRect();
    const gfx::Rect inside = gfx::intersect({dirty.left - f, dirty.top - f, dirty.right - f, dirty.bottom - f},
                                            {0, 0, client.right, client.bottom});
    const int saved = canvas.saveDC();
    canvas.setMapMode(gfx::MapMode::Text);
    canvas.offsetViewportOrg(f, f);
    if (!inside.isEmpty())
        ctrl_.OnDraw(canvas, inside);
    // The origin has to be back at the window's corner here, because the frame is drawn in full
    // window coordinates.
    canvas.restoreDC(saved);
    ctrl_.OnNcPaint(canvas, clientWidth(), clientHeight());
}

} // namespace entrel
