// Forms' and controls' common properties, the default window procedure,
// focus and drag from code, and the custom-painted control base.
#include "platform/forms/Component.h"

#include "platform/forms/Runtime_p.h"

#include "platform/base/Error.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace forms {

// Keeps the model of forms and controls and passes changes on to the backend's widgets. A setter
// stores the new value first and then calls changed, which reaches the backend once a window
// handle exists, so the same calls work before and after loading. In the other direction, messages
// enter through WindowProc, and CustomControl turns keys, mouse and focus into event slots before
// handing the rest to Component. Drag source, mouse capture and the handle table are shared
// through state(), so the destructors must take a dying object out of them.
OLE_COLOR resolveColor(OLE_COLOR color) { return gfx::resolveColor(color); }

// --------------------------------------------------------------- Component
Component::Component(std::string name, Geometry geometry) : name_(std::move(name)), geo_(geometry) {}

// For a Control the handle entry is already removed by ~Control; this covers components that reach
// this point with a handle still set.
Component::~Component() {
    if (hwnd_ != 0) state().handles.erase(hwnd_);
}

// Without a window the setters only store their value, which lets constructors and design-time
// code use them freely.
void Component::changed(Prop p) {
    if (hwnd_ != 0) backend().changed(*this, p);
}

void Component::setLeft(double v) { Move(v, geo_.Top, geo_.Width, geo_.Height); }
void Component::setTop(double v) { Move(geo_.Left, v, geo_.Width, geo_.Height); }
void Component::setWidth(double v) { Move(geo_.Left, geo_.Top, v, geo_.Height); }
void Component::setHeight(double v) { Move(geo_.Left, geo_.Top, geo_.Width, v); }
void Component::Move(double left, double top) { Move(left, top, geo_.Width, geo_.Height); }

// The four single setters and the two-argument form end here, so the size check and the
// notifications exist once. A negative size raises before anything is stored, and an unchanged
// geometry notifies nobody.
void Component::Move(double left, double top, double width, double height) {
    if (width < 0 || height < 0) base::raiseError(380, "Move " + name_);
    Geometry g{left, top, width, height};
    if (g == geo_) return;
    bool sized = width != geo_.Width || height != geo_.Height;
    geo_ = g;
    changed(Prop::Geometry);
    // Runs after geo_ is stored and the backend told, so the hook reads the new size. A pure
    // change of position does not call it.
    if (sized) sizeChanged();
}

void Component::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    changed(Prop::Visible);
}

void Component::setEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    changed(Prop::Enabled);
}

// Keeps Weight in step with Bold: bold lifts it to at least 700, not bold caps it at 400. Bold
// with 400 becomes 700 and bold with 900 stays; not bold with 900 becomes 400, while a light 300
// stays 300.
void Component::setFont(const Font& f) {
    font_ = f;
    font_.Weight = f.Bold ? std::max<std::int16_t>(f.Weight, 700) : std::min<std::int16_t>(f.Weight, 400);
    changed(Prop::Font);
}
void Component::setFontName(std::string name) {
    Font f = font_;
    f.Name = std::move(name);
    setFont(f);
}
void Component::setFontSize(double points) {
    if (points <= 0) base::raiseError(380, "FontSize " + name_);
    Font f = font_;
    f.Size = points;
    setFont(f);
}
void Component::setFontBold(bool on) {
    Font f = font_;
    f.Bold = on;
    // Sets the weight outright rather than leaving it to setFont's limits, so switching bold off
    // gives 400 even if the font was lighter before.
    f.Weight = on ? 700 : 400;
    setFont(f);
}
void Component::setFontItalic(bool on) {
    Font f = font_;
    f.Italic = on;
    setFont(f);
}
void Component::setFontUnderline(bool on) {
    Font f = font_;
    f.Underline = on;
    setFont(f);
}

