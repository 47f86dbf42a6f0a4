// Preloaded into a program that the administrator's road starts from an
// installed program folder: on the program's first exposed window it
// appends the window's title and a line break to the file that
// FENSTERSONDE_DATEI names. The program runs on, so that the road can read
// what it has loaded and then end it.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

class Sonde : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!gemeldet_ && event->type() == QEvent::Expose) {
            if (auto* w = qobject_cast<QWindow*>(watched); w && w->isExposed()) {
                gemeldet_ = true;
                if (const char* datei = std::getenv("FENSTERSONDE_DATEI")) {
                    if (FILE* f = std::fopen(datei, "a")) {
                        std::fprintf(f, "%s\n", w->title().toUtf8().constData());
                        std::fclose(f);
                    }
                }
            }
        }
        return false;
    }

private:
    bool gemeldet_ = false;
};

void einsetzen()
{
    QCoreApplication::instance()->installEventFilter(new Sonde);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(einsetzen)
