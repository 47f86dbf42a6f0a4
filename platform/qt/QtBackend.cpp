// The Qt widgets backend. Each model component gets a Peer holding its
// widget; the model drives the widgets through changed(), the widgets report
// the user's input through forms::input. Syncing a widget from the model
// blocks its signals, so a model change never echoes back as user input.
#include "platform/qt/QtBackend.h"

#include "platform/qt/Clipboard_p.h"
#include "platform/qt/LockKeys_p.h"
#include "platform/qt/QtWidgetFactory.h"
#include "platform/qt/Widgets_p.h"

#include "platform/forms/Backend.h"
#include "platform/forms/SaveExtension.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Hosting.h"
#include "platform/forms/Input.h"
#include "platform/gfx/Fonts.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/QtCanvas.h"
#include "platform/base/Locale.h"

#include <QApplication>
#include <QWindow>
#include <QStyleHints>
#include <QPointer>
#include <QSet>
#include <atomic>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>
#include <QCheckBox>
#include <QAbstractButton>
#include <QCursor>
#include <QClipboard>
#include <QColorDialog>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QDrag>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qtbackend {

using namespace forms;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Menus with owner-drawn entries show their pictures unscaled.
class PictureMenuStyle : public QProxyStyle {
public:
    int side = 16;
    int pixelMetric(PixelMetric m, const QStyleOption* o = nullptr, const QWidget* w = nullptr) const override {
        if (m == PM_SmallIconSize) return side;
        return QProxyStyle::pixelMetric(m, o, w);
    }
};

// "Text (*.txt)|*.txt|Alle (*.*)|*.*" as a Qt filter list.
QString qtFilter(const std::string& filter, int index, QString* selected) {
    QStringList parts = q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        // A description that names its pattern already keeps it once (as
        // Qt writes it: "*.txt;*.csv" becomes "*.txt *.csv").
        const QString asWritten = " (" + pattern + ")";
        pattern.replace(';', ' ');
        const QString named = " (" + pattern + ")";
        QString entry = parts[i].endsWith(asWritten) ? parts[i].left(parts[i].size() - asWritten.size()) + named
                                                     : parts[i] + named;
        out << entry;
        if (i / 2 + 1 == index && selected) *selected = entry;
    }
    return out.join(";;");
}

// The window that was active when a modal window (form, message box,
// dialog) opened is activated again once it closed: a window manager hands
// the keyboard back only to an owner it knows, and else it stays with the
// closed window, where typing goes nowhere. A window the modal one opened
// and left open (a print preview started from print options) is the one
// the user asked for: it comes to the front instead.
class ActivationBack {
public:
    ActivationBack() : before_(QApplication::activeWindow()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) shownBefore_.insert(w);
    }
    ~ActivationBack() {
        if (QApplication::activeModalWidget()) return;
        if (QWidget* opened = openedMeanwhile()) {
            opened->raise();
            opened->activateWindow();
        } else if (before_ && before_->isVisible()) {
            before_->activateWindow();
        }
    }
    ActivationBack(const ActivationBack&) = delete;
    ActivationBack& operator=(const ActivationBack&) = delete;

private:
    // The last visible ordinary window that was not shown when the modal
    // window opened (tips, popups and splash screens do not count).
    QWidget* openedMeanwhile() const {
        QWidget* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || shownBefore_.contains(w) || w == before_) continue;
            const Qt::WindowType type = w->windowType();
            if (type != Qt::Window && type != Qt::Dialog) continue;
            found = w;
        }
        return found;
    }

    QPointer<QWidget> before_;
    QSet<QWidget*> shownBefore_;
};

// Keys typed ahead of a message or input box: the window system stamps every
// key with its own clock, and a key stamped before the box was shown was
// meant for the field the user typed into, not as the box's answer. The clock
// keeps the smallest lag seen between a key's stamp and its handling, so the
// moment a box is shown reads in the stamps' time; while the box is up, keys
// stamped earlier are dropped. Keys sent without a stamp (0) pass.
class TypeAheadClock : public QObject {
public:
    static TypeAheadClock& instance() {
        static TypeAheadClock* clock = [] {
            auto* c = new TypeAheadClock;
            qApp->installEventFilter(c);
            return c;
        }();
        return *clock;
    }
    // The stamps' time now, or 0 while no stamped key has been seen.
    quint64 now() const { return known_ ? quint64(local_.elapsed() - offset_) : 0; }
    // Dropping keys stamped before `shown` until the guard ends.
    void guardFrom(quint64 shown) { guards_.push_back(shown); }
    void endGuard() {
        if (!guards_.empty()) guards_.pop_back();
    }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const quint64 stamp = k->timestamp();
        if (stamp == 0) return false;
        const qint64 lag = local_.elapsed() - qint64(stamp);
        if (!known_ || lag < offset_) offset_ = lag;
        known_ = true;
        return !guards_.empty() && stamp < guards_.back();
    }

private:
    TypeAheadClock() { local_.start(); }
    QElapsedTimer local_;
    qint64 offset_ = 0;
    bool known_ = false;
    std::vector<quint64> guards_;
};

// While a box is shown: keys typed before it do not answer it.
class TypeAheadGuard {
public:
    TypeAheadGuard() : shown_(TypeAheadClock::instance().now()) {
        if (shown_ != 0) TypeAheadClock::instance().guardFrom(shown_);
    }
    ~TypeAheadGuard() {
        if (shown_ != 0) TypeAheadClock::instance().endGuard();
    }
    TypeAheadGuard(const TypeAheadGuard&) = delete;
    TypeAheadGuard& operator=(const TypeAheadGuard&) = delete;

private:
    quint64 shown_;
};

class QtBackend : public Backend {
public:
    // ------------------------------------------------------------ windows
    void created(Component& c) override { ensurePeer(c); }

    void destroyed(Component& c) override {
        if (auto* ctl = dynamic_cast<Control*>(&c)) hideTip(*ctl);
        auto* peer = static_cast<Peer*>(c.peer());
        if (!peer) return;
        c.setPeer(nullptr);
        if (auto* f = dynamic_cast<Form*>(&c)) endLoop(f);
        QWidget* w = peer->widget();
        detach(peer);
        if (w) {
            NoFocusForwarding quiet;
            w->hide();
            w->deleteLater();  // it may be running the very event that unloads it
        }
        // The program ends when its last form is gone (checked once the
        // unload has finished).
        if (dynamic_cast<Form*>(&c) && running_)
            QTimer::singleShot(0, [this] {
                if (running_ && Forms().empty()) QCoreApplication::exit(0);
            });
    }

    void changed(Component& c, Prop p) override {
        auto* peer = static_cast<Peer*>(c.peer());
        if (!peer) return;
        if (auto* f = dynamic_cast<Form*>(&c); f && p == Prop::Visible && !f->Visible()) endLoop(f);
        syncPeer(*peer, p);
    }

