// Forms: load, show, hide, unload with their event order; focus and
// activation; MDI arrangement; docked picture boxes.
//
// Event order kept here (the classic runtime's):
//   Load:    handles for form and controls, WM_CREATE to custom controls,
//            timers start, Form_Load.
//   Show:    Load if needed, visible, Resize (first show), Activate, the
//            first control in tab order gets the focus (GotFocus); modal:
//            the backend's loop until hidden or unloaded.
//   Unload:  QueryUnload(Cancel, mode), Unload(Cancel), hidden, WM_DESTROY
//            to custom controls, handles gone, out of Forms().
#include "platform/forms/Form.h"

#include "platform/forms/Runtime_p.h"

#include "platform/base/Error.h"

#include <algorithm>
#include <cmath>

namespace forms {

// ---------------------------------------------------------------- helpers
std::int32_t charCount(const std::string& s) {
    // Counts code points in UTF-8 text by skipping continuation bytes (binary 10xxxxxx). A
    // two-byte letter adds one, so "a", "é", "b" is 4 bytes but 3 characters.
    std::int32_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

// Inverse of charCount: the byte index at which character n (from 0) starts. In "aéb" character 2
// starts at byte 3, since the second byte of "é" is passed over without counting. Zero or a
// negative n gives 0, and an n at or past the end gives s.size(), so the result can be used
// directly as a cut position.
std::size_t byteOffset(const std::string& s, std::int32_t n) {
    if (n <= 0) return 0;
    std::int32_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == n) return i;
            ++seen;
        }
    }
    return s.size();
}

// Walks depth first, so a user control comes before its constituents, and nested user controls are
// followed too. The result is a copy of the pointers: controls added while a caller loops over it
// are not in it.
std::vector<Control*> allControls(Form& form) {
    std::vector<Control*> out;
    std::function<void(Control*)> add = [&](Control* c) {
        out.push_back(c);
        if (auto* uc = dynamic_cast<UserControl*>(c))
            for (Control* k : uc->constituents()) add(k);
    };
    for (Control* c : RuntimeAccess::controls(form)) add(c);
    return out;
}

namespace detail {

[[noreturn]] void raiseArrayError(int number, const std::string& name, std::int16_t index) {
    base::raiseError(number, "control array " + name + "(" + std::to_string(index) + ")");
}

// Properties and event handlers are taken over, but not Index, geometry, Visible or TabIndex; the
// caller sets those itself. The handlers come last, so the setters above still run with the
// handlers that the target had before.
void copyCommonProperties(Control& to, const Control& from) {
    to.setTag(from.Tag());
    to.setFont(from.font());
    to.setBackColor(from.BackColor());
    to.setForeColor(from.ForeColor());
    to.setEnabled(from.Enabled());
    to.setMousePointer(from.MousePointer());
    to.setToolTipText(from.ToolTipText());
    to.setHelpContextID(from.HelpContextID());
    to.setTabStop(from.TabStop());
    to.setCausesValidation(from.CausesValidation());
    to.setDragMode(from.DragMode());
    to.setDragIcon(from.sharedDragIcon());
    to.setOLEDropMode(from.OLEDropMode());
    to.Click = from.Click;
    to.DblClick = from.DblClick;
    to.GotFocus = from.GotFocus;
    to.LostFocus = from.LostFocus;
    to.Change = from.Change;
    to.Validate = from.Validate;
    to.KeyDown = from.KeyDown;
    to.KeyUp = from.KeyUp;
    to.KeyPress = from.KeyPress;
    to.MouseDown = from.MouseDown;
    to.MouseMove = from.MouseMove;
    to.MouseUp = from.MouseUp;
    to.DragDrop = from.DragDrop;
    to.DragOver = from.DragOver;
    to.OLEDragDrop = from.OLEDragDrop;
    to.OLEDragOver = from.OLEDragOver;
}

// Does for one control what Load does for all of them. On a form that is not loaded it does
// nothing, because Load hands out the handles later; a control that already has a handle is left
// alone, so a second call is harmless. The handle must be registered before WM_CREATE is sent, as
// the message is addressed by it.
void realise(Control& c) {
    auto& s = state();
    if (!c.form().isLoaded() || c.hWnd() != 0) return;
    HWND h = s.nextHandle++;
    RuntimeAccess::setHandle(c, h);
    s.handles[h] = &c;
    backend().created(c);
    if (dynamic_cast<CustomControl*>(&c)) SendMessage(h, WM_CREATE, 0, 0);
    // Setting the interval to its own value looks idle, but it starts the timer now that the form
    // is loaded.
    if (auto* t = dynamic_cast<Timer*>(&c)) t->setInterval(t->Interval());
}

// Takes over ownership and parks the form instead of destroying it here, so code still running in
// one of its handlers keeps a live object. Null is ignored.
void deleteLater(std::unique_ptr<Form> form) {
    if (form) state().graveyard.push_back(std::move(form));
}

// Callbacks for one form add up and run in the order they were registered, at the end of
// finishUnload. An empty function registers nothing and drops those collected so far.
void onUnloaded(Form& form, std::function<void()> fn) {
    auto& list = state().unloadCallbacks[&form];
    if (!fn)
        list.clear();
    else
        list.push_back(std::move(fn));
}

} // namespace detail

