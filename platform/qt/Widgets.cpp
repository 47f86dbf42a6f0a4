// The widget peers of forms and the standard controls, and the input filter
// that turns Qt's events into the runtime's classic event sequences.
//
// Keys: KeyDown runs first (form KeyPreview, menu shortcuts, control); a
// key it swallows never reaches the widget. The character then goes
// through KeyPress; swallowed it is dropped, replaced it is re-sent to the
// widget as the new character. Tab walks the runtime's TabIndex order;
// Enter presses the Default button and Esc the Cancel button.
#include "platform/qt/Widgets_p.h"

#include "platform/forms/Forms.h"
#include "platform/forms/Input.h"
#include "platform/gfx/Fonts.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/QtCanvas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPixmap>
#include <QIcon>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include "platform/qt/Clipboard_p.h"

#include <QMimeData>
#include <QUrl>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegion>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace qtbackend {

using namespace forms;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

std::map<std::string, PeerFactory>& factories() {
    static std::map<std::string, PeerFactory> f;
    return f;
}

// Caption with the runtime's access-key "&": Qt labels show it literally.
QString withoutMnemonic(const std::string& caption) {
    QString in = q(caption), out;
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += in[i];
    }
    return out;
}

std::int16_t shiftOf(Qt::KeyboardModifiers m) {
    std::int16_t s = 0;
    if (m & Qt::ShiftModifier) s |= vbShiftMask;
    if (m & Qt::ControlModifier) s |= vbCtrlMask;
    if (m & Qt::AltModifier) s |= vbAltMask;
    return s;
}

std::int16_t buttonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

std::int16_t buttonsOf(Qt::MouseButtons b) {
    std::int16_t out = 0;
    if (b & Qt::LeftButton) out |= vbLeftButton;
    if (b & Qt::RightButton) out |= vbRightButton;
    if (b & Qt::MiddleButton) out |= vbMiddleButton;
    return out;
}

// Qt key to the runtime's key code (virtual key); 0 when it has none.
std::int16_t virtualKey(const QKeyEvent* e) {
    int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<std::int16_t>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        if (e->modifiers() & Qt::KeypadModifier) return static_cast<std::int16_t>(vbKeyNumpad0 + (k - Qt::Key_0));
        return static_cast<std::int16_t>('0' + (k - Qt::Key_0));
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<std::int16_t>(vbKeyF1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Pause: return vbKeyPause;
    case Qt::Key_CapsLock: return vbKeyCapital;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_NumLock: return vbKeyNumlock;
    case Qt::Key_ScrollLock: return vbKeyScrollLock;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Period: return 190;
    case Qt::Key_Minus: return (e->modifiers() & Qt::KeypadModifier) ? vbKeySubtract : 189;
    case Qt::Key_Plus: return (e->modifiers() & Qt::KeypadModifier) ? vbKeyAdd : 187;
    case Qt::Key_Asterisk: return vbKeyMultiply;
    case Qt::Key_Slash: return vbKeyDivide;
    case Qt::Key_NumberSign: return 191;
    default: break;
    }
    if (!e->text().isEmpty()) return input::virtualKeyOf(static_cast<char32_t>(e->text().toUcs4().value(0)));
    return 0;
}

bool isCustom(Control* c) { return dynamic_cast<CustomControl*>(c) != nullptr; }

int noFocusForwarding = 0;  // the GUI thread's count of NoFocusForwarding scopes

} // namespace

NoFocusForwarding::NoFocusForwarding() { ++noFocusForwarding; }
NoFocusForwarding::~NoFocusForwarding() { --noFocusForwarding; }
bool NoFocusForwarding::active() { return noFocusForwarding > 0; }

int qtKeyOfVirtual(std::int16_t vk) {
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= vbKeyF1 && vk <= vbKeyF12) return Qt::Key_F1 + (vk - vbKeyF1);
    switch (vk) {
    case vbKeyBack: return Qt::Key_Backspace;
    case vbKeyTab: return Qt::Key_Tab;
    case vbKeyReturn: return Qt::Key_Return;
    case vbKeyEscape: return Qt::Key_Escape;
    case vbKeySpace: return Qt::Key_Space;
    case vbKeyPageUp: return Qt::Key_PageUp;
    case vbKeyPageDown: return Qt::Key_PageDown;
    case vbKeyLeft: return Qt::Key_Left;
    case vbKeyRight: return Qt::Key_Right;
    case vbKeyUp: return Qt::Key_Up;
    case vbKeyDown: return Qt::Key_Down;
    case vbKeyHome: return Qt::Key_Home;
    case vbKeyEnd: return Qt::Key_End;
    case vbKeyInsert: return Qt::Key_Insert;
    case vbKeyDelete: return Qt::Key_Delete;
    case vbKeyShift: return Qt::Key_Shift;
    case vbKeyControl: return Qt::Key_Control;
    case vbKeyMenu: return Qt::Key_Alt;
    default: return Qt::Key_unknown;
    }
}

namespace {

// ------------------------------------------------------------- the filter
class InputFilter : public QObject {
public:
    InputFilter(QWidget* w, Control& c) : QObject(w), widget_(w), control_(&c) {}
    void forget() { control_ = nullptr; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!control_) return false;
        switch (event->type()) {
        case QEvent::KeyPress: return keyPress(static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: {
            auto* e = static_cast<QKeyEvent*>(event);
            if (replaying_ || e->isAutoRepeat()) return false;
            std::int16_t vk = virtualKey(e);
            if (vk != 0 && vk != vbKeyTab) input::keyUp(*control_, vk, shiftOf(e->modifiers()));
            // Tab raises no KeyUp (the focus may have moved on it), but is
            // no longer held.
            if (vk == vbKeyTab) input::keyReleasedUnseen(vk);
            return false;
        }
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            QPoint p = local(watched, e->position().toPoint());
            input::mouseDown(*control_, buttonOf(e->button()), shiftOf(e->modifiers()), p.x(), p.y());
            return false;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            QPoint p = local(watched, e->position().toPoint());
            input::mouseMove(*control_, buttonsOf(e->buttons()), shiftOf(e->modifiers()), p.x(), p.y());
            return false;
        }
        case QEvent::Leave:
            input::mouseLeave(*control_);
            return false;
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            QPoint p = local(watched, e->position().toPoint());
            Control* c = control_;
            input::mouseUp(*c, buttonOf(e->button()), shiftOf(e->modifiers()), p.x(), p.y());
            // Kinds without a click signal raise Click here.
            if (control_ && e->button() == Qt::LeftButton && clickOnRelease(c) && widget_->rect().contains(p))
                input::click(*c);
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            if (!isCustom(control_)) input::dblClick(*control_);
            else {
                auto* e = static_cast<QMouseEvent*>(event);
                QPoint p = local(watched, e->position().toPoint());
                SendMessage(control_->hWnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x(), p.y()));
            }
            return false;
        }
        case QEvent::Wheel: {
            if (!isCustom(control_)) return false;
            auto* e = static_cast<QWheelEvent*>(event);
            QPoint p = local(watched, e->position().toPoint());
            input::mouseWheel(*control_, e->angleDelta().y(), shiftOf(e->modifiers()), p.x(), p.y());
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            if (control_->OLEDropMode() != 1) return false;
            auto* e = static_cast<QDropEvent*>(event);
            if (e->mimeData()->hasUrls() || e->mimeData()->hasText() || dragdata::hasRegistered(*e->mimeData()))
                e->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            if (control_->OLEDropMode() != 1) return false;
            auto* e = static_cast<QDropEvent*>(event);
            DataObject data;
            dragdata::fromMime(*e->mimeData(), data);
            std::int32_t effect = (e->dropAction() == Qt::MoveAction) ? vbDropEffectMove : vbDropEffectCopy;
            QPoint p = local(watched, e->position().toPoint());
            input::oleDragDrop(*control_, data, effect, buttonsOf(e->buttons()), shiftOf(e->modifiers()), p.x(), p.y());
            if (effect == vbDropEffectNone) e->ignore(); else e->acceptProposedAction();
            return true;
        }
        case QEvent::FocusIn: {
            if (NoFocusForwarding::active()) return false;
            Control* c = control_;
            Form& f = c->form();
            Control* before = f.ActiveControl();
            if (!input::focusTo(*c) && before) {
                // Validate refused: the focus goes back.
                QPointer<QWidget> back = before->peer() ? static_cast<Peer*>(before->peer())->widget() : nullptr;
                QTimer::singleShot(0, [back] {
                    if (back) back->setFocus(Qt::OtherFocusReason);
                });
            }
            return false;
        }
        default: return false;
        }
    }

