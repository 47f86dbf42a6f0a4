// Preloaded into a program that the administrator's road starts from an
// installed program folder: each window of the program, when first
// exposed, appends its title and a line break to the file that
// FENSTERSONDE_DATEI names. The program runs on, so that the road can read
// what it has loaded and then end it.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSet>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

class Sonde : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            if (auto* w = qobject_cast<QWindow*>(watched); w && w->isExposed() && !gemeldet_.contains(w)) {
                gemeldet_.insert(w);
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
    QSet<QWindow*> gemeldet_;
};

void einsetzen()
{
    QCoreApplication::instance()->installEventFilter(new Sonde);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(einsetzen)