    void focusChanged(Control& c) override {
        auto* peer = static_cast<Peer*>(c.peer());
        if (peer && peer->widget()) peer->widget()->setFocus(Qt::OtherFocusReason);
    }

    void runModal(Form& form) override {
        auto* peer = static_cast<Peer*>(ensurePeer(form));
        if (!form.isLoaded() || !form.Visible()) return;
        ActivationBack back;
        QWidget* w = topWidget(*peer);
        Qt::WindowModality before = w->windowModality();
        QEventLoop loop;
        loops_[&form] = &loop;
        if (w->isVisible()) {
            // Under X, hiding a window the window manager has not mapped yet
            // and showing it again at once can leave it withdrawn (a form
            // shown modally from another one's first activation): let it be
            // mapped first. The form may be hidden or unloaded meanwhile.
            QPointer<QWidget> guard(w);
            if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                QElapsedTimer waited;
                waited.start();
                while (guard && guard->windowHandle() && !guard->windowHandle()->isExposed() && waited.elapsed() < 1000)
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            }
            if (!guard || !form.peer() || !form.isLoaded() || !form.Visible()) {
                loops_.erase(&form);
                return;
            }
            w->hide();
        }
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        // Hidden and shown again while the platform's keyboard focus stays
        // on it (offscreen, no window manager moves it away), the window is
        // not made active again: the platform sees no change of focus. Hand
        // it the activation its show asked for.
        QTimer::singleShot(0, w, [w] {
            if (w->isVisible() && QGuiApplication::focusWindow() == w->windowHandle() && !w->isActiveWindow())
                QApplication::setActiveWindow(w);
        });
        loop.exec();
        loops_.erase(&form);
        if (form.peer()) {
            w->setWindowModality(before);
            if (form.Visible()) w->show();
        }
    }

    Menu* popupMenu(Form& form, Menu& menu, int x, int y) override {
        QMenu popup;
        std::map<QAction*, Menu*> actions;
        fillMenu(&popup, menu, actions);
        if (!popupCapture_.empty()) {
            // Pictures of the menu and its submenus instead of tracking it.
            const std::string prefix = std::exchange(popupCapture_, std::string());
            int n = 0;
            std::function<void(QMenu*)> grab = [&](QMenu* m) {
                m->ensurePolished();
                m->adjustSize();
                m->grab().save(q(prefix + (n == 0 ? std::string() : "_" + std::to_string(n)) + ".png"), "PNG");
                ++n;
                for (QAction* a : m->actions())
                    if (a->menu()) grab(a->menu());
            };
            grab(&popup);
            return nullptr;
        }
        QPoint at = QCursor::pos();
        if (x >= 0 && y >= 0) {
            if (auto* peer = static_cast<Peer*>(form.peer())) at = peer->childArea()->mapToGlobal(QPoint(x, y));
        }
        QAction* chosen = popup.exec(at);
        auto it = actions.find(chosen);
        return it == actions.end() ? nullptr : it->second;
    }

    // A frameless tool window of the tip's font and colours beside the
    // owner, shown without taking the focus from it.
    void showTip(Control& owner, const TipWindow& tip) override {
        auto* peer = static_cast<Peer*>(owner.peer());
        if (!peer || !peer->widget()) return;
        QPointer<QLabel>& label = tips_[&owner];
        if (!label) {
            label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
            label->setObjectName(QStringLiteral("TextTip"));
            label->setTextFormat(Qt::PlainText);
            label->setAttribute(Qt::WA_ShowWithoutActivating);
            label->setAutoFillBackground(true);
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
            label->setLineWidth(1);
            label->setMargin(2);
        }
        label->setFont(toQFont(tip.font));
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, toQColor(tip.back));
        pal.setColor(QPalette::WindowText, toQColor(tip.fore));
        label->setPalette(pal);
        label->setText(q(tip.text));
        label->adjustSize();
        label->move(peer->childArea()->mapToGlobal(QPoint(tip.x, tip.y)));
        label->show();
    }

    void hideTip(Control& owner) override {
        auto it = tips_.find(&owner);
        if (it == tips_.end()) return;
        if (QLabel* label = it->second) {
            label->hide();
            label->deleteLater();
        }
        tips_.erase(it);
    }

    // The tip window owner shows now, nullptr when none.
    QLabel* tipOf(const Control& owner) const {
        auto it = tips_.find(&owner);
        return it == tips_.end() ? nullptr : it->second.data();
    }

    void arrange(MDIForm&, std::int16_t) override {}  // the children's Move calls place them

    void invalidate(Component& c, const PixelRect& r) override {
        auto* peer = static_cast<Peer*>(c.peer());
        if (!peer || !peer->widget()) return;
        if (r.width() <= 0 || r.height() <= 0)
            peer->childArea()->update();
        else
            peer->childArea()->update(QRect(r.left, r.top, r.width(), r.height()));
    }

    void updateWindow(Component& c) override {
        auto* peer = static_cast<Peer*>(c.peer());
        if (peer && peer->widget() && peer->widget()->isVisible()) peer->childArea()->repaint();
    }

    void repaintNow(Component& c) override {
        auto* peer = static_cast<Peer*>(c.peer());
        if (peer && peer->widget()) peer->childArea()->repaint();
    }

    gfx::Image grabWindow(Component& c) override {
        auto* peer = static_cast<Peer*>(c.peer());
        if (!peer || !peer->widget()) return {};
        QWidget* w = dynamic_cast<const Form*>(&c) ? topWidget(*peer) : peer->widget();
        w->ensurePolished();
        // The widget renders itself: no screen pixels, so this works
        // offscreen and under Wayland alike.
        const QImage grabbed = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        gfx::Image image(grabbed.width(), grabbed.height());
        if (!image.isNull()) gfx::qImage(image) = grabbed;
        return image;
    }

    std::uint32_t nativeWindowId(Component& c) override {
        auto* peer = static_cast<Peer*>(c.peer());
        if (!peer || !peer->widget()) return 0;
        // X11 window ids fit in 32 bits.
        return static_cast<std::uint32_t>(peer->widget()->window()->winId());
    }

    void setCapture(Component* c) override {
        if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
        auto* peer = c ? static_cast<Peer*>(c->peer()) : nullptr;
        if (peer && peer->widget() && peer->widget()->isVisible()) peer->widget()->grabMouse();
    }

    // -------------------------------------------------------------- drag
    // Classic drag: the pointer is followed application-wide until the
    // button is released over a form or control.
    class DragFilter : public QObject {
    public:
        explicit DragFilter(QtBackend& b) : b_(b) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (b_.dragSource_ == 0) return false;
            if (e->type() != QEvent::MouseMove && e->type() != QEvent::MouseButtonRelease) return false;
            auto* me = static_cast<QMouseEvent*>(e);
            QPoint global = me->globalPosition().toPoint();
            if (e->type() == QEvent::MouseMove)
                b_.dragAt(global, false);
            else
                b_.dragAt(global, true);
            return true;
        }

    private:
        QtBackend& b_;
    };

    void dragStarted(Control& source) override {
        dragSource_ = source.hWnd();
        dragTarget_ = 0;
        if (!dragFilter_) {
            dragFilter_ = std::make_unique<DragFilter>(*this);
            qApp->installEventFilter(dragFilter_.get());
        }
        if (auto* peer = static_cast<Peer*>(source.peer()))
            if (QWidget* w = peer->widget(); w && w->isVisible()) w->grabMouse(dragCursorOf(source));
        dragIconShown_ = source.DragIcon();
    }

    // The dragged control's DragIcon as the pointer, hot spot in its middle;
    // releasing the grab at the end brings the former pointer back.
    static QCursor dragCursorOf(const Control& source) {
        const gfx::Image* icon = source.DragIcon();
        if (!icon || icon->width() <= 0 || icon->height() <= 0) return cursorOf(vbDefault);
        return QCursor(QPixmap::fromImage(gfx::qImage(*icon)));
    }

    std::int32_t oleDrag(Control& source, DataObject& data, std::int32_t allowedEffects) override {
        QWidget* w = widgetOf(source);
        if (!w) return vbDropEffectNone;
        auto* drag = new QDrag(w);
        auto* mime = new QMimeData;
        dragdata::toMime(data, *mime);
        drag->setMimeData(mime);
        Qt::DropActions allowed;
        if (allowedEffects & vbDropEffectCopy) allowed |= Qt::CopyAction;
        if (allowedEffects & vbDropEffectMove) allowed |= Qt::MoveAction;
        const Qt::DropAction done =
            drag->exec(allowed, (allowedEffects & vbDropEffectMove) ? Qt::MoveAction : Qt::CopyAction);
        return done == Qt::MoveAction ? vbDropEffectMove : done == Qt::CopyAction ? vbDropEffectCopy : vbDropEffectNone;
    }

    void dragEnded(Control& source, bool drop) override {
        if (source.hWnd() != dragSource_) return;
        if (drop)
            dragAt(QCursor::pos(), true);
        else
            stopDrag();
    }

    void dragAt(QPoint global, bool drop) {
        auto* source = dynamic_cast<Control*>(fromHandle(dragSource_));
        if (!source) {
            stopDrag();
            return;
        }
        Component* target = componentAt(QApplication::widgetAt(global));
        if (target && target->hWnd() != dragTarget_ && dragTarget_ != 0)
            if (Component* old = fromHandle(dragTarget_)) {
                QPoint p = localOf(*old, global);
                input::dragOver(*old, *source, p.x(), p.y(), vbLeave);
            }
        if (drop) {
            stopDrag();
            if (target) {
                QPoint p = localOf(*target, global);
                input::dragDrop(*target, *source, p.x(), p.y());
            }
            return;
        }
        if (!target) return;
        QPoint p = localOf(*target, global);
        std::int16_t st = target->hWnd() == dragTarget_ ? vbOver : vbEnter;
        dragTarget_ = target->hWnd();
        input::dragOver(*target, *source, p.x(), p.y(), st);
        // A target may give the source another DragIcon: the pointer follows.
        if (source->DragIcon() != dragIconShown_ && QWidget::mouseGrabber()) {
            dragIconShown_ = source->DragIcon();
            QGuiApplication::changeOverrideCursor(dragCursorOf(*source));
        }
    }

    static QPoint localOf(Component& c, QPoint global) {
        auto* peer = static_cast<Peer*>(c.peer());
        if (!peer) return {};
        QWidget* w = dynamic_cast<Form*>(&c) ? peer->childArea() : peer->widget();
        return w ? w->mapFromGlobal(global) : QPoint();
    }

    void stopDrag() {
        dragSource_ = 0;
        dragTarget_ = 0;
        if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
    }

    void synthesizeKey(std::int16_t keyCode, std::int16_t shift) override {
        QWidget* w = nullptr;
        if (Control* c = Screen().ActiveControl())
            if (auto* peer = static_cast<Peer*>(c->peer())) w = peer->widget();
        if (!w) w = QApplication::focusWidget();
        if (!w) return;
        if (w->focusProxy()) w = w->focusProxy();
        Qt::KeyboardModifiers mods;
        if (shift & vbShiftMask) mods |= Qt::ShiftModifier;
        if (shift & vbCtrlMask) mods |= Qt::ControlModifier;
        if (shift & vbAltMask) mods |= Qt::AltModifier;
        QString text;
        if (keyCode >= 'A' && keyCode <= 'Z' && !(shift & (vbCtrlMask | vbAltMask)))
            text = QChar((shift & vbShiftMask) ? keyCode : keyCode + 32);
        else if (keyCode >= '0' && keyCode <= '9' && !(shift & (vbCtrlMask | vbAltMask)))
            text = QChar(keyCode);
        else if (keyCode == vbKeySpace)
            text = " ";
        else if (keyCode == vbKeyReturn)
            text = "\r";
        else if (keyCode == vbKeyBack)
            text = "\b";
        int key = qtKeyOfVirtual(keyCode);
        if (key == Qt::Key_Tab && (shift & vbShiftMask)) key = Qt::Key_Backtab;
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(w, &release);
    }

    // ------------------------------------------------------------ dialogs
    std::int16_t msgBox(const MsgBoxRequest& r) override {
        ActivationBack back;
        // Owned by the active window: centred over it, and a window manager
        // knows where the keyboard goes when it closes.
        QMessageBox box(activeWindow());
        box.setWindowTitle(q(r.title));
        box.setText(q(r.prompt));
        switch (r.icon()) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        auto answers = msgBoxAnswers(r.style);
        auto captions = msgBoxCaptions(r.style);
        std::map<QAbstractButton*, std::int16_t> map;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            QPushButton* b = box.addButton(q(captions[i]), QMessageBox::AcceptRole);
            map[b] = answers[i];
            if (static_cast<int>(i) + 1 == r.defaultButton()) box.setDefaultButton(b);
            if (answers[i] == msgBoxEscapeAnswer(r.style)) box.setEscapeButton(b);
        }
        TypeAheadGuard typedBefore;
        box.exec();
        auto it = map.find(box.clickedButton());
        if (it != map.end()) return it->second;
        std::int16_t esc = msgBoxEscapeAnswer(r.style);
        return esc != 0 ? esc : answers.back();
    }

    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override {
        ActivationBack back;
        QInputDialog dlg(activeWindow());
        dlg.setInputMode(QInputDialog::TextInput);
        dlg.setWindowTitle(q(title));
        dlg.setLabelText(q(prompt));
        dlg.setTextValue(q(defaultText));
        // Qt sizes the box to its prompt only, which cuts a longer title in the frame:
        // as wide as the classic input box, wider where the title needs it. The
        // dialog's layout fixes its own size, so the width goes to the input line.
        if (auto* edit = dlg.findChild<QLineEdit*>())
            edit->setMinimumWidth(std::max(340, dlg.fontMetrics().horizontalAdvance(q(title)) + 100));
        TypeAheadGuard typedBefore;
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        return dlg.textValue().toStdString();
    }

    void commonDialog(DialogRequest& r) override {
        ActivationBack back;
        QWidget* parent = activeWindow();
        r.ok = false;
        switch (r.kind) {
        case DialogKind::Open:
            if (!r.checkBoxCaption.empty()) {
                openWithCheckBox(r, parent);
                return;
            }
            [[fallthrough]];
        case DialogKind::Save: {
            QString selected;
            QString filter = qtFilter(r.filter, r.filterIndex, &selected);
            // A file name with its folder stands for itself; a bare one lies in the start folder.
            const bool fullPath = !r.fileName.empty() && r.fileName.front() == '/';
            QString start = q(r.fileName.empty() ? r.initDir
                                                 : (r.initDir.empty() || fullPath ? r.fileName : r.initDir + "/" + r.fileName));
            QFileDialog::Options opts = QFileDialog::DontUseNativeDialog;
            if (!(r.flags & 0x2)) opts |= QFileDialog::DontConfirmOverwrite;
            QStringList list = filter.split(";;");
            QString file;
            if (r.kind == DialogKind::Open && (r.flags & cdlOFNAllowMultiselect)) {
                // Several files (Ctrl and Shift extend the selection, several
                // names typed in quotes): one comes back as its path, more as
                // their folder and their names, each ended by a zero byte, as
                // the classic dialog answers.
                const QStringList files = QFileDialog::getOpenFileNames(parent, q(r.title), start, filter, &selected, opts);
                if (files.isEmpty()) return;
                if (files.size() == 1) {
                    r.fileName = files.front().toStdString();
                } else {
                    r.fileName = QFileInfo(files.front()).absolutePath().toStdString();
                    for (const QString& f : files) {
                        r.fileName += '\0';
                        r.fileName += QFileInfo(f).fileName().toStdString();
                    }
                }
                r.filterIndex = static_cast<std::int16_t>(std::max<qsizetype>(0, list.indexOf(selected)) + 1);
                r.ok = true;
                return;
            } else if (r.kind == DialogKind::Open) {
                file = QFileDialog::getOpenFileName(parent, q(r.title), start, filter, &selected, opts);
            } else {
                // The dialog itself adds the chosen type's extension to a name typed
                // without one, so that it asks before overwriting the file it writes.
                QFileDialog dlg(parent, q(r.title), start, filter);
                dlg.setOptions(opts);
                dlg.setAcceptMode(QFileDialog::AcceptSave);
                dlg.setFileMode(QFileDialog::AnyFile);
                if (!selected.isEmpty()) dlg.selectNameFilter(selected);
                auto suffixFor = [&r, &list](const QString& chosen) {
                    const int index = static_cast<int>(std::max<qsizetype>(0, list.indexOf(chosen))) + 1;
                    return q(saveExtension(r.filter, index, r.defaultExt));
                };
                dlg.setDefaultSuffix(suffixFor(dlg.selectedNameFilter()));
                // A name typed without extension selects the file of the type
                // shown then (the letter itself, typed as its name); once
                // another type is chosen, the typed name with that type's
                // extension is the file, not the one still selected.
                auto typeChosen = [&dlg, suffixFor](const QString& chosen) {
                    dlg.setDefaultSuffix(suffixFor(chosen));
                    for (auto* view : dlg.findChildren<QAbstractItemView*>())
                        if (view->selectionModel()) view->clearSelection();
                };
                QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, typeChosen);
                // A type chosen with the keyboard on the closed list changes
                // the list's entry without that signal.
                if (auto* types = dlg.findChild<QComboBox*>("fileTypeCombo"))
                    QObject::connect(types, &QComboBox::currentTextChanged, &dlg, typeChosen);
                if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
                    file = dlg.selectedFiles().first();
                    selected = dlg.selectedNameFilter();
                }
            }
            if (file.isEmpty()) return;
            r.fileName = file.toStdString();
            r.filterIndex = static_cast<std::int16_t>(std::max<qsizetype>(0, list.indexOf(selected)) + 1);
            r.ok = true;
            return;
        }
        case DialogKind::Folder: {
            QString dir = QFileDialog::getExistingDirectory(parent, q(r.title), q(r.fileName),
                                                            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
            if (dir.isEmpty()) return;
            r.fileName = dir.toStdString();
            r.ok = true;
            return;
        }
        case DialogKind::Color: {
            OLE_COLOR c = resolveColor(r.color);
            QColor chosen = QColorDialog::getColor(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), parent, q(r.title),
                                                   QColorDialog::DontUseNativeDialog);
            if (!chosen.isValid()) return;
            r.color = RGB(chosen.red(), chosen.green(), chosen.blue());
            r.ok = true;
            return;
        }
        case DialogKind::Font: {
            bool ok = false;
            QFont start = toQFont(r.font);
            QFont chosen = QFontDialog::getFont(&ok, start, parent, q(r.title), QFontDialog::DontUseNativeDialog);
            if (!ok) return;
            r.font.Name = chosen.family().toStdString();
            r.font.Size = chosen.pointSizeF();
            r.font.Bold = chosen.bold();
            r.font.Weight = chosen.bold() ? 700 : 400;
            r.font.Italic = chosen.italic();
            r.font.Underline = chosen.underline();
            r.font.Strikethrough = chosen.strikeOut();
            r.ok = true;
            return;
        }
        case DialogKind::Printer: {
            // Our own printer list, not the system's print dialog.
            QDialog dlg(parent);
            dlg.setWindowTitle(r.title.empty() ? QStringLiteral("Drucken") : q(r.title));
            auto* form = new QFormLayout(&dlg);
            auto* printers = new QComboBox(&dlg);
            for (const auto& p : r.printers) printers->addItem(q(p));
            int at = printers->findText(q(r.printerName));
            if (at >= 0) printers->setCurrentIndex(at);
            auto* copies = new QSpinBox(&dlg);
            copies->setRange(1, 999);
            copies->setValue(std::max<int>(1, r.copies));
            form->addRow(QStringLiteral("Drucker:"), printers);
            form->addRow(QStringLiteral("Exemplare:"), copies);
            // The page range, when the caller names the pages it may take.
            QRadioButton* alle = nullptr;
            QRadioButton* seiten = nullptr;
            QSpinBox* von = nullptr;
            QSpinBox* bis = nullptr;
            const bool bereich = r.maxPage > 0 && r.maxPage >= r.minPage && !(r.flags & 8);
            if (bereich) {
                alle = new QRadioButton(QStringLiteral("&Alle Seiten"), &dlg);
                seiten = new QRadioButton(QStringLiteral("&Seiten"), &dlg);
                von = new QSpinBox(&dlg);
                bis = new QSpinBox(&dlg);
                for (QSpinBox* s : {von, bis}) s->setRange(std::max<int>(1, r.minPage), r.maxPage);
                von->setValue(std::clamp<int>(r.fromPage, std::max<int>(1, r.minPage), r.maxPage));
                bis->setValue(std::clamp<int>(r.toPage > 0 ? r.toPage : r.maxPage, std::max<int>(1, r.minPage), r.maxPage));
                (r.flags & 2 ? seiten : alle)->setChecked(true);
                auto* zeile = new QHBoxLayout;
                zeile->addWidget(seiten);
                zeile->addWidget(new QLabel(QStringLiteral("von"), &dlg));
                zeile->addWidget(von);
                zeile->addWidget(new QLabel(QStringLiteral("bis"), &dlg));
                zeile->addWidget(bis);
                form->addRow(QStringLiteral("Druckbereich:"), alle);
                form->addRow(QString(), zeile);
                QObject::connect(von, qOverload<int>(&QSpinBox::valueChanged), [seiten, bis](int v) {
                    seiten->setChecked(true);
                    if (bis->value() < v) bis->setValue(v);
                });
                QObject::connect(bis, qOverload<int>(&QSpinBox::valueChanged), [seiten, von](int v) {
                    seiten->setChecked(true);
                    if (von->value() > v) von->setValue(v);
                });
            }
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
            buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
            QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
            QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
            form->addRow(buttons);
            if (dlg.exec() != QDialog::Accepted || printers->count() == 0) return;
            r.printerName = printers->currentText().toStdString();
            r.copies = static_cast<std::int16_t>(copies->value());
            if (bereich) {
                if (seiten->isChecked()) {
                    r.flags |= 2;
                    r.fromPage = static_cast<std::int16_t>(von->value());
                    r.toPage = static_cast<std::int16_t>(bis->value());
                } else {
                    r.flags &= ~2;
                }
            }
            r.ok = true;
            return;
        }
        }
    }

    // ---------------------------------------------------------- clipboard
    // The formats' MIME types are in Clipboard_p.h.
    std::string clipboardText() override { return clipboard::text(); }
    void setClipboardText(const std::string& text) override { clipboard::setText(text); }
    void clearClipboard() override { clipboard::clear(); }
    bool clipboardHasFormat(std::int16_t format) override {
        return clipboard::has(static_cast<std::uint16_t>(format));
    }
    std::optional<std::vector<std::uint8_t>> clipboardData(std::uint16_t format) override {
        return clipboard::data(format);
    }
    void setClipboardData(std::uint16_t format, const std::vector<std::uint8_t>& bytes) override {
        clipboard::setData(format, bytes);
    }

    // ------------------------------------------------------------- screen
    double twipsPerPixelX() override { return 1440.0 / dpiX(); }
    double twipsPerPixelY() override { return 1440.0 / dpiY(); }
    int screenWidthPixels() override {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->geometry().width() : 1280;
    }
    int screenHeightPixels() override {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->geometry().height() : 1024;
    }
    int screenColorDepth() override {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->depth() : 24;
    }
    std::uint32_t doubleClickTime() override {
        const int ms = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        return ms > 0 ? static_cast<std::uint32_t>(ms) : 500u;
    }
    std::vector<std::string> fonts() override { return gfx::screenFonts(); }
    void setGlobalPointer(std::int16_t pointer) override {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        if (pointer != vbDefault) QApplication::setOverrideCursor(cursorOf(pointer));
    }
    void beep() override { QApplication::beep(); }
    std::optional<ScreenPixel> cursorPosition() override {
        const QPoint p = QCursor::pos();
        return ScreenPixel{p.x(), p.y()};
    }
    std::optional<ScreenPixel> screenOrigin(const Control& c) override {
        QWidget* w = widgetOf(c);
        if (!w) return std::nullopt;
        const QPoint p = w->mapToGlobal(QPoint(0, 0));
        return ScreenPixel{p.x(), p.y()};
    }

    // --------------------------------------------------------------- loop
    void doEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

    void startTimer(int key, std::uint32_t ms) override {
        stopTimer(key);
        auto* t = new QTimer();
        t->setInterval(static_cast<int>(ms));
        QObject::connect(t, &QTimer::timeout, [key] {
            input::timerElapsed(key);
            input::runPosted();
        });
        timers_[key] = t;
        t->start();
    }

    void stopTimer(int key) override {
        auto it = timers_.find(key);
        if (it == timers_.end()) return;
        it->second->stop();
        it->second->deleteLater();
        timers_.erase(it);
    }

    void wake() override {
        if (wakePending_) return;
        wakePending_ = true;
        QTimer::singleShot(0, [this] {
            wakePending_ = false;
            input::runPosted();
        });
    }

    void wakeFromAnyThread() override {
        if (foreignWakePending_.exchange(true)) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this] {
                foreignWakePending_ = false;
                input::runPosted();
            },
            Qt::QueuedConnection);
    }

    void quit() override {
        for (auto& [form, loop] : loops_) loop->quit();
        if (running_) QCoreApplication::exit(0);
    }

    void caretChanged(const CaretState& caret) override {
        for (HWND h : {lastCaretOwner_, caret.owner}) {
            if (Component* c = fromHandle(h))
                if (auto* peer = static_cast<Peer*>(c->peer())) peer->childArea()->update();
        }
        lastCaretOwner_ = caret.owner;
    }

    void unhandledError(const std::string& what, const std::string& where) override {
        std::fprintf(stderr, "Fehler in %s: %s\n", where.c_str(), what.c_str());
    }

    bool running_ = false;

