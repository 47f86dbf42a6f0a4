// Keyboard, mouse and modal-window helpers for tests on the Qt backend (see
// QtTesting.h). Keys and clicks go through QTest, so they take the path the
// window system's input takes: shortcut override, focus widget, filters.
#include "platform/qt/testing/QtTesting.h"

#include "platform/qt/QtWidgetFactory.h"
#include "platform/qt/Widgets_p.h"

#include "platform/forms/Component.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QPointer>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <memory>

namespace qtbackend::test {

namespace {

// Watches for the next modal window to show; runs the waiting routine once
// that window is the active one (a few turns of the loop after the show).
class ModalWatch : public QObject {
public:
    std::function<void()> pending;

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow() || w->windowModality() == Qt::NonModal) return false;
        if (e->type() == QEvent::Hide) {
            // As a window manager does: the owner of the closed modal window
            // gets the activation back, a window without an owner gives it
            // to nobody (offscreen nobody else does either). A modal window
            // still open under it (the list whose filter box closed) takes
            // it back first.
            QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
            QPointer<QWidget> back = owner, closed = w;
            QTimer::singleShot(0, this, [back, closed] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    if (modal != closed && modal->isVisible() && QApplication::activeWindow() != modal)
                        modal->activateWindow();
                    return;
                }
                if (back && back->isVisible()) back->activateWindow();
            });
            return false;
        }
        if (pending) runWhenActive(QPointer<QWidget>(w), 0);
        return false;
    }

private:
    void runWhenActive(QPointer<QWidget> w, int turns) {
        QTimer::singleShot(turns < 50 ? 0 : 8, this, [this, w, turns] {
            if (!w || !pending) return;
            const bool ready = QApplication::activeModalWidget() == w && QApplication::activeWindow() == w &&
                               QApplication::focusWidget() && QApplication::focusWidget()->window() == w;
            // Offscreen the window is active a turn or two after the show;
            // a window manager takes its time (up to two seconds here).
            if (!ready && turns < 250) {
                runWhenActive(w, turns + 1);
                return;
            }
            auto act = std::move(pending);
            pending = nullptr;
            act();
        });
    }
};

ModalWatch& watch() {
    static ModalWatch* w = [] {
        auto* m = new ModalWatch;
        qApp->installEventFilter(m);
        return m;
    }();
    return *w;
}

QWidget* focusTarget() {
    watch();
    if (QWidget* p = QApplication::activePopupWidget()) return p->focusWidget() ? p->focusWidget() : p;
    if (QWidget* f = QApplication::focusWidget()) return f;
    return QApplication::activeWindow();
}

QWidget* widgetOfComponent(const forms::Component& c) {
    auto* peer = static_cast<Peer*>(const_cast<forms::Component&>(c).peer());
    return peer ? peer->widget() : nullptr;
}

// The Qt key a German keyboard sends for a character, and whether Shift is held.
std::pair<int, bool> keyOf(char32_t ch) {
    if (ch >= 'a' && ch <= 'z') return {Qt::Key_A + int(ch - 'a'), false};
    if (ch >= 'A' && ch <= 'Z') return {Qt::Key_A + int(ch - 'A'), true};
    if (ch >= '0' && ch <= '9') return {Qt::Key_0 + int(ch - '0'), false};
    switch (ch) {
    case U'ä': return {Qt::Key_Adiaeresis, false};
    case U'ö': return {Qt::Key_Odiaeresis, false};
    case U'ü': return {Qt::Key_Udiaeresis, false};
    case U'Ä': return {Qt::Key_Adiaeresis, true};
    case U'Ö': return {Qt::Key_Odiaeresis, true};
    case U'Ü': return {Qt::Key_Udiaeresis, true};
    case U'ß': return {Qt::Key_ssharp, false};
    case U'€': return {0x20AC, false};  // Qt names the euro key by its code point
    default: break;
    }
    if (ch < 0x7F) return {int(ch), false};  // Qt's key codes of ASCII signs are the signs
    return {Qt::Key_unknown, false};
}

// Qt's modifiers of a runtime shift state.
Qt::KeyboardModifiers modifiersOf(std::int16_t shift) {
    Qt::KeyboardModifiers mods;
    if (shift & forms::vbShiftMask) mods |= Qt::ShiftModifier;
    if (shift & forms::vbCtrlMask) mods |= Qt::ControlModifier;
    if (shift & forms::vbAltMask) mods |= Qt::AltModifier;
    return mods;
}

} // namespace

void key(std::int16_t keyCode, std::int16_t shift) {
    QWidget* w = focusTarget();
    if (!w) return;
    const Qt::KeyboardModifiers mods = modifiersOf(shift);
    int k = qtKeyOfVirtual(keyCode);
    if (keyCode == forms::vbKeyTab && (shift & forms::vbShiftMask)) k = Qt::Key_Backtab;  // as the keyboard sends it
    QTest::keyClick(w, Qt::Key(k), mods);
}

void pressReleasedElsewhere(std::int16_t keyCode, std::int16_t shift) {
    QWidget* w = focusTarget();
    if (!w) return;
    QTest::keyPress(w, Qt::Key(qtKeyOfVirtual(keyCode)), modifiersOf(shift));
}

void type(const std::string& text) {
    const QString s = QString::fromStdString(text);
    for (char32_t ch : s.toUcs4()) {
        QWidget* w = focusTarget();
        if (!w) return;
        auto [k, shift] = keyOf(ch);
        const QString one = QString::fromUcs4(&ch, 1);
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key(k), one, mods);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key(k), one, mods);
    }
}