// ------------------------------------------------------------------- Form
Form::Form(std::string name) : Component(std::move(name), Geometry{0, 0, 4800, 3600}) {
    // Written straight into the flag, so no change is reported: a new form is hidden until Show.
    RuntimeAccess::visible(*this) = false;
    setBackColor(vbButtonFace);
}

// A form destroyed while loaded is taken down without QueryUnload or Unload events, so nothing can
// cancel it. The maps are keyed by the form's address; an entry left behind would be picked up by
// a later form created at the same address.
Form::~Form() {
    if (loaded_) unloadSilently(*this);
    state().unloadCallbacks.erase(this);
    state().normalGeometry.erase(this);
    auto& s = state();
    if (s.activeForm == this) s.activeForm = nullptr;
    for (Form* f : s.forms)
        if (f->owner_ == this) f->owner_ = nullptr;
}

void Form::setCaption(std::string c) {
    caption_ = std::move(c);
    changed(Prop::Caption);
}
void Form::setIcon(std::string path) {
    icon_ = std::move(path);
    changed(Prop::Picture);
}
void Form::setBorderStyle(std::int16_t s) {
    if (s < 0 || s > 5) base::raiseError(380, "BorderStyle of " + Name());
    borderStyle_ = s;
    changed(Prop::State);
}
void Form::setControlBox(bool on) {
    controlBox_ = on;
    changed(Prop::State);
}
void Form::setMinButton(bool on) {
    minButton_ = on;
    changed(Prop::State);
}
void Form::setMaxButton(bool on) {
    maxButton_ = on;
    changed(Prop::State);
}

void Form::setTopMost(bool on) {
    if (on == topMost_) return;
    topMost_ = on;
    changed(Prop::State);
}
// Leaving the maximised state takes back the geometry that fitMaximised saved. Any value outside
// vbNormal to vbMaximized raises error 380, and setting the current state again does nothing, so
// it causes no extra Resize.
void Form::setWindowState(std::int16_t s) {
    if (s < vbNormal || s > vbMaximized) base::raiseError(380, "WindowState of " + Name());
    if (s == windowState_) return;
    const bool warMaximiert = windowState_ == vbMaximized;
    // Must be set before the Move below: the size change leads back into layout code, which would
    // otherwise still see a maximised form.
    windowState_ = s;
    changed(Prop::State);
    if (warMaximiert) {
        auto& normal = state().normalGeometry;
        if (auto it = normal.find(this); it != normal.end()) {
            // Copied because erasing the entry invalidates the iterator, and erased before Move so
            // that the next maximising saves a fresh geometry.
            const Geometry g = it->second;
            normal.erase(it);
            if (loaded_ && s == vbNormal) Move(g.Left, g.Top, g.Width, g.Height);
        }
    }
    // The form's own size is settled first, then the docked controls are laid out in it, and only
    // then does the Resize handler run and see final positions.
    if (loaded_) {
        fitMaximised(*this);
        layoutAligned(*this);
        RuntimeAccess::resize(*this);
    }
}