private:
    QPoint local(QObject* watched, QPoint p) const {
        auto* w = qobject_cast<QWidget*>(watched);
        return (w && w != widget_) ? w->mapTo(widget_, p) : p;
    }

    static bool clickOnRelease(Control* c) {
        return !dynamic_cast<CommandButton*>(c) && !dynamic_cast<CheckBox*>(c) && !dynamic_cast<OptionButton*>(c) &&
               !dynamic_cast<ListControl*>(c) && !isCustom(c) && !dynamic_cast<ScrollBar*>(c);
    }

    bool keyPress(QKeyEvent* e) {
        if (replaying_) return false;
        Control* c = control_;
        Form& form = c->form();
        std::int16_t vk = virtualKey(e);
        std::int16_t shift = shiftOf(e->modifiers());
        // A press that is no auto-repeat: a key still held in the runtime was
        // released where none of our widgets saw it (the release of the keys
        // that opened a modal window reaches the window it blocks).
        if (vk != 0 && !e->isAutoRepeat()) input::keyReleasedUnseen(vk);
        auto* custom = dynamic_cast<CustomControl*>(c);
        if (vk == vbKeyTab && !(custom && custom->wantsTab()) && !(shift & vbCtrlMask)) {
            // The key-down handlers see Tab first (a grid's cell editor moves
            // to the next cell on it); a Tab they leave moves the focus.
            const bool back = (shift & vbShiftMask) != 0 || e->key() == Qt::Key_Backtab;
            const std::int16_t kc = input::keyDown(*c, vk, back ? static_cast<std::int16_t>(shift | vbShiftMask) : shift);
            if (!control_ || kc == 0 || programEnded() || !form.isLoaded()) return true;
            input::tabNext(form, back);
            return true;
        }
        std::int16_t kc = vk;
        if (vk != 0) {
            kc = input::keyDown(*c, vk, shift);
            if (!control_) return true;
            if (kc == 0) return true;  // swallowed: the widget never sees it
        }
        // A character key with Alt is a menu's key: the menus and buttons
        // took theirs as shortcuts before it came here, and one that nobody
        // takes types nothing (the classic windowing system sends it as a
        // system key, never as a character). Ctrl+Alt stays a character:
        // AltGr arrives so on some keyboards.
        if ((shift & vbAltMask) && !(shift & vbCtrlMask) && kc == vk) {
            const QString t = e->text();
            if (!t.isEmpty() && (t.at(0).isPrint() || vk == vbKeyBack)) return true;
        }
        // The character this key types.
        std::int16_t ascii = 0;
        char32_t typed = 0;
        QString text = e->text();
        if ((shift & vbCtrlMask) && vk >= 'A' && vk <= 'Z')
            ascii = static_cast<std::int16_t>(vk - 'A' + 1);
        else if (!text.isEmpty()) {
            typed = static_cast<char32_t>(text.toUcs4().value(0));
            // Delete sends DEL (0x7F) as its text on X11 and in QTest, and
            // other keys may send C1 controls: they type nothing (Delete does
            // its work as a key), so no invisible character reaches a field.
            if (input::isInvisibleControl(typed)) typed = 0;
            ascii = typed != 0 ? input::keyAsciiOf(typed) : 0;
        }
        if (vk == vbKeyReturn) ascii = 13;
        if (vk == vbKeyEscape) ascii = 27;
        if (vk == vbKeyBack) ascii = 8;
        std::int16_t out = ascii;
        if (ascii != 0) {
            out = typed >= 32 ? input::keyPress(*c, ascii, typed) : input::keyPress(*c, ascii);
            if (!control_) return true;
            if (out == 0) return true;  // swallowed
        }
        // The form's default and cancel buttons take Enter and Escape that
        // reached no button.
        auto pressDefault = [&form] {
            for (Control* x : form.Controls())
                if (auto* b = dynamic_cast<CommandButton*>(x); b && b->Default() && b->isFocusable()) {
                    if (input::focusTo(*b)) {
                        if (b->peer()) static_cast<Peer*>(b->peer())->widget()->setFocus();
                        input::click(*b);
                    }
                    return true;
                }
            return false;
        };
        auto pressCancel = [&form] {
            for (Control* x : form.Controls())
                if (auto* b = dynamic_cast<CommandButton*>(x); b && b->Cancel() && b->Visible() && b->Enabled()) {
                    input::click(*b);
                    return true;
                }
            return false;
        };
        if (custom) {
            // Custom controls got the key as messages; Enter that the control
            // does not take for itself (a list) goes on to the default button.
            if (ascii == 13 && !custom->wantsReturn()) pressDefault();
            return true;
        }
        if (out != ascii && out >= 32) {
            // Replaced: the widget types the new character instead.
            QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, q(input::textOfKeyAscii(out)));
            replaying_ = true;
            QCoreApplication::sendEvent(widget_->focusProxy() ? widget_->focusProxy() : widget_, &replaced);
            replaying_ = false;
            return true;
        }
        if (kc == vbKeyReturn && !(dynamic_cast<TextBox*>(c) && static_cast<TextBox*>(c)->MultiLine())) {
            if (dynamic_cast<CommandButton*>(c)) {
                input::click(*c);
                return true;
            }
            if (pressDefault()) return true;
        }
        if (kc == vbKeyEscape && pressCancel()) return true;
        if (kc != vk && kc != 0) {
            // KeyDown changed the key code: the widget gets the new key.
            QKeyEvent changedKey(QEvent::KeyPress, qtKeyOfVirtual(kc), e->modifiers(), QString());
            replaying_ = true;
            QCoreApplication::sendEvent(widget_->focusProxy() ? widget_->focusProxy() : widget_, &changedKey);
            replaying_ = false;
            return true;
        }
        return false;
    }

    QWidget* widget_;
    Control* control_;
    bool replaying_ = false;
};

// ------------------------------------------------------------------ peers
class WidgetPeer : public Peer {
public:
    WidgetPeer(Component& m, QWidget* w) : Peer(m), w_(w) {}
    ~WidgetPeer() override {
        *alive = false;
        // The widget outlives the model until its deleteLater runs: nothing
        // it emits may reach the model any more.
        for (auto& c : connections) QObject::disconnect(c);
    }
    QWidget* widget() override { return w_; }
    std::vector<InputFilter*> filters;
    std::vector<QMetaObject::Connection> connections;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool syncing = false;

protected:
    QPointer<QWidget> w_;
};

template <class... A>
void link(WidgetPeer* peer, A&&... args) {
    peer->connections.push_back(QObject::connect(std::forward<A>(args)...));
}

void watch(WidgetPeer* peer, QWidget* w, Control& c) {
    auto* f = new InputFilter(w, c);
    w->installEventFilter(f);
    peer->filters.push_back(f);
}

// Blocks the widget's signals while the model is copied into it.
struct SyncGuard {
    SyncGuard(WidgetPeer& p, QWidget* w) : peer(p), blocker(w) { peer.syncing = true; }
    ~SyncGuard() { peer.syncing = false; }
    WidgetPeer& peer;
    QSignalBlocker blocker;
};