private:
    static double dpiX() {
        QScreen* s = QGuiApplication::primaryScreen();
        double d = s ? s->logicalDotsPerInchX() : 96.0;
        return d > 0 ? d : 96.0;
    }
    static double dpiY() {
        QScreen* s = QGuiApplication::primaryScreen();
        double d = s ? s->logicalDotsPerInchY() : 96.0;
        return d > 0 ? d : 96.0;
    }

    void endLoop(Form* f) {
        auto it = loops_.find(f);
        if (it != loops_.end()) it->second->quit();
    }

    // The window a dialog comes up over: the active one, unless it is on its
    // way out. An unloaded form's widget is hidden and deleted later, and it
    // may still count as active then; a dialog on the stack made its child
    // would be freed with it while the dialog runs.
    static QWidget* activeWindow() {
        QWidget* w = QApplication::activeWindow();
        return w && w->isVisible() ? w : nullptr;
    }

    // The open dialog with the request's extra check box below the file
    // list, enabled by the request's rule for the selected file.
    static void openWithCheckBox(DialogRequest& r, QWidget* parent) {
        QString selected;
        const QString filter = qtFilter(r.filter, r.filterIndex, &selected);
        QFileDialog dlg(parent, q(r.title), q(r.initDir), filter);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.selectNameFilter(selected);
        auto* box = new QCheckBox(q(r.checkBoxCaption), &dlg);
        box->setEnabled(r.checkBoxEnabled);
        box->setChecked(r.checkBoxValue);
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) grid->addWidget(box, grid->rowCount(), 0, 1, -1);
        QObject::connect(&dlg, &QFileDialog::currentChanged, box, [&r, box](const QString& path) {
            r.checkBoxValue = box->isChecked();
            r.fileSelected(path.toStdString());
            box->setEnabled(r.checkBoxEnabled);
            box->setChecked(r.checkBoxValue);
        });
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
        r.checkBoxValue = box->isChecked();
        r.fileSelected(dlg.selectedFiles().front().toStdString());
        r.ok = true;
    }

    void fillMenu(QMenu* into, Menu& menu, std::map<QAction*, Menu*>& actions) {
        for (Menu* item : menu.items()) {
            if (!item->Visible()) continue;
            if (item->isSeparator()) {
                into->addSeparator();
                continue;
            }
            if (!item->items().empty()) {
                QMenu* sub = into->addMenu(menuCaption(item->Caption()));
                sub->setEnabled(item->Enabled());
                fillMenu(sub, *item, actions);
                continue;
            }
            QAction* a = into->addAction(menuCaption(item->Caption()));
            if (const gfx::Image* pic = item->picture()) {
                // Owner-drawn entries: their picture at its own size.
                a->setIcon(QIcon(QPixmap::fromImage(gfx::qImage(*pic))));
                static PictureMenuStyle style;
                style.side = std::max(style.side, std::max(pic->width(), pic->height()));
                into->setStyle(&style);
            }
            a->setEnabled(item->Enabled());
            a->setCheckable(item->Checked());
            a->setChecked(item->Checked());
            actions[a] = item;
        }
    }