// Thickness of one side of the frame in twips, so a width loses it twice.
double Form::frameWidth() const {
    switch (borderStyle_) {
    case vbBSNone: return 0;
    case vbSizable:
    case vbSizableToolWindow: return GetSystemMetrics(SM_CXFRAME) * tppX();
    default: return GetSystemMetrics(SM_CXDLGFRAME) * tppX();
    }
}

// Everything above the client area: top frame, title bar and menu bar. The bottom frame is not
// included, which is why callers subtract frameWidth() once more for the height.
double Form::captionHeight() const {
    double h = frameWidth();
    // Apart from the border style, any one of control box, caption text, minimise or maximise
    // button is enough to give the form a title bar.
    bool caption = borderStyle_ != vbBSNone && (controlBox_ || !caption_.empty() || minButton_ || maxButton_);
    if (caption) {
        int px = (borderStyle_ == vbFixedToolWindow || borderStyle_ == vbSizableToolWindow) ? 16
                                                                                          : GetSystemMetrics(SM_CYCAPTION);
        h += px * tppY();
    }
    if (menuBarInWindow()) h += GetSystemMetrics(SM_CYMENU) * tppY();
    return h;
}

namespace {
// Space that docked (Align) controls take from a form's client area.
void dockedSpace(const Form& f, double& w, double& h) {
    // Adds to w and h, so the caller starts them at 0. Hidden controls and those inside a
    // container take no space from the form.
    for (Control* c : f.Controls()) {
        if (!c->Visible() || c->Container()) continue;
        switch (c->dockedAlign()) {
        case vbAlignTop:
        case vbAlignBottom: h += c->Height(); break;
        case vbAlignLeft:
        case vbAlignRight: w += c->Width(); break;
        default: break;
        }
    }
}
} // namespace

// Width between the side frames, not below 0. Only an MDI form also loses the space of its docked
// controls, because its children live in what remains; on other forms docked controls lie inside
// the reported area.
double Form::ScaleWidth() const {
    double w = std::max(0.0, Width() - 2 * frameWidth());
    if (isMDIForm()) {
        double dw = 0, dh = 0;
        dockedSpace(*this, dw, dh);
        w = std::max(0.0, w - dw);
    }
    return w;
}

double Form::ScaleHeight() const {
    double h = std::max(0.0, Height() - captionHeight() - frameWidth());
    if (isMDIForm()) {
        double dw = 0, dh = 0;
        dockedSpace(*this, dw, dh);
        h = std::max(0.0, h - dh);
    }
    return h;
}

// Adds back exactly the frame, title and menu parts that ScaleWidth and ScaleHeight subtract.
// Docked controls of an MDI form are not added, so they come out of the w and h given here.
void Form::setClientSize(double w, double h) {
    Move(Left(), Top(), w + 2 * frameWidth(), h + captionHeight() + frameWidth());
}

Control* Form::control(std::string_view name, std::int16_t index) const {
    for (Control* c : controls_)
        if (c->Name() == name && c->Index() == index) return c;
    return nullptr;
}

std::vector<Menu*> Form::menus() const {
    std::vector<Menu*> out;
    for (Control* c : controls_)
        if (auto* m = dynamic_cast<Menu*>(c)) out.push_back(m);
    return out;
}

// Only a visible top-level menu makes a bar; submenus do not count, nor does a form whose
// top-level menus are all hidden.
bool Form::hasMenuBar() const {
    for (Control* c : controls_) {
        auto* m = dynamic_cast<Menu*>(c);
        if (m && !m->parentMenu() && m->Visible()) return true;
    }
    return false;
}

// An MDI child has no bar in its own window while its MDI form has one; otherwise the bar stays in
// the child and adds to its captionHeight().
bool Form::menuBarInWindow() const {
    if (!hasMenuBar()) return false;
    const MDIForm* parent = mdiParent();
    return !parent || !parent->hasMenuBar();
}