// A canvas widget: custom controls, picture boxes, shapes and lines paint
// here; the caret is drawn on top.
class CanvasWidget : public QFrame {
public:
    CanvasWidget(Component& model, QWidget* parent) : QFrame(parent), model_(model) {}
    std::function<void(QPainter&)> background;
    bool paintsThroughRuntime = true;
    std::weak_ptr<bool> alive;  // the peer's: false once the model is gone

protected:
    void paintEvent(QPaintEvent* e) override {
        auto a = alive.lock();
        if (!a || !*a) return;
        QFrame::paintEvent(e);
        QPainter p(this);
        if (background) background(p);
        if (paintsThroughRuntime && model_.hWnd() != 0) {
            gfx::DeviceCaps caps;
            caps.kind = gfx::DeviceKind::Screen;
            caps.width = caps.physicalWidth = width();
            caps.height = caps.physicalHeight = height();
            auto canvas = gfx::createQtCanvas(p, caps);
            QRect r = e->rect();
            input::paint(model_, *canvas, PixelRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        }
        const CaretState& c = caret();
        if (c.visible() && c.owner == model_.hWnd()) {
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.fillRect(QRect(c.x, c.y, std::max(1, c.width), std::max(1, c.height)), Qt::white);
        }
    }

private:
    Component& model_;
};

class FormWidget;

class FormPeer : public WidgetPeer {
public:
    FormPeer(Form& f);
    ~FormPeer() override;
    QWidget* childArea() override { return client_; }
    QWidget* top() { return sub_ ? static_cast<QWidget*>(sub_.data()) : w_.data(); }
    void sync(Prop p) override;
    // leaving: an MDI child going away, whose menus the MDI form's bar drops.
    void rebuildMenus(const Form* leaving = nullptr);
    void scheduleMenus() {
        if (menuPending_) return;
        menuPending_ = true;
        std::weak_ptr<bool> alive = this->alive;
        QTimer::singleShot(0, [this, alive] {
            auto a = alive.lock();
            if (!a || !*a) return;
            menuPending_ = false;
            rebuildMenus();
        });
    }
    QMdiArea* mdiArea() { return mdi_; }
    // A maximised MDI child's model takes the size Qt gave the child.
    void syncMaximisedSize();
    Form& form() { return static_cast<Form&>(model()); }
    // Height of the menu bar in the form's window, in pixels.
    int menuRow() const { return bar_ ? GetSystemMetrics(SM_CYMENU) : 0; }
    bool syncingGeometry = false;
    bool syncPending_ = false;

private:
    void fill(QMenu* into, Menu& m);
    void placeClient();
    void setForeignOwner(QWidget* t, std::uint32_t ownerId);
    static Qt::WindowFlags ownerDialogFlags(Qt::WindowFlags flags);
    FormPeer* mdiParentPeer();
    Form* menuSource(const Form* leaving);
    const Form* shownMenus_ = nullptr;  // whose menus the bar shows
    QWidget* client_ = nullptr;
    QMenuBar* bar_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QPointer<QMdiSubWindow> sub_;
    bool menuPending_ = false;
    bool placed_ = false;  // the first show has placed the window
    std::unique_ptr<QWindow> foreignOwner_;  // another process's window this one is shown for
    bool framed_ = false;  // the window's flags were set from the model
    Qt::WindowFlags frameFlags_;  // as asked for then
    bool dialogForOwner_ = false;  // a plain window made a dialog for its foreign owner
    void placeAtStartUp();
};

// The form that is active when the window of form becomes the active
// window: for the MDI main window its active child, as in the classic MDI
// (a dialog closing over a child gives the activation back to the main
// window, and the child in front stays the active form).
Form& activeChildOr(Form& form) {
    auto* peer = dynamic_cast<FormPeer*>(static_cast<Peer*>(form.peer()));
    QMdiArea* area = peer ? peer->mdiArea() : nullptr;
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    if (!sub || !sub->isVisible() || !sub->widget()) return form;
    auto* child = dynamic_cast<Form*>(fromHandle(sub->widget()->property("custraHwnd").toInt()));
    return child && child->isLoaded() && child->Visible() ? *child : form;
}

class FormWidget : public QWidget {
public:
    explicit FormWidget(FormPeer& p) : peer_(&p) {}
    void forget() { peer_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (peer_) input::closeRequested(peer_->form(), vbFormControlMenu);
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (!peer_ || peer_->syncingGeometry) return;
        const int menu = peer_->form().menuBarInWindow() ? GetSystemMetrics(SM_CYMENU) : 0;
        input::resized(peer_->form(), width(), std::max(0, height() - menu));
    }
    // Where the window system puts a top-level window (placement, a move by
    // the user, maximising) is where the model has it: code that centres a
    // dialog over it or stores its place reads Left and Top. A move to where
    // the model put it (Qt places the client or the frame there, depending
    // on whether the frame is known yet) changes nothing.
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        if (!peer_ || peer_->syncingGeometry || !isWindow() || !peer_->form().isLoaded()) return;
        Form& f = peer_->form();
        const QPoint model(pxX(f.Left()), pxY(f.Top()));
        if (pos() == model || e->pos() == model) return;
        input::moved(f, x(), y());
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (peer_ && e->type() == QEvent::ActivationChange && isActiveWindow() && !peer_->form().MDIChild())
            input::activated(activeChildOr(peer_->form()));
    }
    void paintEvent(QPaintEvent*) override {}

private:
    FormPeer* peer_;
};

// The client area of a form: paints Form_Paint.
class ClientWidget : public QWidget {
public:
    ClientWidget(Form& f, QWidget* parent) : QWidget(parent), form_(f) { setAutoFillBackground(true); }
    std::weak_ptr<bool> alive;

protected:
    void paintEvent(QPaintEvent* e) override {
        auto a = alive.lock();
        if (!a || !*a) return;
        QPainter p(this);
        if (form_.hWnd() == 0) return;
        gfx::DeviceCaps caps;
        caps.width = caps.physicalWidth = width();
        caps.height = caps.physicalHeight = height();
        auto canvas = gfx::createQtCanvas(p, caps);
        QRect r = e->rect();
        input::paint(form_, *canvas, PixelRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }

private:
    Form& form_;
};

// Maximising or restoring an MDI child by its title-bar buttons reaches the
// model's WindowState (which fires the form's Resize).
class SubWindowStateWatch : public QObject {
public:
    SubWindowStateWatch(FormPeer& peer, QObject* parent) : QObject(parent), alive_(peer.alive), peer_(peer) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::WindowStateChange || pending_) return false;
        // Qt passes through intermediate states while it maximises: the
        // model learns the state the window has once the changes settled.
        pending_ = true;
        auto* sub = static_cast<QWidget*>(o);
        QTimer::singleShot(0, this, [this, sub] {
            pending_ = false;
            auto a = alive_.lock();
            if (!a || !*a || !peer_.form().isLoaded() || !sub->isVisible()) return;
            std::int16_t now = sub->isMaximized() ? vbMaximized : sub->isMinimized() ? vbMinimized : vbNormal;
            // Maximised children share that state, as in the classic MDI:
            // Qt restores a maximised child when another one is maximised
            // over it, while the user restores only the one maximised child
            // Qt shows. A covered child keeps its state and is maximised
            // again when it comes forward (see the MDI area's activation).
            if (now == vbNormal && peer_.form().WindowState() == vbMaximized)
                if (auto* s = qobject_cast<QMdiSubWindow*>(sub); s && s->mdiArea())
                    for (QMdiSubWindow* other : s->mdiArea()->subWindowList())
                        if (other != s && other->isVisible() && other->isMaximized()) return;
            if (peer_.form().WindowState() != now) peer_.form().setWindowState(now);
        });
        return false;
    }

private:
    std::weak_ptr<bool> alive_;
    FormPeer& peer_;
    bool pending_ = false;
};

// A press on an MDI child's frame counts where it lands. Qt's frame knows
// which title-bar button is under the mouse only from a mouse move over it,
// so a click on a close button that came up under a resting pointer (the
// window closed there gave way to this one) did nothing but activate.
class SubWindowPressWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress) return false;
        auto* press = static_cast<QMouseEvent*>(e);
        if (press->button() != Qt::LeftButton) return false;
        QMouseEvent move(QEvent::MouseMove, press->position(), press->scenePosition(), press->globalPosition(),
                         Qt::NoButton, Qt::NoButton, press->modifiers());
        QApplication::sendEvent(o, &move);
        return false;
    }
};

// Ctrl+F4 closes an MDI child on every platform, as the classic MDI has
// it: the frame's own close command takes the platform's close keys, which
// on X11 are Ctrl+W alone.
void closesByCtrlF4(QMdiSubWindow* sub) {
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    const QList<QKeySequence> close = QKeySequence::keyBindings(QKeySequence::Close);
    if (!sub->systemMenu()) return;
    for (QAction* a : sub->systemMenu()->actions()) {
        if (close.isEmpty() || a->shortcuts() != close || close.contains(ctrlF4)) continue;
        QList<QKeySequence> keys = close;
        keys.prepend(ctrlF4);
        a->setShortcuts(keys);
    }
}

// Hides an MDI child's frame. When it was the active child, the child
// used last before it comes forward, as the classic MDI does when a child
// closes; Qt would leave no child active.
void hideSubWindow(QMdiSubWindow* sub) {
    QMdiArea* area = sub->mdiArea();
    const bool wasActive = area && area->activeSubWindow() == sub;
    sub->hide();
    if (!wasActive) return;
    const auto order = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (*it != sub && (*it)->isVisible()) {
            area->setActiveSubWindow(*it);
            return;
        }
}

FormPeer::FormPeer(Form& f) : WidgetPeer(f, nullptr) {
    auto* w = new FormWidget(*this);
    w_ = w;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* client = new ClientWidget(f, w);
    client->alive = alive;
    client_ = client;
    if (f.isMDIForm()) {
        mdi_ = new QMdiArea(client_);
        mdi_->setBackground(QBrush(toQColor(f.BackColor())));
        // Qt activates a child while it is still showing (and maximising)
        // it; Form_Activate may run DoEvents or move the focus, which then
        // catches the window in a passing state and leaves it there. The
        // activation reaches the form once Qt has finished.
        link(this, mdi_, &QMdiArea::subWindowActivated, [this](QMdiSubWindow* s) {
            // The current child's menus take the menu bar.
            scheduleMenus();
            if (!s || !s->widget()) return;
            // A maximised child that another one covered comes back
            // maximised at once, before its state reaches the model.
            if (auto* child = dynamic_cast<Form*>(fromHandle(s->widget()->property("custraHwnd").toInt())))
                if (child->isLoaded() && child->WindowState() == vbMaximized && !s->isMaximized() && s->isVisible())
                    s->showMaximized();
            QTimer::singleShot(0, s, [s] {
                if (!s->widget()) return;
                // An activation that a newer one overtook is stale: the newer
                // one reaches its own form.
                QMdiSubWindow* active = s->mdiArea() ? s->mdiArea()->activeSubWindow() : nullptr;
                if (active && active != s) return;
                if (auto* child = dynamic_cast<Form*>(fromHandle(s->widget()->property("custraHwnd").toInt())))
                    if (child->isLoaded()) input::activated(*child);
            });
        });
    }
    w->setProperty("custraHwnd", f.hWnd());
    client_->setProperty("custraHwnd", f.hWnd());
    if (MDIForm* parent = f.mdiParent()) {
        auto* pp = static_cast<FormPeer*>(ensurePeer(*parent));
        if (pp && pp->mdiArea()) {
            sub_ = pp->mdiArea()->addSubWindow(w);
            sub_->setAttribute(Qt::WA_DeleteOnClose, false);
            closesByCtrlF4(sub_);
            sub_->installEventFilter(new SubWindowStateWatch(*this, sub_));
            sub_->installEventFilter(new SubWindowPressWatch(sub_));
            sub_->hide();
        }
    }
    rebuildMenus();
}

