// Preloaded into a program that the administrator's road starts from an
// installed program folder: each window of the program, when first
// exposed, and each new title of a window append the title and a line
// break to the file that FENSTERSONDE_DATEI names; a message box adds its
// text after "Meldung: ". The program runs on, so that the road can read
// what it has loaded and then end it.
//
// With FENSTERSONDE_BEFEHL ("menu|item", the captions without their
// ampersands) the probe chooses that item of the main window's menu bar
// once a window's title holds FENSTERSONDE_NACH, as a user does when the
// window shows what he waits for; a modal dialog shown then gets the text
// of FENSTERSONDE_EINGABE typed into each of its empty fields and its "OK"
// button clicked.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

QString umgebung(const char* name)
{
    const char* v = std::getenv(name);
    return v ? QString::fromUtf8(v) : QString();
}

void melden(const QString& zeile)
{
    if (const char* datei = std::getenv("FENSTERSONDE_DATEI")) {
        if (FILE* f = std::fopen(datei, "a")) {
            std::fprintf(f, "%s\n", zeile.toUtf8().constData());
            std::fclose(f);
        }
    }
}

QString ohneKürzel(QString s)
{
    s.remove(QLatin1Char('&'));
    const int tab = s.indexOf(QLatin1Char('\t'));
    return tab < 0 ? s : s.left(tab);
}

// The item "menu|item" of the menu bars of the program's windows.
void menüWählen(const QString& pfad)
{
    const QStringList teile = pfad.split(QLatin1Char('|'));
    if (teile.size() != 2)
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        for (QMenuBar* leiste : w->findChildren<QMenuBar*>())
            for (QAction* a : leiste->actions())
                if (QMenu* menü = a->menu(); menü && ohneKürzel(menü->title()) == teile[0]) {
                    emit menü->aboutToShow();  // the program updates its items as for a user
                    for (QAction* eintrag : menü->actions())
                        if (ohneKürzel(eintrag->text()) == teile[1] && eintrag->isEnabled()) {
                            melden(QStringLiteral("Befehl: ") + pfad);
                            eintrag->trigger();
                            return;
                        }
                }
    melden(QStringLiteral("Befehl fehlt: ") + pfad);
}

void dialogAusfüllen(QWidget* dialog, const QString& eingabe)
{
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
        if (e->isVisible() && e->text().trimmed().isEmpty())
            QTest::keyClicks(e, eingabe);
    for (QPlainTextEdit* e : dialog->findChildren<QPlainTextEdit*>())
        if (e->isVisible() && e->toPlainText().trimmed().isEmpty())
            QTest::keyClicks(e, eingabe);
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (ohneKürzel(b->text()) == QStringLiteral("OK")) {
            b->click();
            return;
        }
}

class Sonde : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            if (auto* w = qobject_cast<QWindow*>(watched); w && w->isExposed() && !gemeldet_.contains(w)) {
                gemeldet_.insert(w);
                melden(w->title());
            }
        } else if (event->type() == QEvent::WindowTitleChange) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && w->isVisible())
                titel(w->windowTitle());
        } else if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                melden(QStringLiteral("Meldung: ") + box->text());
            else if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && befohlen_ &&
                                                                 !eingabe_.isEmpty() && w->isModal())
                QTimer::singleShot(0, w, [w, e = eingabe_] { dialogAusfüllen(w, e); });
        }
        return false;
    }

private:
    void titel(const QString& t)
    {
        melden(t);
        const QString befehl = umgebung("FENSTERSONDE_BEFEHL"), nach = umgebung("FENSTERSONDE_NACH");
        if (befohlen_ || befehl.isEmpty() || nach.isEmpty() || !t.contains(nach))
            return;
        befohlen_ = true;
        eingabe_ = umgebung("FENSTERSONDE_EINGABE");
        // Once the start has returned to the event loop, as a user's click comes.
        QTimer::singleShot(0, qApp, [befehl] { menüWählen(befehl); });
    }

    QSet<QWindow*> gemeldet_;
    bool befohlen_ = false;
    QString eingabe_;
};

void einsetzen()
{
    QCoreApplication::instance()->installEventFilter(new Sonde);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(einsetzen)