// Finds the first MDI form among the loaded ones, so a child gets null as long as no MDI form is
// loaded. Callers must allow for that.
MDIForm* Form::mdiParent() const {
    if (!mdiChild_) return nullptr;
    for (Form* f : state().forms)
        if (f->isMDIForm()) return static_cast<MDIForm*>(f);
    return nullptr;
}

// Before loading there is nothing to lay out and no Resize to raise; Load and Show do both later.
void Form::sizeChanged() {
    if (!loaded_) return;
    layoutAligned(*this);
    RuntimeAccess::resize(*this);
}

// Calling it for a loaded form, or from within the form's own loading, does nothing. The form is
// in Forms() and has its handle before Form_Load runs, so that handler can already use it like a
// loaded one.
void Load(Form& form) {
    auto& s = state();
    if (form.isLoaded() || RuntimeAccess::loading(form)) return;
    RuntimeAccess::loading(form) = true;
    s.forms.push_back(&form);
    HWND h = s.nextHandle++;
    RuntimeAccess::setHandle(form, h);
    s.handles[h] = &form;
    auto controls = allControls(form);
    // Every control gets its handle before the first WM_CREATE goes out, so a handler for one
    // control can already address its siblings.
    for (Control* c : controls) {
        HWND ch = s.nextHandle++;
        RuntimeAccess::setHandle(*c, ch);
        s.handles[ch] = c;
    }
    // Must come before WM_CREATE and the timers: realise gives handles only on a loaded form, and
    // a timer starts only on one.
    RuntimeAccess::loaded(form) = true;
    backend().created(form);
    for (Control* c : controls) backend().created(*c);
    for (Control* c : controls)
        if (dynamic_cast<CustomControl*>(c) && c->hWnd() != 0) SendMessage(c->hWnd(), WM_CREATE, 0, 0);
    for (Control* c : controls)
        if (auto* t = dynamic_cast<Timer*>(c)) t->setInterval(t->Interval());  // starts it when enabled
    layoutAligned(form);
    // An error from Form_Load goes on to the caller and the form stays loaded. The flag must still
    // be cleared, or Load would return at once even after a later unload.
    try {
        RuntimeAccess::load(form);
    } catch (...) {
        RuntimeAccess::loading(form) = false;
        throw;
    }
    RuntimeAccess::loading(form) = false;
}