void Component::setBackColor(OLE_COLOR c) {
    back_ = c;
    changed(Prop::Colors);
}
void Component::setForeColor(OLE_COLOR c) {
    fore_ = c;
    changed(Prop::Colors);
}
void Component::setMousePointer(std::int16_t p) {
    pointer_ = p;
    changed(Prop::MousePointer);
}
void Component::setToolTipText(std::string t) {
    tip_ = std::move(t);
    changed(Prop::ToolTip);
}

// The empty PixelRect stands for the whole area, as in CustomControl::Invalidate. Invalidating
// only marks it; updateWindow is what makes the repaint happen now.
void Component::Refresh() {
    if (hwnd_ == 0) return;
    backend().invalidate(*this, PixelRect{});
    backend().updateWindow(*this);
}

LRESULT Component::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETTEXT:
        setWindowText(lParam ? std::string(reinterpret_cast<const char*>(lParam)) : std::string());
        return 1;
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(windowText().size());
    case WM_GETTEXT: {
        // wParam is the buffer size including the closing zero, so a size of 0 leaves no room even
        // for that.
        if (wParam <= 0 || lParam == 0) return 0;
        std::string t = windowText();
        // Keeps one byte for the zero. With wParam 5 the text "Kunden" is cut to "Kund" and 4 is
        // returned; the count is in bytes, not characters.
        std::size_t n = std::min<std::size_t>(t.size(), static_cast<std::size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), t.data(), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_CLOSE:
        if (auto* f = dynamic_cast<Form*>(this)) unloadForm(*f, vbFormControlMenu);
        return 0;
    default: return 0;
    }
}

// ------------------------------------------------------------------ Parent
Parent::Parent(Control& c) : form(&c.form()), container(&c) {}
// c must not be null, since its form is read at once; a control directly on the form is given the
// form as parent instead.
Parent::Parent(Control* c) : form(&c->form()), container(c) {}

// ----------------------------------------------------------------- Control
Control::Control(Parent parent, std::string name, Geometry geometry)
    : Component(std::move(name), geometry), form_(parent.form), container_(parent.container) {
    assert(form_ && "a control needs a form");
    // A control made directly in a user control joins that control's constituents_ and not the
    // form's controls_. ZOrder and setTabIndex look for the control in controls_ and treat a
    // constituent differently for that reason.
    if (auto* uc = dynamic_cast<UserControl*>(container_)) {
        uc->constituents_.push_back(this);
    } else {
        form_->controls_.push_back(this);
    }
    // Default tab order: creation order. A control made while its form is
    // loaded gets its window from detail::realise once fully constructed.
    tabIndex_ = static_cast<std::int16_t>(form_->controls_.size() - 1);
}

// The form must still be alive here, because its lists are edited. The derived part of the control
// is already gone, so virtual calls made on it from the backend reach Control's versions at best.
Control::~Control() {
    auto& s = state();
    if (hWnd() != 0) {
        backend().destroyed(*this);
        s.handles.erase(hWnd());
        RuntimeAccess::setHandle(*this, 0);
    }
    if (s.dragSource == this) s.dragSource = nullptr;
    if (s.capture == this) s.capture = nullptr;
    auto& list = form_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (auto* uc = dynamic_cast<UserControl*>(container_)) {
        auto& cl = uc->constituents_;
        cl.erase(std::remove(cl.begin(), cl.end(), this), cl.end());
    }
    if (form_->active_ == this) form_->active_ = nullptr;
    // Controls that outlive their container fall back to the form. Otherwise isFocusable, formLeft
    // and their own destructor would follow a dangling pointer.
    for (Control* c : form_->controls_)
        if (c->container_ == this) c->container_ = nullptr;
}

// nullptr puts the control directly on the form. Left and Top keep their numbers but now count
// from the new container, hence the geometry notice.
void Control::setContainer(Control* c) {
    if (c && !c->isContainer()) base::raiseError(380, "Container of " + Name());
    container_ = c;
    changed(Prop::Geometry);
}