public:
    std::string popupCapture_;

private:
    std::map<Form*, QEventLoop*> loops_;
    HWND dragSource_ = 0;
    HWND dragTarget_ = 0;
    std::unique_ptr<DragFilter> dragFilter_;
    const gfx::Image* dragIconShown_ = nullptr;
    std::map<int, QTimer*> timers_;
    std::map<const Control*, QPointer<QLabel>> tips_;
    bool wakePending_ = false;
    std::atomic<bool> foreignWakePending_{false};
    HWND lastCaretOwner_ = 0;
};

QtBackend* theBackend = nullptr;

void loadToolkitTranslations();

void ensureApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "custra";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        gfx::keepCLocaleNumbers();
    }
    gfx::registerExtraFonts();
    loadToolkitTranslations();
    TypeAheadClock::instance();  // from the first key on
}

} // namespace

// ----------------------------------------------------------------- entry
namespace {

// The toolkit's own texts (buttons and common dialogs) in the user's
// language; the program's texts come from its language files.
void loadToolkitTranslations() {
    static QTranslator qtbase;
    static bool installed = false;
    if (installed) return;  // once per process and application
    const QLocale locale(QString::fromStdString(base::currentLocale().name));
    QLocale::setDefault(locale);
    if (qtbase.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installed = QCoreApplication::installTranslator(&qtbase);
}

// A lock key of the keyboard as the X server has it; nullopt elsewhere.
std::optional<bool> lockOfDisplay(const char* indicator) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11) return std::nullopt;
    return lockOfX11Display(x11->display(), indicator);
}