// The checks come before Load, so a refused Show does not load the form. Error 400 means it is
// already shown modally; error 401 means a modeless form was to be shown while another modal form
// is visible. ShowOwned is exempt from the latter when the owner is that kind of visible modal
// form.
void Form::Show(std::int16_t modal, Form* owner) {
    auto& s = state();
    if (modal != vbModeless && modal != vbModal) base::raiseError(5, "Show " + Name());
    if (modal == vbModal) {
        if (isModal()) base::raiseError(400, "Show vbModal " + Name());
    } else if (!isModal() && !(ownedShow_ && owner && owner->isModal() && owner->Visible())) {
        for (Form* f : s.forms)
            if (f != this && f->isModal() && f->Visible()) base::raiseError(401, "Show " + Name());
    }
    // True also when a loaded but hidden form becomes visible again, so Resize is raised then as
    // well.
    bool firstShow = !loaded_;
    Load(*this);
    if (!loaded_) return;  // Form_Load unloaded it
    if (owner) owner_ = owner;
    // Kept to give the activation back once a modal form has closed.
    Form* previous = s.activeForm;
    if (!Visible()) {
        RuntimeAccess::visible(*this) = true;
        changed(Prop::Visible);
        firstShow = true;
    } else if (modal == vbModeless) {
        changed(Prop::ZOrder);  // shown again: it comes to the front
    }
    if (firstShow) {
        fitMaximised(*this);
        layoutAligned(*this);
        RuntimeAccess::resize(*this);
    }
    // The Resize handler may have unloaded the form.
    if (!loaded_) return;
    activateForm(*this);
    // If a handler has already placed the focus, for example in Form_Load or Activate, that choice
    // stands.
    if (!active_) {
        // The first control in tab order that can take the focus gets it.
        std::vector<Control*> order;
        for (Control* c : allControls(*this))
            if (c->TabStop() && c->isFocusable()) order.push_back(c);
        // A stable sort keeps controls with equal TabIndex in their order on the form. The backend
        // hears of the focus only if moveFocus did not refuse it.
        std::stable_sort(order.begin(), order.end(),
                         [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
        if (!order.empty() && moveFocus(*order.front())) backend().focusChanged(*order.front());
    }
    if (modal != vbModal) return;
    ++modalDepth_;
    ++s.depth;
    try {
        // Handlers run above may have hidden or unloaded the form; entering the loop then would
        // wait for a close that has already happened.
        if (loaded_ && Visible()) backend().runModal(*this);
    } catch (...) {
        --modalDepth_;
        --s.depth;
        throw;
    }
    --modalDepth_;
    --s.depth;
    // Thrown after both counters are back, so ending the program from inside a modal form leaves
    // them balanced as the callers unwind.
    if (s.ended) throw ProgramEnd{};
    if (previous && previous != this && previous->isLoaded() && previous->Visible()) activateForm(*previous);
}

// The flag is set just for this call, on both ways out, so a later plain Show is held to the modal
// rule again.
void Form::ShowOwned(Form& owner) {
    ownedShow_ = true;
    try {
        Show(vbModeless, &owner);
    } catch (...) {
        ownedShow_ = false;
        throw;
    }
    ownedShow_ = false;
}

// Hiding an unloaded form loads it, with Form_Load, and then usually stops at the next check.
// Clearing the visible flag is also what ends the loop of a modal form.
void Form::Hide() {
    if (!loaded_) Load(*this);
    if (!Visible()) return;
    RuntimeAccess::visible(*this) = false;
    changed(Prop::Visible);
    auto& s = state();
    if (s.activeForm == this) {
        RuntimeAccess::deactivate(*this);
        s.activeForm = nullptr;
    }
}

void Form::PopupMenu(Menu& menu, double x, double y) {
    // Twips to the nearest pixel: at 15 twips per pixel, 100 becomes 7. Any negative coordinate is
    // passed on as -1.
    int px = x < 0 ? -1 : static_cast<int>(std::lround(x / tppX()));
    int py = y < 0 ? -1 : static_cast<int>(std::lround(y / tppY()));
    ++state().depth;
    Menu* chosen = nullptr;
    try {
        chosen = backend().popupMenu(*this, menu, px, py);
    } catch (...) {
        --state().depth;
        throw;
    }
    --state().depth;
    if (state().ended) throw ProgramEnd{};
    // Click is raised after the menu has closed and the depth is restored, so the handler may
    // itself show forms or menus. An empty choice or a disabled item raises nothing.
    if (chosen && chosen->isEnabledWithin(menu)) raise(chosen->Click);
}

// The new form is recorded before any handler runs, so a handler that activates the same form
// again returns at the first check instead of recursing. Deactivate of the old form comes before
// Activate of the new one.
void activateForm(Form& form) {
    auto& s = state();
    Form* target = &form;
    if (s.activeForm == target) return;
    Form* old = s.activeForm;
    s.activeForm = target;
    if (old && old->isLoaded()) RuntimeAccess::deactivate(*old);
    if (target->isLoaded()) RuntimeAccess::activate(*target);
}

// Returns false only when the Validate handler of the control being left cancels; the focus then
// stays put. Whether Validate is raised depends on CausesValidation of the control being entered,
// so a Cancel button with it off can be reached from an invalid field.
bool moveFocus(Control& to) {
    Form& f = to.form();
    Control* old = RuntimeAccess::active(f);
    if (old == &to) return true;
    if (old && old->hWnd() != 0 && to.CausesValidation()) {
        bool cancel = false;
        raise(old->Validate, cancel);
        if (cancel) return false;
    }
    // Set before LostFocus, so that handler already sees the new active control and can move the
    // focus elsewhere.
    RuntimeAccess::active(f) = &to;
    if (old && old->hWnd() != 0) {
        if (dynamic_cast<CustomControl*>(old))
            SendMessage(old->hWnd(), WM_KILLFOCUS, to.hWnd(), 0);
        else
            raise(old->LostFocus);
    }
    // Example: going from A to B, A's LostFocus moves the focus to C. The inner call raises
    // LostFocus on B and GotFocus on C; back here the active control is C, so B gets no GotFocus
    // after C already has the focus.
    if (RuntimeAccess::active(f) != &to) return true;  // a handler moved it on
    if (dynamic_cast<CustomControl*>(&to))
        SendMessage(to.hWnd(), WM_SETFOCUS, old ? old->hWnd() : 0, 0);
    else
        raise(to.GotFocus);
    return true;
}

// Cuts docked controls off a shrinking rectangle, in the order of Controls(). With a client area
// of 6000 by 4000, a top bar of 400, a bottom bar of 300 and a left panel 1000 wide, the panel
// lands at (0, 400) with height 3300, whichever of them was created first.
void layoutAligned(Form& form) {
    double left = 0, top = 0;
    double right = std::max(0.0, form.Width() - 2 * form.frameWidth());
    double bottom = std::max(0.0, form.Height() - form.captionHeight() - form.frameWidth());
    // Bars at the top and bottom span the whole width; side panels fill
    // the height between them.
    for (int pass = 0; pass < 2; ++pass) {
        for (Control* p : form.Controls()) {
            if (!p->Visible() || p->Container()) continue;
            const std::int16_t align = p->dockedAlign();
            const bool bar = align == vbAlignTop || align == vbAlignBottom;
            // The first pass takes bars and skips panels, the second the reverse.
            if (align == vbAlignNone || bar != (pass == 0)) continue;
            switch (align) {
            case vbAlignTop:
                p->Move(left, top, right - left, p->Height());
                // Height is read again after Move, so the next bar starts where this one really
                // ends.
                top += p->Height();
                break;
            case vbAlignBottom:
                // Held at top or below, so in a form that is too low the bars overlap at the lower
                // edge instead of climbing over those at the top.
                p->Move(left, std::max(top, bottom - p->Height()), right - left, p->Height());
                bottom = std::max(top, bottom - p->Height());
                break;
            case vbAlignLeft:
                p->Move(left, top, p->Width(), std::max(0.0, bottom - top));
                left += p->Width();
                break;
            case vbAlignRight:
                p->Move(std::max(left, right - p->Width()), top, p->Width(), std::max(0.0, bottom - top));
                right = std::max(left, right - p->Width());
                break;
            default: break;
            }
        }
    }
    // Docked controls change the client area of an MDI form, and its maximised children must
    // follow it.
    if (form.isMDIForm())
        for (Form* f : state().forms)
            if (f->mdiParent() == &form) fitMaximised(*f);
}

void dockingChanged(Form& form) {
    // Laying out moves docked controls, whose size changes come back here.
    static bool busy = false;
    // One flag serves all forms, so docking changes on another form during a layout are passed
    // over too. Done clears it even when a handler throws.
    if (busy) return;
    busy = true;
    struct Done {
        ~Done() { busy = false; }
    } done;
    layoutAligned(form);
    // The MDI form's own geometry has not changed, but its client area has, so the backend must be
    // told explicitly.
    if (form.isMDIForm() && form.hWnd() != 0) backend().changed(form, Prop::Geometry);
}

void fitMaximised(Form& child) {
    MDIForm* mdi = child.mdiParent();
    if (!mdi || !child.isLoaded() || child.WindowState() != vbMaximized) return;
    // The child's client is the MDI client area less a menu bar the child
    // keeps in its own window.
    const double menu = child.menuBarInWindow() ? GetSystemMetrics(SM_CYMENU) * tppY() : 0;
    // try_emplace keeps the first geometry. Refitting after the MDI form is resized would
    // otherwise overwrite the normal size with a maximised one.
    state().normalGeometry.try_emplace(&child, child.geometry());
    // captionHeight() contains the child's menu bar, so subtracting menu makes the bar use up
    // client height. With an MDI height of 6000, frame 60, title 285 and menu 285, the child
    // becomes 6000 + 630 - 285 + 60 = 6405 high, which leaves a client height of 5715.
    child.Move(0, 0, mdi->ScaleWidth() + 2 * child.frameWidth(),
               mdi->ScaleHeight() + child.captionHeight() - menu + child.frameWidth());
}

// ----------------------------------------------------------------- unload
namespace {

// Common end of every unload; no event here can cancel it. The order matters: the loaded flag
// falls first so timers stop, WM_DESTROY goes out while handles are still valid, and the handles
// are collected in gone before they are zeroed, since the clean-up below compares against them.
void finishUnload(Form& form) {
    auto& s = state();
    s.normalGeometry.erase(&form);
    auto controls = allControls(form);
    if (form.Visible()) {
        RuntimeAccess::visible(form) = false;
        if (form.hWnd() != 0) backend().changed(form, Prop::Visible);
    }
    RuntimeAccess::loaded(form) = false;
    for (Control* c : controls) {
        // Re-applying the interval stops the timer of an unloaded form.
        if (auto* t = dynamic_cast<Timer*>(c)) t->setInterval(t->Interval());
        if (dynamic_cast<CustomControl*>(c) && c->hWnd() != 0) c->WindowProc(WM_DESTROY, 0, 0);
    }
    std::vector<HWND> gone;
    for (Control* c : controls) {
        if (c->hWnd() == 0) continue;
        backend().destroyed(*c);
        gone.push_back(c->hWnd());
        s.handles.erase(c->hWnd());
        RuntimeAccess::setHandle(*c, 0);
    }
    backend().destroyed(form);
    gone.push_back(form.hWnd());
    s.handles.erase(form.hWnd());
    RuntimeAccess::setHandle(form, 0);
    // Timers, posted messages, caret and capture of the windows that went.
    for (auto it = s.timers.begin(); it != s.timers.end();) {
        // Timers without a window belong to no form and keep running.
        if (it->second.hwnd != 0 && std::find(gone.begin(), gone.end(), it->second.hwnd) != gone.end()) {
            backend().stopTimer(it->first);
            it = s.timers.erase(it);
        } else {
            ++it;
        }
    }
    // Messages still queued for these windows would otherwise be dispatched to handles that no
    // longer exist.
    s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(),
                                  [&](const RuntimeState::Posted& p) {
                                      return std::find(gone.begin(), gone.end(), p.hwnd) != gone.end();
                                  }),
                   s.posted.end());
    if (std::find(gone.begin(), gone.end(), s.caret.owner) != gone.end()) {
        s.caret = CaretState{};
        backend().caretChanged(s.caret);
    }
    if (s.capture && &s.capture->form() == &form) s.capture = nullptr;
    if (s.dragSource && &s.dragSource->form() == &form) s.dragSource = nullptr;
    s.forms.erase(std::remove(s.forms.begin(), s.forms.end(), &form), s.forms.end());
    RuntimeAccess::active(form) = nullptr;
    if (s.activeForm == &form) s.activeForm = nullptr;
    // Moved out and erased before running, so each callback runs once and may register new ones
    // for the next load. They come last, when the form is already out of all lists, and nothing
    // here touches the form afterwards.
    auto cbs = std::move(s.unloadCallbacks[&form]);
    s.unloadCallbacks.erase(&form);
    for (auto& cb : cbs) cb();
}

} // namespace