FormPeer::~FormPeer() {
    if (auto* fw = dynamic_cast<FormWidget*>(w_.data())) fw->forget();
    if (sub_) {
        hideSubWindow(sub_);
        sub_->deleteLater();
        // The MDI form's bar must not keep the menus of a child that is gone.
        if (FormPeer* pp = mdiParentPeer(); pp && pp->shownMenus_ == &form()) pp->rebuildMenus(&form());
    }
}

// A window shown for another process's window is transient for it (the
// X11 way of an owned window): the window manager stacks it above that
// window and lets it take the focus, though the user's last click went to
// the other process. The hint is set before the window is mapped, since the
// window manager reads it then. Platforms without foreign windows skip it.
//
// The window system hears of the owner only from a dialog-type window (Qt
// writes WM_TRANSIENT_FOR for dialogs and tool windows, never for a plain
// one): a plain window (a sizable search) is shown for the owner as a
// dialog with its frame's buttons, and becomes a plain one again when it
// is shown for no one.
void FormPeer::setForeignOwner(QWidget* t, std::uint32_t ownerId) {
    if (foreignOwner_ && foreignOwner_->winId() == ownerId) return;
    QWindow* h = t->windowHandle();
    if (foreignOwner_ && h && h->transientParent() == foreignOwner_.get()) h->setTransientParent(nullptr);
    foreignOwner_.reset();
    const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
    if (dialogForOwner_ && (ownerId == 0 || !xcb)) {
        dialogForOwner_ = false;
        const bool shown = t->isVisible();
        t->setWindowFlags(framed_ ? frameFlags_ : Qt::WindowFlags(Qt::Window));
        if (shown) t->show();
    }
    if (ownerId == 0 || !xcb) return;
    if (t->windowType() == Qt::Window) {
        // Before the window is made: a new type makes Qt make it anew.
        const bool shown = t->isVisible();
        t->setWindowFlags(ownerDialogFlags(t->windowFlags()));
        dialogForOwner_ = true;
        if (shown) t->show();
    }
    t->winId();
    foreignOwner_.reset(QWindow::fromWinId(static_cast<WId>(ownerId)));
    if (foreignOwner_ && t->windowHandle()) t->windowHandle()->setTransientParent(foreignOwner_.get());
}

// A plain window's flags as a dialog with the frame buttons of a plain one;
// other kinds as they are.
Qt::WindowFlags FormPeer::ownerDialogFlags(Qt::WindowFlags flags) {
    if ((flags & Qt::WindowType_Mask) != Qt::Window) return flags;
    return (flags & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
}

FormPeer* FormPeer::mdiParentPeer() {
    MDIForm* parent = form().mdiParent();
    return parent && sub_ ? dynamic_cast<FormPeer*>(static_cast<Peer*>(parent->peer())) : nullptr;
}

// The form whose menus an MDI form's bar shows: the current child when its
// menus go to the MDI form's bar, else the MDI form itself.
Form* FormPeer::menuSource(const Form* leaving) {
    Form& f = form();
    QMdiSubWindow* sub = mdi_ ? mdi_->currentSubWindow() : nullptr;
    if (!sub || !sub->isVisible() || !sub->widget()) return &f;
    auto* child = dynamic_cast<Form*>(fromHandle(sub->widget()->property("custraHwnd").toInt()));
    if (!child || child == leaving || !child->isLoaded() || !child->hasMenuBar() || child->menuBarInWindow()) return &f;
    return child;
}

void FormPeer::fill(QMenu* into, Menu& m) {
    for (Menu* item : m.items()) {
        if (!item->Visible()) continue;
        if (item->isSeparator()) {
            into->addSeparator();
            continue;
        }
        if (!item->items().empty()) {
            QMenu* sub = into->addMenu(menuCaption(item->Caption()));
            sub->setEnabled(item->Enabled());
            link(this, sub, &QMenu::aboutToShow, [item] { input::menuChosen(*item); });
            fill(sub, *item);
            continue;
        }
        QString text = menuCaption(item->Caption());
        if (item->ShortcutKey() != 0) text += "\t" + q(item->shortcutText());
        QAction* a = into->addAction(text);
        a->setEnabled(item->Enabled());
        a->setCheckable(item->Checked());
        a->setChecked(item->Checked());
        link(this, a, &QAction::triggered, [item] { input::menuChosen(*item); });
    }
}

void FormPeer::rebuildMenus(const Form* leaving) {
    Form& f = form();
    // A child's menus that go to the MDI form's bar show there.
    if (FormPeer* pp = mdiParentPeer()) pp->scheduleMenus();
    if (!f.menuBarInWindow()) {
        shownMenus_ = nullptr;
        if (bar_) {
            bar_->deleteLater();
            bar_ = nullptr;
            placeClient();
        }
        return;
    }
    Form* source = menuSource(leaving);
    shownMenus_ = source;
    if (!bar_) bar_ = new QMenuBar(w_);
    bar_->clear();
    for (Menu* m : source->menus()) {
        if (m->parentMenu() || !m->Visible()) continue;
        if (m->items().empty()) {
            QAction* a = bar_->addAction(q(m->Caption()));
            a->setEnabled(m->Enabled());
            link(this, a, &QAction::triggered, [m] { input::menuChosen(*m); });
            continue;
        }
        QMenu* menu = bar_->addMenu(q(m->Caption()));
        menu->setEnabled(m->Enabled());
        link(this, menu, &QMenu::aboutToShow, [m] { input::menuChosen(*m); });
        fill(menu, *m);
    }
    bar_->show();
    placeClient();
}

void FormPeer::syncMaximisedSize() {
    if (syncPending_) return;
    syncPending_ = true;
    std::weak_ptr<bool> alive = this->alive;
    QTimer::singleShot(0, w_, [this, alive] {
        auto a = alive.lock();
        if (!a || !*a) return;
        syncPending_ = false;
        Form& f = form();
        if (!sub_ || !sub_->isMaximized() || !f.isLoaded()) return;
        const int w = w_->width(), h = std::max(0, w_->height() - menuRow());
        if (w != pxX(f.Width() - 2 * f.frameWidth()) || h != pxY(f.Height() - f.captionHeight() - f.frameWidth()))
            input::resized(f, w, h);
    });
}

void FormPeer::placeClient() {
    Form& f = form();
    int menu = menuRow();
    int cw = pxX(f.Width() - 2 * f.frameWidth());
    int ch = pxY(f.Height() - f.captionHeight() - f.frameWidth());
    cw = std::max(0, cw);
    ch = std::max(0, ch);
    if (bar_) bar_->setGeometry(0, 0, cw, menu);
    client_->setGeometry(0, menu, cw, ch);
    if (mdi_) {
        // The MDI area is what the docked bars leave free.
        double left = 0, top = 0, right = f.Width() - 2 * f.frameWidth(),
               bottom = f.Height() - f.captionHeight() - f.frameWidth();
        for (Control* p : f.Controls()) {
            if (!p->Visible() || p->Container()) continue;
            if (p->dockedAlign() == vbAlignTop) top = std::max(top, p->Top() + p->Height());
            if (p->dockedAlign() == vbAlignBottom) bottom = std::min(bottom, p->Top());
            if (p->dockedAlign() == vbAlignLeft) left = std::max(left, p->Left() + p->Width());
            if (p->dockedAlign() == vbAlignRight) right = std::min(right, p->Left());
        }
        mdi_->setGeometry(pxX(left), pxY(top), std::max(0, pxX(right - left)), std::max(0, pxY(bottom - top)));
        mdi_->lower();
    }
    syncingGeometry = true;
    if (sub_ && (sub_->isMaximized() || sub_->isMinimized())) {
        // A maximised child fills the MDI area, which sizes it (and the
        // model follows its resize events); moving it would restore it.
        // The model sizes a maximised child from the MDI area alone, but Qt
        // keeps the child's title bar: the model learns the size it really
        // has, or its lower and right edges would lie out of sight.
        if (sub_->isMaximized()) syncMaximisedSize();
    } else if (sub_) {
        w_->resize(cw, ch + menu);
        sub_->move(pxX(f.Left()), pxY(f.Top()));
        // The child's frame and title bar come on top of its client area, so
        // that the client is as large as the form's model says.
        sub_->resize(QSize(cw, ch + menu).grownBy(sub_->contentsMargins()));
    } else if (w_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        // A maximised or minimised window keeps the size the window system
        // gave it; moving it would restore it.
    } else {
        w_->move(pxX(f.Left()), pxY(f.Top()));
        bool fixed = f.BorderStyle() == vbFixedSingle || f.BorderStyle() == vbFixedDialog ||
                     f.BorderStyle() == vbFixedToolWindow;
        if (fixed)
            w_->setFixedSize(cw, ch + menu);
        else {
            w_->setMinimumSize(0, 0);
            w_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            w_->resize(cw, ch + menu);
        }
    }
    syncingGeometry = false;
}

// Centres a top-level form at its first show: over its owner (or the main
// window, or the active form) for vbStartUpOwner, on the screen for
// vbStartUpScreen. A form left at the window system's default place and
// never moved (Left and Top 0) would open at the screen's corner: it is
// placed as vbStartUpOwner, over its owner or, with none, on the screen.
// The model's Left and Top take the position.
void FormPeer::placeAtStartUp() {
    Form& f = form();
    std::int16_t mode = f.StartUpPosition();
    if (mode == vbStartUpWindowsDefault && !f.isMDIForm() && f.Left() == 0 && f.Top() == 0) mode = vbStartUpOwner;
    if (mode != vbStartUpOwner && mode != vbStartUpScreen) return;
    QRect area;
    if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    if (mode == vbStartUpOwner) {
        Form* owner = f.owner();
        if (!owner) owner = f.mdiParent();
        if (!owner)
            for (Form* other : Forms())
                if (other->isMDIForm()) owner = other;
        if (owner && owner != &f && owner->isLoaded() && owner->Visible()) {
            if (auto* op = static_cast<FormPeer*>(owner->peer()))
                if (QWidget* ot = op->top(); ot && ot->isVisible()) area = ot->frameGeometry();
        }
    }
    if (area.isEmpty()) return;
    double tx = Screen().TwipsPerPixelX(), ty = Screen().TwipsPerPixelY();
    double left = (area.x() + (area.width() - f.Width() / tx) / 2) * tx;
    double top = (area.y() + (area.height() - f.Height() / ty) / 2) * ty;
    // Never above or left of the screen, where the caption could not be reached.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect scr = s->availableGeometry();
        left = std::max(left, scr.x() * tx);
        top = std::max(top, scr.y() * ty);
    }
    f.Move(std::round(left / tx) * tx, std::round(top / ty) * ty, f.Width(), f.Height());
}