// Takes over the keyboard's lock keys (they may change while another
// program has the focus).
void syncLockKeys() {
    for (auto [vk, indicator] : {std::pair{vbKeyNumlock, "Num Lock"}, std::pair{vbKeyCapital, "Caps Lock"},
                                 std::pair{vbKeyScrollLock, "Scroll Lock"}})
        if (auto on = lockOfDisplay(indicator)) setKeyToggled(vk, *on);
}

} // namespace

int run(int argc, char** argv, const std::function<void()>& start) {
    static int sargc;
    sargc = argc;
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance()) {
        app = std::make_unique<QApplication>(sargc, argv);
        gfx::keepCLocaleNumbers();
    }
    gfx::registerExtraFonts();
    QtBackend backend;
    theBackend = &backend;
    resetRuntime();
    setBackend(&backend);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    setCommandLine(std::move(args));
    loadToolkitTranslations();
    syncLockKeys();
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState st) {
        if (st == Qt::ApplicationActive) syncLockKeys();
    });
    // App.Path and App.EXEName from the running program.
    QFileInfo exe(QCoreApplication::applicationFilePath());
    App().Path = exe.absolutePath().toStdString();
    App().EXEName = exe.completeBaseName().toStdString();
    int code = 0;
    try {
        start();
    } catch (const ProgramEnd&) {
        // End() during start-up: nothing more runs.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Fehler beim Start: %s\n", e.what());
        code = 1;
    }
    if (!programEnded() && !Forms().empty()) {
        backend.running_ = true;
        QApplication::exec();
        backend.running_ = false;
    }
    resetRuntime();
    setBackend(nullptr);
    theBackend = nullptr;
    return code;
}