void Control::setTabIndex(std::int16_t i) {
    if (i < 0) base::raiseError(380, "TabIndex of " + Name());
    // As the classic runtime does: the form's tab order stays 0, 1, 2 ...
    // without ties; the control moves to place i and the others close up.
    auto& list = form_->controls_;
    if (std::find(list.begin(), list.end(), this) == list.end()) {
        tabIndex_ = i;  // a constituent of a user control has an order of its own
        return;
    }
    // Example: A0 B1 C2 D3 with D moved to 1. Taking D out leaves A B C, inserting at 1 gives A D
    // B C, and renumbering yields A0 D1 B2 C3. The stable sort lets list order decide between
    // equal indexes.
    std::vector<Control*> order(list.begin(), list.end());
    std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) { return a->tabIndex_ < b->tabIndex_; });
    order.erase(std::find(order.begin(), order.end(), this));
    // A place beyond the end means last: with four controls, 9 is cut to 3, as the control itself
    // is already out of the list.
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(i), order.size());
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), this);
    for (std::size_t k = 0; k < order.size(); ++k) order[k]->tabIndex_ = static_cast<std::int16_t>(k);
}

bool Control::isFocusable() const {
    if (!canFocus() || !Visible() || !Enabled()) return false;
    // One hidden or disabled container at any depth is enough to refuse the focus, even though the
    // control's own flags remain true.
    for (Control* c = container_; c; c = c->container_)
        if (!c->Visible() || !c->Enabled()) return false;
    const Form& f = *form_;
    return f.isLoaded() && f.Visible() && f.Enabled();
}

void Control::SetFocus() {
    if (!isFocusable()) base::raiseError(5, "SetFocus " + Name());
    if (moveFocus(*this)) backend().focusChanged(*this);
}

void Control::ZOrder(std::int16_t position) {
    auto& list = form_->controls_;
    auto it = std::find(list.begin(), list.end(), this);
    // Constituents of a user control are not in this list, so the call leaves them as they are.
    if (it == list.end()) return;
    list.erase(it);
    // Front: last in creation order paints on top; back: first.
    if (position == 0)
        list.push_back(this);
    else
        list.insert(list.begin(), this);
    changed(Prop::ZOrder);
}

void Control::Drag(std::int16_t action) {
    auto& s = state();
    switch (action) {
    case vbBeginDrag:
        s.dragSource = this;
        if (hWnd() != 0) backend().dragStarted(*this);
        break;
    case vbCancelDrag:
    case vbEndDrag:
        // Ending or cancelling from a control that is not the current source is ignored, so it
        // cannot stop another control's drag.
        if (s.dragSource != this) break;
        // Dropping happens where the pointer is; the backend reports it.
        s.dragSource = nullptr;
        if (hWnd() != 0) backend().dragEnded(*this, action == vbEndDrag);
        break;
    default: base::raiseError(5, "Drag " + Name());
    }
}

void Control::setOLEDropMode(std::int16_t m) {
    if (m < 0 || m > 1) base::raiseError(380, "OLEDropMode of " + Name());
    oleDropMode_ = m;
    changed(Prop::Style);
}

// Each Left counts from the container around it, so the sum up the chain gives the form position:
// 120 in a frame at 600 within a frame at 300 is 1020.
double Control::formLeft() const {
    double x = Left();
    for (Control* c = container_; c; c = c->container_) x += c->Left();
    return x;
}
double Control::formTop() const {
    double y = Top();
    for (Control* c = container_; c; c = c->container_) y += c->Top();
    return y;
}