// For cases where the form must go without asking, such as its destructor.
void unloadSilently(Form& form) {
    if (!form.isLoaded()) return;
    finishUnload(form);
}

// Returns true when the form is unloaded, also if it was so already, and false when a handler
// cancelled. An MDI form asks all children with QueryUnload before it closes the first, so a
// refusal there leaves everything open.
bool unloadForm(Form& form, std::int16_t mode) {
    if (!form.isLoaded()) return true;
    std::int16_t cancel = 0;
    RuntimeAccess::queryUnload(form, cancel, mode);
    if (cancel != 0) return false;
    std::vector<Form*> children;
    if (form.isMDIForm()) {
        children = static_cast<MDIForm&>(form).children();
        for (Form* c : children) {
            std::int16_t cc = 0;
            RuntimeAccess::queryUnload(*c, cc, vbFormMDIForm);
            if (cc != 0) return false;
        }
        for (Form* c : children) {
            // One that an earlier child closed with itself has left the list,
            // and outside every handler it is deleted already.
            const std::vector<Form*> jetzt = static_cast<MDIForm&>(form).children();
            if (std::find(jetzt.begin(), jetzt.end(), c) == jetzt.end()) continue;
            std::int16_t cc = 0;
            RuntimeAccess::unload(*c, cc);
            // A refusal at this stage comes too late for children already closed: if the second of
            // three cancels, the first is gone while the other two and the MDI form stay.
            if (cc != 0) return false;
            finishUnload(*c);
        }
    }
    if (!form.isLoaded()) return true;  // a handler unloaded it already
    RuntimeAccess::unload(form, cancel);
    if (cancel != 0) return false;
    // The Unload handler may itself have unloaded the form; finishing twice would tear it down
    // again.
    if (!form.isLoaded()) return true;
    finishUnload(form);
    return true;
}