Session::Session() {
    ensureApplication();
    theBackend = new QtBackend;
    resetRuntime();
    setBackend(theBackend);
}

Session::~Session() {
    resetRuntime();
    setBackend(nullptr);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete theBackend;
    theBackend = nullptr;
}

void processEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TipInfo tipInfo(const forms::Component& owner) {
    TipInfo info;
    auto* ctl = dynamic_cast<const Control*>(&owner);
    QLabel* label = theBackend && ctl ? theBackend->tipOf(*ctl) : nullptr;
    if (!label || !label->isVisible()) return info;
    info.shown = true;
    info.text = label->text().toStdString();
    const QFontInfo font(label->font());
    info.fontFamily = label->font().family().toStdString();
    info.pointSize = label->font().pointSizeF();
    info.bold = font.bold();
    info.italic = font.italic();
    const QImage picture = label->grab().toImage();
    if (picture.width() > 2) {
        const QRgb back = picture.pixel(1, picture.height() / 2);
        info.backPixel = static_cast<std::uint32_t>(qRed(back) | (qGreen(back) << 8) | (qBlue(back) << 16));
    }
    const QColor fore = label->palette().color(QPalette::WindowText);
    info.fore = static_cast<std::uint32_t>(fore.red() | (fore.green() << 8) | (fore.blue() << 16));
    const QPoint at = label->pos();
    info.screenX = at.x();
    info.screenY = at.y();
    return info;
}

void capturePopups(const std::string& pathPrefix) {
    if (theBackend) theBackend->popupCapture_ = pathPrefix;
}

bool saveFormImage(Form& form, const std::string& path) {
    auto* peer = static_cast<Peer*>(form.peer());
    if (!peer) return false;
    QWidget* w = topWidget(*peer);
    w->ensurePolished();
    QPixmap pm = w->grab();
    return !pm.isNull() && pm.save(q(path), "PNG");
}