namespace {

// A key waiting in the queue; it goes to the focus widget of its turn.
class QueuedKey : public QObject {
public:
    QueuedKey(int key, QString text, Qt::KeyboardModifiers mods) : key_(key), text_(std::move(text)), mods_(mods) {}
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (QWidget* w = focusTarget()) {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key(key_), text_, mods_);
            if (QWidget* v = focusTarget()) QTest::sendKeyEvent(QTest::Release, v, Qt::Key(key_), text_, mods_);
        }
        deleteLater();
        return true;
    }

private:
    int key_;
    QString text_;
    Qt::KeyboardModifiers mods_;
};

void queueKey(int key, const QString& text, Qt::KeyboardModifiers mods) {
    QCoreApplication::postEvent(new QueuedKey(key, text, mods), new QEvent(QEvent::User));
}

} // namespace

void typeAhead(const std::string& text, std::int16_t thenKey) {
    for (char32_t ch : QString::fromStdString(text).toUcs4()) {
        if (ch == U'\t') {
            queueKey(Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier);
            continue;
        }
        auto [k, shift] = keyOf(ch);
        queueKey(k, QString::fromUcs4(&ch, 1), shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
    if (thenKey != 0) {
        const int k = qtKeyOfVirtual(thenKey);
        queueKey(k, thenKey == forms::vbKeyReturn ? QStringLiteral("\r") : QString(), Qt::NoModifier);
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void clickAt(const forms::Component& c, int x, int y, bool doubleClick) {
    watch();
    QWidget* w = widgetOfComponent(c);
    if (!w) return;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    if (doubleClick) QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

void wheel(const forms::Component& c, int x, int y, int delta) {
    watch();
    QWidget* w = widgetOfComponent(c);
    if (!w) return;
    // To the widget under the point, as the window system delivers it.
    QWidget* target = w->childAt(QPoint(x, y));
    if (!target) target = w;
    const QPointF at = target->mapFrom(w, QPoint(x, y));
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

bool clickMdiCloseButton(const forms::Component& form, bool moveFirst) {
    watch();
    QWidget* w = widgetOfComponent(form);
    QMdiSubWindow* sub = nullptr;
    for (QWidget* p = w; p && !sub; p = p->parentWidget()) sub = qobject_cast<QMdiSubWindow*>(p);
    if (!sub || !sub->isVisible()) return false;
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    opt.text = sub->windowTitle();
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(0, 0, sub->width(), height);
    const QRect button = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub);
    if (!button.isValid()) return false;
    const QPoint at = button.center();
    if (moveFirst) QTest::mouseMove(sub, at);
    QTest::mousePress(sub, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(sub, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

void drag(const forms::Component& c, int x1, int y1, int x2, int y2, std::int16_t shift) {
    watch();
    QWidget* w = widgetOfComponent(c);
    if (!w) return;
    const Qt::KeyboardModifiers mods = modifiersOf(shift);
    QTest::mousePress(w, Qt::LeftButton, mods, QPoint(x1, y1));
    // Through the middle and onto the target, as a hand moves.
    QTest::mouseMove(w, QPoint((x1 + x2) / 2, (y1 + y2) / 2));
    QTest::mouseMove(w, QPoint(x2, y2));
    QTest::mouseRelease(w, Qt::LeftButton, mods, QPoint(x2, y2));
}

std::string focusName() {
    QWidget* fw = QApplication::focusWidget();
    if (!fw) return std::string();
    forms::Component* c = componentAt(fw);
    // A window of Qt's own (a file dialog shown for a form) is not a part of
    // the form it was shown for: its widgets go by their class.
    if (c && widgetOfComponent(*c) && widgetOfComponent(*c)->window() != fw->window()) c = nullptr;
    if (!c) return std::string("(") + fw->metaObject()->className() + ")";
    auto* ctl = dynamic_cast<forms::Control*>(c);
    if (!ctl) return c ? c->Name() : std::string();
    std::string n = ctl->form().Name() + "." + ctl->Name();
    if (ctl->Index() >= 0) n += "(" + std::to_string(ctl->Index()) + ")";
    return n;
}

void whenModalShown(std::function<void()> act) { watch().pending = std::move(act); }

bool popupShown() { return QApplication::activePopupWidget() != nullptr; }

std::string modalWindowTitle() {
    const QWidget* w = QApplication::activeModalWidget();
    return w ? w->windowTitle().toStdString() : std::string();
}

std::string activeWindowTitle() {
    const QWidget* w = QApplication::activeWindow();
    return w ? w->windowTitle().toStdString() : std::string();
}

int titleWidth(const std::string& title) {
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdString(title)) + 4 * bar;
}

std::string messageBoxText() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box ? box->text().toStdString() : std::string();
}

bool saveScreenImage(const std::string& path) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    const QPixmap shot = screen->grabWindow(0);
    return !shot.isNull() && shot.save(QString::fromStdString(path), "PNG");
}

std::string fileDialogName() {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d) return {};
    // The dialog's own name field (not Qt's native one: the backend asks for Qt's).
    for (auto* edit : d->findChildren<QLineEdit*>())
        if (edit->objectName() == "fileNameEdit") return edit->text().toStdString();
    return {};
}

std::string fileDialogType() {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return d ? d->selectedNameFilter().toStdString() : std::string();
}

bool pressMessageBoxButton(const std::string& caption) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return false;
    for (QAbstractButton* b : box->buttons())
        if (b->text().toStdString() == caption) {
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }
    return false;
}

} // namespace qtbackend::test