void FormPeer::sync(Prop p) {
    Form& f = form();
    QWidget* t = top();
    switch (p) {
    case Prop::Caption: t->setWindowTitle(q(f.Caption())); break;
    case Prop::Geometry: placeClient(); break;
    case Prop::Visible:
        if (f.Visible()) {
            if (!sub_ && !placed_) placeAtStartUp();
            placed_ = true;
            placeClient();
            t->setWindowTitle(q(f.Caption()));
            if (sub_) w_->show();  // a child shown after its frame would restore it
            if (!sub_) setForeignOwner(t, f.ForeignOwner());
            if (f.WindowState() == vbMaximized)
                t->showMaximized();
            else if (f.WindowState() == vbMinimized)
                t->showMinimized();
            else
                t->show();
            // A window shown over a modal owner belongs to it, so the
            // owner's modality leaves it usable.
            if (!sub_ && f.owner() && f.owner()->isModal())
                if (auto* op = static_cast<FormPeer*>(f.owner()->peer()))
                    if (QWidget* ot = op->top(); ot && ot != t && ot->windowHandle() && t->windowHandle())
                        t->windowHandle()->setTransientParent(ot->windowHandle());
        } else if (sub_) {
            hideSubWindow(sub_);
            if (FormPeer* pp = mdiParentPeer()) pp->scheduleMenus();
        } else {
            t->hide();
        }
        break;
    case Prop::Enabled: t->setEnabled(f.Enabled()); break;
    case Prop::Colors: {
        QPalette pal = client_->palette();
        pal.setColor(QPalette::Window, toQColor(f.BackColor()));
        // Disabled controls on the form keep the style's greyed text.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            pal.setColor(g, QPalette::WindowText, toQColor(f.ForeColor()));
        client_->setPalette(pal);
        if (mdi_) mdi_->setBackground(QBrush(toQColor(f.BackColor())));
        break;
    }
    case Prop::Font: client_->setFont(toQFont(f.font())); break;
    case Prop::MousePointer: client_->setCursor(cursorOf(f.MousePointer())); break;
    case Prop::State: {
        Qt::WindowFlags flags = Qt::Window;
        switch (f.BorderStyle()) {
        case vbBSNone: flags |= Qt::FramelessWindowHint; break;
        case vbFixedDialog: flags = Qt::Dialog; break;
        case vbFixedToolWindow:
        case vbSizableToolWindow: flags = Qt::Tool; break;
        default: break;
        }
        if (f.TopMost()) flags |= Qt::WindowStaysOnTopHint;
        // Qt adds the default hints to what it is given: compared is what
        // was asked for last.
        if (!sub_ && (!framed_ || flags != frameFlags_)) {
            const bool onlyTopMost = framed_ && (flags ^ frameFlags_) == Qt::WindowStaysOnTopHint;
            framed_ = true;
            frameFlags_ = flags;
            if (onlyTopMost && t->isVisible() && t->windowHandle()) {
                // Only top-most changes on a shown window: the window system
                // is told in place. QWidget::setWindowFlags would unmap the
                // window and map it again, and the window manager takes a
                // window mapped anew as one the user just opened: it puts it
                // on top and gives it the focus, in front of a dialog another
                // process has just shown for it (the editor over the client's
                // address search).
                Qt::WindowFlags now = t->windowFlags();
                now.setFlag(Qt::WindowStaysOnTopHint, f.TopMost());
                t->overrideWindowFlags(now);
                t->windowHandle()->setFlags(now);
            } else {
                bool vis = t->isVisible();
                t->setWindowFlags(dialogForOwner_ ? ownerDialogFlags(flags) : flags);
                // New flags may have made the window anew: its owner again.
                if (foreignOwner_ && t->windowHandle()) t->windowHandle()->setTransientParent(foreignOwner_.get());
                if (vis) t->show();
            }
        }
        if (t->isVisible()) {
            if (f.WindowState() == vbMaximized) t->showMaximized();
            if (f.WindowState() == vbMinimized) t->showMinimized();
            if (f.WindowState() == vbNormal) t->showNormal();
        }
        placeClient();
        break;
    }
    case Prop::ZOrder:
        // A form shown again comes to the front: an MDI child becomes the
        // active child, a window the active window.
        if (!t->isVisible()) break;
        if (sub_) {
            if (sub_->mdiArea()) sub_->mdiArea()->setActiveSubWindow(sub_);
        } else {
            t->raise();
            t->activateWindow();
        }
        break;
    case Prop::Repaint: client_->update(); break;
    case Prop::Picture: t->setWindowIcon(f.Icon().empty() ? QIcon() : QIcon(q(f.Icon()))); break;
    default: break;
    }
}

// The standard peer: one widget, the kind's own sync in a function.
class ControlPeer : public WidgetPeer {
public:
    ControlPeer(Control& c, QWidget* w, std::function<void(ControlPeer&, Prop)> kindSync)
        : WidgetPeer(c, w), kindSync_(std::move(kindSync)) {}
    void sync(Prop p) override {
        if (kindSync_ && w_) {
            SyncGuard g(*this, w_);
            kindSync_(*this, p);
        }
    }
    Control& control() { return static_cast<Control&>(model()); }
    QWidget* area = nullptr;  // children's parent, when not the widget itself
    QWidget* childArea() override { return area ? area : w_.data(); }

private:
    std::function<void(ControlPeer&, Prop)> kindSync_;
};

// A peer without a widget (timers, menus, common dialogs).
class NullPeer : public Peer {
public:
    using Peer::Peer;
    QWidget* widget() override { return nullptr; }
    void sync(Prop p) override {
        if (auto* m = dynamic_cast<Menu*>(&model())) {
            if (auto* fp = static_cast<FormPeer*>(m->form().peer())) fp->scheduleMenus();
        }
    }
};

QWidget* parentArea(Control& c) {
    if (Control* k = c.Container()) {
        if (auto* p = static_cast<Peer*>(ensurePeer(*k))) return p->childArea();
    }
    auto* fp = static_cast<Peer*>(ensurePeer(c.form()));
    return fp->childArea();
}

QPixmap loadPicture(const std::string& path) {
    QPixmap pm;
    if (!path.empty()) pm.load(q(path));
    return pm;
}