bool Unload(Form& form) { return unloadForm(form, vbFormCode); }

// ---------------------------------------------------------------- MDIForm
MDIForm::MDIForm(std::string name) : Form(std::move(name)) { setBackColor(vbApplicationWorkspace); }

// A copy in load order, so callers may close children while looping over it. Empty while the MDI
// form is not loaded.
std::vector<Form*> MDIForm::children() const {
    std::vector<Form*> out;
    if (!isLoaded()) return out;
    for (Form* f : state().forms)
        if (f->MDIChild()) out.push_back(f);
    return out;
}

// Null when the active form is not a loaded MDI child, for instance the MDI form itself or a
// dialog.
Form* MDIForm::ActiveForm() const {
    Form* a = state().activeForm;
    if (a && a->MDIChild() && a->isLoaded()) return a;
    return nullptr;
}

void MDIForm::Arrange(std::int16_t arrangement) {
    if (arrangement < vbCascade || arrangement > vbArrangeIcons) base::raiseError(5, "Arrange");
    lastArrange_ = arrangement;
    std::vector<Form*> list;
    // Tiling and cascading restore a maximised child first, as the system's
    // MDI arrangement does: a maximised window would cover the others.
    if (arrangement != vbArrangeIcons)
        for (Form* f : children())
            if (f->Visible() && f->WindowState() == vbMaximized) f->setWindowState(vbNormal);
    // Collected after the restoring above, so children just restored take part. Hidden and
    // minimised ones keep their place.
    for (Form* f : children())
        if (f->Visible() && f->WindowState() == vbNormal) list.push_back(f);
    double w = ScaleWidth(), h = ScaleHeight();
    auto n = static_cast<double>(list.size());
    if (!list.empty()) {
        switch (arrangement) {
        case vbCascade: {
            // Each child one caption lower and to the right, two thirds of the area.
            double step = (GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME)) * tppY();
            // The size shrinks so that the last child still ends at the edge, but not below two
            // thirds. For a width of 9000 and step 400, four children get 7800 and the last spans
            // 1200 to 9000; ten get 6000, and the last reaches past the edge to 9600.
            double cw = std::max(w * 2 / 3, w - step * (n - 1));
            double ch = std::max(h * 2 / 3, h - step * (n - 1));
            for (std::size_t i = 0; i < list.size(); ++i)
                list[i]->Move(step * static_cast<double>(i), step * static_cast<double>(i), cw, ch);
            break;
        }
        // Full-width strips stacked from the top: three children in a height of 6000 get 2000
        // each, at 0, 2000 and 4000.
        case vbTileHorizontal:
            for (std::size_t i = 0; i < list.size(); ++i)
                list[i]->Move(0, h / n * static_cast<double>(i), w, h / n);
            break;
        case vbTileVertical:
            for (std::size_t i = 0; i < list.size(); ++i)
                list[i]->Move(w / n * static_cast<double>(i), 0, w / n, h);
            break;
        case vbArrangeIcons: break;
        }
    }
    // Told in every case, even with no child to move; for vbArrangeIcons this call is the whole
    // arrangement.
    backend().arrange(*this, arrangement);
}

} // namespace forms