// -------------------------------------------------------------- DataObject
bool DataObject::GetFormat(std::int16_t format) const {
    // A flag rather than a test for "" decides, so text that was set but is empty still counts as
    // present. Files, by contrast, count only when the list has entries.
    if (format == vbCFText) return hasText_;
    if (format == vbCFFiles) return !Files.empty();
    return GetBytes(format).has_value();
}
std::optional<std::vector<std::uint8_t>> DataObject::GetBytes(std::int32_t format) const {
    // Registered format numbers lie above 32767 and turn negative in a signed 16-bit value. The
    // mask makes both spellings equal: -16000 and 49536 find the same entry.
    const auto f = static_cast<std::uint16_t>(format & 0xFFFF);
    for (const auto& [n, b] : bytes_)
        if (n == f) return b;
    return std::nullopt;
}
void DataObject::SetBytes(std::int32_t format, std::vector<std::uint8_t> bytes) {
    const auto f = static_cast<std::uint16_t>(format & 0xFFFF);
    if (f == 0) return;
    // Replacing an existing entry keeps each format at most once in bytes_, which the first-match
    // search in GetBytes relies on.
    for (auto& [n, b] : bytes_)
        if (n == f) {
            b = std::move(bytes);
            return;
        }
    bytes_.emplace_back(f, std::move(bytes));
}
std::vector<std::uint16_t> DataObject::byteFormats() const {
    std::vector<std::uint16_t> out;
    for (const auto& e : bytes_) out.push_back(e.first);
    return out;
}
void DataObject::Clear() {
    text_.clear();
    hasText_ = false;
    Files.clear();
    bytes_.clear();
}
std::int32_t oleDrag(Control& source, DataObject& data, std::int32_t allowedEffects) {
    return backend().oleDrag(source, data, allowedEffects);
}
std::string DataObject::GetData(std::int16_t format) const { return format == vbCFText ? text_ : std::string(); }
void DataObject::SetData(std::string text, std::int16_t format) {
    // Other formats are dropped without an error; bytes go through SetBytes and files through
    // Files.
    if (format != vbCFText) return;
    text_ = std::move(text);
    hasText_ = true;
}

