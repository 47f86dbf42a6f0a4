// Preloaded into a program started by the start-up bench: on the first
// exposed window of the program it writes "gezeigt" to the file descriptor
// that STARTSONDE_FD names and ends the program at once. Loaded the same
// way into every program measured, the bare window included, so its own
// cost is the same on both sides.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>

#include <cstdlib>
#include <unistd.h>

namespace {

class Sonde : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            if (auto* w = qobject_cast<QWindow*>(watched); w && w->isExposed()) {
                if (const char* fd = std::getenv("STARTSONDE_FD")) {
                    static const char kText[] = "gezeigt\n";
                    [[maybe_unused]] const ssize_t n = ::write(std::atoi(fd), kText, sizeof kText - 1);
                }
                ::_exit(0);
            }
        }
        return false;
    }
};

void einsetzen()
{
    QCoreApplication::instance()->installEventFilter(new Sonde);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(einsetzen)