QWidget* widgetOf(const Component& c) {
    auto* peer = static_cast<Peer*>(c.peer());
    if (!peer) return nullptr;
    return dynamic_cast<const Form*>(&c) ? topWidget(*peer) : peer->widget();
}

std::vector<std::string> captionsWiderThanControls(const Form& form) {
    std::vector<std::string> out;
    for (Control* c : form.Controls()) {
        auto* peer = static_cast<Peer*>(c->peer());
        QWidget* w = peer ? peer->widget() : nullptr;
        if (!w || w->isHidden()) continue;
        const QFontMetrics fm(w->font());
        QString text;
        QSize need, have = w->size();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            text = l->text();
            if (text.trimmed().isEmpty()) continue;
            const QRect inner = l->contentsRect();
            // Broken at blanks into the label's width, the lines must fit its height.
            const QRect used = fm.boundingRect(QRect(0, 0, std::max(1, inner.width()), 100000),
                                               Qt::TextWordWrap | int(l->alignment()), text);
            need = QSize(used.width() + (have.width() - inner.width()), used.height() + (have.height() - inner.height()));
            const bool wrapsAWord = fm.horizontalAdvance(text.section(u' ', 0, 0)) > inner.width();
            if (used.height() <= inner.height() && !wrapsAWord && used.width() <= inner.width()) continue;
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            text = b->text();
            if (text.trimmed().isEmpty()) continue;
            // Blanks that pad a caption draw nothing.
            QString shown = text.trimmed();
            shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            int extra = 4;  // the button's frame
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
                QStyle* st = b->style();
                const bool check = qobject_cast<QCheckBox*>(b) != nullptr;
                extra = st->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                        st->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                        nullptr, b);
            }
            need = QSize(fm.horizontalAdvance(shown) + extra, fm.height());
            if (need.width() <= have.width() && need.height() <= have.height() + 2) continue;
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            text = g->title();
            if (text.trimmed().isEmpty()) continue;
            need = QSize(fm.horizontalAdvance(text) + 16, fm.height());
            if (need.width() <= have.width()) continue;
        } else {
            continue;
        }
        out.push_back(form.Name() + "." + c->Name() + (c->Index() >= 0 ? "(" + std::to_string(c->Index()) + ")" : "") +
                      ": \"" + text.toStdString() + "\" needs " + std::to_string(need.width()) + " x " +
                      std::to_string(need.height()) + " px, has " + std::to_string(have.width()) + " x " +
                      std::to_string(have.height()) + " (" + QFontInfo(w->font()).family().toStdString() + " " +
                      std::to_string(QFontInfo(w->font()).pixelSize()) + " px)");
    }
    return out;
}

namespace {

// Whether w, or a container it lies on, lies wholly beneath a container
// stacked above it: a page of stacked pages that is not in front (hidden),
// or a picture behind a list drawn over it (a backdrop); in neither case
// is it placed against what covers it.
bool beneathAContainer(const Form& form, QWidget* w, QWidget* area) {
    std::vector<QWidget*> containers;
    for (Control* c : form.Controls())
        if (c->isContainer())
            if (auto* peer = static_cast<Peer*>(c->peer()); peer && peer->widget()) containers.push_back(peer->widget());
    for (QWidget* a = w; a && a != area; a = a->parentWidget()) {
        QWidget* parent = a->parentWidget();
        if (!parent) break;
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(a) + 1; i < siblings.size(); ++i) {
            auto* s = qobject_cast<QWidget*>(siblings[i]);
            if (s && !s->isHidden() && s->geometry().contains(a->geometry()) &&
                std::find(containers.begin(), containers.end(), s) != containers.end())
                return true;
        }
    }
    return false;
}

// Whether another control of the form places c over itself and clips it.
bool hostedByAnother(const Form& form, const Control& c) {
    for (Control* h : form.Controls())
        if (h != &c && forms::hostsControl(*h, c)) return true;
    return false;
}

} // namespace

std::vector<std::string> controlsOutsideClientArea(const Form& form) {
    std::vector<std::string> out;
    auto* fp = static_cast<Peer*>(const_cast<Form&>(form).peer());
    if (!fp || !fp->childArea()) return out;
    QWidget* area = fp->childArea();
    for (Control* c : form.Controls()) {
        auto* peer = static_cast<Peer*>(c->peer());
        QWidget* w = peer ? peer->widget() : nullptr;
        if (!w || !w->isVisibleTo(area)) continue;
        // Its host shows the part that lies in its room; what is below or
        // above scrolls into view there.
        if (hostedByAnother(form, *c)) continue;
        // Inside its parent widget (a frame or picture box), and that inside the area.
        QWidget* parent = w->parentWidget();
        const QRect inParent = w->geometry();
        const QRect parentRect = parent ? parent->rect() : QRect();
        const QRect inArea(w->mapTo(area, QPoint(0, 0)), w->size());
        if (parentRect.contains(inParent) && area->rect().contains(inArea)) continue;
        out.push_back(form.Name() + "." + c->Name() + (c->Index() >= 0 ? "(" + std::to_string(c->Index()) + ")" : "") +
                      ": " + std::to_string(inArea.x()) + ", " + std::to_string(inArea.y()) + ", " +
                      std::to_string(inArea.width()) + " x " + std::to_string(inArea.height()) + " outside " +
                      std::to_string(area->width()) + " x " + std::to_string(area->height()));
    }
    return out;
}

namespace {

std::string controlName(const Form& form, const Control& c) {
    return form.Name() + "." + c.Name() + (c.Index() >= 0 ? "(" + std::to_string(c.Index()) + ")" : "");
}

// A visible control's widget and its rectangle in the form's client area.
struct Placed {
    Control* control = nullptr;
    QWidget* widget = nullptr;
    QRect rect;
};

std::vector<Placed> placedControls(const Form& form) {
    std::vector<Placed> out;
    auto* fp = static_cast<Peer*>(const_cast<Form&>(form).peer());
    if (!fp || !fp->childArea()) return out;
    QWidget* area = fp->childArea();
    for (Control* c : form.Controls()) {
        auto* peer = static_cast<Peer*>(c->peer());
        QWidget* w = peer ? peer->widget() : nullptr;
        if (!w || w == area || !w->isVisibleTo(area) || w->width() <= 0 || w->height() <= 0) continue;
        if (beneathAContainer(form, w, area)) continue;
        // What shows of it: its containers clip it.
        QRect shown(w->mapTo(area, QPoint(0, 0)), w->size());
        for (QWidget* p = w->parentWidget(); p && p != area; p = p->parentWidget())
            shown &= QRect(p->mapTo(area, QPoint(0, 0)), p->size());
        if (shown.isEmpty()) continue;
        out.push_back(Placed{c, w, shown});
    }
    return out;
}

bool isDecoration(const Control& c) { return c.TypeName() == "Shape" || c.TypeName() == "Line"; }

// A container holds its children; a control that lies wholly on a tab
// strip's pages or on a frame or panel drawn behind it belongs to it too (the
// classic tab strip holds no controls of its own, and a control placed on a
// frame without being its child looks held). Only a partial overlap, a
// control cut by a frame's edge or title, is a fault. A text field wholly
// on a grid is the grid's floating cell editor, placed over the cell it
// edits; a control wholly on a tool bar stands on the bar's placeholder;
// a picture (Image) is drawn beneath the controls that lie on it.
bool holds(const Placed& outer, const Placed& inner) {
    if (outer.widget->isAncestorOf(inner.widget) || forms::hostsControl(*outer.control, *inner.control)) return true;
    const std::string_view kind = outer.control->TypeName();
    const std::string_view innerKind = inner.control->TypeName();
    const bool cellEditor = kind == "fpSpread" && (innerKind == "TextBox" || innerKind == "Entrel");
    const bool backdrop =
        kind == "TabStrip" || outer.control->isContainer() || kind == "SSPanel" || kind == "Toolbar" || kind == "Image" || cellEditor;
    return backdrop && outer.rect.contains(inner.rect);
}

std::string rectText(const QRect& r) {
    return std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " + std::to_string(r.width()) + " x " +
           std::to_string(r.height());
}

bool hasAccessKey(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return true;
        ++i;  // "&&" is an ampersand
    }
    return false;
}