// ----------------------------------------------------------- CustomControl
CustomControl::CustomControl(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {
    // No window exists yet, so this only stores the colour. A virtual call in a constructor does
    // not reach overrides of derived classes; UserControl therefore sets its own colours again in
    // its constructor.
    setBackColor(vbWindowBackground);
    setForeColor(vbWindowText);
}

void CustomControl::Invalidate() {
    // Models invalidate on every change (a fill makes thousands): one
    // outstanding request covers them all until the control paints.
    if (hWnd() == 0 || wholeRequested_ == hWnd()) return;
    // Remembers the handle instead of a plain flag, so a request made for an earlier window does
    // not hold back the first one for a window with a new handle.
    wholeRequested_ = hWnd();
    backend().invalidate(*this, PixelRect{});
}
void CustomControl::Invalidate(const PixelRect& r) {
    // A part is already covered while a request for the whole control is outstanding.
    if (hWnd() == 0 || wholeRequested_ == hWnd()) return;
    backend().invalidate(*this, r);
}
void CustomControl::UpdateWindow() {
    if (hWnd() != 0) backend().updateWindow(*this);
}
int CustomControl::clientWidth() const { return static_cast<int>(Width() / tppX() + 0.5); }
int CustomControl::clientHeight() const { return static_cast<int>(Height() / tppY() + 0.5); }
gfx::Font CustomControl::canvasFont() const {
    const Font& f = font();
    gfx::Font g;
    g.faceName = f.Name;
    // Points to pixels: 1440 / tppY is the dots per inch. At 15 twips per pixel that is 96, so
    // 8.25 points give 11, stored as -11; in the Windows convention a negative height means
    // character height without internal leading.
    g.height = -static_cast<int>(std::lround(f.Size * (1440.0 / tppY()) / 72.0));
    g.weight = f.Bold ? 700 : 400;
    g.italic = f.Italic;
    g.underline = f.Underline;
    g.strikeOut = f.Strikethrough;
    return g;
}
void CustomControl::SetCapture() {
    state().capture = this;
    backend().setCapture(this);
}
void CustomControl::ReleaseCapture() {
    // Only the holder can release, so a late call does not take the capture from a control that
    // has since acquired it.
    if (state().capture == this) {
        state().capture = nullptr;
        backend().setCapture(nullptr);
    }
}
bool CustomControl::hasCapture() const { return state().capture == this; }

LRESULT CustomControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto shiftOf = [](WPARAM w) {
        std::int16_t s = 0;
        if (w & MK_SHIFT) s |= vbShiftMask;
        if (w & MK_CONTROL) s |= vbCtrlMask;
        // Mouse messages carry Shift and Ctrl in wParam but not Alt, so Alt is asked from the
        // keyboard; a negative result means the key is down.
        if (GetKeyState(vbKeyMenu) < 0) s |= vbAltMask;
        return s;
    };
    // MouseMove reports the sum of all buttons held, whereas MouseDown and MouseUp name the one
    // that changed.
    auto buttonsOf = [](WPARAM w) {
        std::int16_t b = 0;
        if (w & MK_LBUTTON) b |= vbLeftButton;
        if (w & MK_RBUTTON) b |= vbRightButton;
        if (w & MK_MBUTTON) b |= vbMiddleButton;
        return b;
    };
    // Pixels to twips: 10 pixels at 15 twips are 150. The coordinates are signed, so a captured
    // pointer left of or above the control gives negative values. For messages other than mouse
    // ones x and y have no meaning and go unused.
    double x = GET_X_LPARAM(lParam) * tppX();
    double y = GET_Y_LPARAM(lParam) * tppY();
    switch (msg) {
    case WM_KEYDOWN: {
        auto k = static_cast<std::int16_t>(wParam);
        raise(KeyDown, k, state().shift);
        // The handler gets k by reference; setting it to 0 makes the return value tell the sender
        // that the key was used up.
        return k == 0 ? kKeySwallowed : 0;
    }
    case WM_KEYUP: {
        auto k = static_cast<std::int16_t>(wParam);
        raise(KeyUp, k, state().shift);
        return 0;
    }
    case WM_CHAR: {
        auto k = static_cast<std::int16_t>(wParam);
        raise(KeyPress, k);
        return 0;
    }
    case WM_LBUTTONDOWN: raise(MouseDown, vbLeftButton, shiftOf(wParam), x, y); return 0;
    case WM_RBUTTONDOWN: raise(MouseDown, vbRightButton, shiftOf(wParam), x, y); return 0;
    case WM_MBUTTONDOWN: raise(MouseDown, vbMiddleButton, shiftOf(wParam), x, y); return 0;
    case WM_LBUTTONUP:
        raise(MouseUp, vbLeftButton, shiftOf(wParam), x, y);
        raise(Click);
        return 0;
    case WM_RBUTTONUP: raise(MouseUp, vbRightButton, shiftOf(wParam), x, y); return 0;
    case WM_MBUTTONUP: raise(MouseUp, vbMiddleButton, shiftOf(wParam), x, y); return 0;
    case WM_LBUTTONDBLCLK: raise(DblClick); return 0;
    case WM_MOUSEMOVE: raise(MouseMove, buttonsOf(wParam), shiftOf(wParam), x, y); return 0;
    case WM_SETFOCUS: raise(GotFocus); return 0;
    case WM_KILLFOCUS: raise(LostFocus); return 0;
    default: return Component::WindowProc(msg, wParam, lParam);
    }
}

void CustomControl::sizeChanged() {
    // Sent as a message so that a derived WindowProc can lay itself out again; width and height
    // travel in pixels, in the low and high halves of lParam.
    if (hWnd() != 0) SendMessage(hWnd(), WM_SIZE, 0, MAKELPARAM(clientWidth(), clientHeight()));
}

UserControl::UserControl(Parent p, std::string name, Geometry g) : CustomControl(p, std::move(name), g) {
    setBackColor(vbButtonFace);
    setForeColor(vbButtonText);
}

} // namespace forms