Peer* makeControlPeer(Control& c) {
    QWidget* parent = parentArea(c);
    // Registered kinds first: other folders add their controls this way.
    auto it = factories().find(std::string(c.TypeName()));
    if (it != factories().end()) return it->second(c, parent);

    if (dynamic_cast<Timer*>(&c) || dynamic_cast<Menu*>(&c) || dynamic_cast<CommonDialog*>(&c)) return new NullPeer(c);

    if (auto* cc = dynamic_cast<CustomControl*>(&c)) {
        auto* w = new CanvasWidget(c, parent);
        w->setFocusPolicy(cc->canFocus() ? Qt::StrongFocus : Qt::NoFocus);
        w->setMouseTracking(true);
        w->setAutoFillBackground(true);
        // A shaped control shows only inside its shape.
        auto applyShape = [cc](QWidget* widget) {
            gfx::Region shape;
            if (!cc->windowShape(shape)) {
                widget->clearMask();
                return;
            }
            QRegion mask;
            for (const gfx::Rect& r : gfx::regionRects(shape))
                mask += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            widget->setMask(mask);
        };
        applyShape(w);
        auto* peer = new ControlPeer(c, w, [applyShape](ControlPeer& p, Prop prop) {
            if (prop == Prop::Style) applyShape(p.widget());
            if (prop == Prop::Repaint || prop == Prop::Style) p.widget()->update();
        });
        watch(peer, w, c);
        return peer;
    }
    if (auto* l = dynamic_cast<Label*>(&c)) {
        auto* w = new QLabel(parent);
        w->setFocusPolicy(Qt::NoFocus);
        auto* peer = new ControlPeer(c, w, [l](ControlPeer& p, Prop prop) {
            auto* w = static_cast<QLabel*>(p.widget());
            if (prop != Prop::Caption && prop != Prop::Style) return;
            w->setText(l->UseMnemonic() ? withoutMnemonic(l->Caption()) : q(l->Caption()));
            Qt::Alignment h = l->Alignment() == vbRightJustify ? Qt::AlignRight
                              : l->Alignment() == vbCenter      ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
            w->setAlignment(h | Qt::AlignTop);
            w->setWordWrap(true);  // labels break lines at their width; WordWrap only sizes them
            w->setFrameStyle(l->BorderStyle() == 1 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
            w->setAutoFillBackground(l->BackStyle() == 1);
        });
        watch(peer, w, c);
        return peer;
    }
    if (auto* t = dynamic_cast<TextBox*>(&c)) {
        if (t->MultiLine()) {
            auto* w = new QPlainTextEdit(parent);
            auto* peer = new ControlPeer(c, w, [t](ControlPeer& p, Prop prop) {
                auto* w = static_cast<QPlainTextEdit*>(p.widget());
                if (prop == Prop::Text) {
                    QString text = q(t->Text());
                    text.replace("\r\n", "\n");
                    if (w->toPlainText() != text) w->setPlainText(text);
                }
                if (prop == Prop::Style) {
                    w->setReadOnly(t->Locked());
                    w->setVerticalScrollBarPolicy((t->ScrollBars() & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
                    w->setLineWrapMode((t->ScrollBars() & 1) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
                }
            });
            link(peer, w, &QPlainTextEdit::textChanged, [peer, t, w] {
                if (peer->syncing) return;
                QString text = w->toPlainText();
                text.replace("\n", "\r\n");
                input::textEdited(*t, text.toStdString(), w->textCursor().position());
            });
            watch(peer, w, c);
            watch(peer, w->viewport(), c);
            return peer;
        }
        auto* w = new QLineEdit(parent);
        w->setFrame(true);
        auto* peer = new ControlPeer(c, w, [t](ControlPeer& p, Prop prop) {
            auto* w = static_cast<QLineEdit*>(p.widget());
            switch (prop) {
            case Prop::Text:
                if (w->text() != q(t->Text())) w->setText(q(t->Text()));
                [[fallthrough]];
            case Prop::Selection:
                if (t->SelLength() > 0)
                    w->setSelection(t->SelStart(), t->SelLength());
                else
                    w->setCursorPosition(t->SelStart());
                break;
            case Prop::Style:
                w->setMaxLength(t->MaxLength() > 0 ? t->MaxLength() : 32767);
                w->setEchoMode(t->PasswordChar().empty() ? QLineEdit::Normal : QLineEdit::Password);
                w->setReadOnly(t->Locked());
                w->setAlignment(t->Alignment() == vbRightJustify ? Qt::AlignRight
                                : t->Alignment() == vbCenter      ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft);
                break;
            default: break;
            }
        });
        link(peer, w, &QLineEdit::textEdited, [t, w](const QString& text) {
            input::textEdited(*t, text.toStdString(), w->cursorPosition());
        });
        link(peer, w, &QLineEdit::cursorPositionChanged, [peer, t, w](int, int) {
            if (peer->syncing) return;
            int start = w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
            input::selectionMoved(*t, start, static_cast<int>(w->selectedText().size()));
        });
        watch(peer, w, c);
        return peer;
    }
    if (auto* b = dynamic_cast<CommandButton*>(&c)) {
        auto* w = new QPushButton(parent);
        w->setAutoDefault(false);
        auto* peer = new ControlPeer(c, w, [b](ControlPeer& p, Prop prop) {
            auto* w = static_cast<QPushButton*>(p.widget());
            if (prop == Prop::Caption) w->setText(q(b->Caption()));
            if (prop == Prop::Picture || prop == Prop::Style) {
                QPixmap pm = loadPicture(b->Picture());
                w->setIcon(b->Style() == 1 && !pm.isNull() ? QIcon(pm) : QIcon());
                w->setIconSize(pm.size());
            }
        });
        link(peer, w, &QPushButton::clicked, [b] { input::click(*b); });
        watch(peer, w, c);
        return peer;
    }
    if (auto* cb = dynamic_cast<CheckBox*>(&c)) {
        auto* w = new QCheckBox(parent);
        w->setTristate(true);
        auto* peer = new ControlPeer(c, w, [cb](ControlPeer& p, Prop prop) {
            auto* w = static_cast<QCheckBox*>(p.widget());
            if (prop == Prop::Caption) w->setText(q(cb->Caption()));
            if (prop == Prop::Value)
                w->setCheckState(cb->Value() == vbChecked  ? Qt::Checked
                                 : cb->Value() == vbGrayed ? Qt::PartiallyChecked
                                                           : Qt::Unchecked);
            if (prop == Prop::Style) w->setLayoutDirection(cb->Alignment() == 1 ? Qt::RightToLeft : Qt::LeftToRight);
        });
        link(peer, w, &QCheckBox::clicked, [peer, cb] {
            input::checkToggled(*cb, cb->Value() == vbUnchecked ? vbChecked : vbUnchecked);
            if (cb->peer()) syncPeer(*peer, Prop::Value);
        });
        watch(peer, w, c);
        return peer;
    }
    if (auto* ob = dynamic_cast<OptionButton*>(&c)) {
        auto* w = new QRadioButton(parent);
        w->setAutoExclusive(false);  // the model keeps one per container
        auto* peer = new ControlPeer(c, w, [ob](ControlPeer& p, Prop prop) {
            auto* w = static_cast<QRadioButton*>(p.widget());
            if (prop == Prop::Caption) w->setText(q(ob->Caption()));
            if (prop == Prop::Value) w->setChecked(ob->Value());
        });
        link(peer, w, &QRadioButton::clicked, [peer, ob] {
            if (ob->Value())
                input::click(*ob);
            else
                input::optionChosen(*ob);
            if (ob->peer()) syncPeer(*peer, Prop::Value);
        });
        watch(peer, w, c);
        return peer;
    }
    if (auto* fr = dynamic_cast<Frame*>(&c)) {
        auto* w = new QGroupBox(parent);
        w->setFocusPolicy(Qt::NoFocus);
        auto* peer = new ControlPeer(c, w, [fr](ControlPeer& p, Prop prop) {
            auto* w = static_cast<QGroupBox*>(p.widget());
            if (prop == Prop::Caption) w->setTitle(q(fr->Caption()));
            if (prop == Prop::Style) w->setFlat(fr->BorderStyle() == 0);
        });
        watch(peer, w, c);
        return peer;
    }
    if (auto* cmb = dynamic_cast<ComboBox*>(&c)) {
        class Combo : public QComboBox {
        public:
            Combo(ComboBox& m, QWidget* p) : QComboBox(p), m_(m) {}
            std::weak_ptr<bool> alive;
            void showPopup() override {
                if (auto a = alive.lock(); a && *a) input::dropDown(m_, true);
                QComboBox::showPopup();
                // A set dropped height counts the edit part too: the list
                // gets the rest.
                if (auto a = alive.lock(); a && *a && m_.droppedHeight() > 0 && view())
                    if (QWidget* liste = view()->window(); liste && liste != window())
                        liste->resize(liste->width(), std::max(1, m_.droppedHeight() - height()));
            }
            void hidePopup() override {
                QComboBox::hidePopup();
                if (auto a = alive.lock(); a && *a) input::dropDown(m_, false);
            }

        private:
            ComboBox& m_;
        };
        auto* w = new Combo(*cmb, parent);
        w->setInsertPolicy(QComboBox::NoInsert);
        auto* peer = new ControlPeer(c, w, [cmb](ControlPeer& p, Prop prop) {
            auto* w = static_cast<QComboBox*>(p.widget());
            if (prop == Prop::Style) {
                w->setEditable(cmb->Style() != 2);
                // Typing goes to the combo's own line edit: watch it too.
                if (QLineEdit* edit = w->lineEdit(); edit && !edit->property("custraWatched").toBool()) {
                    edit->setProperty("custraWatched", true);
                    watch(&p, edit, p.control());
                    link(&p, edit, &QLineEdit::textEdited, [cmb, edit](const QString& text) {
                        input::textEdited(*cmb, text.toStdString(), edit->cursorPosition());
                    });
                }
                prop = Prop::Items;
            }
            if (prop == Prop::Items) {
                w->clear();
                QSize iconSize;
                for (int i = 0; i < cmb->ListCount(); ++i) {
                    if (const gfx::Image* pic = cmb->ItemPicture(i)) {
                        // Owner-drawn items: their picture beside the text.
                        w->addItem(QIcon(QPixmap::fromImage(gfx::qImage(*pic))), q(cmb->List(i)));
                        iconSize = iconSize.expandedTo(QSize(pic->width(), pic->height()));
                    } else {
                        w->addItem(q(cmb->List(i)));
                    }
                }
                if (iconSize.isValid()) w->setIconSize(iconSize);
                prop = Prop::Text;
            }
            if (prop == Prop::Text || prop == Prop::Selection) {
                w->setCurrentIndex(cmb->ListIndex());
                if (w->isEditable() && w->currentText() != q(cmb->Text())) w->setEditText(q(cmb->Text()));
            }
        });
        w->alive = peer->alive;
        link(peer, w, QOverload<int>::of(&QComboBox::activated), [cmb](int i) { input::listIndexChosen(*cmb, i); });
        watch(peer, w, c);
        return peer;
    }
    if (auto* lb = dynamic_cast<ListBox*>(&c)) {
        auto* w = new QListWidget(parent);
        auto* peer = new ControlPeer(c, w, [lb](ControlPeer& p, Prop prop) {
            auto* w = static_cast<QListWidget*>(p.widget());
            if (prop == Prop::Items) {
                w->clear();
                for (int i = 0; i < lb->ListCount(); ++i) {
                    auto* item = new QListWidgetItem(q(lb->List(i)), w);
                    if (lb->Style() == 1) {
                        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                        item->setCheckState(lb->Selected(i) ? Qt::Checked : Qt::Unchecked);
                    }
                }
                prop = Prop::Selection;
            }
            if (prop == Prop::Selection) {
                w->setSelectionMode(lb->MultiSelect() == 0   ? QAbstractItemView::SingleSelection
                                    : lb->MultiSelect() == 1 ? QAbstractItemView::MultiSelection
                                                             : QAbstractItemView::ExtendedSelection);
                w->setCurrentRow(lb->ListIndex());
                if (lb->MultiSelect() != 0)
                    for (int i = 0; i < lb->ListCount(); ++i) w->item(i)->setSelected(lb->Selected(i));
                if (lb->TopIndex() >= 0 && lb->TopIndex() < w->count())
                    w->scrollToItem(w->item(lb->TopIndex()), QAbstractItemView::PositionAtTop);
            }
        });
        link(peer, w, &QListWidget::currentRowChanged, [peer, lb](int row) {
            if (!peer->syncing && lb->MultiSelect() == 0) input::listIndexChosen(*lb, row);
        });
        // A multi-select list (not one of check boxes) hands the items the
        // user selected or cleared to the runtime, each raising Click.
        link(peer, w, &QListWidget::itemSelectionChanged, [peer, lb, w] {
            if (peer->syncing || lb->MultiSelect() == 0 || lb->Style() == 1) return;
            std::vector<std::pair<int, bool>> changes;
            for (int i = 0; i < w->count() && i < lb->ListCount(); ++i)
                if (w->item(i)->isSelected() != lb->Selected(i)) changes.emplace_back(i, w->item(i)->isSelected());
            for (auto [i, selected] : changes) input::listItemSelected(*lb, i, selected);
        });
        link(peer, w, &QListWidget::itemChanged, [peer, lb, w](QListWidgetItem* item) {
            if (peer->syncing) return;
            input::listItemSelected(*lb, w->row(item), item->checkState() == Qt::Checked);
        });
        watch(peer, w, c);
        watch(peer, w->viewport(), c);
        return peer;
    }
    if (auto* pb = dynamic_cast<PictureBox*>(&c)) {
        auto* w = new CanvasWidget(c, parent);
        w->setFocusPolicy(Qt::ClickFocus);
        w->setAutoFillBackground(true);
        auto pm = std::make_shared<QPixmap>();
        w->background = [pm](QPainter& p) {
            if (!pm->isNull()) p.drawPixmap(0, 0, *pm);
        };
        auto* peer = new ControlPeer(c, w, [pb, pm](ControlPeer& p, Prop prop) {
            auto* w = static_cast<CanvasWidget*>(p.widget());
            if (prop == Prop::Picture) {
                *pm = loadPicture(pb->Picture());
                w->update();
            }
            if (prop == Prop::Style)
                w->setFrameStyle(pb->BorderStyle() == 1 ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
        });
        watch(peer, w, c);
        return peer;
    }
    if (auto* im = dynamic_cast<Image*>(&c)) {
        auto* w = new QLabel(parent);
        w->setFocusPolicy(Qt::NoFocus);
        auto* peer = new ControlPeer(c, w, [im](ControlPeer& p, Prop prop) {
            auto* w = static_cast<QLabel*>(p.widget());
            if (prop == Prop::Picture) w->setPixmap(loadPicture(im->Picture()));
            if (prop == Prop::Style || prop == Prop::Picture) {
                w->setScaledContents(im->Stretch());
                w->setFrameStyle(im->BorderStyle() == 1 ? QFrame::Box : QFrame::NoFrame);
            }
        });
        watch(peer, w, c);
        return peer;
    }
    if (auto* sb = dynamic_cast<ScrollBar*>(&c)) {
        auto* w = new QScrollBar(dynamic_cast<HScrollBar*>(&c) ? Qt::Horizontal : Qt::Vertical, parent);
        auto* peer = new ControlPeer(c, w, [sb](ControlPeer& p, Prop prop) {
            auto* w = static_cast<QScrollBar*>(p.widget());
            if (prop != Prop::Value) return;
            w->setRange(std::min(sb->Min(), sb->Max()), std::max(sb->Min(), sb->Max()));
            w->setInvertedAppearance(sb->Min() > sb->Max());
            w->setSingleStep(sb->SmallChange());
            w->setPageStep(sb->LargeChange());
            w->setValue(sb->Value());
        });
        link(peer, w, &QScrollBar::sliderMoved, [sb](int v) { input::scrolled(*sb, v, true); });
        link(peer, w, &QScrollBar::valueChanged, [peer, sb, w](int v) {
            if (!peer->syncing && !w->isSliderDown()) input::scrolled(*sb, v, false);
        });
        link(peer, w, &QScrollBar::sliderReleased, [sb, w] { input::scrolled(*sb, w->value(), false); });
        watch(peer, w, c);
        return peer;
    }
    if (auto* sh = dynamic_cast<Shape*>(&c)) {
        auto* w = new CanvasWidget(c, parent);
        w->paintsThroughRuntime = false;
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->background = [sh, w](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, false);
            int bw = sh->BorderStyle() == 0 ? 0 : sh->BorderWidth();
            QPen pen(toQColor(sh->BorderColor()), bw);
            pen.setStyle(sh->BorderStyle() == 0 ? Qt::NoPen
                         : sh->BorderStyle() == 2 ? Qt::DashLine
                         : sh->BorderStyle() == 3 ? Qt::DotLine
                                                  : Qt::SolidLine);
            p.setPen(pen);
            QBrush brush = Qt::NoBrush;
            static const Qt::BrushStyle hatch[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern,
                                                   Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern,
                                                   Qt::DiagCrossPattern};
            if (sh->BackStyle() == 1) p.fillRect(w->rect(), toQColor(sh->BackColor()));
            if (sh->FillStyle() != 1) brush = QBrush(toQColor(sh->FillColor()), hatch[sh->FillStyle()]);
            p.setBrush(brush);
            QRect r = w->rect().adjusted(bw / 2, bw / 2, -(bw + 1) / 2, -(bw + 1) / 2);
            if (sh->ShapeKind() == 1 || sh->ShapeKind() == 3 || sh->ShapeKind() == 5) {
                int side = std::min(r.width(), r.height());
                r = QRect(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
            }
            switch (sh->ShapeKind()) {
            case 2:
            case 3: p.drawEllipse(r); break;
            case 4:
            case 5: p.drawRoundedRect(r, 15, 15, Qt::RelativeSize); break;
            default: p.drawRect(r); break;
            }
        };
        auto* peer = new ControlPeer(c, w, [](ControlPeer& p, Prop) { p.widget()->update(); });
        return peer;
    }
    if (auto* ln = dynamic_cast<Line*>(&c)) {
        auto* w = new CanvasWidget(c, parent);
        w->paintsThroughRuntime = false;
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->background = [ln](QPainter& p) {
            QPen pen(toQColor(ln->BorderColor()), ln->BorderWidth());
            pen.setStyle(ln->BorderStyle() == 0 ? Qt::NoPen : ln->BorderStyle() == 2 ? Qt::DashLine : Qt::SolidLine);
            p.setPen(pen);
            double l = ln->Left(), t = ln->Top();
            p.drawLine(pxX(ln->X1() - l), pxY(ln->Y1() - t), pxX(ln->X2() - l), pxY(ln->Y2() - t));
        };
        return new ControlPeer(c, w, [](ControlPeer& p, Prop) { p.widget()->update(); });
    }
    if (auto* pr = dynamic_cast<ProgressBar*>(&c)) {
        auto* w = new QProgressBar(parent);
        w->setTextVisible(false);
        return new ControlPeer(c, w, [pr](ControlPeer& p, Prop prop) {
            auto* w = static_cast<QProgressBar*>(p.widget());
            if (prop != Prop::Value) return;
            w->setRange(static_cast<int>(std::lround(pr->Min())), static_cast<int>(std::lround(pr->Max())));
            w->setValue(static_cast<int>(std::lround(pr->Value())));
        });
    }
    // A kind nobody registered: a plain frame, so that layout stays right.
    auto* w = new QFrame(parent);
    w->setFrameStyle(QFrame::Box);
    return new ControlPeer(c, w, nullptr);
}

void applyCommon(Peer& peer, Prop p) {
    auto* ctl = dynamic_cast<Control*>(&peer.model());
    QWidget* w = peer.widget();
    if (!ctl || !w) return;
    switch (p) {
    case Prop::Geometry: {
        int x = pxX(ctl->Left()), y = pxY(ctl->Top());
        int wd = pxX(ctl->Width()), ht = pxY(ctl->Height());
        if (auto* ln = dynamic_cast<Line*>(ctl)) {
            // A line's box is its end points plus the pen.
            wd = std::max(1, wd) + ln->BorderWidth();
            ht = std::max(1, ht) + ln->BorderWidth();
        }
        w->setGeometry(x, y, wd, ht);
        break;
    }
    case Prop::Visible: w->setVisible(ctl->Visible() && !dynamic_cast<Timer*>(ctl)); break;
    case Prop::Enabled: w->setEnabled(ctl->Enabled()); break;
    case Prop::Font: w->setFont(toQFont(ctl->font())); break;
    case Prop::Colors: {
        QPalette pal = w->palette();
        QColor back = toQColor(ctl->BackColor()), fore = toQColor(ctl->ForeColor());
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::Base, back);
        pal.setColor(QPalette::Button, back);
        // The text colour holds for an enabled control only: a disabled one
        // keeps the style's greyed text, so that it shows as disabled.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(g, QPalette::WindowText, fore);
            pal.setColor(g, QPalette::Text, fore);
            pal.setColor(g, QPalette::ButtonText, fore);
        }
        w->setPalette(pal);
        break;
    }
    case Prop::ToolTip: w->setToolTip(q(ctl->ToolTipText())); break;
    case Prop::Style: w->setAcceptDrops(ctl->OLEDropMode() == 1); break;
    case Prop::MousePointer: w->setCursor(cursorOf(ctl->MousePointer())); break;
    case Prop::ZOrder: {
        // Raise siblings in the model's order: the last one is on top.
        for (Control* k : ctl->form().Controls())
            if (k->Container() == ctl->Container() && k->peer())
                if (QWidget* kw = static_cast<Peer*>(k->peer())->widget()) kw->raise();
        break;
    }
    default: break;
    }
}

} // namespace

// ----------------------------------------------------------------- public
void registerKind(const std::string& typeName, PeerFactory factory) { factories()[typeName] = std::move(factory); }

void watchInput(QWidget* widget, Control& control) {
    auto* peer = static_cast<Peer*>(control.peer());
    auto* wp = dynamic_cast<WidgetPeer*>(peer);
    auto* f = new InputFilter(widget, control);
    widget->installEventFilter(f);
    if (wp) wp->filters.push_back(f);
}

Component* componentAt(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        QVariant v = w->property("custraHwnd");
        if (v.isValid())
            if (Component* c = fromHandle(v.toInt())) return c;
    }
    return nullptr;
}

int pxX(double twips) { return static_cast<int>(std::lround(twips / Screen().TwipsPerPixelX())); }
int pxY(double twips) { return static_cast<int>(std::lround(twips / Screen().TwipsPerPixelY())); }

QFont toQFont(const forms::Font& f) {
    QFont font(q(gfx::resolveFontFamily(f.Name)));
    font.setPointSizeF(f.Size > 0 ? f.Size : 8.25);
    font.setBold(f.Bold || f.Weight >= 600);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.Strikethrough);
    // Letter by letter, as the system draws its captions: the outline
    // "MS Sans Serif" would join "TM" into one trade-mark glyph.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QColor toQColor(OLE_COLOR c) {
    OLE_COLOR rgb = resolveColor(c);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

QCursor cursorOf(std::int16_t pointer) {
    switch (pointer) {
    case vbCrosshair: return QCursor(Qt::CrossCursor);
    case vbIbeam: return QCursor(Qt::IBeamCursor);
    case vbSizePointer:
    case vbSizeAll: return QCursor(Qt::SizeAllCursor);
    case vbSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case vbSizeNS: return QCursor(Qt::SizeVerCursor);
    case vbSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case vbSizeWE: return QCursor(Qt::SizeHorCursor);
    case vbUpArrow: return QCursor(Qt::UpArrowCursor);
    case vbHourglass: return QCursor(Qt::WaitCursor);
    case vbNoDrop: return QCursor(Qt::ForbiddenCursor);
    case vbArrowHourglass: return QCursor(Qt::BusyCursor);
    case vbArrowQuestion: return QCursor(Qt::WhatsThisCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}

Peer* ensurePeer(Component& c) {
    if (auto* p = static_cast<Peer*>(c.peer())) return p;
    Peer* peer;
    if (auto* f = dynamic_cast<Form*>(&c)) {
        peer = new FormPeer(*f);
        c.setPeer(peer);
        for (Prop p : {Prop::State, Prop::Caption, Prop::Colors, Prop::Font, Prop::Geometry, Prop::MousePointer})
            syncPeer(*peer, p);
        return peer;
    }
    auto& ctl = static_cast<Control&>(c);
    peer = makeControlPeer(ctl);
    c.setPeer(peer);
    if (QWidget* w = peer->widget()) {
        if (auto* cw = dynamic_cast<CanvasWidget*>(w))
            if (auto* wp = dynamic_cast<WidgetPeer*>(peer)) cw->alive = wp->alive;
        w->setProperty("custraHwnd", ctl.hWnd());
        if (!ctl.canFocus()) w->setFocusPolicy(Qt::NoFocus);
    }
    for (Prop p : {Prop::Style, Prop::Caption, Prop::Text, Prop::Items, Prop::Value, Prop::Picture, Prop::Selection,
                   Prop::Colors, Prop::Font, Prop::ToolTip, Prop::MousePointer, Prop::Geometry, Prop::Enabled,
                   Prop::Visible})
        syncPeer(*peer, p);
    return peer;
}

void syncPeer(Peer& peer, Prop p) {
    if (dynamic_cast<FormPeer*>(&peer)) {
        peer.sync(p);
        return;
    }
    if (auto* m = dynamic_cast<Menu*>(&peer.model())) {
        (void)m;
        peer.sync(p);
        return;
    }
    applyCommon(peer, p);
    peer.sync(p);
    // Docked bars change an MDI form's free area.
    if (p == Prop::Geometry || p == Prop::Visible)
        if (auto* pb = dynamic_cast<PictureBox*>(&peer.model()); pb && pb->Align() != vbAlignNone)
            if (auto* fp = dynamic_cast<FormPeer*>(static_cast<Peer*>(pb->form().peer()))) fp->sync(Prop::Geometry);
}

void detach(Peer* peer) {
    if (auto* wp = dynamic_cast<WidgetPeer*>(peer))
        for (InputFilter* f : wp->filters) f->forget();
    delete peer;
}

QWidget* topWidget(Peer& peer) {
    if (auto* fp = dynamic_cast<FormPeer*>(&peer)) return fp->top();
    return peer.widget();
}

std::string widgetText(Peer& peer) {
    QWidget* w = peer.widget();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
    return {};
}

QString menuCaption(const std::string& caption) {
    QString text = q(caption);
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == ' ') {
            text.remove(i, 1);
            continue;
        }
        ++i; // "&&" and the mark of a letter stay as they are
    }
    return text;
}

} // namespace qtbackend