// How far field stands beside label: right of it sharing rows, or below it
// sharing columns; nullopt when it stands elsewhere or too far off.
std::optional<int> besideDistance(const QRect& label, const QRect& field) {
    const int rows = std::min(label.bottom(), field.bottom()) - std::max(label.top(), field.top());
    const int columns = std::min(label.right(), field.right()) - std::max(label.left(), field.left());
    const int right = field.left() - label.right();
    if (rows >= 0 && right >= -3 && right <= 60) return std::max(0, right);
    const int below = field.top() - label.bottom();
    if (columns >= 0 && below >= -3 && below <= 24) return std::max(0, below);
    return std::nullopt;
}

} // namespace

std::vector<std::string> overlappingControls(const Form& form) {
    std::vector<std::string> out;
    const auto placed = placedControls(form);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (isDecoration(*placed[i].control)) continue;
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            if (isDecoration(*placed[j].control)) continue;
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            const QRect both = a.rect & b.rect;
            if (both.isEmpty() || holds(a, b) || holds(b, a)) continue;
            out.push_back(controlName(form, *a.control) + " overlaps " + controlName(form, *b.control) + ": " +
                          rectText(both));
        }
    }
    return out;
}

std::vector<std::string> accessKeysAwayFromTheirFields(const Form& form) {
    std::vector<std::string> out;
    const auto placed = placedControls(form);
    // What the access key reaches: the controls that take the focus, in tab order.
    std::vector<const Placed*> fields;
    for (const Placed& p : placed)
        if (p.control->canFocus() && p.widget->focusPolicy() != Qt::NoFocus) fields.push_back(&p);
    std::stable_sort(fields.begin(), fields.end(),
                     [](const Placed* a, const Placed* b) { return a->control->TabIndex() < b->control->TabIndex(); });
    for (const Placed& p : placed) {
        auto* label = dynamic_cast<const Label*>(p.control);
        if (!label || !label->UseMnemonic() || !hasAccessKey(label->Caption())) continue;
        const std::string name = controlName(form, *label) + " \"" + label->Caption() + "\": ";
        const Placed* next = nullptr;
        for (const Placed* f : fields)
            if (f->control->TabIndex() > label->TabIndex()) {
                next = f;
                break;
            }
        if (!next) {
            out.push_back(name + "no field follows it in the tab order");
            continue;
        }
        const Placed* nearest = nullptr;
        int nearestDistance = 0;
        for (const Placed* f : fields) {
            const auto d = besideDistance(p.rect, f->rect);
            if (d && (!nearest || *d < nearestDistance)) {
                nearest = f;
                nearestDistance = *d;
            }
        }
        const std::string nextName = controlName(form, *next->control);
        if (!besideDistance(p.rect, next->rect))
            out.push_back(name + "its key leads to " + nextName + " at " + rectText(next->rect) +
                          ", not beside the label at " + rectText(p.rect));
        else if (nearest != next && besideDistance(p.rect, nearest->rect) < besideDistance(p.rect, next->rect))
            out.push_back(name + "its key leads to " + nextName + ", but " + controlName(form, *nearest->control) +
                          " stands closer beside it");
    }
    return out;
}

std::vector<std::string> layoutFaults(const Form& form) {
    std::vector<std::string> out = controlsOutsideClientArea(form);
    for (auto* more : {&captionsWiderThanControls, &overlappingControls, &accessKeysAwayFromTheirFields}) {
        auto found = (*more)(form);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

WidgetInfo widgetInfo(const Component& c) {
    WidgetInfo info;
    auto* peer = static_cast<Peer*>(c.peer());
    if (!peer || !peer->widget()) return info;
    QWidget* w = peer->widget();
    info.exists = true;
    info.className = w->metaObject()->className();
    if (auto* f = dynamic_cast<const Form*>(&c)) {
        QWidget* area = peer->childArea();
        QWidget* top = topWidget(*peer);
        info.x = top->x();
        info.y = top->y();
        info.width = area->width();
        info.height = area->height();
        const QRect shown = area->geometry() & QRect(QPoint(0, 0), w->size());
        info.shownWidth = shown.width();
        info.shownHeight = shown.height();
        info.visible = !top->isHidden();
        info.maximized = top->isMaximized();
        info.enabled = top->isEnabled();
        info.text = top->windowTitle().toStdString();
        (void)f;
        return info;
    }
    auto* ctl = dynamic_cast<const Control*>(&c);
    QWidget* area = static_cast<Peer*>(const_cast<Form&>(ctl->form()).peer())->childArea();
    QPoint p = w->mapTo(area->window() == w->window() ? area : w->window(), QPoint(0, 0));
    info.x = p.x();
    info.y = p.y();
    info.width = w->width();
    info.height = w->height();
    info.visible = !w->isHidden();
    info.enabled = w->isEnabled();
    info.focused = w->hasFocus();
    info.text = widgetText(*peer);
    return info;
}

void sendKey(const Component& c, int qtKey, const std::string& text, int qtModifiers) {
    auto* peer = static_cast<Peer*>(c.peer());
    if (!peer || !peer->widget()) return;
    QWidget* w = peer->widget();
    if (w->focusProxy()) w = w->focusProxy();
    auto mods = Qt::KeyboardModifiers(qtModifiers);
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, q(text));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, q(text));
    QCoreApplication::sendEvent(w, &release);
}

void sendClick(const Component& c) {
    auto* peer = static_cast<Peer*>(c.peer());
    if (!peer || !peer->widget()) return;
    QWidget* w = peer->widget();
    QPointF centre(w->width() / 2.0, w->height() / 2.0);
    QPointF global = w->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

} // namespace qtbackend
